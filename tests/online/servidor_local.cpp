// Starting runner-server and its admin commands as child processes.
#include "servidor_local.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

// Runs the server binary as child processes whose output comes back through a pipe. A command that
// ends by itself is started, read to the end of its output and reaped in one call. The long-lived
// server is started by the constructor, which learns its port from the ready line, and stopped by
// the destructor. Admin commands get the same database and environment as that server.
extern char** environ;

namespace prueba {

namespace {

// Starts the binary with its standard output and error on a pipe; returns the child's id, or -1.
int lanzar(const std::string& binario, const std::vector<std::string>& args,
           const std::vector<std::string>& entorno, int& lectura) {
    // These arrays point into the caller's strings without copying them, so the strings must live
    // until the spawn returns. Both arrays need a closing null.
    std::vector<char*> argv{const_cast<char*>(binario.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        // Inherited server and game settings are dropped, so the child sees only those passed in
        // entorno.
        if (v.rfind("RUNNER_SERVER_", 0) != 0 && v.rfind("RUNNER_GAME_", 0) != 0) envp.push_back(*e);
    }
    for (const auto& e : entorno) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int fds[2];
    // Close-on-exec keeps the pipe's original ends out of the child; the copies made on 1 and 2
    // stay open.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, fds[1], 1);
    posix_spawn_file_actions_adddup2(&acciones, fds[1], 2);
    pid_t pid = -1;
    const int r = posix_spawn(&pid, binario.c_str(), &acciones, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acciones);
    // While the parent held this end, reading would never reach the end of the output.
    close(fds[1]);
    if (r != 0) {
        close(fds[0]);
        return -1;
    }
    lectura = fds[0];
    return pid;
}

std::string leer_todo(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    return out;
}

int esperar(int pid) {
    int estado = 0;
    waitpid(pid, &estado, 0);
    // Death by a signal gives 128 plus its number, so SIGTERM (15) gives 143.
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
}

}  // namespace

int ejecutar(const std::string& binario, const std::vector<std::string>& args,
             const std::vector<std::string>& entorno, std::string& salida) {
    int fd = -1;
    const int pid = lanzar(binario, args, entorno, fd);
    if (pid < 0) return -1;
    // Read before waiting: a child blocked on a full pipe would never exit.
    salida = leer_todo(fd);
    close(fd);
    return esperar(pid);
}

ServidorLocal::ServidorLocal(const CarpetaTemporal& carpeta, std::vector<std::string> entorno)
    : db_("sqlite:" + (carpeta.ruta() / "runner.db").string()), entorno_(std::move(entorno)) {
    entorno_.push_back(std::string("RUNNER_SERVER_PASSWORD=") + kClaveServidor);
    // Port 0 lets the system pick a free port.
    pid_ = lanzar(RUNNER_SERVER_BINARY, {"--listen", "127.0.0.1:0", "--db", db_}, entorno_, salida_);
    if (pid_ < 0) return;
    // The ready line comes first; read it byte by byte so nothing after it is taken.
    char c;
    while (read(salida_, &c, 1) == 1 && c != '\n') linea_ += c;
    const size_t en = linea_.find("ready on http://127.0.0.1:");
    if (en != std::string::npos)
        puerto_ = std::atoi(linea_.c_str() + en + std::string_view("ready on http://127.0.0.1:").size());
}

ServidorLocal::~ServidorLocal() {
    if (pid_ < 0) return;
    kill(pid_, SIGTERM);
    // Drains the pipe until the server exits, so it can't block on output while shutting down.
    leer_todo(salida_);
    close(salida_);
    esperar(pid_);
}

std::string ServidorLocal::direccion() const {
    return "http://127.0.0.1:" + std::to_string(puerto_);
}

std::string ServidorLocal::ajustes_del_juego() const {
    return "server = " + direccion() + "\npassword = " + kClaveServidor + "\n";
}

int ServidorLocal::admin(const std::vector<std::string>& args, std::string& salida) const {
    std::vector<std::string> todos{"admin", "--db", db_};
    todos.insert(todos.end(), args.begin(), args.end());
    return ejecutar(RUNNER_SERVER_BINARY, todos, entorno_, salida);
}

}  // namespace prueba

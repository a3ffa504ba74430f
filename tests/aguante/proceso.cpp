// Starting, reading, killing and waiting for the game binary.
#include "proceso.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string_view>

// Builds a child's argument and environment arrays, spawns it with its output sent to a file and,
// on request, gives it a pipe. The parent keeps the pid and the read end; linea() cuts the
// incoming bytes into lines and keeps the unfinished tail in pendiente_. esperar() reaps the child
// once and stores its status, and from then on matar() sends nothing, since the pid may belong to
// another process. The destructor kills, reaps and closes in that order.
extern char** environ;

namespace prueba {

Proceso::Proceso(const std::string& binario, const std::vector<std::string>& args,
                 const std::vector<std::string>& entorno, const std::filesystem::path& salida, bool canal) {
    // The array holds bare pointers into the caller's strings, which outlive the spawn, and must
    // end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(binario.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The game's own settings come only from `entorno`: none of this process's leak in. A variable
    // `entorno` sets is dropped from the inherited ones too, since a program reads the first of two.
    auto fijada = [&](std::string_view var) {
        // Whole names are compared: HOME=/x matches an entry that sets HOME, but not one that sets
        // HOMEPATH.
        const std::string_view nombre = var.substr(0, var.find('='));
        for (const auto& e : entorno)
            if (std::string_view(e).substr(0, e.find('=')) == nombre) return true;
        return false;
    };
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("RUNNER_GAME_", 0) != 0 && !fijada(*e)) envp.push_back(*e);
    for (const auto& e : entorno) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const int out = ::open(salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return;
    int fds[2] = {-1, -1};
    if (canal && pipe2(fds, O_CLOEXEC) != 0) {
        ::close(out);
        return;
    }
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, out, 1);
    posix_spawn_file_actions_adddup2(&acciones, out, 2);
    if (canal) posix_spawn_file_actions_adddup2(&acciones, fds[1], 3);
    pid_t pid = -1;
    const int r = posix_spawn(&pid, binario.c_str(), &acciones, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acciones);
    ::close(out);
    // While the parent held a write end, read() could not report end of file after the child's
    // end.
    if (canal) ::close(fds[1]);
    if (r != 0) {
        if (canal) ::close(fds[0]);
        return;
    }
    pid_ = pid;
    lectura_ = canal ? fds[0] : -1;
}

Proceso::~Proceso() {
    if (running()) matar();
    if (pid_ > 0) esperar();
    if (lectura_ >= 0) ::close(lectura_);
}

std::optional<std::string> Proceso::linea(int ms) {
    if (lectura_ < 0) return std::nullopt;
    for (;;) {
        const size_t nl = pendiente_.find('\n');
        if (nl != std::string::npos) {
            std::string l = pendiente_.substr(0, nl);
            pendiente_.erase(0, nl + 1);
            return l;
        }
        pollfd p{lectura_, POLLIN, 0};
        // The time limit applies to each wait, so a line that arrives in pieces can take longer
        // than ms.
        const int n = ::poll(&p, 1, ms);
        if (n <= 0) return std::nullopt;
        char buf[4096];
        const ssize_t got = ::read(lectura_, buf, sizeof buf);
        if (got <= 0) return std::nullopt;
        pendiente_.append(buf, size_t(got));
    }
}

std::vector<std::string> Proceso::resto() {
    std::vector<std::string> out;
    while (auto l = linea(0)) out.push_back(*l);
    return out;
}

void Proceso::matar() {
    if (pid_ > 0 && !terminado_) ::kill(pid_, SIGKILL);
}

int Proceso::esperar() {
    // A child that never started has nothing to reap and gives -1.
    if (pid_ <= 0) return -1;
    if (!terminado_) {
        int estado = 0;
        // A signal can interrupt the wait, which is then simply repeated.
        while (::waitpid(pid_, &estado, 0) < 0 && errno == EINTR) {
        }
        terminado_ = true;
        // A child ended by SIGKILL, signal 9, gives 137.
        estado_ = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    }
    return estado_;
}

int ejecutar_hasta_el_fin(const std::string& binario, const std::vector<std::string>& args,
                          const std::vector<std::string>& entorno, const std::filesystem::path& salida) {
    Proceso p(binario, args, entorno, salida);
    return p.esperar();
}

std::string leer_archivo(const std::filesystem::path& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace prueba

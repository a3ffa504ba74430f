// Test databases, the in-process server and the server as a child process.
#include "server_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <pqxx/pqxx>
#include <random>
#include <stdexcept>

#include "common/base64.h"

namespace server_test {

// Gives the server tests a private database, a server to talk to and ways to post to it. A
// TestDatabase yields the address that LocalServer opens for a server on a thread of this process,
// while ServerProcess and the two functions after it start the binary through spawn. The body
// builders make form text, which goes out through an HTTP client or, framed by post_request, over
// a RawConnection. The database object should outlive the server that uses it, because its
// destructor deletes the folder or schema.
std::string engine_name(Engine e) {
    return e == Engine::sqlite ? "SQLite" : "PostgreSQL";
}

namespace {

// Prints 64 random bits as 16 hex digits with leading zeros, so 255 gives 00000000000000ff. Test
// processes running in parallel get separate names without having to agree on them.
std::string random_suffix() {
    std::random_device rd;
    std::uniform_int_distribution<uint64_t> d;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(d(rd)));
    return buf;
}

}  // namespace

TestDatabase::TestDatabase(Engine engine) : engine_(engine) {
    if (engine == Engine::sqlite) {
        folder_ =
            (std::filesystem::temp_directory_path() / ("runner-server-test-" + random_suffix())).string();
        std::filesystem::create_directories(folder_);
        url_ = "sqlite:" + folder_ + "/runner.db";
        return;
    }
    const char* base = std::getenv("RUNNER_TEST_POSTGRES_URL");
    // url_ stays empty here, which available() reports, and so does schema_, which leaves the
    // destructor nothing to drop.
    if (!base || !*base) return;
    admin_url_ = base;
    // An unquoted SQL name cannot start with a digit, hence the letter in front. The hex digits
    // are lower case, so PostgreSQL's case folding leaves the name as it is.
    schema_ = "t_" + random_suffix();
    pqxx::connection c(admin_url_);
    pqxx::nontransaction w(c);
    w.exec0("CREATE SCHEMA " + schema_);
    // libpq reads the options parameter of the address, so every connection of the server lands in it.
    url_ = admin_url_ + (admin_url_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
           schema_;
}

// Goes by which names were filled in, not by the engine. Errors are swallowed on both paths, since
// an exception leaving a destructor would end the test process.
TestDatabase::~TestDatabase() {
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    if (!schema_.empty()) {
        try {
            pqxx::connection c(admin_url_);
            pqxx::nontransaction w(c);
            // Without CASCADE the drop is refused as long as the schema still holds tables.
            w.exec0("DROP SCHEMA " + schema_ + " CASCADE");
        } catch (const std::exception&) {
        }
    }
}

// Opens a connection of its own, so it sees committed rows only. The table name goes into the SQL
// as it stands. With SQLite a failed query gives -1; with PostgreSQL it throws.
int64_t TestDatabase::count(const std::string& table) const {
    if (engine_ == Engine::sqlite) {
        sqlite3* db = nullptr;
        sqlite3_open_v2((folder_ + "/runner.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        std::string sql = "SELECT COUNT(*) FROM " + table;
        int64_t n = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            n = sqlite3_column_int64(st, 0);
        }
        // The statement has to go first: sqlite3_close refuses to close a connection that still
        // has one. Finalizing a null statement does nothing.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }
    // url_ carries the search path, so the bare table name is looked up in this test's schema.
    pqxx::connection c(url_);
    pqxx::nontransaction w(c);
    return w.exec("SELECT COUNT(*) FROM " + table)[0][0].as<int64_t>();
}

std::string login_body(uint64_t id, uint64_t coins, const std::string& version) {
    return std::string("password=") + kPassword + "&ID=" + std::to_string(id) +
           "&Moneda=" + std::to_string(coins) + "&Version=" + version;
}

// The name is filled up with spaces to 15 bytes before encoding: "Ana" gets 12 spaces, and 15
// bytes make exactly 20 base64 characters with no trailing "=". A longer name is not cut.
std::string board_body(uint64_t id, uint64_t score, const std::string& name, uint64_t skin, uint64_t wanted) {
    std::string padded = name;
    while (padded.size() < 15) padded += ' ';
    return std::string("password=") + kPassword + "&ID=" + std::to_string(id) +
           "&Puntaje=" + std::to_string(score) + "&NombreDeJugador=" + common::base64_encode(padded) +
           "&Accesorio1=" + std::to_string(skin) +
           "&TotalAccesorios=1&TotalPuntajes=" + std::to_string(wanted);
}

std::string timer_body(uint64_t id) {
    return std::string("password=") + kPassword + "&ID=" + std::to_string(id);
}

// Makes a new client for each call, so calls from several threads share no connection.
Reply post_to(int port, const std::string& endpoint, const std::string& body) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    Reply r;
    auto res =
        client.Post(("/ArchivosDeJuego/" + endpoint).c_str(), body, "application/x-www-form-urlencoded");
    // An error status such as 404 still counts as a result. Only a failure to get a reply at all
    // leaves the status at 0.
    if (res) {
        r.status = res->status;
        r.body = res->body;
        r.content_type = res->get_header_value("Content-Type");
    }
    return r;
}

RawConnection::RawConnection(int port, const std::string& from) {
    // Close-on-exec keeps a server started later by spawn from inheriting this socket, which would
    // hold the connection open after the test closes it.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // The port stays zero, so the system picks a free one and only the address is fixed.
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On failure fd_ keeps its -1, which makes connected() false and the other methods return at
    // once.
    if (bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return;
    }
    fd_ = fd;
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) close(fd_);
}

// Loops because the system may take only part of the data at a time. True means that the bytes
// were handed to the system, not that the server has read them.
bool RawConnection::send(std::string_view data) {
    while (fd_ >= 0 && !data.empty()) {
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and kill the
        // test process.
        ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data.remove_prefix(size_t(n));
    }
    return fd_ >= 0;
}

std::string RawConnection::read_until_closed(std::chrono::milliseconds limit, bool* closed) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    while (fd_ >= 0 && !ended) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        // A timeout or an interrupted wait goes back to the deadline check, so the total wait
        // stays within the limit.
        if (poll(&p, 1, int(left.count())) <= 0) continue;
        char chunk[65536];
        ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        // A reset counts as closed too: the server closes with unread bytes still coming in.
        if (n <= 0)
            ended = true;
        else
            buffer_.append(chunk, size_t(n));
    }
    if (closed) *closed = ended;
    std::string out;
    // Also hands over bytes that an earlier read_reply left behind, and empties the buffer.
    out.swap(buffer_);
    return out;
}

// Looks in the buffer before it receives, so a second reply that arrived with the first is
// returned without waiting. On timeout or close the status is 0 and a partial reply stays
// buffered.
Reply RawConnection::read_reply(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Reply r;
    while (fd_ >= 0) {
        size_t head_end = buffer_.find("\r\n\r\n");
        if (head_end != std::string::npos) {
            std::string head = buffer_.substr(0, head_end);
            // Header names may come in any case. Only this copy is changed; the body is cut from
            // the untouched buffer.
            for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
            size_t length = 0;
            // The line break in the pattern makes the name match only at the start of a line, and
            // 17 is the length of the whole pattern. Without the header the body counts as empty.
            if (size_t at = head.find("\r\ncontent-length:"); at != std::string::npos)
                length = size_t(std::atol(head.c_str() + at + 17));
            if (buffer_.size() >= head_end + 4 + length) {
                // The status follows the 9 characters of "HTTP/1.1 ".
                r.status = std::atoi(buffer_.c_str() + 9);
                r.body = buffer_.substr(head_end + 4, length);
                // Removes just this reply: with head_end at 50 and a length of 10 that is 64
                // bytes, and what follows belongs to the next one.
                buffer_.erase(0, head_end + 4 + length);
                return r;
            }
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return r;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0) continue;
        char chunk[4096];
        ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return r;
        buffer_.append(chunk, size_t(n));
    }
    return r;
}

std::string post_request(const std::string& endpoint, const std::string& body) {
    return "POST /ArchivosDeJuego/" + endpoint + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " +
           "application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string level_body(uint64_t level) {
    return std::string("password=") + kPassword + "&ID=" + std::to_string(level) + "&Resultado=1";
}

// Raising the soft limit up to the hard one needs no privilege. Servers started afterwards inherit
// it.
void allow_many_open_files() {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

// Overwrites the caller's password, address, port, thread count and connection count, and keeps
// the other settings. Storage, service and HTTP server are built in that order, as each refers to
// the one before.
LocalServer::LocalServer(const std::string& db_url, server::Settings s, server::IdSource ids)
    : settings(std::move(s)) {
    now = settings.season_start + 3600;
    settings.password = kPassword;
    settings.listen_host = "127.0.0.1";
    // Port 0 asks the system for a free port, which bind() then reports.
    settings.listen_port = 0;
    settings.threads = 8;
    settings.db_connections = 4;
    storage_ = server::open_storage(db_url, size_t(settings.db_connections));
    service_ = std::make_unique<server::GameService>(
        settings, *storage_, [this] { return now.load(); }, std::move(ids));
    http_ = std::make_unique<server::HttpServer>(settings, *service_);
    port_ = http_->bind();
    // Thrown before the thread starts, because destroying a running std::thread during unwinding
    // would end the process.
    if (port_ < 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { http_->run(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(10);
}

// The thread runs inside http_, so it must be stopped and joined before the members go. They are
// then destroyed in reverse order of declaration, the HTTP server before the service and the
// storage last.
LocalServer::~LocalServer() {
    client_.reset();
    http_->stop();
    thread_.join();
}

Reply LocalServer::post(const std::string& endpoint, const std::string& body) {
    Reply r;
    auto res =
        client_->Post(("/ArchivosDeJuego/" + endpoint).c_str(), body, "application/x-www-form-urlencoded");
    if (res) {
        r.status = res->status;
        r.body = res->body;
        r.content_type = res->get_header_value("Content-Type");
    }
    return r;
}

namespace {

// Forks and execs the binary with its output on a pipe; the child gets `env` added to its environment.
int spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int& out_fd) {
    // Everything the child needs is built before fork: the parent has threads, so the child may only
    // make system calls until it execs.
    std::string binary = RUNNER_SERVER_BINARY;
    std::vector<char*> argv{binary.data()};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        // Drops the tester's own server variables, so that only those passed in `env` reach the
        // child.
        if (std::string_view(*e).rfind("RUNNER_SERVER_", 0) != 0) envp.push_back(*e);
    }
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int fds[2];
    // Close-on-exec keeps other children from holding the write end, which would stop read_all
    // from ever seeing the end. The copy that dup2 makes does not carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        execve(binary.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    // The parent's own write end would keep the pipe open after the child has ended.
    close(fds[1]);
    out_fd = fds[0];
    return pid;
}

// Returns once the last write end is closed, so for a server it normally blocks until the process
// ends.
std::string read_all(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    return out;
}

}  // namespace

// An empty password leaves the variable unset. If the child ends without a ready line, port_ stays
// -1 and ready() is false.
ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::string& password) {
    std::vector<std::string> env;
    if (!password.empty()) env.push_back("RUNNER_SERVER_PASSWORD=" + password);
    pid_ = spawn(args, env, out_fd_);
    if (pid_ < 0) return;
    // The ready line is the first line; read it byte by byte so nothing after it is swallowed.
    std::string line;
    char c;
    while (read(out_fd_, &c, 1) == 1 && c != '\n') line += c;
    ready_line_ = line;
    size_t at = line.find("ready on ");
    if (at == std::string::npos) return;
    size_t colon = line.find(':', line.find("://", at) + 3);
    port_ = std::atoi(line.c_str() + colon + 1);
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) stop();
}

Reply ServerProcess::post(const std::string& endpoint, const std::string& body) {
    return post_to(port_, endpoint, body);
}

// Reads the output to its end before waiting, since a child blocked on a full pipe would never
// exit. A second call returns -1.
int ServerProcess::stop(std::string* rest_of_output) {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    std::string rest = read_all(out_fd_);
    close(out_fd_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (rest_of_output) *rest_of_output = rest;
    // An exit with 3 gives 3, and a death by SIGKILL, signal 9, gives 137, as a shell reports it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Passes no password to the binary. When it cannot be started the result is -1 and `output` is
// left alone.
int run_binary(const std::vector<std::string>& args, std::string& output) {
    int fd = -1;
    int pid = spawn(args, {}, fd);
    if (pid < 0) return -1;
    output = read_all(fd);
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool ends_after_sigterm(const std::vector<std::string>& args, std::chrono::microseconds delay,
                        std::chrono::seconds limit) {
    int fd = -1;
    int pid = spawn(args, {std::string("RUNNER_SERVER_PASSWORD=") + kPassword}, fd);
    if (pid < 0) return false;
    std::this_thread::sleep_for(delay);
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    int status = 0;
    // Polls every 5 ms, because a blocking waitpid could not keep to the limit.
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!ended) {
        // The child has not been reaped yet, so its pid cannot belong to another process. SIGKILL
        // cannot be caught, so the blocking wait after it comes to an end.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(fd);
    return ended;
}

}  // namespace server_test

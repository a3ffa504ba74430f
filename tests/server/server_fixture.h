// Test fixtures of the web server: a throw-away database of either engine, the server itself on a
// loopback port (in this process with a settable clock, or as the runner-server binary), and posts.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game_service.h"
#include "http_server.h"
#include "settings.h"
#include "storage.h"

namespace server_test {

enum class Engine { sqlite, postgres };
std::string engine_name(Engine e);

// A fresh, empty database: a SQLite file in a temporary folder, or a schema of its own in the test
// PostgreSQL server, so tests that run in parallel never see each other's rows.
class TestDatabase {
  public:
    explicit TestDatabase(Engine engine);
    ~TestDatabase();
    // False for PostgreSQL when RUNNER_TEST_POSTGRES_URL is not set.
    bool available() const { return !url_.empty(); }
    const std::string& url() const { return url_; }
    const std::string& folder() const { return folder_; }
    // Rows of a table, read straight from the database.
    int64_t count(const std::string& table) const;

  private:
    Engine engine_;
    std::string folder_;
    std::string url_;
    std::string admin_url_;
    std::string schema_;
};

struct Reply {
    int status = 0;  // 0 when no reply came
    std::string body;
    std::string content_type;
};

constexpr const char* kPassword = "test-password";

// The game's bodies, field by field, as its posters build them.
std::string login_body(uint64_t id, uint64_t coins = 100, const std::string& version = "1.0.10");
std::string board_body(uint64_t id, uint64_t score, const std::string& name, uint64_t skin = 1,
                       uint64_t wanted = 10);
std::string timer_body(uint64_t id);

// The server in this process, on 127.0.0.1 and a free port, with a clock the test moves.
class LocalServer {
  public:
    LocalServer(const std::string& db_url, server::Settings settings = {},
                server::IdSource ids = server::random_player_id);
    ~LocalServer();
    Reply post(const std::string& endpoint, const std::string& body);
    std::string reply(const std::string& endpoint, const std::string& body) {
        return post(endpoint, body).body;
    }
    int port() const { return port_; }
    std::atomic<int64_t> now;
    server::Settings settings;
    server::Storage& storage() { return *storage_; }

  private:
    std::unique_ptr<server::Storage> storage_;
    std::unique_ptr<server::GameService> service_;
    std::unique_ptr<server::HttpServer> http_;
    std::thread thread_;
    int port_ = -1;
    std::unique_ptr<httplib::Client> client_;
};

// The runner-server binary as a child process.
class ServerProcess {
  public:
    // Starts `runner-server args...` with RUNNER_SERVER_PASSWORD set and waits for its ready line.
    explicit ServerProcess(const std::vector<std::string>& args, const std::string& password = kPassword);
    ~ServerProcess();
    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    const std::string& ready_line() const { return ready_line_; }
    Reply post(const std::string& endpoint, const std::string& body);
    // Sends SIGTERM and waits; returns the exit status and what it printed after the ready line.
    int stop(std::string* rest_of_output = nullptr);

  private:
    int pid_ = -1;
    int out_fd_ = -1;
    int port_ = -1;
    std::string ready_line_;
};

// Runs the binary to its end: exit status and standard output.
int run_binary(const std::vector<std::string>& args, std::string& output);

// Starts the binary to serve, sends it SIGTERM after `delay` (whether or not it is ready by then) and
// gives it `limit` to end. True when it ended in time; it is killed otherwise.
bool ends_after_sigterm(const std::vector<std::string>& args, std::chrono::microseconds delay,
                        std::chrono::seconds limit);

Reply post_to(int port, const std::string& endpoint, const std::string& body);

// A bare TCP connection to the server, for what no HTTP client sends: a request byte by byte, a head
// of a million lines, framing that contradicts itself. `from` is the loopback address to connect
// from, so that tests can play several clients.
class RawConnection {
  public:
    explicit RawConnection(int port, const std::string& from = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    bool connected() const { return fd_ >= 0; }
    // False once the server has closed or reset the connection.
    bool send(std::string_view data);
    // Everything that arrives until the server closes the connection, or until `limit` passes
    // (then `closed` is false).
    std::string read_until_closed(std::chrono::milliseconds limit, bool* closed = nullptr);
    // One reply: its status (0 if none came within `limit`) and body.
    Reply read_reply(std::chrono::milliseconds limit);

  private:
    int fd_ = -1;
    std::string buffer_;
};

// A POST as the game sends it, with its Content-Length.
std::string post_request(const std::string& endpoint, const std::string& body);
// A level result's body: the cheapest request that stores a row.
std::string level_body(uint64_t level = 3);

// Raises this process's open-files limit to the hard limit, for tests that hold thousands of sockets.
void allow_many_open_files();

}  // namespace server_test

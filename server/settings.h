// The server's settings: built-in defaults, then a settings file, then RUNNER_SERVER_* environment
// variables, then the command line, each overriding the one before. The password is never read from
// the settings file itself, only from RUNNER_SERVER_PASSWORD or a password file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {

// Saturday 3 January 2026, 00:00 in Mexico City.
int64_t default_season_start();

struct Settings {
    std::string listen_host = "127.0.0.1";
    int listen_port = 8080;
    // "sqlite:PATH" or "postgresql://..."; empty means sqlite:<data_dir>/runner.db.
    std::string db;
    std::string data_dir = "data";
    std::string password;
    std::string tls_cert;
    std::string tls_key;

    // The version in the stores, and which versions are told to update: "older" means every version
    // below `current_version`; exact versions may be listed beside it, comma-separated.
    std::string current_version = "1.0.10";
    bool update_older = true;
    std::vector<std::string> must_update;

    // Season 0 starts at this instant and each season lasts `season_days`. The game tells players the
    // season restarts on Saturdays at 00:00 Mexico City time (UTC-6 all year since 2022).
    int64_t season_start = default_season_start();
    int64_t season_days = 7;
    // The season that an instant (seconds since the epoch) falls in.
    int64_t season_of(int64_t now) const;

    int64_t gift_interval = 86400;
    int64_t gift_advert_spins = 2;
    // How long after a granted spin the next advert spin of the same wheel opening is granted.
    int64_t gift_extra_window = 3600;
    uint64_t leaderboard_max_rows = 100;

    // Threads that serve the connections. Each reads requests and writes replies for many
    // connections, and runs the storage work of one whole request at a time: this is also how many
    // requests are served at once.
    int threads = 64;
    int db_connections = 16;

    // What one client may hold. A kept-alive connection with no request under way closes after
    // `idle_timeout` seconds without a byte; so does one that stops sending or reading half-way. A
    // request must arrive whole within `request_timeout` seconds of its first byte, or it is answered
    // 408 and its connection closed.
    int idle_timeout = 5;
    int request_timeout = 10;
    // Connections over either cap are closed as soon as they are accepted.
    int max_connections = 10000;
    int max_connections_per_address = 1000;
    // The request line and header lines together, and the header lines alone (431 over either).
    size_t max_header_bytes = 8192;
    int max_headers = 100;
    // Larger bodies are refused with 413, whether sent with a length or in chunks.
    size_t max_body_bytes = 4096;

    std::string database_url() const;
};

// A settings file: one "key = value" per line, "#" starts a comment. Keys are those of `apply_setting`.
// Returns an error text, or nullopt.
std::optional<std::string> load_settings_file(const std::string& path, Settings& s);

// RUNNER_SERVER_<KEY> for every key (RUNNER_SERVER_LISTEN, RUNNER_SERVER_DB, ...), and
// RUNNER_SERVER_PASSWORD.
std::optional<std::string> load_settings_environment(Settings& s);

// One setting by its key: listen, db, data_dir, password_file, tls_cert, tls_key, current_version,
// must_update, season_start, season_days, gift_interval, gift_advert_spins, gift_extra_window,
// leaderboard_max_rows, threads, db_connections, idle_timeout, request_timeout,
// max_connections, max_connections_per_address, max_header_bytes, max_headers, max_body_bytes.
std::optional<std::string> apply_setting(Settings& s, const std::string& key, const std::string& value);

// The first line of a password file, without its line end.
std::optional<std::string> read_password_file(const std::string& path, std::string& out);

// Whether a login with this version is told to update.
bool version_must_update(const Settings& s, const std::string& version);

}  // namespace server

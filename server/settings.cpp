// Reading the settings from file, environment and command line.
#include "settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "rules.h"

// Fills a Settings object from a settings file and from environment variables, and answers a few
// questions derived from it. Both loaders only split their input into key and value; apply_setting
// then checks each value and stores it, so ranges and messages are the same for either source.
// Errors travel back as text, with nullopt meaning success, and each caller adds where the value
// came from. Loading stops at the first error without undoing the settings already applied. A
// later value replaces an earlier one, so the order in which the loaders run decides which source
// wins.
extern char** environ;

namespace server {
namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    // Text that is all blanks must return here, since substr would throw if given npos as its
    // start.
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Writes out only on success, so a caller may pass a settings field directly and keep its old
// value on an error. Signs are refused by parse_decimal, and its upper bound of 2^53 - 1 makes the
// casts to int64_t exact.
std::optional<std::string> set_int(int64_t& out, const std::string& key, const std::string& value, int64_t lo,
                                   int64_t hi) {
    auto v = parse_decimal(value);
    if (!v || int64_t(*v) < lo || int64_t(*v) > hi) {
        return key + ": expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    }
    out = int64_t(*v);
    return std::nullopt;
}

}  // namespace

int64_t default_season_start() {
    // The literal is well formed, so the result can be dereferenced unchecked. It is 06:00 UTC on
    // that day, 1767420000 in Unix seconds.
    return *parse_timestamp("2026-01-03T00:00-06:00");
}

std::string Settings::database_url() const {
    // Built on each call, so a data_dir set after other settings still counts; once db is set,
    // data_dir plays no part here.
    return db.empty() ? "sqlite:" + data_dir + "/runner.db" : db;
}

std::optional<std::string> apply_setting(Settings& s, const std::string& key, const std::string& value) {
    // Holds the checked number for fields that are not int64_t; those that are get passed to
    // set_int directly.
    int64_t n = 0;
    std::optional<std::string> err;
    if (key == "listen") {
        // HOST:PORT, with an IPv6 host in brackets.
        size_t colon = value.rfind(':');
        // The last colon separates the port, because an IPv6 host has colons of its own:
        // "[::1]:8080" splits into "[::1]" and "8080", and the brackets are then removed.
        if (colon == std::string::npos) return "listen: expected HOST:PORT";
        std::string host = value.substr(0, colon);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        if (host.empty()) return "listen: expected HOST:PORT";
        // The port is checked before either field is stored, so a bad one leaves the old host and
        // port together.
        if ((err = set_int(n, key, value.substr(colon + 1), 0, 65535))) return err;
        s.listen_host = host;
        s.listen_port = int(n);
    } else if (key == "db") {
        s.db = value;
    } else if (key == "data_dir") {
        s.data_dir = value;
    } else if (key == "password_file") {
        // The file is read at once, so an unreadable one fails while settings load, and a password
        // given later replaces this one.
        return read_password_file(value, s.password);
    } else if (key == "tls_cert") {
        s.tls_cert = value;
    } else if (key == "tls_key") {
        s.tls_key = value;
    } else if (key == "current_version") {
        // Parsed only as a check; the text is what is stored, and version_must_update parses it
        // again.
        if (!parse_version(value)) return "current_version: expected a version such as 1.0.10";
        s.current_version = value;
    } else if (key == "must_update") {
        // The new value replaces the whole list instead of adding to it, so an empty value turns
        // forced updates off.
        s.update_older = false;
        s.must_update.clear();
        size_t start = 0;
        // The bound includes the end of the text, so an empty value and a trailing comma each
        // yield one empty item, which is skipped. "older, 1.0.3," sets update_older and lists only
        // 1.0.3.
        while (start <= value.size()) {
            size_t comma = value.find(',', start);
            std::string item =
                trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (item == "older") {
                s.update_older = true;
            } else if (!item.empty()) {
                if (!parse_version(item))
                    return "must_update: '" + item + "' is neither 'older' nor a version";
                s.must_update.push_back(item);
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    } else if (key == "season_start") {
        auto t = parse_timestamp(value);
        if (!t) return "season_start: expected a time such as 2026-01-03T00:00-06:00";
        s.season_start = *t;
    } else if (key == "season_days") {
        // The lower bound matters: season_of multiplies this into a season length, and season_at
        // divides by it.
        if ((err = set_int(s.season_days, key, value, 1, 366))) return err;
    } else if (key == "gift_interval") {
        if ((err = set_int(s.gift_interval, key, value, 1, 30 * 86400))) return err;
    } else if (key == "gift_advert_spins") {
        if ((err = set_int(s.gift_advert_spins, key, value, 0, 2))) return err;
    } else if (key == "gift_extra_window") {
        if ((err = set_int(s.gift_extra_window, key, value, 0, 86400))) return err;
    } else if (key == "leaderboard_max_rows") {
        if ((err = set_int(n, key, value, 1, 1000))) return err;
        s.leaderboard_max_rows = uint64_t(n);
    } else if (key == "threads") {
        if ((err = set_int(n, key, value, 1, 4096))) return err;
        s.threads = int(n);
    } else if (key == "db_connections") {
        if ((err = set_int(n, key, value, 1, 1024))) return err;
        s.db_connections = int(n);
    } else if (key == "idle_timeout") {
        if ((err = set_int(n, key, value, 1, 3600))) return err;
        s.idle_timeout = int(n);
    } else if (key == "request_timeout") {
        if ((err = set_int(n, key, value, 1, 600))) return err;
        s.request_timeout = int(n);
    } else if (key == "max_connections") {
        if ((err = set_int(n, key, value, 1, 1000000))) return err;
        s.max_connections = int(n);
    } else if (key == "max_connections_per_address") {
        if ((err = set_int(n, key, value, 1, 1000000))) return err;
        s.max_connections_per_address = int(n);
    } else if (key == "max_header_bytes") {
        if ((err = set_int(n, key, value, 1024, 1 << 16))) return err;
        s.max_header_bytes = size_t(n);
    } else if (key == "max_headers") {
        if ((err = set_int(n, key, value, 8, 1000))) return err;
        s.max_headers = int(n);
    } else if (key == "max_body_bytes") {
        if ((err = set_int(n, key, value, 256, 1 << 20))) return err;
        s.max_body_bytes = size_t(n);
    } else {
        // An unknown key is an error, so a misspelt setting is reported and not silently ignored.
        return "unknown setting '" + key + "'";
    }
    return std::nullopt;
}

std::optional<std::string> read_password_file(const std::string& path, std::string& out) {
    std::ifstream in(path);
    if (!in) return "cannot read the password file " + path;
    std::string line;
    std::getline(in, line);
    // getline leaves the carriage return of a file with Windows line ends, which would otherwise
    // become part of the password. Other spaces are kept.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return "the password file " + path + " is empty";
    out = line;
    return std::nullopt;
}

std::optional<std::string> load_settings_file(const std::string& path, Settings& s) {
    std::ifstream in(path);
    if (!in) return "cannot read the settings file " + path;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so messages give the line's real
        // place in the file.
        ++number;
        // A # starts a comment anywhere in the line, even inside a value, so no value from this
        // file can contain one.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        // Only the first equals sign separates, so a value may contain more of them.
        size_t eq = line.find('=');
        if (eq == std::string::npos) return path + ":" + std::to_string(number) + ": expected key = value";
        std::string key = trim(line.substr(0, eq));
        // Tested here because apply_setting would merely call the key unknown.
        if (key == "password") {
            return path + ":" + std::to_string(number) +
                   ": the password does not go into the settings file; use password_file or "
                   "RUNNER_SERVER_PASSWORD";
        }
        if (auto err = apply_setting(s, key, trim(line.substr(eq + 1)))) {
            return path + ":" + std::to_string(number) + ": " + *err;
        }
    }
    return std::nullopt;
}

std::optional<std::string> load_settings_environment(Settings& s) {
    const std::string prefix = "RUNNER_SERVER_";
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // rfind with position 0 matches only at the start of the entry; other variables are passed
        // over.
        if (entry.rfind(prefix, 0) != 0) continue;
        size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        std::string key = entry.substr(prefix.size(), eq - prefix.size());
        // RUNNER_SERVER_MAX_HEADERS becomes max_headers. The cast is needed because tolower is
        // undefined for negative char values.
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string value = entry.substr(eq + 1);
        // The password is stored here because apply_setting has no such key. Like other values
        // from the environment, it is not trimmed.
        if (key == "password") {
            s.password = value;
            continue;
        }
        if (auto err = apply_setting(s, key, value))
            return "RUNNER_SERVER_" + entry.substr(prefix.size(), eq - prefix.size()) + ": " + *err;
    }
    return std::nullopt;
}

bool version_must_update(const Settings& s, const std::string& version) {
    for (const auto& v : s.must_update) {
        // Listed versions are compared as text, so a listed 1.0 does not match 1.0.0, unlike in
        // the numeric comparison below.
        if (v == version) return true;
    }
    if (!s.update_older) return false;
    auto have = parse_version(version);
    auto current = parse_version(s.current_version);
    // A version that cannot be parsed is not treated as older, so it is forced to update only if
    // listed.
    if (!have || !current) return false;
    // Missing parts count as 0, so 1.0 and 1.0.0 are the same version.
    size_t n = std::max(have->size(), current->size());
    for (size_t i = 0; i < n; ++i) {
        uint32_t a = i < have->size() ? (*have)[i] : 0;
        uint32_t b = i < current->size() ? (*current)[i] : 0;
        // The first differing part decides, as a number: 1.0.9 is older than 1.0.10 because 9 is
        // below 10, though as text it would sort after it.
        if (a != b) return a < b;
    }
    return false;
}

int64_t Settings::season_of(int64_t now) const {
    return season_at(now, season_start, season_days * 86400);
}

}  // namespace server

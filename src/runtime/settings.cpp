// The game's settings file and environment, and the password kept out of the log.
#include "runtime/settings.h"

#include <cctype>

#include "runtime/log.h"
#include "runtime/storage.h"

namespace rt {

namespace {

// Builds the game settings by laying a file and then two environment variables over the defaults,
// and prepares text for the log with the password field's value left out. load_game_settings()
// splits the file into trimmed keys and values and passes each value to set_server() or
// set_password(), which store it or log a refusal and leave the earlier value standing. The
// address check and server_is_local() both rely on host_of() to find the machine an address names.
std::string trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return std::string(s.substr(a, b - a + 1));
}

// The host of an http(s) address, lower-case, without port or brackets.
std::string host_of(std::string_view url) {
    size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    // The path, query and fragment go first, so that an "@" or ":" inside them is not taken for
    // part of the host.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    std::string host;
    // An IPv6 host holds colons itself, so it ends at the bracket and not at the first ":":
    // "[::1]:8080" gives "::1".
    if (!rest.empty() && rest[0] == '[')
        host = std::string(rest.substr(1, rest.find(']') - 1));
    else
        host = std::string(rest.substr(0, rest.find(':')));
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

bool local_host(const std::string& h) {
    return h == "127.0.0.1" || h == "::1" || h == "localhost";
}

// Why an address is refused, or nullopt.
std::optional<std::string> check_server(const std::string& url) {
    if (url.rfind("https://", 0) == 0) {
        if (host_of(url).empty()) return "has no host";
        return std::nullopt;
    }
    if (url.rfind("http://", 0) == 0) {
        if (local_host(host_of(url))) return std::nullopt;
        return "uses plain http to another machine (the password would travel in clear); use https";
    }
    return "is not an http or https address";
}

// The reason is appended after "it ", so each text from check_server() has to begin with a verb.
void set_server(GameSettings& s, const std::string& value, std::string_view from, DebugLog& log) {
    if (auto why = check_server(value)) {
        log.write("settings: server address from " + std::string(from) + " refused: it " + *why);
        return;
    }
    s.server = value;
}

// The password goes into every form body as it stands, where an "&" would end its field and start
// another; such a password is refused, and the log names its source, never its value.
void set_password(GameSettings& s, const std::string& value, std::string_view from, DebugLog& log) {
    if (value.find('&') != std::string::npos) {
        log.write("settings: password from " + std::string(from) +
                  " refused: it holds \"&\", which would split the form body");
        return;
    }
    s.password = value;
}

}  // namespace

std::string GameSettings::endpoint_base(std::string_view subdomain) const {
    std::string out = server;
    const std::string_view key = "{subdomain}";
    if (size_t at = out.find(key); at != std::string::npos) out.replace(at, key.size(), subdomain);
    while (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

bool GameSettings::server_is_local() const {
    return local_host(host_of(server));
}

std::string GameSettings::describe() const {
    return "settings: server " + server + (password.empty() ? ", no password set" : ", password set");
}

GameSettings load_game_settings(Storage& storage, DebugLog& log,
                                const std::function<const char*(const char*)>& env) {
    GameSettings s;
    // A missing file is normal and goes unreported; only one that exists but cannot be loaded is
    // logged.
    if (storage.exists(GameSettings::kFile)) {
        if (auto b = storage.load(GameSettings::kFile)) {
            std::string text(b->head().begin(), b->head().end());
            size_t start = 0;
            // "<=" lets a last line without a newline through; after it, start becomes size + 1
            // and the loop ends.
            for (int line_no = 1; start <= text.size(); ++line_no) {
                size_t end = text.find('\n', start);
                std::string_view line = std::string_view(text).substr(
                    start, end == std::string::npos ? std::string::npos : end - start);
                // Moved on before the `continue` below, so skipped lines still advance.
                start = end == std::string::npos ? text.size() + 1 : end + 1;
                // "#" starts a comment only at the start of a line: a password may hold one.
                std::string l = trim(line);
                if (l.empty() || l[0] == '#') continue;
                // Splits at the first "=", so a value may hold more of them: "password = a=b"
                // gives "a=b".
                size_t eq = l.find('=');
                std::string key = eq == std::string::npos ? l : trim(std::string_view(l).substr(0, eq));
                std::string value = eq == std::string::npos ? "" : trim(std::string_view(l).substr(eq + 1));
                std::string where = std::string(GameSettings::kFile) + " line " + std::to_string(line_no);
                if (eq == std::string::npos)
                    log.write("settings: " + where + " has no \"=\", ignored");
                else if (key == "server")
                    set_server(s, value, where, log);
                else if (key == "password")
                    set_password(s, value, where, log);
                else
                    log.write("settings: " + where + ": unknown key \"" + key + "\", ignored");
            }
        } else {
            log.write("settings: cannot read " + std::string(GameSettings::kFile) + ": " +
                      storage.last_error());
        }
    }
    // Applied last so that the environment wins over the file. An empty variable counts as unset,
    // and a refused one leaves the file's value or the default.
    if (const char* v = env("RUNNER_GAME_SERVER"); v && *v) set_server(s, v, "RUNNER_GAME_SERVER", log);
    if (const char* v = env("RUNNER_GAME_PASSWORD"); v && *v) set_password(s, v, "RUNNER_GAME_PASSWORD", log);
    log.write(s.describe());
    return s;
}

// Only a field named exactly "password" loses its value: "user=a&password=x&n=1" becomes
// "user=a&password=&n=1".
std::string form_body_for_log(std::string_view body) {
    std::string out;
    size_t start = 0;
    while (start <= body.size()) {
        size_t amp = body.find('&', start);
        std::string_view field =
            body.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        // The start > 0 test keeps the "&" after an empty first field, when `out` is still empty:
        // "&a=1" stays "&a=1".
        if (!out.empty() || start > 0) out += '&';
        size_t eq = field.find('=');
        // Without an "=", eq is npos and the whole field is compared, so a bare "password" matches
        // too.
        if (field.substr(0, eq) == "password")
            out += "password=";
        else
            out += field;
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return out;
}

}  // namespace rt

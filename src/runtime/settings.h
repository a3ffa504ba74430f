// The game's own settings: the web server's address and its shared password.
//
// Read, each overriding the one before, from
//   1. the defaults: address "http://127.0.0.1:8080" (a development server on this machine), no
//      password;
//   2. "settings.ini" in the storage folder, lines "key = value", a line starting with "#" is a
//      comment, keys
//      "server" and "password";
//   3. the environment: RUNNER_GAME_SERVER and RUNNER_GAME_PASSWORD.
// The address may hold "{subdomain}", which endpoint_base() replaces with the game's server
// subdomain (e.g. "https://{subdomain}.example.net"). Plain http is accepted only for a server on
// this machine (127.0.0.1, ::1, localhost): anything else would send the password in clear, so such
// an address is refused and the default kept.
//
// The password is never written to the debug log, the screen or any other file: describe() and the
// load's messages say only whether one is set. It goes into form bodies as it stands, so a password
// holding "&" (which would split the body) is refused and the one before it kept. The posters build
// their log lines without its value; form_body_for_log() does the same for a whole body.
#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Storage;
class DebugLog;

struct GameSettings {
    static constexpr const char* kDefaultServer = "http://127.0.0.1:8080";
    static constexpr const char* kFile = "settings.ini";

    std::string server = kDefaultServer;
    std::string password;

    // The address with "{subdomain}" replaced, without a trailing "/".
    std::string endpoint_base(std::string_view subdomain) const;
    // Whether the server runs on this machine (the loopback interface counts as a connection then).
    bool server_is_local() const;
    // One line for the debug log, without the password.
    std::string describe() const;
};

// Reads the settings from the storage folder's file and the environment (getenv by default);
// problems (unreadable file, bad line, refused address) go to the log, the settings keep what was
// good.
GameSettings load_game_settings(
    Storage& storage, DebugLog& log,
    const std::function<const char*(const char*)>& env = [](const char* k) { return std::getenv(k); });

// A form body as it may go to the log: the value of every "password" field left out.
std::string form_body_for_log(std::string_view body);

}  // namespace rt

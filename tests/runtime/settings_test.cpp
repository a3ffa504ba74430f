// The game's settings: sources and their order, refused addresses, and the password kept out of
// the debug log.
#include "runtime/settings.h"

#include <gtest/gtest.h>

#include <map>

#include "runtime/http.h"
#include "runtime/log.h"
#include "runtime/storage.h"
#include "services_rig.h"

namespace {

// The buffer's size equals the text's length, so the stored file has no zero tail after its last
// character.
void put_text(rt::MemoryStorage& s, const std::string& name, const std::string& text) {
    s.put(name, rt::ByteBuffer(std::vector<uint8_t>(text.begin(), text.end()), text.size()));
}

// Settings are layered: defaults first, then the file, then the environment. A refused address
// leaves the value from the layer below, here the default server, and is mentioned in the log.
TEST(GameSettings, FileThenEnvironmentOverTheDefaults) {
    struct Case {
        const char* name;
        std::string file;  // empty: no settings file
        std::map<std::string, std::string> env;
        std::string server, password;
        bool refused;  // a refusal is logged
    };
    // The file case shows that a hash opens a comment at the start of a line but is kept inside a
    // value. The server is stored as written, with its placeholder and final slash.
    const std::vector<Case> cases = {
        {"defaults", "", {}, "http://127.0.0.1:8080", "", false},
        {"file",
         "# local\nserver = https://{subdomain}.example.net/\npassword = a#b c\n",
         {},
         "https://{subdomain}.example.net/",
         "a#b c",
         false},
        {"environment wins",
         "server = https://a.example.net\npassword = from-file\n",
         {{"RUNNER_GAME_SERVER", "http://localhost:9000"}, {"RUNNER_GAME_PASSWORD", "from-env"}},
         "http://localhost:9000",
         "from-env",
         false},
        {"plain http elsewhere refused",
         "server = http://example.net\n",
         {},
         "http://127.0.0.1:8080",
         "",
         true},
        {"not a web address refused",
         "",
         {{"RUNNER_GAME_SERVER", "ftp://example.net"}},
         "http://127.0.0.1:8080",
         "",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::MemoryStorage storage;
        // With no text nothing is stored, so the loader meets a missing file and not an empty one.
        if (!c.file.empty()) put_text(storage, rt::GameSettings::kFile, c.file);
        rt::DebugLog log;
        // An unset variable is reported as null, as getenv does. The returned pointer refers into
        // the case's own map, which outlives the call.
        auto env = [&](const char* k) -> const char* {
            auto it = c.env.find(k);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        rt::GameSettings s = rt::load_game_settings(storage, log, env);
        EXPECT_EQ(s.server, c.server);
        EXPECT_EQ(s.password, c.password);
        EXPECT_EQ(log.contains("refused"), c.refused);
    }
}

// A refused password falls back to the layer below: empty when the file's is refused, the file's
// own when the environment's is.
TEST(GameSettings, PasswordHoldingAnAmpersandIsRefusedWithoutShowingIt) {
    struct Case {
        const char* name;
        std::string file;
        const char* env;  // RUNNER_GAME_PASSWORD, or nullptr
        std::string password;
    };
    // An "&" would end the password's field in every form body and start a field of its own.
    const Case cases[] = {
        {"in the file", "password = Zq9&ID=1\n", nullptr, ""},
        {"in the environment, the file's kept", "password = from-file\n", "Zq9&ID=1", "from-file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::MemoryStorage storage;
        put_text(storage, rt::GameSettings::kFile, c.file);
        rt::DebugLog log;
        rt::GameSettings s = rt::load_game_settings(storage, log, [&](const char* k) -> const char* {
            return std::string(k) == "RUNNER_GAME_PASSWORD" ? c.env : nullptr;
        });
        EXPECT_EQ(s.password, c.password);
        EXPECT_TRUE(log.contains("password from"));
        EXPECT_TRUE(log.contains("refused"));
        // The search is for the part before the ampersand, so a log line quoting just the start of
        // the value would also fail.
        for (const auto& line : log.lines()) EXPECT_EQ(line.find("Zq9"), std::string::npos) << line;
    }
}

// The subdomain replaces the placeholder and the final slash is dropped, so callers can append a
// path that starts with a slash. An address without a placeholder comes back unchanged, and the
// IPv6 loopback address counts as local.
TEST(GameSettings, EndpointBaseTakesTheSubdomain) {
    rt::GameSettings s;
    s.server = "https://{subdomain}.example.net/";
    EXPECT_EQ(s.endpoint_base("morvelantia"), "https://morvelantia.example.net");
    EXPECT_FALSE(s.server_is_local());
    s.server = "http://[::1]:8080";
    EXPECT_EQ(s.endpoint_base("morvelantia"), "http://[::1]:8080");
    EXPECT_TRUE(s.server_is_local());
}

TEST(GameSettings, PasswordNeverReachesTheLog) {
    const std::string password = "Zq9-only-in-settings";
    rt::MemoryStorage storage;
    // The malformed line and the unknown key are there so that whatever the loader logs about them
    // is covered by the search at the end.
    put_text(storage, rt::GameSettings::kFile, "password = " + password + "\nbogus line\ncolour = red\n");
    rt::FakeHttpClient http;
    rig::Rig r({.http = &http});
    rt::GameSettings s =
        rt::load_game_settings(storage, r.engine.log(), [](const char*) -> const char* { return nullptr; });
    ASSERT_EQ(s.password, password);
    // The description goes to the same log as the loader's own lines, and it may say that a
    // password is set but not what it is.
    r.engine.log().write(s.describe());

    // A poster sends the password and logs the body the way the transport rules ask.
    const std::string body = "password=" + s.password + "&ID=0&Moneda=12&Version=1.0.10";
    // The reply is queued before the post, so the request finds its answer waiting.
    http.reply_next(0, "OK");
    http.post(s.endpoint_base("morvelantia") + "/ArchivosDeJuego/InicioDeSesion.php", body);
    // Only the copy meant for the log goes through the filter. The body that was posted keeps the
    // password, which the check on the client's last request confirms.
    r.engine.log().write(rt::form_body_for_log(body));
    r.frames(2);

    EXPECT_EQ(http.last()->body, body) << "the server still gets it";
    EXPECT_TRUE(r.engine.log().contains("password=&ID=0&Moneda=12&Version=1.0.10"));
    EXPECT_TRUE(r.engine.log().contains("password set"));
    for (const auto& line : r.engine.log().lines()) EXPECT_EQ(line.find(password), std::string::npos) << line;
}

// A value runs to the next ampersand, so "y=z" is removed whole although it holds an equals sign.
// The field name must match in full, which is why "passwords" keeps its value.
TEST(GameSettings, FormBodyForLogLeavesOutEveryPasswordValue) {
    struct Case {
        const char* body;
        const char* logged;
    };
    for (const Case& c : {Case{"password=x&ID=1", "password=&ID=1"}, Case{"password=", "password="},
                          Case{"ID=1&password=y=z&N=a+b/c==", "ID=1&password=&N=a+b/c=="},
                          Case{"passwords=kept", "passwords=kept"}, Case{"", ""}}) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(rt::form_body_for_log(c.body), c.logged);
    }
}

}  // namespace

// runner-server: serves the game's web endpoints, or runs an operator's admin command.
//   runner-server [--config FILE] --listen HOST:PORT --db sqlite:PATH|postgresql://... [--password-file FILE]
//   runner-server admin [--config FILE] --db ... ban ID | unban ID | show ID | export-season [SEASON]
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "admin.h"
#include "game_service.h"
#include "http_server.h"
#include "settings.h"
#include "storage.h"

namespace {

// Returns 2 so that a caller can leave main with it directly. Exit status 2 means a bad command
// line or bad settings, while 1 means that the work itself failed, such as an exception or an
// address that cannot be bound.
int usage() {
    std::fprintf(
        stderr,
        "usage: runner-server [--config FILE] [--listen HOST:PORT] [--db sqlite:PATH|postgresql://...]\n"
        "                     [--password-file FILE] [--tls-cert FILE --tls-key FILE] [--data-dir DIR]\n"
        "       runner-server admin [--config FILE] [--db ...] ban ID | unban ID | show ID | "
        "export-season [SEASON]\n"
        "The password comes from RUNNER_SERVER_PASSWORD or --password-file.\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace server;
    std::vector<std::string> args(argv + 1, argv + argc);
    // "admin" counts only as the very first argument. It is removed here, so both modes share the
    // option parsing below.
    bool admin = !args.empty() && args[0] == "admin";
    if (admin) args.erase(args.begin());

    Settings settings;
    // The settings file first, so that the environment and the other options override it.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--config") {
            if (auto err = load_settings_file(args[i + 1], settings)) {
                std::fprintf(stderr, "runner-server: %s\n", err->c_str());
                return 2;
            }
        }
    }
    if (auto err = load_settings_environment(settings)) {
        std::fprintf(stderr, "runner-server: %s\n", err->c_str());
        return 2;
    }
    const std::pair<const char*, const char*> options[] = {
        {"--listen", "listen"},     {"--db", "db"},           {"--password-file", "password_file"},
        {"--tls-cert", "tls_cert"}, {"--tls-key", "tls_key"}, {"--data-dir", "data_dir"},
    };
    // Arguments that belong to no option, in order: "admin ban 42 --db sqlite:x" leaves {"ban",
    // "42"} for run_admin.
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") return usage();
        // The file was loaded in the first pass, so this only steps over its name, which would
        // otherwise end up in words.
        if (args[i] == "--config") {
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto& [flag, key] : options) {
            if (args[i] != flag) continue;
            if (i + 1 >= args.size()) return usage();
            // ++i consumes the value, so the outer loop goes on after it. Options are applied left
            // to right, after the file and the environment.
            if (auto err = apply_setting(settings, key, args[++i])) {
                std::fprintf(stderr, "runner-server: %s\n", err->c_str());
                return 2;
            }
            matched = true;
        }
        if (matched) continue;
        // Checked after the known flags, so what is left with a leading "--" is an unknown option.
        if (args[i].rfind("--", 0) == 0) return usage();
        words.push_back(args[i]);
    }
    // Only admin commands take plain words; the server refuses a stray one instead of ignoring it.
    if (!admin && !words.empty()) return usage();

    const std::string db = settings.database_url();
    if (settings.db.empty()) {
        // The error code overload keeps a failed creation from throwing here, outside any try
        // block.
        std::error_code ec;
        std::filesystem::create_directories(settings.data_dir, ec);
    }

    if (admin) {
        try {
            // One connection is enough for a single command. This branch returns before the
            // password check, so admin commands work without a password.
            auto storage = open_storage(db, 1);
            return run_admin(settings, *storage, system_clock_seconds(), words, std::cout, std::cerr);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "runner-server: %s\n", e.what());
            return 1;
        }
    }

    if (settings.password.empty()) {
        std::fprintf(stderr,
                     "runner-server: no password: set RUNNER_SERVER_PASSWORD or use --password-file\n");
        return 2;
    }

    // SIGTERM and SIGINT are taken by sigwait below; every thread started from here on inherits the mask.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    // Must come before any thread is started: a thread with these signals unblocked could receive
    // one and end the process at once, bypassing the orderly stop.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // Writing to a connection that the peer has closed would otherwise kill the whole process;
    // with the signal ignored, the write fails with EPIPE.
    signal(SIGPIPE, SIG_IGN);

    try {
        // The order matters: service refers to storage and http to service, and destruction runs
        // in reverse, so each outlives its user.
        auto storage = open_storage(db, size_t(settings.db_connections));
        GameService service(settings, *storage);
        HttpServer http(settings, service);
        int port = http.bind();
        if (port < 0) {
            std::fprintf(stderr, "runner-server: cannot listen on %s:%d\n", settings.listen_host.c_str(),
                         settings.listen_port);
            return 1;
        }
        // run() blocks, so it gets its own thread and leaves main free to wait for signals. After
        // an ordinary stop the kill below still happens, but that second SIGTERM stays blocked and
        // does no harm.
        std::thread serving([&] {
            http.run();
            // If serving ends by itself, wake the main thread as a stop signal would.
            kill(getpid(), SIGTERM);
        });
        // An IPv6 address needs brackets to keep its colons apart from the port: "::1" with port
        // 8080 prints as [::1]:8080.
        std::string host = settings.listen_host.find(':') != std::string::npos
                               ? "[" + settings.listen_host + "]"
                               : settings.listen_host;
        // Prints the port from bind(), not the configured one, so that listening on port 0 shows
        // the port really in use.
        std::printf("runner-server: ready on %s://%s:%d, database %s\n", http.tls() ? "https" : "http",
                    host.c_str(), port, describe_database(db).c_str());
        // Stdout is fully buffered when it is a pipe or a file, so without the flush a process
        // waiting for this line might not see it.
        std::fflush(stdout);
        int sig = 0;
        sigwait(&stop_signals, &sig);
        // stop() makes run() return, which lets the join finish; joining first would wait forever
        // after a signal.
        http.stop();
        serving.join();
        std::printf("runner-server: stopped\n");
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "runner-server: %s\n", e.what());
        return 1;
    }
    return 0;
}

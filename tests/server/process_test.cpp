// The runner-server binary itself: its command forms, the ready line, the stop on SIGTERM without a
// lost request, the admin command, HTTPS, and two processes sharing one PostgreSQL database.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <thread>

#include "common/base64.h"
#include "server_fixture.h"

namespace server_test {
namespace {

TEST(Process, StopsOnSigtermWithoutLosingARequestAmongThousandsOfConnections) {
    TestDatabase db(Engine::sqlite);
    ServerProcess srv({"--listen", "127.0.0.1:0", "--db", db.url()});
    ASSERT_TRUE(srv.ready()) << srv.ready_line();
    EXPECT_TRUE(std::regex_match(
        srv.ready_line(),
        std::regex(R"(runner-server: ready on http://127\.0\.0\.1:\d+, database sqlite:.*)")))
        << srv.ready_line();

    // Thousands of players' connections stay open, idle or half-way through a request, from a few
    // addresses (each address has a cap of its own).
    allow_many_open_files();
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < 2000; ++i) {
        open.push_back(std::make_unique<RawConnection>(srv.port(), "127.0.1." + std::to_string(1 + i % 4)));
        ASSERT_TRUE(open.back()->connected()) << i;
        if (i % 10 == 0) open.back()->send("POST /ArchivosDeJuego/RegistrarNivel.php HTTP/1.1\r\n");
    }

    // Players keep posting level results while the server is told to stop. Every post either got its
    // "1" or never reached the server: the stored rows are exactly the acknowledged ones.
    std::atomic<int> acknowledged{0};
    std::atomic<bool> started{false};
    std::vector<std::thread> players;
    for (int t = 0; t < 6; ++t) {
        players.emplace_back([&] {
            httplib::Client client("127.0.0.1", srv.port());
            client.set_read_timeout(10);
            const std::string body = std::string("password=") + kPassword + "&ID=5&Resultado=1";
            for (int i = 0; i < 2000; ++i) {
                auto res = client.Post("/ArchivosDeJuego/RegistrarNivel.php", body,
                                       "application/x-www-form-urlencoded");
                if (!res) break;
                if (res->body == "1") ++acknowledged;
                started = true;
            }
        });
    }
    while (!started) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string rest;
    const auto stop_sent = std::chrono::steady_clock::now();
    EXPECT_EQ(srv.stop(&rest), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - stop_sent, std::chrono::seconds(5))
        << "a stop takes seconds at most";
    for (auto& p : players) p.join();
    EXPECT_NE(rest.find("runner-server: stopped"), std::string::npos) << rest;
    EXPECT_GT(acknowledged.load(), 0);
    EXPECT_EQ(db.count("level_results"), acknowledged.load());
}

TEST(Process, StopsOnSigtermThatComesDuringStartUp) {
    // A SIGTERM can come before the server has begun to serve: while it opens the database, or just
    // after its ready line. It must end all the same, never serve on.
    TestDatabase db(Engine::sqlite);
    for (int i = 0; i < 40; ++i) {
        const auto delay = std::chrono::microseconds(500 * i);
        EXPECT_TRUE(ends_after_sigterm({"--listen", "127.0.0.1:0", "--db", db.url()}, delay,
                                       std::chrono::seconds(10)))
            << "still running 10 s after a SIGTERM sent " << delay.count() << " us after its start";
    }
}

TEST(Process, CommandFormsAndPasswordSources) {
    TestDatabase db(Engine::sqlite);
    std::string out;
    // No password anywhere: it refuses to serve rather than accept anyone.
    EXPECT_EQ(run_binary({"--listen", "127.0.0.1:0", "--db", db.url()}, out), 2);
    EXPECT_EQ(run_binary({"--listen", "nowhere", "--db", db.url()}, out), 2);
    EXPECT_EQ(run_binary({"--frobnicate"}, out), 2);

    const std::string file = db.folder() + "/password";
    std::ofstream(file) << "from-the-file\n";
    {
        ServerProcess srv({"--listen", "127.0.0.1:0", "--db", db.url(), "--password-file", file}, "");
        ASSERT_TRUE(srv.ready()) << srv.ready_line();
        EXPECT_EQ(srv.post("TiempoParaRecompensa.php", "password=from-the-file&ID=12").body, "0");
        EXPECT_EQ(srv.post("TiempoParaRecompensa.php", "password=from-the-file\n&ID=12").body, "Error");
    }
    // A settings file with the password in it is refused: the password lives in a file of its own.
    const std::string config = db.folder() + "/runner-server.conf";
    std::ofstream(config) << "listen = 127.0.0.1:0\npassword = oops\n";
    EXPECT_EQ(run_binary({"--config", config, "--db", db.url()}, out), 2);
}

TEST(Process, AdminCommandsWorkBesideTheRunningServer) {
    TestDatabase db(Engine::sqlite);
    ServerProcess srv({"--listen", "127.0.0.1:0", "--db", db.url()});
    ASSERT_TRUE(srv.ready());
    auto body = board_body(0, 1234, "Ana", 52);
    std::string reply = srv.post("MejoresPuntajes.php", body).body;
    std::string id = reply.substr(0, reply.find('-'));
    srv.post("MejoresPuntajes.php", board_body(0, 99, "Beto"));

    std::string out;
    ASSERT_EQ(run_binary({"admin", "--db", db.url(), "show", id}, out), 0);
    EXPECT_NE(out.find("id: " + id), std::string::npos) << out;
    EXPECT_NE(out.find("season score: 1234, position 1"), std::string::npos) << out;
    EXPECT_NE(out.find("name: Ana"), std::string::npos) << out;
    EXPECT_NE(out.find("skin: 52"), std::string::npos) << out;

    ASSERT_EQ(run_binary({"admin", "--db", db.url(), "export-season"}, out), 0);
    EXPECT_NE(out.find("position,id,name,score,skin,reached_at\n1," + id + ",Ana,1234,52,"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\n2,"), std::string::npos) << out;

    ASSERT_EQ(run_binary({"admin", "--db", db.url(), "ban", id}, out), 0);
    EXPECT_EQ(srv.post("InicioDeSesion.php", login_body(std::stoull(id))).body, "BAN");
    // The running server sees the ban in its positions too, though another process wrote it.
    std::string carlos = srv.post("MejoresPuntajes.php", board_body(0, 50, "Carlos")).body;
    EXPECT_NE(carlos.find("-0-2-"), std::string::npos) << "behind Beto only, Ana gone: " << carlos;
    EXPECT_EQ(carlos.find(common::base64_encode("Ana            ")), std::string::npos) << carlos;
    ASSERT_EQ(run_binary({"admin", "--db", db.url(), "export-season"}, out), 0);
    EXPECT_EQ(out.find(",Ana,"), std::string::npos) << "a banned player leaves the export too";
    ASSERT_EQ(run_binary({"admin", "--db", db.url(), "unban", id}, out), 0);
    EXPECT_NE(srv.post("InicioDeSesion.php", login_body(std::stoull(id))).body, "BAN");

    EXPECT_EQ(run_binary({"admin", "--db", db.url(), "show", "12345"}, out), 1);
    EXPECT_EQ(run_binary({"admin", "--db", db.url(), "ban", "abc"}, out), 2);
    EXPECT_EQ(run_binary({"admin", "--db", db.url(), "dance"}, out), 2);
}

TEST(Process, ServesHttpsWithACertificateAndKey) {
    TestDatabase db(Engine::sqlite);
    const std::string cert = db.folder() + "/cert.pem", key = db.folder() + "/key.pem";
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout " + key +
                      " -out " + cert + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "no openssl command to make a test certificate";
    ServerProcess srv({"--listen", "127.0.0.1:0", "--db", db.url(), "--tls-cert", cert, "--tls-key", key});
    ASSERT_TRUE(srv.ready()) << srv.ready_line();
    EXPECT_NE(srv.ready_line().find("https://"), std::string::npos);
    httplib::SSLClient client("127.0.0.1", srv.port());
    client.enable_server_certificate_verification(false);
    auto res = client.Post("/ArchivosDeJuego/InicioDeSesion.php", login_body(0),
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_TRUE(std::regex_match(res->body, std::regex(R"(\d+_110)"))) << res->body;
    // Plain HTTP to the HTTPS port gets no game reply.
    EXPECT_NE(srv.post("InicioDeSesion.php", login_body(0)).body.find("_"), 3u);
}

TEST(Process, TwoServersOnOnePostgresAgreeOnOneLeaderboard) {
    TestDatabase db(Engine::postgres);
    if (!db.available()) GTEST_SKIP() << "RUNNER_TEST_POSTGRES_URL is not set";
    ServerProcess a({"--listen", "127.0.0.1:0", "--db", db.url()});
    ServerProcess b({"--listen", "127.0.0.1:0", "--db", db.url()});
    ASSERT_TRUE(a.ready()) << a.ready_line();
    ASSERT_TRUE(b.ready()) << b.ready_line();

    // Twenty players post at once, each alternately to either process (as a load balancer would).
    const int kPlayers = 20;
    std::vector<uint64_t> ids(kPlayers);
    std::vector<std::thread> players;
    for (int p = 0; p < kPlayers; ++p) {
        players.emplace_back([&, p] {
            ServerProcess& first = p % 2 ? a : b;
            ServerProcess& second = p % 2 ? b : a;
            std::string name = "P" + std::to_string(p);
            std::string r = first.post("MejoresPuntajes.php", board_body(0, 10, name)).body;
            ids[p] = std::stoull(r.substr(0, r.find('-')));
            for (int round = 1; round <= 5; ++round) {
                ServerProcess& to = round % 2 ? second : first;
                to.post("MejoresPuntajes.php", board_body(ids[p], 100 * p + round, name, 1, 100));
            }
        });
    }
    for (auto& t : players) t.join();

    std::string from_a = a.post("MejoresPuntajes.php", board_body(ids[0], 5, "P0", 1, 100)).body;
    std::string from_b = b.post("MejoresPuntajes.php", board_body(ids[0], 5, "P0", 1, 100)).body;
    EXPECT_EQ(from_a, from_b);
    // Highest first: player 19 with 1905 down to player 0 with 5, who is last.
    const std::string head = std::to_string(ids[0]) + "-0-20-";
    ASSERT_EQ(from_a.rfind(head, 0), 0u) << from_a;
    std::string first_entry = from_a.substr(head.size(), from_a.find('|') - head.size());
    EXPECT_EQ(first_entry.substr(first_entry.find(',')), ",1905,1") << from_a;
    EXPECT_EQ(std::count(from_a.begin(), from_a.end(), '|'), kPlayers);

    // A ban through either process's database holds on both.
    std::string out;
    ASSERT_EQ(run_binary({"admin", "--db", db.url(), "ban", std::to_string(ids[3])}, out), 0);
    EXPECT_EQ(a.post("InicioDeSesion.php", login_body(ids[3])).body, "BAN");
    EXPECT_EQ(b.post("InicioDeSesion.php", login_body(ids[3])).body, "BAN");
}

}  // namespace
}  // namespace server_test

// The HTTP side against broken and hostile clients, on the real server through raw sockets: framing
// that two parsers could read two ways, the header and body caps, the idle timeout, the deadline of a
// whole request, and the connection caps.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "server_fixture.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;

// Ample for any reply the server owes at once, on a loaded machine.
constexpr auto kPrompt = 5s;

const std::string kLevelHead = "POST /ArchivosDeJuego/RegistrarNivel.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";

// A body in chunks of at most `size` bytes each.
std::string in_chunks(const std::string& body, size_t size) {
    std::string out;
    for (size_t at = 0; at < body.size(); at += size) {
        std::string piece = body.substr(at, size);
        char length[32];
        std::snprintf(length, sizeof length, "%zx\r\n", piece.size());
        out += length + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// What the server does with one request sent whole on a new connection: the reply, and whether the
// connection closed after it.
struct Outcome {
    Reply reply;
    bool closed = false;
};
Outcome send_once(int port, const std::string& request) {
    RawConnection conn(port);
    Outcome o;
    if (!conn.send(request)) return o;
    o.reply = conn.read_reply(kPrompt);
    if (o.reply.status != 200) conn.read_until_closed(kPrompt, &o.closed);
    return o;
}

TEST(Http, RepliesArePlainTextAndLimitsHold) {
    TestDatabase db(Engine::sqlite);
    server::Settings s;
    s.max_body_bytes = 1024;
    LocalServer srv(db.url(), s);
    Reply ok = srv.post("InicioDeSesion.php", login_body(0));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.content_type, "text/plain; charset=utf-8");
    EXPECT_NE(ok.body.back(), '\n');
    EXPECT_EQ(srv.post("Otro.php", login_body(0)).status, 404);
    EXPECT_EQ(srv.post("../InicioDeSesion.php", login_body(0)).status, 404);
    EXPECT_EQ(srv.post("InicioDeSesion.php", login_body(0) + "&x=" + std::string(2000, 'a')).status, 413);
    httplib::Client client("127.0.0.1", srv.port());
    auto get = client.Get("/ArchivosDeJuego/InicioDeSesion.php");
    ASSERT_TRUE(get);
    EXPECT_NE(get->status, 200);
    EXPECT_EQ(db.count("players"), 1);
}

TEST(Http, FramingThatCouldBeReadTwoWaysIsRefused) {
    // Behind a proxy, a body whose end the two sides find in different places can carry a second
    // request that the proxy never saw.
    TestDatabase db(Engine::sqlite);
    LocalServer srv(db.url());
    const std::string body = level_body();
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"two lengths", kLevelHead + length + "Content-Length: 5\r\n\r\n" + body, 400},
        {"a length and chunks",
         kLevelHead + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n" + in_chunks(body, 64), 400},
        {"chunks and a length",
         kLevelHead + "Transfer-Encoding: chunked\r\n" + length + "\r\n" + in_chunks(body, 64), 400},
        {"chunks not the last coding",
         kLevelHead + "Transfer-Encoding: chunked, gzip\r\n\r\n" + in_chunks(body, 64), 400},
        {"two codings headers",
         kLevelHead + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n" +
             in_chunks(body, 64),
         400},
        {"a space before the colon", kLevelHead + "Content-Length : 5\r\n\r\n" + body, 400},
        {"a coding not understood",
         kLevelHead + "Transfer-Encoding: gzip, chunked\r\n\r\n" + in_chunks(body, 64), 501},
        {"the same length twice", kLevelHead + length + length + "\r\n" + body, 200},
        {"chunks", kLevelHead + "Transfer-Encoding: chunked\r\n\r\n" + in_chunks(body, 7), 200},
    };
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = send_once(srv.port(), c.request);
        EXPECT_EQ(o.reply.status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(o.reply.body, "1");
            ++stored;
        } else {
            EXPECT_TRUE(o.closed) << "nothing after a refused head is read as a request";
        }
    }
    EXPECT_EQ(db.count("level_results"), stored);
}

TEST(Http, HeadsOverTheCapsGet431) {
    TestDatabase db(Engine::sqlite);
    server::Settings s;
    s.max_header_bytes = 2048;
    s.max_headers = 20;
    LocalServer srv(db.url(), s);
    const std::string body = level_body();
    // The head carries Host and Content-Length besides these.
    auto with_headers = [&](int count, size_t value_size) {
        std::string request = kLevelHead + "Content-Length: " + std::to_string(body.size()) + "\r\n";
        for (int i = 0; i < count; ++i)
            request += "X-" + std::to_string(i) + ": " + std::string(value_size, 'v') + "\r\n";
        return request + "\r\n" + body;
    };
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"within both caps", with_headers(18, 80), 200},
        {"one header too many", with_headers(19, 1), 431},
        {"one header too long", with_headers(1, 2100), 431},
        {"far past the caps", with_headers(1, 60000), 431},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = send_once(srv.port(), c.request);
        EXPECT_EQ(o.reply.status, c.status);
        if (c.status != 200) {
            EXPECT_TRUE(o.closed);
        }
    }

    // A head that never ends is refused once past the caps, not read on: the server stops taking
    // it long before two million lines.
    RawConnection flood(srv.port());
    ASSERT_TRUE(flood.send(kLevelHead));
    std::string block;
    for (int i = 0; i < 1000; ++i) block += "X-a: b\r\n";
    int lines = 0;
    while (lines < 2000000 && flood.send(block)) lines += 1000;
    EXPECT_LT(lines, 2000000);
    EXPECT_EQ(flood.read_reply(kPrompt).status, 431);
    EXPECT_EQ(srv.reply("RegistrarNivel.php", body), "1");
    EXPECT_EQ(db.count("level_results"), 2);
}

TEST(Http, BodiesOverTheLimitGet413WithALengthOrInChunks) {
    TestDatabase db(Engine::sqlite);
    server::Settings s;
    s.max_body_bytes = 1024;
    LocalServer srv(db.url(), s);
    const std::string big(100 * 1024, 'a');
    const std::string chunked = kLevelHead + "Transfer-Encoding: chunked\r\n\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"a length over the limit", kLevelHead + "Content-Length: 2000\r\n\r\n" + std::string(2000, 'a'),
         413},
        {"small chunks over the limit", chunked + in_chunks(big, 1000), 413},
        {"one chunk over the limit", chunked + in_chunks(big, big.size()), 413},
        // Reaches the endpoint, which refuses the extra field.
        {"chunks up to the limit",
         chunked + in_chunks(level_body() + "&x=" + std::string(1021 - level_body().size(), 'a'), 100), 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = send_once(srv.port(), c.request);
        EXPECT_EQ(o.reply.status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(o.reply.body, "Error");
        } else {
            EXPECT_TRUE(o.closed);
        }
    }
}

TEST(Http, IdleConnectionsCloseSilentlyAfterTheIdleTimeout) {
    TestDatabase db(Engine::sqlite);
    server::Settings s;
    s.idle_timeout = 1;
    s.request_timeout = 30;
    LocalServer srv(db.url(), s);
    const std::string request = post_request("RegistrarNivel.php", level_body());
    RawConnection silent(srv.port());
    RawConnection kept(srv.port());
    for (int i = 0; i < 2; ++i) {
        // Within the timeout a kept-alive connection serves on.
        ASSERT_TRUE(kept.send(request));
        EXPECT_EQ(kept.read_reply(kPrompt).body, "1");
        std::this_thread::sleep_for(300ms);
    }
    for (RawConnection* c : {&silent, &kept}) {
        bool closed = false;
        EXPECT_EQ(c->read_until_closed(kPrompt, &closed), "") << "closed without a reply";
        EXPECT_TRUE(closed);
    }
}

TEST(Http, ARequestNotWholeByItsDeadlineGets408) {
    TestDatabase db(Engine::sqlite);
    server::Settings s;
    s.request_timeout = 1;
    s.idle_timeout = 5;  // a byte every quarter second never lets a connection go idle
    LocalServer srv(db.url(), s);
    const std::string request = post_request("RegistrarNivel.php", level_body());
    const size_t head_size = request.find("\r\n\r\n") + 4;
    struct Case {
        const char* name;
        bool fast_request_first;
        std::string at_once;
        std::string trickled;
    };
    const Case cases[] = {
        {"its head a byte at a time", false, "", request},
        {"its body a byte at a time", false, request.substr(0, head_size), request.substr(head_size)},
        {"the next request on a kept-alive connection", true, "", request},
    };
    struct Result {
        Reply reply;
        std::chrono::milliseconds waited{0};
        bool closed = false;
    };
    std::vector<std::future<Result>> slow;
    for (const auto& c : cases) {
        slow.push_back(std::async(std::launch::async, [&srv, &request, &c] {
            Result r;
            RawConnection conn(srv.port());
            if (c.fast_request_first && (!conn.send(request) || conn.read_reply(kPrompt).body != "1"))
                return r;
            const auto first_byte = std::chrono::steady_clock::now();
            conn.send(c.at_once);
            for (char byte : c.trickled) {
                if (!conn.send(std::string(1, byte))) break;
                if ((r.reply = conn.read_reply(250ms)).status != 0) break;
            }
            r.waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - first_byte);
            conn.read_until_closed(kPrompt, &r.closed);
            return r;
        }));
    }
    // The slow clients hold nothing that others need.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(srv.reply("RegistrarNivel.php", level_body()), "1");
    for (size_t i = 0; i < slow.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        Result r = slow[i].get();
        EXPECT_EQ(r.reply.status, 408);
        EXPECT_GE(r.waited, 900ms) << "not cut off before its deadline";
        EXPECT_TRUE(r.closed);
    }
    EXPECT_EQ(db.count("level_results"), 2) << "the fast request and the normal post";
}

TEST(Http, ConnectionsOverTheCapsAreRefusedAtOnce) {
    TestDatabase db(Engine::sqlite);
    server::Settings s;
    s.max_connections = 5;
    s.max_connections_per_address = 3;
    s.idle_timeout = 30;  // so that no refusal below can be a timeout
    LocalServer srv(db.url(), s);
    const std::string request = post_request("RegistrarNivel.php", level_body());
    auto serves = [&](RawConnection& c) { return c.send(request) && c.read_reply(kPrompt).body == "1"; };
    auto refused = [&](RawConnection& c) {
        bool closed = false;
        c.send(request);
        return c.read_until_closed(kPrompt, &closed).empty() && closed;
    };
    std::vector<std::unique_ptr<RawConnection>> held;
    for (const char* from : {"127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.2", "127.0.0.2"}) {
        held.push_back(std::make_unique<RawConnection>(srv.port(), from));
        EXPECT_TRUE(serves(*held.back())) << from;
    }
    RawConnection over_address(srv.port(), "127.0.0.1");
    EXPECT_TRUE(refused(over_address)) << "a fourth connection from one address";
    RawConnection over_server(srv.port(), "127.0.0.3");
    EXPECT_TRUE(refused(over_server)) << "a sixth connection in all";

    // A connection that leaves frees its place (the server learns of it a moment later).
    held.erase(held.begin());
    bool served = false;
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {
        RawConnection again(srv.port(), "127.0.0.3");
        served = serves(again);
        if (!served) std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(served);
}

}  // namespace
}  // namespace server_test

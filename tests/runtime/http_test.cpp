// HTTP form posts: the real client against a local server started here, and the scripted fake.
#include "runtime/http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "services_rig.h"

namespace {

// A local web server on a free port with a few fixed pages.
class LocalServer {
  public:
    // The pages are registered and the port is bound before the thread starts, and the constructor
    // returns only once the server reports that it is running. A test can therefore build a URL
    // and post to it straight away.
    LocalServer() {
        server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's own threads while the test thread reads the lists, so
            // both sides take the mutex.
            std::lock_guard lock(mutex_);
            bodies_.push_back(req.body);
            content_types_.push_back(req.get_header_value("Content-Type"));
            res.set_content("got:" + req.body, "text/plain");
        });
        server_.Post("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("Error", "text/plain");
        });
        // Sleeps 1500 ms, well past the 400 ms total limit that the time limit case sets, so the
        // client gives up before this answer exists.
        server_.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        // The system picks a free port, so tests running side by side don't fight over one. The
        // number is stored before any call to url() can need it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind() return, which lets join() finish. Without the join,
    // destroying a thread that is still joinable would end the whole program.
    ~LocalServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Returns a copy made under the lock, so the caller can go through it while a handler appends
    // to the original.
    std::vector<std::string> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> content_types() {
        std::lock_guard lock(mutex_);
        return content_types_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> bodies_, content_types_;
};

// Steps frames until every id has its reply (or a generous wall-clock bound passes), then a few
// more so a second event for the same id would show.
void run_until_answered(rig::Rig& r, const std::vector<int64_t>& ids) {
    // True once each id has at least one event, whatever its kind or status. Event numbers are
    // read as doubles, so the integer id is converted before the comparison.
    auto answered = [&] {
        for (int64_t id : ids) {
            bool found = false;
            for (const auto& g : r.rec->got) found |= g.event.num("id") == double(id);
            if (!found) return false;
        }
        return true;
    };
    // The bound turns a lost reply into a failed assertion in the calling test, where otherwise
    // the loop would spin forever. It uses the steady clock, which a change of the system time
    // does not move.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answered() && std::chrono::steady_clock::now() < limit) {
        r.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        r.frame();
    }
}

// Finds the HTTP event for an id and returns null if there is none. With several matches it
// returns the last one and reports their number through count, which is how the tests notice
// duplicates. The pointer leads into the recorder's list, so callers use it before they step any
// more frames.
const rt::AsyncEvent* reply_for(const rig::Rig& r, int64_t id, int* count = nullptr) {
    const rt::AsyncEvent* out = nullptr;
    int n = 0;
    for (const auto& g : r.rec->got)
        if (g.event.kind == rt::AsyncKind::Http && g.event.num("id") == double(id)) out = &g.event, ++n;
    if (count) *count = n;
    return out;
}

// Sends the same body to five destinations at once and expects exactly one event for each. A
// completed exchange has status 0 and the page's text, while a failed one has status -1, an empty
// result and an "error" entry. The rig is declared after the client it points to, and the client
// after the server, so they are torn down in the reverse order.
TEST(CurlHttpClient, RepliesFailuresAndTimeLimitsArriveOncePerRequest) {
    LocalServer server;
    rt::HttpOptions options;
    // Has to lie between the time the quick local pages need and the 1500 ms of the slow page.
    options.total_timeout_ms = 400;
    rt::CurlHttpClient http(options);
    rig::Rig r({.http = &http});

    // A base64 name keeps its "+", "/" and "=" exactly as built: nothing is encoded on the way.
    const std::string body = "password=s3cret&ID=0&NombreDeJugador=w5Fhbys+/w==&Accesorio1=4";
    struct Case {
        const char* name;
        std::string url;
        int status;
        std::string result;
    };
    std::vector<Case> cases = {
        {"reply", server.url("/echo"), 0, "got:" + body},
        // The HTTP status code is not the transport's business: an error page is a completed reply.
        {"error page", server.url("/error"), 0, "Error"},
        {"time limit", server.url("/slow"), -1, ""},
        {"nobody listening", "http://127.0.0.1:1/echo", -1, ""},
        {"not a web address", "file:///etc/passwd", -1, ""},
    };
    // Filled in the order of the cases, so ids[i] belongs to cases[i] in the checks below.
    std::vector<int64_t> ids;
    for (const auto& c : cases) ids.push_back(http.post(c.url, body));
    run_until_answered(r, ids);

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        int count = 0;
        const rt::AsyncEvent* e = reply_for(r, ids[i], &count);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(e->num("status"), cases[i].status);
        EXPECT_EQ(e->str("result"), cases[i].result);
        EXPECT_EQ(e->has("error"), cases[i].status != 0);
    }
    // Only the echo page stores what it receives, so the five posts leave exactly one body here.
    ASSERT_EQ(server.bodies().size(), 1u);
    EXPECT_EQ(server.bodies()[0], body);
    EXPECT_EQ(server.content_types()[0], "application/x-www-form-urlencoded");
}

// Twelve posts are under way together and each body carries its own number, so a mixed-up reply
// shows at once: post 7 has to get "got:n=7".
TEST(CurlHttpClient, ManyRequestsAtOnceEachGetTheirOwnReply) {
    LocalServer server;
    rt::CurlHttpClient http;
    rig::Rig r({.http = &http});
    std::vector<int64_t> ids;
    for (int i = 0; i < 12; ++i) ids.push_back(http.post(server.url("/echo"), "n=" + std::to_string(i)));
    run_until_answered(r, ids);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const rt::AsyncEvent* e = reply_for(r, ids[size_t(i)]);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->str("result"), "got:n=" + std::to_string(i));
    }
}

TEST(CurlHttpClient, LoopbackCountsAsOnlineWhenAsked) {
    rt::HttpOptions local;
    local.loopback_is_online = true;
    rt::CurlHttpClient with_loopback(local);
    EXPECT_TRUE(with_loopback.is_online());  // every machine has a loopback interface up
}

// Replies are scripted in two ways. Those queued with reply_next go to the next posts in order and
// count frames from the post: a is posted in frame 1 with 3, so it is answered in frame 4, and b
// with 1 in frame 2. A reply given for an id names the frame itself, so c is answered in frame 6.
TEST(FakeHttpClient, ScriptedRepliesArriveInTheirFramesAndBodiesAreRecorded) {
    rt::FakeHttpClient http;
    rig::Rig r({.http = &http});
    http.reply_next(0, "first", 3);
    http.reply_next(-1, "", 1);

    r.frame();  // frame 1
    int64_t a = http.post("https://x/ArchivosDeJuego/RegistrarDatos.php", "password=p&ID=3");
    int64_t b = http.post("https://x/ArchivosDeJuego/RegistrarNivel.php", "password=p&ID=7&Resultado=1");
    int64_t c = http.post("https://x/ArchivosDeJuego/InicioDeSesion.php", "password=p&ID=0");
    http.reply(c, 0, "late", 6);
    // Due one frame after the first reply to c. It must not be delivered, since each request gets
    // a single event, and the 8 frames stepped below run past frame 7 so that a duplicate would be
    // seen.
    http.reply(c, 0, "second reply for the same request", 7);
    r.frames(8);

    ASSERT_EQ(http.sent().size(), 3u);
    EXPECT_EQ(http.sent()[1].body, "password=p&ID=7&Resultado=1");
    EXPECT_EQ(http.sent()[0].frame, 1u);

    struct Case {
        int64_t id;
        uint64_t frame;
        int status;
        const char* result;
    };
    for (const Case& c : {Case{a, 4, 0, "first"}, Case{b, 2, -1, ""}, Case{c, 6, 0, "late"}}) {
        SCOPED_TRACE(c.id);
        int count = 0;
        const rt::AsyncEvent* e = reply_for(r, c.id, &count);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(e->num("status"), c.status);
        EXPECT_EQ(e->str("result"), c.result);
        for (const auto& g : r.rec->got) {
            if (g.event.num("id") == double(c.id)) {
                EXPECT_EQ(g.frame, c.frame);
            }
        }
    }
}

// A post made while offline still gets its event, with status -1, and not within the call itself:
// posted in frame 1, it is answered in frame 2.
TEST(FakeHttpClient, OfflinePostsFailInTheNextFrame) {
    rt::FakeHttpClient http;
    rig::Rig r({.http = &http});
    http.set_online(false);
    EXPECT_FALSE(http.is_online());
    r.frame();
    int64_t id = http.post("https://x/a", "password=p");
    r.frame();
    const rt::AsyncEvent* e = reply_for(r, id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->num("status"), -1);
    EXPECT_EQ(r.rec->got[0].frame, 2u);
}

}  // namespace

// The flaky network in front of a fake that answers every post with "reply N" a frame later.
TEST(FlakyHttpClient, EachFaultKeepsOneReplyPerRequest) {
    using Odds = rt::FlakyHttpClient::Odds;
    struct Case {
        const char* name;
        Odds odds;
        bool sent;            // the posts reach the inner client
        int status;           // of every reply
        bool body_kept;       // the inner client's body arrives as it was
        uint64_t min_frames;  // from the post to its reply, at least
    };
    // Each faulty row puts a 1 in the place of one kind of fault, so that fault is expected on
    // every post and the outcome doesn't hang on chance. The slowed row also raises the fourth
    // number to 40.
    const Case cases[] = {
        {"nothing goes wrong", {0, 0, 0, 1, 0, 1}, true, 0, true, 1},
        {"refused", {1, 0, 0, 1, 0, 1}, false, -1, false, 1},
        {"slowed", {0, 1, 0, 40, 0, 1}, true, 0, true, 2},
        {"junk", {0, 0, 1, 1, 0, 1}, true, 0, false, 1},
        {"offline all along", {0, 0, 0, 1, 1, 1}, false, -1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::FakeHttpClient inner;
        rt::FlakyHttpClient http(inner, 99, c.odds);
        rig::Rig r({.http = &http});
        constexpr int kPosts = 60;
        // All replies are queued up front and handed out in posting order, so post i is paired
        // with "reply i" as long as every post reaches the inner client.
        for (int i = 0; i < kPosts; ++i) inner.reply_next(0, "reply " + std::to_string(i), 1);
        r.frame();
        std::vector<int64_t> ids;
        for (int i = 0; i < kPosts; ++i) {
            ids.push_back(http.post("https://x/a", "n=" + std::to_string(i)));
            // Steps a frame after posts 0, 3, 6 and so on up to 57, which spreads the 60 posts
            // over several frames. Posts 58 and 59 follow the last of these steps, so the frame
            // read below is the one in which the final post was made.
            if (i % 3 == 0) r.frame();
        }
        const uint64_t last_post = r.engine.frame();
        r.frames(60);
        EXPECT_EQ(inner.sent().size(), c.sent ? size_t(kPosts) : 0u);
        EXPECT_EQ(http.counts().posts, uint64_t(kPosts));
        int kept = 0;
        for (int i = 0; i < kPosts; ++i) {
            int count = 0;
            const rt::AsyncEvent* e = reply_for(r, ids[size_t(i)], &count);
            ASSERT_NE(e, nullptr) << "post " << i;
            EXPECT_EQ(count, 1);
            EXPECT_EQ(e->num("status"), c.status);
            // Counts the bodies that came through unchanged. The total must be all 60 or none,
            // because a row's fault hits every post or no post.
            kept += e->str("result") == "reply " + std::to_string(i);
        }
        EXPECT_EQ(kept, c.body_kept ? kPosts : 0);
        // The last post's reply comes no sooner than the fault allows.
        for (const auto& g : r.rec->got) {
            if (g.event.num("id") == double(ids.back())) {
                EXPECT_GE(g.frame, last_post + c.min_frames);
            }
        }
    }
}

// Posts every fifth frame for 3000 frames, which makes 600 posts, enough for every kind of fault
// to turn up. All scripted replies have the same text, so it doesn't matter that a refused post
// leaves its reply in the queue for a later one.
TEST(FlakyHttpClient, DefaultOddsMixTheFaultsAndAnswerEveryPost) {
    rt::FakeHttpClient inner;
    rt::FlakyHttpClient http(inner, 7);
    rig::Rig r({.http = &http});
    std::vector<int64_t> ids;
    for (int frame = 0; frame < 3000; ++frame) {
        if (frame % 5 == 0) {
            inner.reply_next(0, "0_1_0", 2);
            ids.push_back(http.post("https://x/a", "b"));
        }
        r.frame();
    }
    r.frames(2000);  // longer than the longest hold-up
    const auto& c = http.counts();
    EXPECT_GT(c.refused, 0u);
    EXPECT_GT(c.slowed, 0u);
    EXPECT_GT(c.junk, 0u);
    EXPECT_GT(c.offline_spells, 0u);
    // Posts made during an offline spell never reach the inner client either, so the sum only
    // works out if they are counted as refused too.
    EXPECT_EQ(inner.sent().size(), ids.size() - c.refused) << "a refused post is never sent";
    for (int64_t id : ids) {
        int count = 0;
        reply_for(r, id, &count);
        ASSERT_EQ(count, 1) << id;
    }
}

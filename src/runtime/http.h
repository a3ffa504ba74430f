// HTTP form posts and the network-connected test.
//
// post() returns a request id at once and never blocks. Exactly one AsyncKind::Http event answers
// each id, with the fields
//   "id"      the request id (a whole number as text, ids start at 1 and are never reused)
//   "status"  "0" when the request completed (whatever the HTTP status code of the reply), "-1" when
//             it failed (no connection, time limit, certificate refused, reply too large)
//   "result"  the reply body as text ("" on failure)
//   "error"   on failure only: what went wrong, for the debug log
// A reply reaches the engine at pump(), which the game calls once before each frame (see
// pump_services in system_services.h), so it is dispatched in that frame's async stage.
//
// Implementations:
// - CurlHttpClient: libcurl on a worker thread. Certificates are verified, only http and https are
//   spoken, redirects are not followed, the body is sent byte for byte as given with
//   "Content-Type: application/x-www-form-urlencoded", and connect and total time limits apply.
// - FakeHttpClient: for tests. Records every post and answers with scripted replies in the frames
//   the test chooses; can be offline.
// - FlakyHttpClient: for test tools, in front of another client: refuses, slows and garbles posts
//   and drops the connection at random, as a phone's network can.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/async.h"
#include "runtime/random.h"

namespace rt {

class Engine;

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // Starts a form post of body to url and returns its request id.
    virtual int64_t post(std::string_view url, std::string_view body) = 0;
    // Whether the device has a network connection now. Cheap enough to ask every frame.
    virtual bool is_online() = 0;
    // Hands finished replies to the engine; called once before each frame on the game's thread.
    void pump(Engine& engine);
    // What pump() posts: the reply events due by the frame after `frame` (the engine's last frame),
    // moved to the end of out. A client in front of another takes the inner one's replies this way.
    virtual void take_replies(uint64_t frame, std::vector<AsyncEvent>& out) = 0;
};

// The event that answers request id.
AsyncEvent http_reply_event(int64_t id, int status, std::string result, std::string error = {});

struct HttpOptions {
    long connect_timeout_ms = 10'000;
    long total_timeout_ms = 20'000;
    // Replies longer than this fail rather than fill memory.
    size_t max_reply_bytes = 4u << 20;
    // The loopback interface counts as a connection (a development server on this machine).
    bool loopback_is_online = false;
};

class CurlHttpClient final : public HttpClient {
  public:
    explicit CurlHttpClient(HttpOptions options = {});
    ~CurlHttpClient() override;  // abandons requests still under way: they get no event
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    int64_t post(std::string_view url, std::string_view body) override;
    bool is_online() override;
    void take_replies(uint64_t frame, std::vector<AsyncEvent>& out) override;
    // Posts whose reply the worker has not finished yet (finished replies wait for take_replies()). Lets a
    // test hold its frames until the network has answered, so each reply lands on a known frame.
    size_t unanswered() const;

  private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
    HttpOptions options_;
    int64_t next_id_ = 1;
    size_t in_flight_ = 0;  // posted and not yet handed to the engine
    // The interface check is cached for a second: screens ask every frame.
    int64_t online_checked_ms_ = -1;
    bool online_ = false;
};

class FakeHttpClient final : public HttpClient {
  public:
    struct Sent {
        int64_t id;
        std::string url, body;
        uint64_t frame;  // the engine frame during which it was posted
    };

    int64_t post(std::string_view url, std::string_view body) override;
    bool is_online() override { return online_; }
    void take_replies(uint64_t frame, std::vector<AsyncEvent>& out) override;

    // Offline: is_online() is false and every post fails (status -1) one frame after it is made.
    void set_online(bool on) { online_ = on; }

    // Answers request id in frame `frame` (or the next frame pumped, if that one has passed).
    void reply(int64_t id, int status, std::string result, uint64_t frame = 0);
    // Answers the next post not yet made with a reply `delay` frames after the frame it is posted in
    // (at least 1). Scripted replies are used in the order given; posts beyond them get no reply
    // until the test gives one with reply().
    void reply_next(int status, std::string result, uint64_t delay = 1);

    const std::vector<Sent>& sent() const { return sent_; }
    const Sent* last() const { return sent_.empty() ? nullptr : &sent_.back(); }
    // Requests that have had their one reply.
    bool answered(int64_t id) const;

  private:
    struct Due {
        int64_t id;
        int status;
        std::string result;
        uint64_t frame;
    };
    struct Next {
        int status;
        std::string result;
        uint64_t delay;
    };
    std::vector<Sent> sent_;
    std::vector<Due> due_;
    std::deque<Next> next_;
    std::vector<int64_t> answered_;
    uint64_t frame_now_ = 0;  // the engine's frame at the last pump
    int64_t next_id_ = 1;
    bool online_ = true;
};

// Stands in front of another client and makes its network as bad as a phone's can be: at random a
// post is refused (it fails in the next frame and is never sent), slowed (its reply held back), or
// answered with junk (a completed reply whose body is random bytes, cut short, changed in a few
// bytes, an error page, very long, or empty); and now and then the connection drops for a spell,
// during which is_online() is false and every post is refused. Each request still gets exactly one
// reply. The choices come from its own generator, so a seed gives the same faults for the same
// traffic.
class FlakyHttpClient final : public HttpClient {
  public:
    struct Odds {
        double refuse = 0.05;  // of the posts
        double slow = 0.10;
        double junk = 0.10;
        uint64_t max_delay_frames = 1800;  // a slowed reply is held back 1 to this many frames
        double offline_spell = 0.0005;     // chance each frame that the connection drops
        uint64_t max_offline_frames = 900;
    };
    struct Counts {
        uint64_t posts = 0, refused = 0, slowed = 0, junk = 0, offline_spells = 0;
    };

    FlakyHttpClient(HttpClient& inner, uint64_t seed, Odds odds);
    FlakyHttpClient(HttpClient& inner, uint64_t seed) : FlakyHttpClient(inner, seed, Odds{}) {}

    int64_t post(std::string_view url, std::string_view body) override;
    bool is_online() override;
    void take_replies(uint64_t frame, std::vector<AsyncEvent>& out) override;

    const Counts& counts() const { return counts_; }

  private:
    enum class Fate { Pass, Slow, Junk };
    struct Sent {
        int64_t id;  // ours
        Fate fate;
        uint64_t delay;
    };
    struct Held {
        uint64_t frame;  // delivered in the first pump whose coming frame is at least this
        AsyncEvent event;
    };
    std::string junk(const std::string& body);

    HttpClient& inner_;
    Random random_;
    Odds odds_;
    Counts counts_;
    std::map<int64_t, Sent> sent_;  // by the inner client's id
    std::vector<Held> held_;
    int64_t next_id_ = 1;
    uint64_t frame_ = 0;          // the engine's last frame at the last take_replies
    uint64_t offline_until_ = 0;  // frames up to this one run without a connection
};

}  // namespace rt

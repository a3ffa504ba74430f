// The fake transport and the reply event shared by both clients.
#include "runtime/http.h"

#include <algorithm>

#include "runtime/engine.h"

namespace rt {

// The replies are gathered completely before the first one is posted, and they reach the engine in
// the order take_replies() left them in.
void HttpClient::pump(Engine& engine) {
    std::vector<AsyncEvent> out;
    take_replies(engine.frame(), out);
    for (AsyncEvent& e : out) engine.post_async(std::move(e));
}

// Both numbers are stored as int64_t. The "error" field is left out when there is no message,
// rather than set to an empty text.
AsyncEvent http_reply_event(int64_t id, int status, std::string result, std::string error) {
    AsyncEvent e;
    e.kind = AsyncKind::Http;
    e.set("id", id).set("status", int64_t(status)).set("result", std::move(result));
    if (!error.empty()) e.set("error", std::move(error));
    return e;
}

int64_t FakeHttpClient::post(std::string_view url, std::string_view body) {
    int64_t id = next_id_++;
    // The last pump saw the frame before the running one, hence the + 1. After take_replies(9) a
    // post counts as made in frame 10.
    uint64_t frame = frame_now_ + 1;
    sent_.push_back({id, std::string(url), std::string(body), frame});
    if (!online_) {
        // An offline post leaves the scripted replies in next_ untouched, so they wait for later
        // posts.
        due_.push_back({id, -1, "", frame + 1});
    } else if (!next_.empty()) {
        Next n = std::move(next_.front());
        next_.pop_front();
        // With the post in frame 10 and a delay of 3 the reply is due in frame 13, and
        // take_replies(12) hands it out.
        due_.push_back({id, n.status, std::move(n.result), frame + std::max<uint64_t>(1, n.delay)});
    }
    return id;
}

void FakeHttpClient::reply(int64_t id, int status, std::string result, uint64_t frame) {
    due_.push_back({id, status, std::move(result), frame});
}

void FakeHttpClient::reply_next(int status, std::string result, uint64_t delay) {
    next_.push_back({status, std::move(result), delay});
}

bool FakeHttpClient::answered(int64_t id) const {
    return std::find(answered_.begin(), answered_.end(), id) != answered_.end();
}

void FakeHttpClient::take_replies(uint64_t frame, std::vector<AsyncEvent>& out) {
    frame_now_ = frame;
    const uint64_t upcoming = frame_now_ + 1;
    // Stable: replies due in the same frame arrive in the order they were scripted.
    std::vector<Due> later;
    for (Due& d : due_) {
        // A due frame that has passed, including the default 0 of reply(), is not above upcoming
        // and so goes out now.
        if (d.frame > upcoming) {
            later.push_back(std::move(d));
        } else if (!answered(d.id)) {  // one final event per request, whatever the script says
            // Noted at once, so a second reply to the same id is dropped even within this same
            // pass.
            answered_.push_back(d.id);
            out.push_back(http_reply_event(d.id, d.status, std::move(d.result),
                                           d.status == 0 ? "" : "scripted failure"));
        }
    }
    due_ = std::move(later);
}

}  // namespace rt

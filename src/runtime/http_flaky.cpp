// The flaky network in front of a real client: refused, slowed and garbled posts and dropped
// connections, chosen at random.
#include <algorithm>
#include <string>

#include "runtime/http.h"

namespace rt {

FlakyHttpClient::FlakyHttpClient(HttpClient& inner, uint64_t seed, Odds odds)
    : inner_(inner), random_(seed), odds_(odds) {}

bool FlakyHttpClient::is_online() {
    return frame_ >= offline_until_ && inner_.is_online();
}

int64_t FlakyHttpClient::post(std::string_view url, std::string_view body) {
    const int64_t id = next_id_++;
    ++counts_.posts;
    const double roll = random_.random(1);
    if (frame_ < offline_until_ || roll < odds_.refuse) {
        ++counts_.refused;
        held_.push_back({frame_ + 1, http_reply_event(id, -1, "", "connection refused (simulated)")});
        return id;
    }
    Sent s{id, Fate::Pass, 0};
    if (roll < odds_.refuse + odds_.slow) {
        ++counts_.slowed;
        s.fate = Fate::Slow;
        s.delay = uint64_t(random_.irandom_range(1, int64_t(std::max<uint64_t>(1, odds_.max_delay_frames))));
    } else if (roll < odds_.refuse + odds_.slow + odds_.junk) {
        ++counts_.junk;
        s.fate = Fate::Junk;
    }
    sent_[inner_.post(url, body)] = s;
    return id;
}

std::string FlakyHttpClient::junk(const std::string& body) {
    std::string out;
    switch (random_.irandom_range(0, 6)) {
        case 0:  // random bytes, NUL and broken UTF-8 included
            out.resize(size_t(random_.irandom_range(1, 512)));
            for (char& c : out) c = char(random_.irandom_range(0, 255));
            break;
        case 1:  // cut short
            out = body.substr(0, size_t(random_.irandom_range(0, std::max<int64_t>(0, int64_t(body.size()) - 1))));
            break;
        case 2:  // a few bytes changed
            out = body.empty() ? std::string("0") : body;
            for (int64_t n = random_.irandom_range(1, 4); n > 0; --n)
                out[size_t(random_.irandom_range(0, int64_t(out.size()) - 1))] =
                    char(random_.irandom_range(0, 255));
            break;
        case 3:  // what a proxy in the way answers
            out = "<html><head><title>502 Bad Gateway</title></head><body>502 Bad Gateway</body></html>";
            break;
        case 4:  // very long
            out = body;
            while (out.size() < 200'000) out += body.empty() ? std::string("9|") : body;
            break;
        case 5:  // nothing at all
            break;
        default:  // the separators and digits replies are made of, in no order
            out.resize(size_t(random_.irandom_range(1, 64)));
            for (char& c : out) c = "0123456789|_,;:-. \nBANOK"[random_.irandom_range(0, 23)];
            break;
    }
    if (out == body) out += '\xFF';  // junk is never the reply itself
    return out;
}

void FlakyHttpClient::take_replies(uint64_t frame, std::vector<AsyncEvent>& out) {
    frame_ = frame;
    if (frame_ >= offline_until_ && random_.random(1) < odds_.offline_spell) {
        ++counts_.offline_spells;
        offline_until_ = frame_ + uint64_t(random_.irandom_range(
                                      1, int64_t(std::max<uint64_t>(1, odds_.max_offline_frames))));
    }
    std::vector<AsyncEvent> got;
    inner_.take_replies(frame, got);
    for (AsyncEvent& e : got) {
        auto it = sent_.find(int64_t(e.num("id", -1)));
        if (it == sent_.end()) continue;  // not one of ours
        const Sent s = it->second;
        sent_.erase(it);
        e.set("id", s.id);
        if (s.fate == Fate::Junk) {
            e.set("status", int64_t(0)).set("result", junk(e.str("result")));
            e.fields.erase("error");
        }
        held_.push_back({frame + 1 + s.delay, std::move(e)});
    }
    // Replies go out in the order they became due; a slowed one lets later ones pass it.
    std::stable_sort(held_.begin(), held_.end(),
                     [](const Held& a, const Held& b) { return a.frame < b.frame; });
    auto due = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.frame > frame + 1; });
    for (auto it = held_.begin(); it != due; ++it) out.push_back(std::move(it->event));
    held_.erase(held_.begin(), due);
}

}  // namespace rt

// The simulated advert network's rules (slots, requests, event sequences) and the scripted fake.
#include "runtime/adverts.h"

#include <algorithm>
#include <utility>

#include "runtime/engine.h"

namespace rt {

// Every request is logged under a new number and answered later by an event in a timed queue,
// which pump empties as frames come due. Slots, banner and consent status change mostly when their
// event is delivered, not when the request is made. Virtual-style hooks such as next_load and
// show_fails choose the outcomes, and at most one advert is on screen at a time. FakeAdverts
// answers those hooks from queues filled in advance by the script calls.
double banner_height(int size_kind) {
    // Points: 50 standard, 100 large, 250 medium rectangle, 60 full, 90 leaderboard, 50 smart,
    // and 60 for the adaptive full-width banner (kind 6) on a phone in portrait.
    static constexpr double kPoints[] = {50, 100, 250, 60, 90, 50, 60};
    // A kind outside 0 to 6 is treated as 6, which keeps the index inside the table.
    int k = size_kind >= 0 && size_kind < 7 ? size_kind : 6;
    // Three pixels to a point: kind 0 gives 50 * 3 = 150.
    return kPoints[k] * 3;
}

namespace {
constexpr int kSlotInterstitial = 0, kSlotRewarded = 1, kSlotConsentForm = 2;
}

// The number goes in front in the log but at the end of the recorded call, as in "show_rewarded
// 4". The caller gets the same number back, and the events that answer the request carry it.
int64_t Adverts::call(std::string line) {
    int64_t id = next_request_++;
    note("request " + std::to_string(id) + ": " + line);
    line += ' ';
    line += std::to_string(id);
    calls_.push_back(std::move(line));
    return id;
}

// The new event goes to the back of the queue, and callers add fields through timed_.back()
// straight afterwards, so nothing else may be queued in between.
void Adverts::emit(std::string_view type, int64_t request, uint64_t delay, int fill_slot) {
    Timed t;
    // A delay of 0 counts as 1, so an answer is never due in the frame that asked for it.
    t.frame = frame_ + std::max<uint64_t>(1, delay);
    t.event.kind = AsyncKind::Advert;
    t.event.set("type", std::string(type)).set("request", request);
    t.fill_slot = fill_slot;
    timed_.push_back(std::move(t));
}

void Adverts::set_test_device(bool on) {
    test_device_ = on;
    call(on ? "test_device on" : "test_device off");
}

void Adverts::set_targeting(const AdvertTargeting& t) {
    targeting_ = t;
    call("targeting child_directed=" + std::to_string(t.child_directed) + " under_age=" +
         std::to_string(t.under_age_of_consent) + " max_rating=" + std::to_string(t.max_content_rating));
}

int64_t Adverts::initialise() {
    int64_t id = call("initialise");
    emit(advert_event::kInitialised, id);
    return id;
}

int64_t Adverts::request_consent_info(int mode) {
    int64_t id = call("consent_info mode=" + std::to_string(mode));
    int status = consent_after_request(mode);
    emit(consent_request_fails() ? advert_event::kConsentInfoUpdateFailed : advert_event::kConsentInfoUpdated,
         id);
    // The status travels with the failure event too, and pump copies it to consent_status_ on
    // delivery.
    timed_.back().event.set("status", int64_t(status));
    return id;
}

int64_t Adverts::load_consent_form() {
    return load(AdvertFormat::ConsentForm, kSlotConsentForm, "load_consent_form");
}
int64_t Adverts::show_consent_form() {
    return show(AdvertFormat::ConsentForm, kSlotConsentForm, "show_consent_form");
}
int64_t Adverts::load_interstitial() {
    return load(AdvertFormat::Interstitial, kSlotInterstitial, "load_interstitial");
}
int64_t Adverts::show_interstitial() {
    return show(AdvertFormat::Interstitial, kSlotInterstitial, "show_interstitial");
}
int64_t Adverts::load_rewarded() {
    return load(AdvertFormat::Rewarded, kSlotRewarded, "load_rewarded");
}
int64_t Adverts::show_rewarded() {
    return show(AdvertFormat::Rewarded, kSlotRewarded, "show_rewarded");
}

int64_t Adverts::create_banner(int size_kind, bool bottom) {
    int64_t id = call("banner " + std::to_string(size_kind) + (bottom ? " bottom" : " top"));
    LoadOutcome o = next_load(AdvertFormat::Banner);
    emit(o.ok ? advert_event::kBannerLoaded : advert_event::kBannerLoadFailed, id, o.delay);
    Timed& t = timed_.back();
    t.event.set("size", int64_t(size_kind));
    // Only a loaded banner is marked, so a failed load leaves banner_ as it was when pump delivers
    // it.
    if (o.ok)
        t.banner = true;
    else
        t.event.set("error", "no banner to show");
    return id;
}

int64_t Adverts::load(AdvertFormat f, int slot, std::string_view name) {
    int64_t id = call(std::string(name));
    LoadOutcome o = next_load(f);
    using namespace advert_event;
    std::string_view ok = f == AdvertFormat::Rewarded       ? kRewardedLoaded
                          : f == AdvertFormat::Interstitial ? kInterstitialLoaded
                                                            : kConsentFormLoaded;
    std::string_view failed = f == AdvertFormat::Rewarded       ? kRewardedLoadFailed
                              : f == AdvertFormat::Interstitial ? kInterstitialLoadFailed
                                                                : kConsentFormLoadFailed;
    // A slot of -1 fills nothing. On success the slot fills only on delivery, so a show requested
    // before then fails with "nothing loaded" if the slot was empty.
    emit(o.ok ? ok : failed, id, o.delay, o.ok ? slot : -1);
    if (!o.ok) timed_.back().event.set("error", "no fill");
    return id;
}

int64_t Adverts::show(AdvertFormat f, int slot, std::string_view name) {
    int64_t id = call(std::string(name));
    using namespace advert_event;
    std::string_view failed = f == AdvertFormat::Rewarded       ? kRewardedShowFailed
                              : f == AdvertFormat::Interstitial ? kInterstitialShowFailed
                                                                : kConsentFormShowFailed;
    const char* why = showing_ ? "another advert is on screen" : !loaded_[slot] ? "nothing loaded" : nullptr;
    // Asked only once the other two checks have passed, so a scripted failure is not used up by a
    // show that fails anyway.
    if (!why && show_fails(f)) why = "the advert could not be shown";
    if (why) {
        // A failed show empties the slot, except when another advert is in the way: then the
        // loaded one is kept for later.
        if (!showing_) loaded_[slot] = false;
        emit(failed, id);
        timed_.back().event.set("error", why);
        return id;
    }
    // One load pays for one show; the next needs a new load.
    loaded_[slot] = false;
    showing_ = Showing{f, id, frame_};
    // The consent form reports itself only once the player has closed it.
    if (f == AdvertFormat::Rewarded) emit(kRewardedShown, id);
    if (f == AdvertFormat::Interstitial) emit(kInterstitialShown, id);
    show_started(*showing_);
    return id;
}

void Adverts::close_showing(bool earned) {
    if (!showing_) return;
    // Copied first, because the reset destroys the stored value whose format and request are still
    // needed.
    Showing s = *showing_;
    showing_.reset();
    using namespace advert_event;
    switch (s.format) {
        case AdvertFormat::Rewarded:
            // The reward is queued before the dismissal. Both are due in the same frame and pump
            // keeps queue order, so the game learns of the reward first.
            if (earned) emit(kRewardEarned, s.request);
            emit(kRewardedDismissed, s.request);
            break;
        case AdvertFormat::Interstitial:
            emit(kInterstitialDismissed, s.request);
            break;
        case AdvertFormat::ConsentForm:
            // Here the status changes at once, before consent_given runs, and the event repeats it
            // later.
            consent_status_ = kConsentObtained;
            consent_given();
            emit(kConsentFormShown, s.request);
            timed_.back().event.set("status", int64_t(kConsentObtained));
            break;
        case AdvertFormat::Banner:
            break;
    }
}

void Adverts::pump(Engine& engine) {
    // Closing at this point (between frames) reports in the coming frame.
    frame_ = engine.frame();
    on_pump(engine);
    // With engine.frame() at 10, an advert closed by on_pump queues its events for 11, and this
    // step makes them due in the same pump. A request made after it counts from 11 and is answered
    // at 12 at the earliest.
    frame_ = engine.frame() + 1;
    std::vector<Timed> later;
    for (Timed& t : timed_) {
        if (t.frame > frame_) {
            later.push_back(std::move(t));
            continue;
        }
        // State is updated before the event is posted, so a handler that reacts to a loaded event
        // finds its slot already full.
        if (t.fill_slot >= 0) loaded_[t.fill_slot] = true;
        if (t.banner) banner_ = int(t.event.num("size"));
        if (t.event.has("status")) consent_status_ = int(t.event.num("status"));
        engine.post_async(std::move(t.event));
    }
    timed_ = std::move(later);
}

// ---------------------------------------------------------------- fake

void FakeAdverts::script_load(AdvertFormat f, bool ok, uint64_t delay) {
    loads_.push_back({f, {ok, delay}});
}

void FakeAdverts::script_show(ShowOutcome outcome, uint64_t frames_on_screen) {
    shows_.push_back({outcome, std::max<uint64_t>(1, frames_on_screen)});
}

Adverts::LoadOutcome FakeAdverts::next_load(AdvertFormat f) {
    // The exchange clears the flag as it reads it, so just one form load fails. Other formats stop
    // at the first test and leave it set.
    if (f == AdvertFormat::ConsentForm && std::exchange(form_load_fails_, false)) return {false, 1};
    // Takes the oldest entry for this format and leaves the others in place, so formats can be
    // scripted in any interleaving.
    auto it =
        std::find_if(loads_.begin(), loads_.end(), [&](const ScriptedLoad& s) { return s.format == f; });
    // With nothing scripted for the format, the load succeeds after load_delay_.
    if (it == loads_.end()) return {true, load_delay_};
    LoadOutcome o = it->outcome;
    loads_.erase(it);
    return o;
}

bool FakeAdverts::show_fails(AdvertFormat f) {
    if (f == AdvertFormat::ConsentForm) return std::exchange(form_show_fails_, false);
    // Only the front entry counts, whatever the format. A failure is removed here; any other
    // outcome stays for show_started to take.
    if (!shows_.empty() && shows_.front().outcome == ShowOutcome::Fails) {
        shows_.pop_front();
        return true;
    }
    return false;
}

void FakeAdverts::show_started(const Showing& s) {
    // If no show is scripted, current_ stays empty and on_pump never closes the advert by itself.
    current_.reset();
    if (s.format == AdvertFormat::ConsentForm) {
        current_ = ScriptedShow{ShowOutcome::Completed, 1};
    } else if (!shows_.empty()) {
        current_ = shows_.front();
        shows_.pop_front();
    }
}

void FakeAdverts::on_pump(Engine& engine) {
    if (!showing() || !current_) return;
    // An advert started at frame 11 with 3 frames on screen closes at the first pump where the
    // engine's frame is 14 or more.
    if (engine.frame() >= showing()->started + current_->frames) {
        bool earned = current_->outcome == ShowOutcome::Completed;
        current_.reset();
        close_showing(earned);
    }
}

}  // namespace rt

// The advert service: initialisation with targeting, a test device, the consent flow, a bottom
// banner, interstitials and rewarded videos. This machine has no advert network, so both
// implementations simulate one with the same rules; they differ only in who decides the outcomes.
//
// Every call that starts something returns a request id (1, 2, ...) at once. Every outcome is an
// AsyncKind::Advert event, dispatched at the earliest in the frame after the call, with the fields
//   "type"     one of the names in rt::advert_event below
//   "request"  the id of the call it answers: for "reward_earned", "rewarded_shown",
//              "rewarded_show_failed" and "rewarded_dismissed" the id show_rewarded() returned, so a
//              screen pays only for the advert it showed itself
//   "status"   consent events only: the consent status after the event (ConsentStatus)
//   "size"     banner events only: the size kind asked for
//   "error"    failures only: why, for the debug log
//
// The sequences:
//   initialise()                  initialised
//   request_consent_info(mode)    consent_info_updated | consent_info_update_failed (with status)
//   load_consent_form()           consent_form_loaded | consent_form_load_failed
//   show_consent_form()           consent_form_shown (once the player has closed it, status then
//                                 obtained) | consent_form_show_failed
//   create_banner(kind, bottom)   banner_loaded | banner_load_failed
//   load_interstitial()           interstitial_loaded | interstitial_load_failed
//   show_interstitial()           interstitial_shown, then interstitial_dismissed when closed
//                                 | interstitial_show_failed (none loaded, or another advert on screen)
//   load_rewarded()               rewarded_loaded | rewarded_load_failed
//   show_rewarded()               rewarded_shown, then, when closed after the countdown,
//                                 reward_earned and rewarded_dismissed; closed early, only
//                                 rewarded_dismissed | rewarded_show_failed
// Each format has one slot: a show empties it (is-loaded is false from the show on), a load fills it
// when its loaded event is dispatched. Loading into a filled slot reports loaded again.
//
// Implementations:
// - DesktopAdverts: adverts really play as a full-screen placeholder with a countdown and a close
//   control (a ScreenOverlay the runner draws and feeds touches); the consent form is a panel with
//   an accept button, and the answer is kept in the data folder ("advert_consent.txt"). A headless
//   run asks for no consent. Loads take
//   half a second of frames and succeed, and shows come on screen, unless a test tool's fault
//   source (set_faults) fails them. Calls are written to the debug log.
// - FakeAdverts: for tests; load delays and failures, show outcomes and the consent status are
//   scripted, and every call is recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/async.h"
#include "runtime/system_services_overlay.h"

namespace rt {

class Engine;
class DebugLog;
class Storage;

namespace advert_event {
inline constexpr std::string_view kInitialised = "initialised";
inline constexpr std::string_view kConsentInfoUpdated = "consent_info_updated";
inline constexpr std::string_view kConsentInfoUpdateFailed = "consent_info_update_failed";
inline constexpr std::string_view kConsentFormLoaded = "consent_form_loaded";
inline constexpr std::string_view kConsentFormLoadFailed = "consent_form_load_failed";
inline constexpr std::string_view kConsentFormShown = "consent_form_shown";
inline constexpr std::string_view kConsentFormShowFailed = "consent_form_show_failed";
inline constexpr std::string_view kBannerLoaded = "banner_loaded";
inline constexpr std::string_view kBannerLoadFailed = "banner_load_failed";
inline constexpr std::string_view kInterstitialLoaded = "interstitial_loaded";
inline constexpr std::string_view kInterstitialLoadFailed = "interstitial_load_failed";
inline constexpr std::string_view kInterstitialShown = "interstitial_shown";
inline constexpr std::string_view kInterstitialShowFailed = "interstitial_show_failed";
inline constexpr std::string_view kInterstitialDismissed = "interstitial_dismissed";
inline constexpr std::string_view kRewardedLoaded = "rewarded_loaded";
inline constexpr std::string_view kRewardedLoadFailed = "rewarded_load_failed";
inline constexpr std::string_view kRewardedShown = "rewarded_shown";
inline constexpr std::string_view kRewardedShowFailed = "rewarded_show_failed";
inline constexpr std::string_view kRewardedDismissed = "rewarded_dismissed";
inline constexpr std::string_view kRewardEarned = "reward_earned";
}  // namespace advert_event

// Consent statuses as the consent events report them.
enum ConsentStatus : int {
    kConsentUnknown = 0,
    kConsentNotRequired = 1,
    kConsentRequired = 2,  // required and not given yet: the form must be shown
    kConsentObtained = 3,
};
// Modes of the consent information request.
inline constexpr int kConsentModeTest = 1;
inline constexpr int kConsentModeProduction = 3;

struct AdvertTargeting {
    bool child_directed = false;
    bool under_age_of_consent = false;
    int max_content_rating = 0;  // 0: general audiences
};

enum class AdvertFormat { Interstitial, Rewarded, Banner, ConsentForm };

// Banner size kinds; kind 6 is the full-width adaptive banner the game asks for. Heights in overlay
// units (a phone 360 points wide is 1080 units, 3 units a point).
double banner_height(int size_kind);

class Adverts {
  public:
    virtual ~Adverts() = default;

    void set_test_device(bool on);
    void set_targeting(const AdvertTargeting& t);
    int64_t initialise();

    int64_t request_consent_info(int mode);
    int consent_status() const { return consent_status_; }
    int64_t load_consent_form();
    int64_t show_consent_form();

    int64_t create_banner(int size_kind, bool bottom);

    int64_t load_interstitial();
    bool interstitial_loaded() const { return loaded_[0]; }
    int64_t show_interstitial();

    int64_t load_rewarded();
    bool rewarded_loaded() const { return loaded_[1]; }
    int64_t show_rewarded();

    // Delivers the outcomes due in the coming frame; called once before each frame.
    void pump(Engine& engine);

    // True while an advert or the consent form covers the screen.
    bool on_screen() const { return showing_.has_value(); }
    bool test_device() const { return test_device_; }
    const AdvertTargeting& targeting() const { return targeting_; }
    bool banner_shown() const { return banner_.has_value(); }
    // Every call made, one line each ("load_rewarded 7", "banner 6 bottom 2", ...).
    const std::vector<std::string>& calls() const { return calls_; }

  protected:
    struct LoadOutcome {
        bool ok = true;
        uint64_t delay = 1;  // frames after the call's frame
    };
    struct Showing {
        AdvertFormat format;
        int64_t request;
        uint64_t started;  // frame in which it came on screen
    };
    // What the next load of a format does.
    virtual LoadOutcome next_load(AdvertFormat f) = 0;
    // Whether a show that has something to show fails anyway.
    virtual bool show_fails(AdvertFormat /*f*/) { return false; }
    // A show has come on screen (its shown event is queued).
    virtual void show_started(const Showing& /*s*/) {}
    // The consent status a consent information request reports, and whether the request fails.
    virtual int consent_after_request(int mode) = 0;
    virtual bool consent_request_fails() { return false; }
    virtual void consent_given() {}
    virtual void note(std::string_view /*line*/) {}
    // Called at the start of each pump, before the due outcomes are delivered.
    virtual void on_pump(Engine& /*engine*/) {}

    // Ends the advert on screen: earned pays a rewarded video (reward_earned before its dismissal).
    void close_showing(bool earned);
    uint64_t frame() const { return frame_; }  // the frame about to run (or running)
    const std::optional<Showing>& showing() const { return showing_; }
    const std::optional<int>& banner() const { return banner_; }

  private:
    struct Timed {
        uint64_t frame;
        AsyncEvent event;
        int fill_slot = -1;  // 0 interstitial, 1 rewarded: the slot filled when it is dispatched
        bool banner = false;
    };
    int64_t call(std::string line);
    void emit(std::string_view type, int64_t request, uint64_t delay = 1, int fill_slot = -1);
    int64_t load(AdvertFormat f, int slot, std::string_view name);
    int64_t show(AdvertFormat f, int slot, std::string_view name);

    std::vector<Timed> timed_;
    std::vector<std::string> calls_;
    std::optional<Showing> showing_;
    std::optional<int> banner_;
    bool loaded_[3] = {false, false, false};  // interstitial, rewarded video, consent form
    bool test_device_ = false;
    AdvertTargeting targeting_{};
    int consent_status_ = kConsentUnknown;
    int64_t next_request_ = 1;
    uint64_t frame_ = 0;
};

class DesktopAdverts final : public Adverts, public ScreenOverlay {
  public:
    // storage keeps the consent answer between runs (nullptr: consent is asked at every start).
    // Without ask_consent (headless runs, tests) consent is reported as not required and the form
    // is never needed.
    explicit DesktopAdverts(Storage* storage = nullptr, bool ask_consent = true);
    void set_log(DebugLog* log) { log_ = log; }

    // The countdown of a rewarded video, in seconds. An interstitial can be closed at any time.
    static constexpr int kRewardedSeconds = 5;

    // Frames left before closing earns the reward (0 once it may be closed with the reward).
    int countdown_frames() const;

    bool captures_input() const override { return on_screen(); }
    void draw(Graphics& g) override;
    void touch_up(double x, double y) override;
    std::vector<overlay_ui::Rect> controls() const override;

    // For test tools: asked at each load and each show of an advert (never of the consent form);
    // true makes that load fail ("no fill") or that show fail.
    using FaultSource = std::function<bool(AdvertFormat format, bool show)>;
    void set_faults(FaultSource faults) { faults_ = std::move(faults); }

    static constexpr overlay_ui::Rect kCloseBox{900, 60, 1040, 200};
    static constexpr overlay_ui::Rect kAcceptBox{240, 1300, 840, 1460};

  private:
    LoadOutcome next_load(AdvertFormat f) override;
    bool show_fails(AdvertFormat f) override;
    int consent_after_request(int mode) override;
    void consent_given() override;
    void note(std::string_view line) override;
    void on_pump(Engine& engine) override;

    Storage* storage_;
    bool ask_consent_;
    DebugLog* log_ = nullptr;
    int fps_ = 60;
    FaultSource faults_;
};

class FakeAdverts final : public Adverts {
  public:
    enum class ShowOutcome { Completed, DismissedEarly, Fails };

    // Loads of every format succeed after this many frames unless scripted otherwise.
    void set_load_delay(uint64_t frames) { load_delay_ = frames; }
    // The next load of a format: succeeds or fails after delay frames. Used in order.
    void script_load(AdvertFormat f, bool ok, uint64_t delay = 1);
    // The next show: how it ends, and after how many frames on screen it is closed.
    void script_show(ShowOutcome outcome, uint64_t frames_on_screen = 1);
    // Shows without a script stay on screen until close() is called (the consent form closes
    // after one frame, accepted).
    void close(bool earned) { close_showing(earned); }
    // The next consent form load or show fails.
    void fail_consent_form_load() { form_load_fails_ = true; }
    void fail_consent_form_show() { form_show_fails_ = true; }

    void set_consent(int status, bool request_fails = false) {
        consent_reply_ = status;
        consent_fails_ = request_fails;
    }

  private:
    LoadOutcome next_load(AdvertFormat f) override;
    bool show_fails(AdvertFormat f) override;
    void show_started(const Showing& s) override;
    int consent_after_request(int) override { return consent_reply_; }
    bool consent_request_fails() override { return consent_fails_; }
    void on_pump(Engine& engine) override;

    struct ScriptedLoad {
        AdvertFormat format;
        LoadOutcome outcome;
    };
    struct ScriptedShow {
        ShowOutcome outcome;
        uint64_t frames;
    };
    std::vector<ScriptedLoad> loads_;
    std::deque<ScriptedShow> shows_;
    std::optional<ScriptedShow> current_;
    uint64_t load_delay_ = 1;
    int consent_reply_ = kConsentNotRequired;
    bool consent_fails_ = false;
    bool form_load_fails_ = false;
    bool form_show_fails_ = false;
};

}  // namespace rt

// The desktop advert layer: adverts play as full-screen placeholders drawn over the game.
#include <algorithm>
#include <string>

#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/log.h"
#include "runtime/storage.h"

namespace rt {

namespace {
constexpr const char* kConsentFile = "advert_consent.txt";
constexpr int kWhite = 16777215, kBlack = 0, kDarkGrey = 3158064, kGrey = 8421504, kGold = 3462399;
}  // namespace

DesktopAdverts::DesktopAdverts(Storage* storage, bool ask_consent)
    : storage_(storage), ask_consent_(ask_consent) {}

// The delay is half a second of frames at the last room speed seen, but at least one: 60 gives 30,
// while 1 gives 0 by integer division, which max lifts to 1. The consent form never consults
// faults_.
Adverts::LoadOutcome DesktopAdverts::next_load(AdvertFormat f) {
    const bool fails = f != AdvertFormat::ConsentForm && faults_ && faults_(f, false);
    return {!fails, uint64_t(std::max(1, fps_ / 2))};
}

bool DesktopAdverts::show_fails(AdvertFormat f) {
    // faults_ is tested before the call because calling an empty std::function throws.
    return f != AdvertFormat::ConsentForm && faults_ && faults_(f, true);
}

int DesktopAdverts::consent_after_request(int) {
    if (!ask_consent_) return kConsentNotRequired;
    // With no storage, no saved file or one that fails to load, the answer counts as not given, so
    // the form is asked for again.
    if (!storage_ || !storage_->exists(kConsentFile)) return kConsentRequired;
    auto b = storage_->load(kConsentFile);
    if (!b) return kConsentRequired;
    auto head = b->head();
    std::string text(head.begin(), head.end());
    // rfind from position 0 matches only at the start of the text, so the newline that
    // consent_given writes does no harm.
    return text.rfind("obtained", 0) == 0 ? kConsentObtained : kConsentRequired;
}

void DesktopAdverts::consent_given() {
    if (!storage_) return;
    std::string text = "obtained\n";
    ByteBuffer b(std::vector<uint8_t>(text.begin(), text.end()), text.size());
    if (!storage_->save(kConsentFile, b)) note("cannot keep the consent answer: " + storage_->last_error());
}

void DesktopAdverts::note(std::string_view line) {
    if (log_) log_->write("adverts: " + std::string(line));
}

void DesktopAdverts::on_pump(Engine& engine) {
    // Keeps fps_ positive, since draw divides by it. A change of room speed during a rewarded
    // video also changes the length of its countdown.
    fps_ = engine.room_speed() > 0 ? engine.room_speed() : 60;
}

int DesktopAdverts::countdown_frames() const {
    if (!showing() || showing()->format != AdvertFormat::Rewarded) return 0;
    uint64_t total = uint64_t(kRewardedSeconds) * uint64_t(fps_);
    // The guard stops the unsigned subtraction from wrapping. At 60 frames a second the total is
    // 300, so a video started at frame 100 has 240 left at frame 160 and 0 from frame 400.
    uint64_t elapsed = frame() > showing()->started ? frame() - showing()->started : 0;
    return elapsed >= total ? 0 : int(total - elapsed);
}

void DesktopAdverts::touch_up(double x, double y) {
    if (!showing()) return;
    if (showing()->format == AdvertFormat::ConsentForm) {
        // Touches outside the accept box leave the form open.
        if (kAcceptBox.contains(x, y)) close_showing(true);
        return;
    }
    if (kCloseBox.contains(x, y))
        close_showing(showing()->format == AdvertFormat::Rewarded && countdown_frames() == 0);
}

std::vector<overlay_ui::Rect> DesktopAdverts::controls() const {
    if (!showing()) return {};
    if (showing()->format == AdvertFormat::ConsentForm) return {kAcceptBox};
    return {kCloseBox};
}

void DesktopAdverts::draw(Graphics& g) {
    using namespace overlay_ui;
    if (banner() && !showing()) {
        double h = banner_height(*banner());
        fill(g, {0, kOverlayHeight - h, kOverlayWidth - 1, kOverlayHeight - 1}, kDarkGrey);
        text(g, font_, kOverlayWidth / 2, kOverlayHeight - h / 2, "Advert banner (simulated)", kWhite);
    }
    if (!showing()) return;
    fill(g, {0, 0, kOverlayWidth - 1, kOverlayHeight - 1}, kBlack, 0.92);
    switch (showing()->format) {
        case AdvertFormat::ConsentForm:
            text(g, font_, 540, 700, "Advert consent", kWhite, 2);
            text(g, font_, 540, 900, "This game shows adverts. Accept to let it use the advert service.",
                 kWhite, 1.3, 900);
            button(g, font_, kAcceptBox, "Accept", kGold, kBlack);
            // Returning here keeps the close box off the form, in line with controls and touch_up.
            return;
        case AdvertFormat::Interstitial:
            text(g, font_, 540, 900, "Advert", kWhite, 2.5);
            text(g, font_, 540, 1050, "(simulated interstitial)", kGrey, 1.3);
            break;
        default: {
            text(g, font_, 540, 860, "Rewarded video", kWhite, 2.5);
            text(g, font_, 540, 980, "(simulated advert)", kGrey, 1.3);
            int left = countdown_frames();
            // Seconds are rounded up so the line never reads 0 s while the reward is still
            // pending: at 60 frames a second, 61 frames left shows 2 and 1 shows 1.
            std::string line = left > 0 ? "Reward in " + std::to_string((left + fps_ - 1) / fps_) + " s"
                                        : "Reward earned: close the advert";
            text(g, font_, 540, 1150, line, left > 0 ? kWhite : kGold, 1.8);
            if (left > 0) text(g, font_, 540, 1260, "Closing now gives no reward", kGrey, 1.2);
            break;
        }
    }
    button(g, font_, kCloseBox, "X", kWhite, kBlack);
}

}  // namespace rt

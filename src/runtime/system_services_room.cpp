// The services test room: one controller that draws its buttons on the overlay and lists events.
#include "runtime/system_services_room.h"

#include <deque>
#include <string>

#include "runtime/adverts.h"
#include "runtime/dialogs.h"
#include "runtime/engine.h"
#include "runtime/system_services.h"

namespace rt {

namespace {

// Puts one controller instance in a room that tries adverts, dialogs and system services by hand.
// A tap is matched against a table of boxes, the index of the box picks the service call, and the
// same table is drawn on the overlay. Results come back as async events, which are kept as text
// lines for drawing and also start the next advert load or close the web view. Service pointers
// are tested before use, so with a service absent the room still draws and that button does
// nothing.
constexpr int kWhite = 16777215, kButton = 6956042, kGrey = 12632256;

struct Button {
    const char* label;
    overlay_ui::Rect box;
};
// An entry's position is its case number in on_global_tap, so reordering or inserting here needs
// the same change there. A box is left, top, right, bottom: rows are 130 high with 30 between
// them, from 200-330 down to 1000-1130.
constexpr Button kButtons[] = {
    {"Rewarded video", {90, 200, 990, 330}}, {"Interstitial", {90, 360, 990, 490}},
    {"Text input", {90, 520, 990, 650}},     {"Web view", {90, 680, 990, 810}},
    {"Message box", {90, 840, 990, 970}},    {"Toast and vibrate", {90, 1000, 990, 1130}},
};

class ServicesTest : public Instance {
    RT_KIND(ServicesTest, Instance)
  public:
    // Both loads start with the room, so the first tap on an advert button may already find one to
    // show.
    void on_create() override {
        if (Adverts* a = engine().services().adverts) {
            a->load_rewarded();
            a->load_interstitial();
        }
    }

    void on_async(const AsyncEvent& e) override {
        std::string line;
        for (const auto& [k, v] : e.fields) line += k + "=" + v + " ";
        lines_.push_back(line);
        // At most 12 lines are kept, the oldest dropped first; on_draw_overlay puts them 50 apart
        // from 1240, so the last sits at 1790.
        if (lines_.size() > 12) lines_.pop_front();
        Adverts* a = engine().services().adverts;
        const std::string& type = e.str("type");
        // The end of a show, dismissed or failed, asks for the next video, so a later tap can find
        // it loaded.
        if (a && (type == advert_event::kRewardedDismissed || type == advert_event::kRewardedShowFailed))
            a->load_rewarded();
        if (a &&
            (type == advert_event::kInterstitialDismissed || type == advert_event::kInterstitialShowFailed))
            a->load_interstitial();
        SystemServices* s = engine().services().system;
        // This answers the close button added in on_global_tap; the button goes first, then the
        // view under it.
        if (s && type == "WebView" && e.str("event") == "onButtonPressed") {
            s->remove_web_view_close_button();
            s->remove_web_view();
        }
    }

    void on_global_tap(const Gesture& g) override {
        Services& sv = engine().services();
        for (size_t i = 0; i < std::size(kButtons); ++i) {
            // The breaks below leave the switch and not the loop, but the boxes do not overlap, so
            // one tap runs at most one case.
            if (!kButtons[i].box.contains(g.gui_x, g.gui_y)) continue;
            switch (i) {
                case 0:
                    // With nothing loaded the tap starts a load instead, and a later tap can show
                    // the result.
                    if (sv.adverts && sv.adverts->rewarded_loaded())
                        sv.adverts->show_rewarded();
                    else if (sv.adverts)
                        sv.adverts->load_rewarded();
                    break;
                case 1:
                    if (sv.adverts && sv.adverts->interstitial_loaded())
                        sv.adverts->show_interstitial();
                    else if (sv.adverts)
                        sv.adverts->load_interstitial();
                    break;
                case 2:
                    if (sv.dialogs)
                        sv.dialogs->open_text_input({"services_test", "Player name",
                                                     "Type a name (Ñ and ñ work too).", "OK", "Cancel", "",
                                                     "Example: Dino"});
                    break;
                case 3:
                    if (sv.system) {
                        sv.system->open_web_view("https://example.org/");
                        sv.system->add_web_view_close_button("img_close.png");
                    }
                    break;
                case 4:
                    if (sv.dialogs) sv.dialogs->show_message("A message box with one button.", "OK");
                    break;
                case 5:
                    if (sv.system) {
                        sv.system->toast("A toast");
                        if (sv.system->can_vibrate()) sv.system->vibrate(100);
                    }
                    break;
            }
        }
    }

    void on_draw() override {}

    void on_draw_overlay() override {
        Graphics& g = engine().gfx();
        AssetId font = engine().assets().font("ftn_arial_30");
        overlay_ui::fill(g, {0, 0, kOverlayWidth - 1, kOverlayHeight - 1}, 3158064);
        overlay_ui::text(g, font, 540, 110, "Platform services", kWhite, 1.6);
        for (const auto& b : kButtons) overlay_ui::button(g, font, b.box, b.label, kButton, kWhite);
        Adverts* a = engine().services().adverts;
        // A missing advert service reads as "not loaded" here.
        std::string ready = std::string("rewarded ") + (a && a->rewarded_loaded() ? "loaded" : "not loaded") +
                            ", interstitial " + (a && a->interstitial_loaded() ? "loaded" : "not loaded");
        overlay_ui::text(g, font, 540, 1180, ready, kGrey, 0.9);
        double y = 1240;
        for (const auto& l : lines_) {
            overlay_ui::text(g, font, 540, y, l, kWhite, 0.7, 1040);
            y += 50;
        }
    }

  private:
    std::deque<std::string> lines_;
};

}  // namespace

RoomDef services_test_room() {
    RoomDef r;
    r.name = kServicesTestRoomName;
    // The position does not matter, because the controller draws at fixed overlay coordinates.
    r.place_instances = [](Engine& e) { e.create<ServicesTest>(0, 0); };
    return r;
}

}  // namespace rt

// System services (web view events, records, addresses never run as commands), the end-of-game
// request and the push service's permission reports and notification record.
#include "runtime/system_services.h"

#include <gtest/gtest.h>

#include "runtime/adverts.h"
#include "runtime/dialogs.h"
#include "runtime/push.h"
#include "runtime/storage.h"
#include "services_rig.h"

namespace {

using Strings = std::vector<std::string>;

// Presses count only while a web view with a close button is open. A press does not close the
// window: it is reported as one event, and removing the web view afterwards gives a second one.
TEST(SystemServices, WebViewReportsTheCloseButtonAndTheWindowClosing) {
    rt::FakeSystemServices sys;
    rig::Rig r({.system = &sys});
    sys.press_web_view_close();  // no web view: nothing
    sys.open_web_view("https://example.org/tienda");
    sys.press_web_view_close();  // no close button yet: nothing
    sys.add_web_view_close_button("img_close.png");
    sys.press_web_view_close();
    // Events are handed over by the pump at the start of a frame, so the press arrives in frame 1
    // and the closing in frame 2.
    r.frame();
    sys.remove_web_view_close_button();
    sys.remove_web_view();
    r.frame();

    // Exactly two events also proves that the two early presses left nothing behind. The check
    // stops the test on failure because the entries are indexed below.
    ASSERT_EQ(r.rec->got.size(), 2u);
    for (const auto& g : r.rec->got) {
        EXPECT_EQ(g.event.kind, rt::AsyncKind::WebView);
        EXPECT_EQ(g.event.str("type"), "WebView");
    }
    EXPECT_EQ(r.rec->got[0].event.str("event"), "onButtonPressed");
    EXPECT_EQ(r.rec->got[1].event.str("event"), "onCloseWindow");
    EXPECT_EQ(r.rec->got[1].frame, 2u);
    EXPECT_FALSE(sys.web_view_open());
}

TEST(SystemServices, DesktopRecordsWhatItCannotDoAndOpensOnlyWebAddresses) {
    // With the launcher off, opening the web view further down starts no browser on the machine
    // running the tests.
    rt::DesktopSystemServices sys(nullptr, /*launch_browser=*/false);
    rt::DebugLog log;
    sys.set_log(&log);
    sys.toast("No se ha cargado el anuncio, vuelve a intentarlo por favor.");
    sys.vibrate(100);
    sys.request_review();
    sys.share("Title!", "text/plain", "Hello World");
    EXPECT_EQ(sys.os_kind(), rt::OsKind::Other);
    EXPECT_TRUE(sys.can_vibrate());
    EXPECT_EQ(sys.toasts(), Strings{"No se ha cargado el anuncio, vuelve a intentarlo por favor."});
    EXPECT_EQ(sys.vibrations(), std::vector<int>{100});
    EXPECT_EQ(sys.review_prompts(), 1);
    EXPECT_TRUE(log.contains("vibrate 100 ms"));
    EXPECT_TRUE(log.contains("share: Title!"));

    // The web view covers the game until it is removed; its close control answers touches.
    sys.open_web_view("https://example.org");
    sys.add_web_view_close_button("img_close.png");
    // Input is captured for as long as the web view is open, whether or not anyone touches the
    // close control.
    EXPECT_TRUE(sys.captures_input());
    sys.remove_web_view();
    EXPECT_FALSE(sys.captures_input());
}

TEST(SystemServices, LinkThatIsNotAWebAddressIsNeverLaunched) {
    // The launcher is on here, so that the refusal has to come from the check of the address and
    // not from the switch being off.
    rt::DesktopSystemServices sys(nullptr, /*launch_browser=*/true);
    rt::DebugLog log;
    sys.set_log(&log);
    // The text starts like a command-line option and holds a shell separator, so it would be
    // harmful if it were passed on to a command.
    sys.open_url("--help; touch /tmp/never");
    EXPECT_TRUE(log.contains("not opened (not a web address)"));
}

// Asks for the end in its step; the frame still runs to its end for everyone.
class Ender : public rt::Instance {
    RT_KIND(Ender, rt::Instance)
  public:
    void on_step() override { engine().request_end(); }
};
class Witness : public rt::Instance {
    RT_KIND(Witness, rt::Instance)
  public:
    int end_steps = 0;
    // The end step comes after the step in which the request is made, so counting it shows whether
    // that frame was cut short.
    void on_end_step() override { ++end_steps; }
};

TEST(EndOfGame, RequestIsCarriedOutAfterTheFrameEnds) {
    rig::Rig r({});
    // A frame without the requesting instance comes first, to show that the flag is off until
    // something asks.
    r.frame();
    EXPECT_FALSE(r.engine.end_requested());
    r.engine.create<Ender>(0, 0);
    auto& w = r.engine.create<Witness>(0, 0);
    // What the runner does: step frames until the game asks to end.
    int frames = 0;
    while (!r.engine.end_requested() && frames < 10) r.frame(), ++frames;
    // One frame is enough for the request to be seen. The cap of ten in the loop keeps a lost
    // request from hanging the test.
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(w.end_steps, 1);
}

TEST(Push, PermissionReportedAtStartAndAfterTheRequest) {
    rt::FakePush push;
    // This only prepares the answer. It takes effect when permission is requested, so the first
    // report still says that nothing has been decided.
    push.set_answer(rt::PushPermission::Denied);
    rig::Rig r({.push = &push});
    r.frame();
    push.request_permission();
    r.frame();
    ASSERT_EQ(r.rec->got.size(), 2u);
    for (const auto& g : r.rec->got) {
        EXPECT_EQ(g.event.kind, rt::AsyncKind::Push);
        EXPECT_EQ(g.event.str("type"), "notification_permission");
    }
    EXPECT_EQ(r.rec->got[0].event.str("status"), "not_determined");
    EXPECT_EQ(r.rec->got[1].event.str("status"), "denied");
    EXPECT_EQ(r.rec->got[1].frame, 2u);
}

TEST(Push, SameIdReplacesThePendingNotificationAndTheDesktopKeepsAFile) {
    rt::MemoryStorage storage;
    rt::DebugLog log;
    {
        // The block ends the push object's life before the file is inspected, so what is found
        // there does not depend on the object still being around.
        rt::DesktopPush push(&storage);
        push.set_log(&log);
        push.subscribe_topic("morvelantia");
        push.schedule_local(
            {"play_again", 86400, "Ruleta lista", "¡Vuelve a girar la ruleta pare recibir premios!", "{}"});
        // The same id with another text: the pending list is keyed by id, so this takes the place
        // of the first and does not add a second entry.
        push.schedule_local({"play_again", 86400, "Ruleta lista", "segunda", "{}"});
        push.request_permission();
        ASSERT_EQ(push.pending().size(), 1u);
        EXPECT_EQ(push.pending().at("play_again").notification.text, "segunda");
        EXPECT_EQ(push.topics(), Strings{"morvelantia"});
    }
    EXPECT_TRUE(log.contains("push: subscribe morvelantia"));
    EXPECT_TRUE(log.contains("push: schedule play_again 86400"));
    const rt::ByteBuffer* file = storage.file(rt::DesktopPush::kFile);
    ASSERT_NE(file, nullptr);
    std::string text(file->head().begin(), file->head().end());
    EXPECT_NE(text.find("topic morvelantia\n"), std::string::npos);
    EXPECT_NE(text.find("notification play_again"), std::string::npos);
    EXPECT_EQ(text.find("¡Vuelve"), std::string::npos) << "the replaced notification is gone";

    // The answer to the permission prompt outlives the run.
    rt::DesktopPush again(&storage);
    // The second object asks for nothing. It can know the answer only from the file that the first
    // one wrote to the same storage.
    EXPECT_EQ(again.permission(), rt::PushPermission::Authorised);
}

}  // namespace

namespace {

class Counter : public rt::Instance {
    RT_KIND(Counter, rt::Instance)
  public:
    // Points at a counter owned by the test. It must be set before the first tap arrives, because
    // the handler writes through it without checking for null.
    int* taps = nullptr;
    void on_global_tap(const rt::Gesture&) override { ++*taps; }
};

// The runner's routing: while an overlay covers the screen its touches go to the overlay's own
// input, the game's input stays untouched, and the topmost overlay gets the tap.
TEST(OverlayStack, CoveringOverlayTakesTheTouchesAndTheGameGetsNone) {
    rt::DesktopAdverts ads;
    rt::DesktopDialogs dialogs;
    rig::Rig r({.adverts = &ads, .dialogs = &dialogs});
    rt::OverlayStack overlays;
    // The order matters: the overlay added last is the topmost, so the advert covers the dialog.
    overlays.add(&dialogs);
    overlays.add(&ads);

    int game_taps = 0;
    r.engine.create<Counter>(0, 0).taps = &game_taps;

    auto tap = [&](double x, double y) {
        // A tap takes three frames: press, release and one idle frame in which its effects can
        // settle.
        for (int phase = 0; phase < 3; ++phase) {
            // The input is chosen again in each phase, because an overlay may open or close
            // between them. The touch goes to the overlays while one covers the screen and to the
            // game otherwise.
            rt::Input& in = overlays.captures_input() ? overlays.input() : r.engine.input();
            if (phase == 0) in.touch_down(x, y);
            if (phase == 1) in.touch_up(x, y);
            // The overlays read their touches before the frame runs, so events caused by a touch
            // can be pumped in that same frame.
            overlays.apply_input();
            r.frame();
        }
    };
    ads.load_rewarded();
    // Gives the advert time to finish loading, since it is shown further down without asking
    // whether it is ready.
    r.frames(40);
    dialogs.open_text_input({"id_example_1", "t", "m", "OK", "##", "", ""});
    int64_t show = ads.show_rewarded();
    r.frame();
    const auto& c = rt::DesktopAdverts::kCloseBox;
    tap((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2);  // the advert is on top of the dialog
    EXPECT_FALSE(ads.on_screen());
    // The tap that closed the advert must not reach the dialog below it, so the dialog is still
    // open and waiting.
    EXPECT_TRUE(dialogs.captures_input());
    const auto& ok = rt::DesktopDialogs::kOkBox;
    tap((ok.x1 + ok.x2) / 2, (ok.y1 + ok.y2) / 2);
    EXPECT_FALSE(overlays.captures_input());
    EXPECT_EQ(game_taps, 0);
    // The same helper now reaches the game, which shows that the zero before it came from the
    // routing and not from a tap that never registers.
    tap(540, 960);
    EXPECT_EQ(game_taps, 1);

    Strings seen;
    for (const auto& g : r.rec->got)
        if (g.event.num("request") == double(show) || g.event.kind == rt::AsyncKind::Dialog)
            seen.push_back(g.event.str("type"));
    // The filter drops the events of loading, which carry another request number. What remains
    // shows the advert closing before the dialog is answered.
    EXPECT_EQ(seen, (Strings{"rewarded_shown", "rewarded_dismissed", "GetStringAndroidFinished"}));
}

}  // namespace

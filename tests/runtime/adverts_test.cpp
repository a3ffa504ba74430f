// The simulated advert service: event sequences of loads and shows, the request a reward answers,
// the consent flow, and the desktop's advert that must be watched to the end to pay.
#include "runtime/adverts.h"

#include <gtest/gtest.h>

#include "runtime/graphics_null.h"
#include "runtime/storage.h"
#include "services_rig.h"

namespace {

using rt::AdvertFormat;
using rt::FakeAdverts;
using Outcome = rt::FakeAdverts::ShowOutcome;
using Strings = std::vector<std::string>;

// The events that answer one request, by type.
Strings types_for(const rig::Rig& r, int64_t request) {
    // The id is converted to double to match what num() gives. Matching events keep their order of
    // arrival, so a test can compare the whole sequence and catch a missing, repeated or misplaced
    // event.
    Strings out;
    for (const auto& g : r.rec->got)
        if (g.event.kind == rt::AsyncKind::Advert && g.event.num("request") == double(request))
            out.push_back(g.event.str("type"));
    return out;
}

// A load and its show carry different request ids, so each case checks the two event lists
// separately.
TEST(FakeAdverts, RewardedVideoSequences) {
    struct Case {
        const char* name;
        bool load_ok;
        std::optional<Outcome> outcome;  // nullopt: no show scripted, the test closes it
        Strings load_events;
        Strings show_events;
    };
    const std::vector<Case> cases = {
        {"watched to the end",
         true,
         Outcome::Completed,
         {"rewarded_loaded"},
         {"rewarded_shown", "reward_earned", "rewarded_dismissed"}},
        {"closed early",
         true,
         Outcome::DismissedEarly,
         {"rewarded_loaded"},
         {"rewarded_shown", "rewarded_dismissed"}},
        {"fails to show", true, Outcome::Fails, {"rewarded_loaded"}, {"rewarded_show_failed"}},
        {"nothing loaded", false, Outcome::Completed, {"rewarded_load_failed"}, {"rewarded_show_failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the rig, which is given its address, so it is destroyed after the rig.
        FakeAdverts ads;
        rig::Rig r({.adverts = &ads});
        // The delay counts frames: after two the slot is still empty, and the third brings the
        // result, loaded or failed.
        ads.script_load(AdvertFormat::Rewarded, c.load_ok, 3);
        int64_t load = ads.load_rewarded();
        r.frames(2);
        EXPECT_FALSE(ads.rewarded_loaded()) << "loaded before its delay";
        r.frames(1);
        EXPECT_EQ(ads.rewarded_loaded(), c.load_ok);
        EXPECT_EQ(types_for(r, load), c.load_events);

        // In the "nothing loaded" case the scripted completion has no effect: with the slot empty,
        // the show fails whatever its script.
        if (c.outcome) ads.script_show(*c.outcome, 4);
        int64_t show = ads.show_rewarded();
        EXPECT_FALSE(ads.rewarded_loaded()) << "a show empties the slot";
        // The advert appears in the first frame and ends four later, so six frames cover the whole
        // scripted show.
        r.frames(6);
        EXPECT_EQ(types_for(r, show), c.show_events);
        EXPECT_FALSE(ads.on_screen());
    }
}

// Runs two load-and-show rounds on one service, so a reward that is lost, repeated or tied to the
// other request changes the list of ids.
TEST(FakeAdverts, RewardNamesTheShowItAnswersAndArrivesBeforeTheDismissal) {
    FakeAdverts ads;
    rig::Rig r({.adverts = &ads});
    ads.load_rewarded();
    r.frame();
    ads.script_show(Outcome::Completed, 2);
    int64_t first = ads.show_rewarded();
    // One frame to appear and two of scripted delay end this show within four frames. The slot is
    // then empty and must be loaded again before the second show.
    r.frames(4);
    ads.load_rewarded();
    r.frame();
    ads.script_show(Outcome::Completed, 2);
    int64_t second = ads.show_rewarded();
    r.frames(4);

    std::vector<int64_t> rewards;
    // Filters by type alone, not by request, so a reward with an unexpected id is caught too.
    for (const auto& g : r.rec->got)
        if (g.event.str("type") == "reward_earned") rewards.push_back(int64_t(g.event.num("request")));
    EXPECT_EQ(rewards, (std::vector<int64_t>{first, second}));

    // Shown in the frame after the show, reward and dismissal together two frames later.
    std::vector<std::pair<std::string, uint64_t>> seq;
    for (const auto& g : r.rec->got)
        if (g.event.num("request") == double(first)) seq.emplace_back(g.event.str("type"), g.frame);
    // Stops here on a wrong count, because the next lines index the list. With the advert shown in
    // frame N, the expected frames are N, N + 2 and N + 2.
    ASSERT_EQ(seq.size(), 3u);
    EXPECT_EQ(seq[1].second, seq[0].second + 2);
    EXPECT_EQ(seq[2].second, seq[1].second);
}

// With no script_show the advert has no end of its own: it lasts until the test calls close.
TEST(FakeAdverts, UnscriptedShowStaysOnScreenUntilClosedAndBlocksAnotherShow) {
    FakeAdverts ads;
    rig::Rig r({.adverts = &ads});
    ads.load_rewarded();
    ads.load_interstitial();
    r.frame();
    int64_t video = ads.show_rewarded();
    r.frames(30);
    EXPECT_TRUE(ads.on_screen());
    int64_t inter = ads.show_interstitial();
    r.frame();
    // The refused show has its own request id and gets its own failure event, so the running
    // video's sequence is not disturbed.
    EXPECT_EQ(types_for(r, inter), Strings{"interstitial_show_failed"});
    EXPECT_TRUE(ads.interstitial_loaded()) << "a refused show keeps its advert";
    // Closing with false ends the video without a reward, hence no reward_earned between shown and
    // dismissed.
    ads.close(false);
    r.frame();
    EXPECT_EQ(types_for(r, video), (Strings{"rewarded_shown", "rewarded_dismissed"}));
}

// The flags make one step fail at a time. A failed update still lets the form load and show, while
// a form that failed to load makes the show fail as well.
TEST(FakeAdverts, InitialisationAndConsentFlow) {
    struct Case {
        const char* name;
        int status;
        bool request_fails, form_load_fails, form_show_fails;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {"consent required",
         rt::kConsentRequired,
         false,
         false,
         false,
         {"initialised", "consent_info_updated", "consent_form_loaded", "consent_form_shown"}},
        {"required, update failed",
         rt::kConsentRequired,
         true,
         false,
         false,
         {"initialised", "consent_info_update_failed", "consent_form_loaded", "consent_form_shown"}},
        {"form fails to load",
         rt::kConsentRequired,
         false,
         true,
         false,
         {"initialised", "consent_info_updated", "consent_form_load_failed", "consent_form_show_failed"}},
        {"form fails to show",
         rt::kConsentRequired,
         false,
         false,
         true,
         {"initialised", "consent_info_updated", "consent_form_loaded", "consent_form_show_failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAdverts ads;
        rig::Rig r({.adverts = &ads});
        ads.set_consent(c.status, c.request_fails);
        if (c.form_load_fails) ads.fail_consent_form_load();
        if (c.form_show_fails) ads.fail_consent_form_show();
        // Neither this nor the targeting call may raise an event, since the full list of types is
        // compared at the end.
        ads.set_test_device(true);
        ads.set_targeting({});
        ads.initialise();
        r.frame();
        ads.request_consent_info(rt::kConsentModeTest);
        r.frame();
        // The last event is the answer to the consent request, and it carries the status even when
        // the update failed.
        EXPECT_EQ(r.rec->got.back().event.num("status"), c.status);
        EXPECT_EQ(ads.consent_status(), c.status);
        ads.load_consent_form();
        r.frame();
        ads.show_consent_form();
        r.frames(3);
        EXPECT_EQ(r.rec->types(), c.expected);
        // Only a form that was really shown turns the status into obtained; after a failed load or
        // show it stays at the scripted value.
        bool shown = c.expected.back() == "consent_form_shown";
        EXPECT_EQ(ads.consent_status(), shown ? rt::kConsentObtained : c.status);
    }
}

TEST(FakeAdverts, BannerReportsItsSizeAndEveryCallIsRecorded) {
    FakeAdverts ads;
    rig::Rig r({.adverts = &ads});
    ads.create_banner(6, true);
    r.frame();
    ASSERT_EQ(r.rec->types(), Strings{"banner_loaded"});
    EXPECT_EQ(r.rec->got[0].event.num("size"), 6);
    EXPECT_TRUE(ads.banner_shown());
    // The recorded call spells out both arguments: size 6, then the bottom flag as 1.
    EXPECT_EQ(ads.calls(), Strings{"banner 6 bottom 1"});
}

TEST(DesktopAdverts, RewardOnlyAfterTheCountdownAndTouchesStayOffTheGame) {
    rt::DesktopAdverts ads;
    rig::Rig r({.adverts = &ads});
    rt::NullGraphics g;
    const auto& close = rt::DesktopAdverts::kCloseBox;
    // The centre of the close control, so the tap lands inside whatever the box's size.
    const double cx = (close.x1 + close.x2) / 2, cy = (close.y1 + close.y2) / 2;

    // Plays one advert from load to close and returns the events of that show alone, so both runs
    // can share one service without mixing their results.
    auto watch = [&](int frames_watched) {
        ads.load_rewarded();
        r.frames(60);
        EXPECT_TRUE(ads.rewarded_loaded());
        int64_t id = ads.show_rewarded();
        r.frames(frames_watched);
        EXPECT_TRUE(ads.captures_input());
        // The draw counter must grow, which proves that the advert puts something on screen while
        // it holds the input.
        long before = g.draws;
        ads.draw(g);
        EXPECT_GT(g.draws, before);
        ads.touch_up(10, 1800);  // outside the close control: nothing
        EXPECT_TRUE(ads.on_screen());
        ads.touch_up(cx, cy);
        EXPECT_FALSE(ads.captures_input());
        // Closing releases the input at once, but the closing events are only read after another
        // frame.
        r.frame();
        return types_for(r, id);
    };
    // 60 frames are one second, short of the countdown, so closing then pays nothing. The second
    // run waits kRewardedSeconds times 60 frames and earns the reward before the dismissal.
    EXPECT_EQ(watch(60), (Strings{"rewarded_shown", "rewarded_dismissed"}));
    EXPECT_EQ(watch(rt::DesktopAdverts::kRewardedSeconds * 60),
              (Strings{"rewarded_shown", "reward_earned", "rewarded_dismissed"}));
}

TEST(DesktopAdverts, FaultSourceFailsLoadsAndShowsButNeverTheConsentForm) {
    rt::DesktopAdverts ads;
    rig::Rig r({.adverts = &ads});
    std::vector<std::string> asked;
    bool fail = true;
    // The hook is asked at each advert load or show and returns true to make it fail. It captures
    // fail by reference, so the test can switch the fault on and off between calls.
    ads.set_faults([&](AdvertFormat f, bool show) {
        asked.push_back(std::string(show ? "show " : "load ") +
                        (f == AdvertFormat::Rewarded ? "rewarded" : "other"));
        return fail;
    });
    const int64_t load = ads.load_rewarded();
    r.frames(60);
    EXPECT_EQ(types_for(r, load), (Strings{"rewarded_load_failed"}));
    EXPECT_FALSE(ads.rewarded_loaded());

    // The load has to succeed here, otherwise the later show would fail for lack of an advert and
    // not because of the fault.
    fail = false;
    ads.load_rewarded();
    r.frames(60);
    ASSERT_TRUE(ads.rewarded_loaded());
    fail = true;
    const int64_t show = ads.show_rewarded();
    r.frame();
    EXPECT_EQ(types_for(r, show), (Strings{"rewarded_show_failed"}));
    EXPECT_FALSE(ads.on_screen());

    // The fault is still on, yet the form loads. The list of questions below has no entry for it,
    // so the hook was not even consulted.
    const int64_t form = ads.load_consent_form();
    r.frames(60);
    EXPECT_EQ(types_for(r, form), (Strings{"consent_form_loaded"}));
    EXPECT_EQ(asked, (Strings{"load rewarded", "load rewarded", "show rewarded"}));
}

TEST(DesktopAdverts, ControlsAreTheCloseOrTheAcceptBoxWhileOnScreen) {
    rt::DesktopAdverts ads;
    rig::Rig r({.adverts = &ads});
    EXPECT_TRUE(ads.controls().empty());
    ads.load_interstitial();
    r.frames(60);
    ads.show_interstitial();
    // The control is there right after the show, without a frame in between. The size is asserted
    // first because the next line indexes the list.
    ASSERT_EQ(ads.controls().size(), 1u);
    EXPECT_EQ(ads.controls()[0].x1, rt::DesktopAdverts::kCloseBox.x1);
    // One unit inside the box's top left corner, which closes the advert and empties the controls
    // at once.
    ads.touch_up(rt::DesktopAdverts::kCloseBox.x1 + 1, rt::DesktopAdverts::kCloseBox.y1 + 1);
    EXPECT_TRUE(ads.controls().empty());
    ads.load_consent_form();
    r.frames(60);
    ads.show_consent_form();
    ASSERT_EQ(ads.controls().size(), 1u);
    EXPECT_EQ(ads.controls()[0].y1, rt::DesktopAdverts::kAcceptBox.y1);
}

TEST(DesktopAdverts, ConsentGivenOnceIsRememberedInTheDataFolder) {
    rt::MemoryStorage storage;
    {
        // This service and its rig end with the block, so only the storage can carry the consent
        // over to the next one.
        rt::DesktopAdverts ads(&storage);
        rig::Rig r({.adverts = &ads});
        ads.request_consent_info(rt::kConsentModeProduction);
        r.frame();
        EXPECT_EQ(ads.consent_status(), rt::kConsentRequired);
        ads.load_consent_form();
        r.frames(60);
        ads.show_consent_form();
        r.frame();
        EXPECT_TRUE(ads.captures_input());
        const auto& a = rt::DesktopAdverts::kAcceptBox;
        // The tap in the middle of the accept box is what gives consent; the shown event is
        // expected after it.
        ads.touch_up((a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2);
        r.frame();
        EXPECT_EQ(r.rec->types().back(), "consent_form_shown");
    }
    rt::DesktopAdverts again(&storage);
    rig::Rig r({.adverts = &again});
    again.request_consent_info(rt::kConsentModeProduction);
    r.frame();
    EXPECT_EQ(r.rec->got.back().event.num("status"), rt::kConsentObtained);

    // A headless run never waits on a form nobody can see.
    rt::MemoryStorage empty;
    // Uses a fresh storage, so the answer cannot come from the consent saved above.
    rt::DesktopAdverts headless(&empty, /*ask_consent=*/false);
    rig::Rig h({.adverts = &headless});
    headless.request_consent_info(rt::kConsentModeProduction);
    h.frame();
    EXPECT_EQ(h.rec->got.back().event.num("status"), rt::kConsentNotRequired);
}

}  // namespace

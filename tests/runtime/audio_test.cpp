// The audio rules through the state-only fake: the manager's ramps over frames, pause, resume and
// stop of named sounds, looping effects and voice priorities.
#include <gtest/gtest.h>

#include "runtime/audio_fake.h"

namespace {

using rt::FakeAudio;
using State = rt::AudioModel::TrackState;

// The tests that need more sounds take kSong + 1 and kSong + 2, so the ids stay distinct within
// one fake.
constexpr rt::AssetId kSong = 7;

// One update() is one frame for the manager's ramps and for the lengths of the effects alike.
void steps(FakeAudio& a, int n) {
    for (int i = 0; i < n; ++i) a.update();
}

TEST(AudioManager, RampsReachTheirTargetExactlyOnTheLastFrame) {
    struct Case {
        const char* name;
        bool pitch;
        double from, to;
        int frames;
    };
    const Case cases[] = {
        {"pitch drop of a game over", true, 1.0, 0.2, 30}, {"pitch of a hit", true, 1.0, 0.6, 30},
        {"pitch back over one frame", true, 0.2, 1.0, 1},  {"volume fade in", false, 0.0, 1.0, 30},
        {"volume fade out", false, 1.0, 0.0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake for each case, so no ramp or value carries over from the case before.
        FakeAudio a;
        a.manager_register("CancionJuego", kSong);
        // With 0 frames the value is set at once. The test uses that to fix the start, and the
        // second call then ramps from there.
        auto set = [&](double v, int f) {
            c.pitch ? a.manager_pitch("CancionJuego", v, f) : a.manager_volume("CancionJuego", v, f);
        };
        auto read = [&] {
            return c.pitch ? a.manager_current_pitch("CancionJuego")
                           : a.manager_current_volume("CancionJuego");
        };
        set(c.from, 0);
        set(c.to, c.frames);
        EXPECT_EQ(read(), c.from) << "a ramp only moves in update()";
        // The loop stops one frame short of the end. For the pitch drop from 1.0 to 0.2 over 30
        // frames, k = 15 expects 0.6. With a single frame it does not run at all, and only the
        // landing is checked.
        for (int k = 1; k < c.frames; ++k) {
            a.update();
            EXPECT_NEAR(read(), c.from + (c.to - c.from) * k / c.frames, 1e-12) << "frame " << k;
            EXPECT_NE(read(), c.to) << "frame " << k;
        }
        // Frames on the way may be off by rounding, but the last one must give the target itself,
        // so this comparison is exact where the loop allows 1e-12.
        a.update();
        EXPECT_EQ(read(), c.to);
        // A finished ramp has to stay put: more frames may not carry the value past its target.
        steps(a, 5);
        EXPECT_EQ(read(), c.to);
    }
}

TEST(AudioManager, ZeroFramesIsAtOnceAndANewRampReplacesTheOld) {
    FakeAudio a;
    a.manager_register("CancionJuego", kSong);
    a.manager_volume("CancionJuego", 0.0, 0);
    EXPECT_EQ(a.manager_current_volume("CancionJuego"), 0.0);
    // A negative frame count acts like 0: the value is there before any update().
    a.manager_pitch("CancionJuego", 0.5, -3);
    EXPECT_EQ(a.manager_current_pitch("CancionJuego"), 0.5);

    // A hit drops the pitch; the game over takes over halfway from where it got to.
    a.manager_pitch("CancionJuego", 1.0, 0);
    a.manager_pitch("CancionJuego", 0.6, 30);
    // Halfway from 1.0 to 0.6 is 0.8, and that is where the next ramp has to start.
    steps(a, 15);
    EXPECT_NEAR(a.manager_current_pitch("CancionJuego"), 0.8, 1e-12);
    a.manager_pitch("CancionJuego", 0.2, 30);
    // The new ramp covers 0.8 - 0.2 = 0.6 in 30 frames, so its first frame takes off 0.02 and
    // gives 0.78. Starting from the old target 0.6 would give a different value.
    a.update();
    EXPECT_NEAR(a.manager_current_pitch("CancionJuego"), 0.8 - 0.6 / 30, 1e-12);
    // With the frame above this makes 30, the full length of the new ramp.
    steps(a, 29);
    EXPECT_EQ(a.manager_current_pitch("CancionJuego"), 0.2);

    // At once cancels a ramp under way.
    a.manager_pitch("CancionJuego", 1.0, 30);
    steps(a, 3);
    // Three frames in, the ramp has come from 0.2 to 0.28. If it were still alive after this call,
    // the 30 frames below would carry the pitch away from 0.4.
    a.manager_pitch("CancionJuego", 0.4, 0);
    steps(a, 30);
    EXPECT_EQ(a.manager_current_pitch("CancionJuego"), 0.4);
}

TEST(AudioManager, RampsRunWhilePausedOrStoppedAndVolumeAllFadesEverySound) {
    FakeAudio a;
    a.manager_register("CancionJuego", kSong);
    a.manager_register("Otra", kSong + 1);
    a.manager_play_looped("CancionJuego");
    a.manager_pitch("CancionJuego", 0.2, 10);
    steps(a, 5);
    // The pause falls after 5 of the ramp's 10 frames. The pitch still arrives at 0.2 five frames
    // later, so ramps do not depend on the state of the sound.
    a.manager_pause_all();
    steps(a, 5);
    EXPECT_EQ(a.manager_current_pitch("CancionJuego"), 0.2);
    EXPECT_EQ(a.manager_state("CancionJuego"), State::paused);

    a.manager_volume_all(0.0, 15);
    steps(a, 15);
    EXPECT_EQ(a.manager_current_volume("CancionJuego"), 0.0);
    EXPECT_EQ(a.manager_current_volume("Otra"), 0.0);
    EXPECT_EQ(a.manager_state("Otra"), State::stopped) << "a fade does not start a sound";

    // The history gains one entry per update(): 5 playing, 5 paused and 15 fading make 25. The
    // size is asserted first because the lines below index into it.
    const auto& h = a.history("CancionJuego");
    ASSERT_EQ(h.size(), 25u);
    EXPECT_EQ(h[4].state, State::playing);
    EXPECT_EQ(h[5].state, State::paused);
    // Entries 0 to 9 come before the fade, so the fade's frame n is entry 9 + n. Entry 16 is frame
    // 7, with volume 1 - 7/15, about 0.533.
    EXPECT_NEAR(h[9 + 7].volume, 1 - 7.0 / 15, 1e-12) << "seven frames into the fade";
}

TEST(AudioManager, PauseAllResumeOneStopAll) {
    FakeAudio a;
    a.manager_register("CancionJuego", kSong);
    a.manager_register("Historia", kSong + 1);
    a.manager_register("Quieta", kSong + 2);
    a.manager_play_looped("CancionJuego");
    a.manager_play_looped("Historia");

    // Two sounds play and the third was never started, which shows that the pause leaves a stopped
    // sound stopped instead of making it resumable.
    a.manager_pause_all();
    EXPECT_FALSE(a.manager_is_playing("CancionJuego"));
    EXPECT_EQ(a.manager_state("Historia"), State::paused);
    EXPECT_EQ(a.manager_state("Quieta"), State::stopped) << "only what played is paused";

    a.manager_resume("Quieta");
    EXPECT_EQ(a.manager_state("Quieta"), State::stopped) << "resume acts only on a paused sound";
    a.manager_resume("CancionJuego");
    EXPECT_TRUE(a.manager_is_playing("CancionJuego"));
    EXPECT_EQ(a.manager_state("Historia"), State::paused) << "one name resumes, not all";

    // Moved away from the default 1.0, so the checks below can tell a kept pitch from a reset one.
    a.manager_pitch("CancionJuego", 0.6, 0);
    a.manager_stop_all();
    EXPECT_EQ(a.manager_state("CancionJuego"), State::stopped);
    EXPECT_EQ(a.manager_state("Historia"), State::stopped);
    a.manager_resume("Historia");
    EXPECT_EQ(a.manager_state("Historia"), State::stopped) << "a stopped sound does not resume";
    EXPECT_EQ(a.manager_current_pitch("CancionJuego"), 0.6) << "stopping keeps pitch and volume";
    a.manager_play_looped("CancionJuego");
    EXPECT_TRUE(a.manager_is_playing("CancionJuego"));

    // The sound is playing at pitch 0.6 at this point, so both the stopped state and the pitch of
    // 1.0 must come from the new registration.
    a.manager_register("CancionJuego", kSong);
    EXPECT_EQ(a.manager_state("CancionJuego"), State::stopped) << "registering again starts afresh";
    EXPECT_EQ(a.manager_current_pitch("CancionJuego"), 1.0);
}

TEST(AudioManager, UnknownNamesAreIgnored) {
    FakeAudio a;
    a.manager_play_looped("Nada");
    // Zero frames would take effect at once, so an entry made by mistake would show 0.2 and 0.0
    // below. An unknown name reads as 1.0 for both.
    a.manager_pitch("Nada", 0.2, 0);
    a.manager_volume("Nada", 0.0, 0);
    a.manager_resume("Nada");
    EXPECT_FALSE(a.manager_is_playing("Nada"));
    EXPECT_EQ(a.manager_current_pitch("Nada"), 1.0);
    EXPECT_EQ(a.manager_current_volume("Nada"), 1.0);
    EXPECT_TRUE(a.history("Nada").empty());
}

TEST(AudioEffects, OneShotsEndLoopsLastStopEndsEveryVoiceOfTheSound) {
    FakeAudio a;
    const rt::AssetId moneda = 1, ruleta = 2, saltar = 3;
    a.set_length(moneda, 3);
    a.play(moneda);
    a.play(moneda);
    a.play(ruleta, 10, true);
    a.play(saltar);
    // The fifth call, but not a fifth request: kNone is turned away before anything is recorded.
    a.play(rt::kNone);
    EXPECT_EQ(a.requests().size(), 4u) << "a missing sound asks for nothing";
    EXPECT_EQ(a.times_played(moneda), 2);

    steps(a, 1);
    EXPECT_FALSE(a.is_playing(saltar)) << "one frame long by default";
    EXPECT_TRUE(a.is_playing(moneda));
    // The third frame in all, which is the length set for moneda. Both of its voices end here.
    steps(a, 2);
    EXPECT_FALSE(a.is_playing(moneda));
    // The looped sound has no end of its own, so it still plays after 103 frames.
    steps(a, 100);
    EXPECT_TRUE(a.is_playing(ruleta));

    a.play(ruleta, 10, true);
    a.play(saltar, 10, true);
    a.stop(ruleta);
    EXPECT_FALSE(a.is_playing(ruleta)) << "both voices of the sound stop";
    EXPECT_TRUE(a.is_playing(saltar));
    int busy = 0;
    // The list holds idle voices too, so the busy flags are added up as 0 or 1. Only the looped
    // saltar is left.
    for (const auto& v : a.voices()) busy += v.busy;
    EXPECT_EQ(busy, 1);
}

TEST(AudioEffects, WhenEveryVoiceIsBusyALowerPriorityGivesWay) {
    struct Play {
        rt::AssetId sound;
        int priority;
    };
    struct Case {
        const char* name;
        std::vector<Play> plays;  // on a pool of two voices, all looped
        std::vector<rt::AssetId> sounding, silent;
        bool last_dropped;
    };
    // In the first case the third play finds both voices busy. The lowest priority is 5, which is
    // below 7, so sound 1 loses its voice to sound 3. A tie with the newcomer keeps the old sound,
    // and a tie among the lowest gives up the older one.
    const Case cases[] = {
        {"the lowest gives way", {{1, 5}, {2, 10}, {3, 7}}, {2, 3}, {1}, false},
        {"equal priority does not give way", {{1, 7}, {2, 10}, {3, 7}}, {1, 2}, {3}, true},
        {"higher priorities keep their voices", {{1, 10}, {2, 10}, {3, 1}}, {1, 2}, {3}, true},
        {"the oldest of the lowest gives way", {{1, 5}, {2, 5}, {3, 6}}, {2, 3}, {1}, false},
        {"a free voice needs nobody to give way", {{1, 10}, {2, 1}}, {1, 2}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAudio a(2);
        for (const Play& p : c.plays) a.play(p.sound, p.priority, true);
        for (rt::AssetId s : c.sounding) EXPECT_TRUE(a.is_playing(s)) << "sound " << s;
        for (rt::AssetId s : c.silent) EXPECT_FALSE(a.is_playing(s)) << "sound " << s;
        // The flag marks a request that got no voice, not a sound that lost one. In the first case
        // sound 1 falls silent, yet the last request is not dropped.
        EXPECT_EQ(a.requests().back().dropped, c.last_dropped);
    }

    // A one-shot that ran out frees its voice, so a quiet sound still finds one.
    FakeAudio a(1);
    a.play(1, 10);
    // The one-shot is one frame long, so this update frees the only voice. Without it, priority 1
    // would have to give way to 10.
    a.update();
    a.play(2, 1);
    EXPECT_TRUE(a.is_playing(2));
    EXPECT_FALSE(a.requests().back().dropped);
}

}  // namespace

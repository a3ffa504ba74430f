// OpenAL sound on the null output (ctest sets ALSOFT_DRIVERS=null) and with no device at all:
// WAV loading, effects that play and end by themselves, and the manager on real sources.
#include "runtime/audio_openal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Low byte first, as WAV requires, whatever the host's byte order: 0x1234 is written as 34 12.
void put16(std::string& s, uint16_t v) {
    s += char(v & 0xff);
    s += char(v >> 8);
}
void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v & 0xffff));
    put16(s, uint16_t(v >> 16));
}

// A WAV as the asset generator writes them: 16-bit PCM mono, here a short tone.
std::string tone_wav(double seconds, int bits = 16, int rate = 22050) {
    // The sample count is cut to a whole number: 0.05 seconds at 22050 gives 1102 samples, or 2204
    // bytes.
    std::string pcm;
    int n = int(seconds * rate);
    for (int i = 0; i < n; ++i) put16(pcm, uint16_t(int16_t(8000 * std::sin(i * 0.1))));
    std::string w = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes long, so 36 plus the
    // data.
    put32(w, uint32_t(36 + pcm.size()));
    w += "WAVEfmt ";
    put32(w, 16);
    // Format 1 is plain PCM, and the next field is the single channel.
    put16(w, 1);
    put16(w, 1);
    put32(w, uint32_t(rate));
    put32(w, uint32_t(rate * 2));
    put16(w, 2);
    // Only this field follows the bits argument. The samples and the other sizes stay 16-bit, so
    // passing 8 gives a file that the loader must report as a problem.
    put16(w, uint16_t(bits));
    w += "data";
    put32(w, uint32_t(pcm.size()));
    return w + pcm;
}

// Gives each test a folder of WAV files, good and bad, and a manifest naming them. check_plays
// holds the expectations that apply with and without a device.
class OpenAlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("audio_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        write("snd_largo.wav", tone_wav(5.0));
        write("snd_corto.wav", tone_wav(0.05));
        write("snd_ocho_bits.wav", tone_wav(0.1, 8));
        // Fifty bytes keep the 44-byte header and three samples, while the header still announces
        // 4410 bytes of data.
        write("snd_roto.wav", tone_wav(0.1).substr(0, 50));
        write("snd_texto.wav", "no es audio");
        // snd_falta is declared but gets no file, which makes it the missing sound.
        ASSERT_FALSE(assets_
                         .parse("sound snd_largo\nsound snd_corto\nsound snd_ocho_bits\nsound snd_roto\n"
                                "sound snd_texto\nsound snd_falta\nsound snd_cancion loop=1\n")
                         .has_value());
        fs::copy_file(dir_ / "snd_largo.wav", dir_ / "snd_cancion.wav");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    // Polls a condition that depends on real playback time, giving it up to a few seconds.
    template <class F>
    static bool eventually(F f) {
        // The steady clock keeps the deadline unaffected by changes of the system time.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (f()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One last try, in case the condition came true during the final sleep.
        return f();
    }

    void check_plays(rt::OpenAlAudio& a) {
        // The five bad or good files aside, a problem is reported per unusable sound and loading
        // goes on, so the good ones can still be played.
        auto problems = a.load(assets_, dir_);
        ASSERT_EQ(problems.size(), 4u) << "eight-bit, truncated, not a WAV, missing";
        EXPECT_NEAR(a.length_seconds(assets_.sound("snd_largo")), 5.0, 1e-3);
        EXPECT_EQ(a.length_seconds(assets_.sound("snd_falta")), 0.0);

        rt::AssetId largo = assets_.sound("snd_largo"), corto = assets_.sound("snd_corto");
        a.play(largo);
        a.play(corto);
        EXPECT_TRUE(a.is_playing(largo));
        // Nothing calls update while waiting, so is_playing has to notice the end of the sound by
        // itself. The five-second sound shows that the short one's end does not stop others.
        EXPECT_TRUE(eventually([&] { return !a.is_playing(corto); })) << "a one-shot ends by itself";
        EXPECT_TRUE(a.is_playing(largo));
        a.stop(largo);
        EXPECT_FALSE(a.is_playing(largo));

        a.play(corto, 10, true);
        // 150 ms is three times the effect's 0.05 seconds, so without looping it would have ended.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_TRUE(a.is_playing(corto)) << "a looped effect outlasts its length";
        a.stop(corto);

        for (const char* bad : {"snd_falta", "snd_roto", "snd_ocho_bits"}) {
            SCOPED_TRACE(bad);
            a.play(assets_.sound(bad));
            EXPECT_TRUE(eventually([&] { return !a.is_playing(assets_.sound(bad)); }))
                << "silence, not a failure";
        }

        a.manager_register("CancionJuego", assets_.sound("snd_cancion"));
        a.manager_pitch("CancionJuego", 1, 1);
        a.manager_play_looped("CancionJuego");
        // A fade of 0 updates applies at once, so the next call starts from silence and climbs to
        // 1 over 30.
        a.manager_volume("CancionJuego", 0, 0);
        a.manager_volume("CancionJuego", 1, 30);
        a.manager_pitch("CancionJuego", 0.2, 30);
        // Exactly as many updates as the fades last. The exact comparisons below require both to
        // land on their targets, with no rounding left over.
        for (int i = 0; i < 30; ++i) a.update();
        EXPECT_EQ(a.manager_current_pitch("CancionJuego"), 0.2);
        EXPECT_EQ(a.manager_current_volume("CancionJuego"), 1.0);
        a.manager_pause_all();
        // Resuming by name must undo the pause made for all.
        a.manager_resume("CancionJuego");
        EXPECT_TRUE(a.manager_is_playing("CancionJuego"));
        a.manager_stop_all();
        EXPECT_FALSE(a.manager_is_playing("CancionJuego"));
    }

    fs::path dir_;
    rt::Assets assets_;
};

TEST_F(OpenAlAudioTest, PlaysGeneratedWavsOnTheNullOutput) {
    rt::OpenAlAudio a;
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    // A device is demanded only when the null driver was chosen; otherwise the machine may have
    // none, and the checks below still have to hold.
    if (drivers && std::string(drivers) == "null") {
        ASSERT_TRUE(a.has_device()) << "OpenAL's null output opens where no sound card is";
    }
    // A second game context's device, opened after the first loaded its sounds, must not take
    // the first one's calls.
    a.load(assets_, dir_);
    rt::OpenAlAudio other;
    // Loads the same sounds into the first player a second time, now with the other one open, and
    // must find the same four problems.
    check_plays(a);
    other.play(assets_.sound("snd_largo"));
    EXPECT_FALSE(other.is_playing(assets_.sound("snd_largo"))) << "nothing loaded into the second one";
}

TEST_F(OpenAlAudioTest, WithNoDeviceTheModelStillAnswers) {
    // With no output to report progress, sounds must still end on time, as check_plays waits for
    // the short one to stop.
    rt::OpenAlAudio a(rt::OpenAlAudio::Options{.open_device = false});
    EXPECT_FALSE(a.has_device());
    check_plays(a);
}

}  // namespace

namespace {

// Every sound the asset generator writes (or an artist drops in) is one the player loads.
TEST(OpenAlAudioAssets, EveryGeneratedSoundLoads) {
    const fs::path assets_dir = fs::path(RUNNER_BINARY_DIR) / "assets";
    if (!fs::exists(assets_dir / "manifest.txt") || !fs::exists(assets_dir / "sounds"))
        GTEST_SKIP() << "build the runner_assets target first";
    rt::Assets assets;
    ASSERT_FALSE(assets.load_file((assets_dir / "manifest.txt").string()).has_value());
    // An empty manifest would let the loop below pass without checking a sound.
    ASSERT_FALSE(assets.sounds().empty());
    rt::OpenAlAudio a;
    EXPECT_EQ(a.load(assets, assets_dir / "sounds"), std::vector<std::string>{});
    for (const auto& s : assets.sounds()) EXPECT_GT(a.length_seconds(assets.sound(s.name)), 0) << s.name;

    rt::AssetId song = assets.sound("snd_cancion_juego");
    ASSERT_NE(song, rt::kNone);
    a.play(song);
    EXPECT_TRUE(a.is_playing(song));
    a.stop(song);
}

}  // namespace

// The rules of sound shared by every implementation: the pool of effect voices with priorities and
// the audio manager's named sounds with their pitch and volume ramps. A platform (OpenAL, or the
// state-only fake of the tests) plugs in through the voice_* and track_* hooks; every query is
// answered here, so a run with no device reports the same as one with sound.
//
// Effects: play() takes a free voice; when every voice is busy, the voice of the lowest priority
// (the oldest among equals) gives way if its priority is below the new sound's, otherwise the new
// sound is dropped. A one-shot voice frees itself when the platform reports it finished.
//
// The manager: register() names a sound (registering a name again starts it afresh: stopped,
// pitch 1, volume 1). play_looped() starts it from the beginning even if it was playing. A ramp
// moves linearly from the value it had when asked, reaching the target exactly after `frames`
// calls of update(); 0 frames (or fewer) sets it at once, and a new ramp replaces the one under
// way. Ramps run whatever the sound's state, so a fade started before a pause goes on through it.
// pause_all() pauses the sounds that are playing; resume() acts only on a sound that was paused;
// stop_all() stops playing and paused ones and keeps their pitch and volume. Names never
// registered are ignored by the commands and read as pitch 1, volume 1, not playing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/audio.h"

namespace rt {

class AudioModel : public Audio {
public:
    static constexpr int kDefaultVoices = 32;

    struct Voice {
        AssetId sound = kNone;
        int priority = 0;
        bool loop = false;
        bool busy = false;
        uint64_t serial = 0;  // order of starting, for "the oldest gives way"
    };

    enum class TrackState { stopped, playing, paused };

    explicit AudioModel(int voices = kDefaultVoices);

    void play(AssetId sound, int priority = 10, bool loop = false) override;
    void stop(AssetId sound) override;
    bool is_playing(AssetId sound) const override;

    void manager_register(std::string_view name, AssetId sound) override;
    void manager_play_looped(std::string_view name) override;
    void manager_pitch(std::string_view name, double value, int frames) override;
    void manager_volume(std::string_view name, double value, int frames) override;
    void manager_volume_all(double value, int frames) override;
    void manager_pause_all() override;
    void manager_stop_all() override;
    void manager_resume(std::string_view name) override;
    double manager_current_pitch(std::string_view name) const override;
    double manager_current_volume(std::string_view name) const override;
    bool manager_is_playing(std::string_view name) const override;

    void update() override;

    // What the model holds, for tests and the debug view.
    const std::vector<Voice>& voices() const { return voices_; }
    // A voice that is busy and not yet reported finished.
    bool voice_sounding(int voice) const;
    TrackState manager_state(std::string_view name) const;

protected:
    // Platform hooks. Voice and track numbers are stable for the model's life.
    virtual void voice_start(int voice, AssetId sound, bool loop) = 0;
    virtual void voice_stop(int voice) = 0;
    // True once a one-shot voice has run out by itself.
    virtual bool voice_finished(int voice) const = 0;
    virtual void track_open(int /*track*/) {}
    virtual void track_start(int track, AssetId sound) = 0;  // from the beginning, looped
    virtual void track_stop(int track) = 0;
    virtual void track_pause(int track) = 0;
    virtual void track_resume(int track) = 0;
    virtual void track_apply(int track, double pitch, double volume) = 0;

    // Every registered name with its track number, in registration order.
    const std::vector<std::string>& track_names() const { return track_names_; }

private:
    struct Ramp {
        double value = 1, from = 1, to = 1;
        int total = 0, done = 0;
        void set(double target, int frames);
        bool step();  // true when the value moved
    };
    struct Track {
        AssetId sound = kNone;
        Ramp pitch, volume;
        TrackState state = TrackState::stopped;
    };

    int find_track(std::string_view name) const;
    void reap_finished();

    std::vector<Voice> voices_;
    uint64_t next_serial_ = 1;
    std::vector<Track> tracks_;
    std::vector<std::string> track_names_;
    std::unordered_map<std::string, int> track_ids_;
};

}  // namespace rt

// Sound: effects and the audio manager for named songs. Time is frames: ramps of pitch and volume
// advance once per frame when the engine's owner calls update().
//
// No audio device (CI, a server without sound) is silence, not a failure: the manager still keeps
// its state, so tests can check what played.
//
// Implementations: OpenAlAudio (audio_openal.h) for the game, FakeAudio (audio_fake.h) for tests;
// both share the rules of AudioModel (audio_model.h).
#pragma once

#include <string>
#include <string_view>

#include "runtime/assets.h"

namespace rt {

class Audio {
public:
    virtual ~Audio() = default;

    // ---- sound effects ----
    virtual void play(AssetId sound, int priority = 10, bool loop = false) = 0;
    virtual void stop(AssetId sound) = 0;  // every voice of that sound
    virtual bool is_playing(AssetId sound) const = 0;

    // ---- the audio manager: named sounds ----
    virtual void manager_register(std::string_view name, AssetId sound) = 0;
    virtual void manager_play_looped(std::string_view name) = 0;
    // Changes a named sound's pitch or volume to value over frames (0 = at once).
    virtual void manager_pitch(std::string_view name, double value, int frames) = 0;
    virtual void manager_volume(std::string_view name, double value, int frames) = 0;
    // The same volume change for every sound the manager holds (a level's closing fade).
    virtual void manager_volume_all(double value, int frames) = 0;
    virtual void manager_pause_all() = 0;
    virtual void manager_stop_all() = 0;
    virtual void manager_resume(std::string_view name) = 0;
    virtual double manager_current_pitch(std::string_view name) const = 0;
    virtual double manager_current_volume(std::string_view name) const = 0;
    virtual bool manager_is_playing(std::string_view name) const = 0;

    // Advances ramps by one frame; called once per frame.
    virtual void update() = 0;
};

}  // namespace rt

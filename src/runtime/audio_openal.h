// The game's sound through OpenAL: one buffer per sound of the catalogue (<folder>/<name>.wav,
// 16-bit PCM, mono or stereo), a pool of effect voices and one source per named sound of the
// audio manager, whose pitch and volume follow the model's ramps.
//
// With no device (none opens, or the caller asked for none, as the headless runner does) the same
// object runs silent on the model alone: every query still answers, and a one-shot effect counts
// as playing for the length of its WAV in wall-clock time, as it would on a device.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio_model.h"

namespace rt {

class OpenAlAudio final : public AudioModel {
public:
    struct Options {
        bool open_device = true;  // false: silent from the start, no device is touched
        int voices = kDefaultVoices;
    };

    OpenAlAudio() : OpenAlAudio(Options{}) {}
    explicit OpenAlAudio(Options options);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    // Loads every sound of the catalogue from folder. A sound whose file is missing or unreadable
    // plays as silence; one message per such sound is returned for the log.
    std::vector<std::string> load(const Assets& assets, const std::filesystem::path& folder);

    bool has_device() const;
    // Length of a loaded sound in seconds (0 for one not loaded).
    double length_seconds(AssetId sound) const;

private:
    struct Device;
    struct Clip {
        unsigned buffer = 0;  // 0 when there is no device
        double seconds = 0;
    };

    void voice_start(int voice, AssetId sound, bool loop) override;
    void voice_stop(int voice) override;
    bool voice_finished(int voice) const override;
    void track_open(int track) override;
    void track_start(int track, AssetId sound) override;
    void track_stop(int track) override;
    void track_pause(int track) override;
    void track_resume(int track) override;
    void track_apply(int track, double pitch, double volume) override;

    const Clip* clip(AssetId sound) const;
    bool live() const;  // has a device, and its context is the current one

    std::unique_ptr<Device> device_;  // null: silent
    std::vector<Clip> clips_;         // by sound id
    std::vector<unsigned> voice_sources_;
    std::vector<std::chrono::steady_clock::time_point> voice_ends_;  // silent mode only
    std::vector<unsigned> track_sources_;
};

}  // namespace rt

// A state-only audio service for tests: nothing is heard, everything is recorded.
//
// It follows every rule of AudioModel (voices, priorities, the manager's ramps) and adds what a
// test wants to look at: each effect asked for (played or dropped) with the frame it was asked in,
// and, after each update(), one line per named sound with its pitch, volume and state.
// Time is the number of update() calls so far. A one-shot effect sounds for its length in frames
// (1 unless set_length says otherwise), so it reads as playing until that many updates have run;
// a looped one sounds until stopped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/audio_model.h"

namespace rt {

class FakeAudio final : public AudioModel {
public:
    struct Request {
        AssetId sound = kNone;
        int priority = 0;
        bool loop = false;
        uint64_t frame = 0;
        bool dropped = false;  // no voice gave way to it
    };
    struct TrackFrame {
        uint64_t frame = 0;  // the update() that produced the line, from 1
        double pitch = 1, volume = 1;
        TrackState state = TrackState::stopped;
    };

    explicit FakeAudio(int voices = kDefaultVoices) : AudioModel(voices) {}

    void play(AssetId sound, int priority = 10, bool loop = false) override;
    void update() override;

    void set_length(AssetId sound, int frames) { lengths_[sound] = frames; }
    uint64_t frame() const { return frame_; }
    const std::vector<Request>& requests() const { return requests_; }
    // How many times the sound was asked for and given a voice.
    int times_played(AssetId sound) const;
    // The named sound's line after each update() since it was registered (empty for an unknown name).
    const std::vector<TrackFrame>& history(std::string_view name) const;

private:
    void voice_start(int voice, AssetId sound, bool loop) override;
    void voice_stop(int voice) override;
    bool voice_finished(int voice) const override;
    void track_start(int, AssetId) override {}
    void track_stop(int) override {}
    void track_pause(int) override {}
    void track_resume(int) override {}
    void track_apply(int, double, double) override {}

    uint64_t frame_ = 0;
    std::unordered_map<AssetId, int> lengths_;
    std::unordered_map<int, uint64_t> started_;  // voice -> frame it started in
    bool started_now_ = false;
    std::vector<Request> requests_;
    std::unordered_map<std::string, std::vector<TrackFrame>> history_;
};

}  // namespace rt

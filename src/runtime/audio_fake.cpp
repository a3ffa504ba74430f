// The test audio service: the shared rules plus a record of what was asked and heard.
#include "runtime/audio_fake.h"

namespace rt {

void FakeAudio::play(AssetId sound, int priority, bool loop) {
    if (sound == kNone) return;
    // The base play() calls voice_start() only when it grants a voice, so clearing the flag first
    // and reading it afterwards tells a played request from a dropped one.
    started_now_ = false;
    AudioModel::play(sound, priority, loop);
    requests_.push_back(Request{sound, priority, loop, frame_, !started_now_});
}

void FakeAudio::voice_start(int voice, AssetId, bool) {
    started_[voice] = frame_;
    started_now_ = true;
}

void FakeAudio::voice_stop(int voice) {
    started_.erase(voice);
}

bool FakeAudio::voice_finished(int voice) const {
    const Voice& v = voices().at(size_t(voice));
    auto len = lengths_.find(v.sound);
    int frames = len == lengths_.end() ? 1 : len->second;
    auto start = started_.find(voice);
    // Started in frame 5 with length 3, a voice sounds through frame 7 and is finished at 8. A
    // negative length counts as 0, finished at once.
    return start == started_.end() || frame_ - start->second >= uint64_t(frames < 0 ? 0 : frames);
}

void FakeAudio::update() {
    // The counter moves first because the base update reaps voices through voice_finished(), which
    // must measure against the new frame.
    ++frame_;
    AudioModel::update();
    for (const std::string& name : track_names())
        history_[name].push_back(TrackFrame{frame_, manager_current_pitch(name), manager_current_volume(name),
                                            manager_state(name)});
}

int FakeAudio::times_played(AssetId sound) const {
    int n = 0;
    for (const Request& r : requests_)
        if (r.sound == sound && !r.dropped) ++n;
    return n;
}

const std::vector<FakeAudio::TrackFrame>& FakeAudio::history(std::string_view name) const {
    static const std::vector<TrackFrame> none;
    auto it = history_.find(std::string(name));
    return it == history_.end() ? none : it->second;
}

}  // namespace rt

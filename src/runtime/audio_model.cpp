// The voice pool and the audio manager's named sounds, independent of any sound library.
#include "runtime/audio_model.h"

#include <algorithm>

namespace rt {

// A ramp set at once has total and done both 0, which step() reads as nothing left to do.
void AudioModel::Ramp::set(double target, int frames) {
    if (frames <= 0) {
        value = from = to = target;
        total = done = 0;
        return;
    }
    // Starting from the present value, not the old target, lets a new ramp take over halfway
    // without a jump.
    from = value;
    to = target;
    total = frames;
    done = 0;
}

// From 1 to 0 over 4 frames the value goes 0.75, 0.5, 0.25, 0; the fifth call returns false and
// leaves it alone.
bool AudioModel::Ramp::step() {
    if (done >= total) return false;
    ++done;
    // The last step lands on the target itself, not on a sum of rounded increments.
    value = done == total ? to : from + (to - from) * double(done) / double(total);
    return true;
}

AudioModel::AudioModel(int voices) : voices_(size_t(std::max(voices, 1))) {}

bool AudioModel::voice_sounding(int voice) const {
    const Voice& v = voices_.at(size_t(voice));
    return v.busy && (v.loop || !voice_finished(voice));
}

// Clears the slots of one-shots that ran out. No voice_stop() is sent, since the platform has
// already reported the end; looped voices are never asked.
void AudioModel::reap_finished() {
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (v.busy && !v.loop && voice_finished(int(i))) v = Voice{};
    }
}

void AudioModel::play(AssetId sound, int priority, bool loop) {
    if (sound == kNone) return;
    // Finished one-shots must be freed first, or they would still look busy and a new sound could
    // evict a voice or be dropped needlessly.
    reap_finished();
    int chosen = -1;
    for (size_t i = 0; i < voices_.size() && chosen < 0; ++i)
        if (!voices_[i].busy) chosen = int(i);
    if (chosen < 0) {
        for (size_t i = 0; i < voices_.size(); ++i) {
            const Voice& v = voices_[i];
            // Equal priority does not give way. With priorities 5, 3, 3 started in that order and
            // a new sound of 4, the first voice is passed over and the second is chosen; the third
            // ties with it but has the later serial.
            if (v.priority >= priority) continue;
            if (chosen < 0) {
                chosen = int(i);
                continue;
            }
            const Voice& c = voices_[size_t(chosen)];
            if (v.priority < c.priority || (v.priority == c.priority && v.serial < c.serial)) chosen = int(i);
        }
        if (chosen < 0) return;  // every voice is at least as important as this sound
        voice_stop(chosen);
    }
    voices_[size_t(chosen)] = Voice{sound, priority, loop, true, next_serial_++};
    voice_start(chosen, sound, loop);
}

void AudioModel::stop(AssetId sound) {
    for (size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].busy && voices_[i].sound == sound) {
            voice_stop(int(i));
            voices_[i] = Voice{};
        }
    }
}

bool AudioModel::is_playing(AssetId sound) const {
    // Nothing is reaped in a const query, so a one-shot that has ended but still holds its slot is
    // ruled out by voice_sounding().
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].sound == sound && voice_sounding(int(i))) return true;
    return false;
}

int AudioModel::find_track(std::string_view name) const {
    auto it = track_ids_.find(std::string(name));
    return it == track_ids_.end() ? -1 : it->second;
}

AudioModel::TrackState AudioModel::manager_state(std::string_view name) const {
    int t = find_track(name);
    return t < 0 ? TrackState::stopped : tracks_[size_t(t)].state;
}

void AudioModel::manager_register(std::string_view name, AssetId sound) {
    int t = find_track(name);
    if (t < 0) {
        // The track number is the index in both tracks_ and track_names_, so the two grow
        // together. A name registered again keeps its number, and track_open() runs once per name.
        t = int(tracks_.size());
        tracks_.emplace_back();
        track_names_.emplace_back(name);
        track_ids_.emplace(std::string(name), t);
        track_open(t);
    } else if (tracks_[size_t(t)].state != TrackState::stopped) {
        track_stop(t);
    }
    // Replacing the whole track also drops any ramp under way; the platform is then told the fresh
    // pitch and volume.
    tracks_[size_t(t)] = Track{};
    tracks_[size_t(t)].sound = sound;
    track_apply(t, 1, 1);
}

void AudioModel::manager_play_looped(std::string_view name) {
    int t = find_track(name);
    if (t < 0) return;
    Track& tr = tracks_[size_t(t)];
    tr.state = TrackState::playing;
    // Pitch and volume go out before the start, so the sound begins at its current values even if
    // a ramp moved them while it was stopped.
    track_apply(t, tr.pitch.value, tr.volume.value);
    track_start(t, tr.sound);
}

void AudioModel::manager_pitch(std::string_view name, double value, int frames) {
    int t = find_track(name);
    if (t < 0) return;
    Track& tr = tracks_[size_t(t)];
    tr.pitch.set(value, frames);
    track_apply(t, tr.pitch.value, tr.volume.value);
}

void AudioModel::manager_volume(std::string_view name, double value, int frames) {
    int t = find_track(name);
    if (t < 0) return;
    Track& tr = tracks_[size_t(t)];
    tr.volume.set(value, frames);
    track_apply(t, tr.pitch.value, tr.volume.value);
}

void AudioModel::manager_volume_all(double value, int frames) {
    for (size_t t = 0; t < tracks_.size(); ++t) {
        tracks_[t].volume.set(value, frames);
        track_apply(int(t), tracks_[t].pitch.value, tracks_[t].volume.value);
    }
}

void AudioModel::manager_pause_all() {
    for (size_t t = 0; t < tracks_.size(); ++t) {
        // A stopped sound must not become paused, or manager_resume() would later start it.
        if (tracks_[t].state != TrackState::playing) continue;
        tracks_[t].state = TrackState::paused;
        track_pause(int(t));
    }
}

void AudioModel::manager_stop_all() {
    for (size_t t = 0; t < tracks_.size(); ++t) {
        if (tracks_[t].state == TrackState::stopped) continue;
        tracks_[t].state = TrackState::stopped;
        track_stop(int(t));
    }
}

void AudioModel::manager_resume(std::string_view name) {
    int t = find_track(name);
    if (t < 0 || tracks_[size_t(t)].state != TrackState::paused) return;
    tracks_[size_t(t)].state = TrackState::playing;
    track_resume(t);
}

double AudioModel::manager_current_pitch(std::string_view name) const {
    int t = find_track(name);
    return t < 0 ? 1.0 : tracks_[size_t(t)].pitch.value;
}

double AudioModel::manager_current_volume(std::string_view name) const {
    int t = find_track(name);
    return t < 0 ? 1.0 : tracks_[size_t(t)].volume.value;
}

bool AudioModel::manager_is_playing(std::string_view name) const {
    return manager_state(name) == TrackState::playing;
}

void AudioModel::update() {
    reap_finished();
    for (size_t t = 0; t < tracks_.size(); ++t) {
        bool moved = tracks_[t].pitch.step();
        // step() stands to the left of || on purpose: the other way round, a moving pitch would
        // short-circuit it and the volume ramp would stand still.
        moved = tracks_[t].volume.step() || moved;
        if (moved) track_apply(int(t), tracks_[t].pitch.value, tracks_[t].volume.value);
    }
}

}  // namespace rt

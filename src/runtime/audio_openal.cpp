// OpenAL sound: WAV loading, the voice pool's sources and the manager's sources.
#include "runtime/audio_openal.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace rt {

namespace {

// Filled piece by piece while the file is read, so its contents count only when read_wav() returns
// nullopt.
struct Pcm {
    ALenum format = 0;
    int rate = 0;
    int channels = 0;
    std::vector<char> data;
};

// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p.
uint32_t le32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
uint16_t le16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return uint16_t(b[0] | b[1] << 8);
}

// RIFF/WAVE with a PCM fmt chunk and a data chunk; other chunks are skipped.
std::optional<std::string> read_wav(const std::filesystem::path& path, Pcm& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open " + path.string();
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return path.string() + ": not a WAV file";
    bool have_fmt = false, have_data = false;
    int bits = 0;
    size_t pos = 12;
    while (pos + 8 <= file.size()) {
        const char* head = file.data() + pos;
        size_t size = le32(head + 4);
        size_t body = pos + 8;
        // body is at most the file size here, so the subtraction cannot wrap, and a huge size
        // field cannot overflow a sum.
        if (size > file.size() - body) return path.string() + ": chunk runs past the end of the file";
        // The 16 bytes asked for cover the last field read, at head + 22. A shorter fmt chunk is
        // skipped like an unknown one.
        if (std::memcmp(head, "fmt ", 4) == 0 && size >= 16) {
            if (le16(head + 8) != 1) return path.string() + ": not PCM";
            out.channels = le16(head + 10);
            out.rate = int(le32(head + 12));
            bits = le16(head + 22);
            have_fmt = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            out.data.assign(file.begin() + std::ptrdiff_t(body), file.begin() + std::ptrdiff_t(body + size));
            have_data = true;
        }
        // A chunk of 5 bytes moves pos 6 past body.
        pos = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!have_fmt || !have_data) return path.string() + ": no fmt or data chunk";
    // Checked after the loop because the data chunk may come before the fmt chunk.
    if (bits != 16 || (out.channels != 1 && out.channels != 2) || out.rate <= 0)
        return path.string() + ": only 16-bit PCM, mono or stereo, is played";
    out.format = out.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // Drops a trailing partial frame: stereo frames take 4 bytes, so 10 bytes of data become 8.
    out.data.resize(out.data.size() - out.data.size() % size_t(2 * out.channels));
    return std::nullopt;
}

}  // namespace

struct OpenAlAudio::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // The order matters: a context should not be current when destroyed, and a device cannot be
    // closed while it still has contexts.
    ~Device() {
        if (context && alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

// Several may live at once (one per game context in tests); each call goes to its own context.
bool OpenAlAudio::live() const {
    if (!device_) return false;
    if (alcGetCurrentContext() != device_->context) alcMakeContextCurrent(device_->context);
    return true;
}

// The base class is built first and raises the voice count to at least 1, so the vectors here are
// sized from voices(), not from the option.
OpenAlAudio::OpenAlAudio(Options options) : AudioModel(options.voices), voice_ends_(voices().size()) {
    if (!options.open_device) return;
    // Kept in a local until every step has worked. An early return destroys it, closing whatever
    // was opened, and device_ stays null, which means silent mode.
    auto dev = std::make_unique<Device>();
    dev->device = alcOpenDevice(nullptr);
    if (!dev->device) return;
    dev->context = alcCreateContext(dev->device, nullptr);
    if (!dev->context || !alcMakeContextCurrent(dev->context)) return;
    // Clears any earlier error, so the check below speaks only for alGenSources.
    alGetError();
    voice_sources_.assign(voices().size(), 0);
    alGenSources(ALsizei(voice_sources_.size()), voice_sources_.data());
    if (alGetError() != AL_NO_ERROR) {
        // A device that cannot give the pool its voices is treated as no device.
        voice_sources_.clear();
        return;
    }
    device_ = std::move(dev);
}

OpenAlAudio::~OpenAlAudio() {
    // live() also makes this object's context current for the deletions. Sources go before
    // buffers, because OpenAL refuses to delete a buffer still attached to a source; the device
    // itself closes afterwards, with device_.
    if (!live()) return;
    if (!voice_sources_.empty()) alDeleteSources(ALsizei(voice_sources_.size()), voice_sources_.data());
    for (unsigned s : track_sources_)
        if (s) alDeleteSources(1, &s);
    for (const Clip& c : clips_)
        if (c.buffer) alDeleteBuffers(1, &c.buffer);
}

bool OpenAlAudio::has_device() const {
    return device_ != nullptr;
}

std::vector<std::string> OpenAlAudio::load(const Assets& assets, const std::filesystem::path& folder) {
    std::vector<std::string> problems;
    const auto& sounds = assets.sounds();
    if (clips_.size() < sounds.size()) clips_.resize(sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
        // A sound that failed keeps 0 seconds, so a later call tries it again.
        if (clips_[i].seconds > 0) continue;  // loaded by an earlier call
        Pcm pcm;
        if (auto err = read_wav(folder / (sounds[i].name + ".wav"), pcm)) {
            problems.push_back("sound " + sounds[i].name + ": " + *err);
            continue;
        }
        Clip& c = clips_[i];
        // 88200 bytes of stereo at 22050 Hz are 22050 frames, or 1 second. It is set before the
        // device check because silent mode times its voices by it.
        c.seconds = double(pcm.data.size()) / double(2 * pcm.channels) / double(pcm.rate);
        if (!live()) continue;
        alGetError();
        alGenBuffers(1, &c.buffer);
        // OpenAL copies the samples, so pcm may go at the end of the iteration.
        alBufferData(c.buffer, pcm.format, pcm.data.data(), ALsizei(pcm.data.size()), pcm.rate);
        if (alGetError() != AL_NO_ERROR) {
            if (c.buffer) alDeleteBuffers(1, &c.buffer);
            c = Clip{};
            problems.push_back("sound " + sounds[i].name + ": the device refused its data");
        }
    }
    return problems;
}

const OpenAlAudio::Clip* OpenAlAudio::clip(AssetId sound) const {
    return sound >= 0 && size_t(sound) < clips_.size() ? &clips_[size_t(sound)] : nullptr;
}

double OpenAlAudio::length_seconds(AssetId sound) const {
    const Clip* c = clip(sound);
    return c ? c->seconds : 0;
}

void OpenAlAudio::voice_start(int voice, AssetId sound, bool loop) {
    const Clip* c = clip(sound);
    if (!live()) {
        // A sound that is not loaded gets length 0 and so is finished at once. The loop flag is
        // not needed here: the model never asks whether a looped voice has finished.
        auto length = std::chrono::duration<double>(c ? c->seconds : 0);
        voice_ends_[size_t(voice)] = std::chrono::steady_clock::now() +
                                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(length);
        return;
    }
    unsigned src = voice_sources_[size_t(voice)];
    // The buffer of a playing source cannot be changed, so the source is stopped first.
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, c ? ALint(c->buffer) : 0);
    alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (c && c->buffer) alSourcePlay(src);
}

void OpenAlAudio::voice_stop(int voice) {
    if (!live()) {
        voice_ends_[size_t(voice)] = {};
        return;
    }
    alSourceStop(voice_sources_[size_t(voice)]);
}

bool OpenAlAudio::voice_finished(int voice) const {
    if (!live()) return std::chrono::steady_clock::now() >= voice_ends_[size_t(voice)];
    // If the query fails, the voice counts as finished and its slot is freed.
    ALint state = AL_STOPPED;
    alGetSourcei(voice_sources_[size_t(voice)], AL_SOURCE_STATE, &state);
    return state != AL_PLAYING;
}

void OpenAlAudio::track_open(int track) {
    // The slot is made even in silent mode, keeping the vector indexed by track number.
    if (track_sources_.size() <= size_t(track)) track_sources_.resize(size_t(track) + 1, 0);
    if (!live()) return;
    alGetError();
    unsigned src = 0;
    alGenSources(1, &src);
    // Without a source this named sound stays silent; its state is still kept.
    track_sources_[size_t(track)] = alGetError() == AL_NO_ERROR ? src : 0;
    if (unsigned s = track_sources_[size_t(track)]) alSourcei(s, AL_LOOPING, AL_TRUE);
}

void OpenAlAudio::track_start(int track, AssetId sound) {
    // Source 0 covers both no device and a track whose source could not be made; the other track
    // hooks test it the same way.
    unsigned src = live() ? track_sources_[size_t(track)] : 0;
    if (!src) return;
    const Clip* c = clip(sound);
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, c ? ALint(c->buffer) : 0);
    if (c && c->buffer) alSourcePlay(src);
}

void OpenAlAudio::track_stop(int track) {
    if (unsigned src = live() ? track_sources_[size_t(track)] : 0) alSourceStop(src);
}

void OpenAlAudio::track_pause(int track) {
    if (unsigned src = live() ? track_sources_[size_t(track)] : 0) alSourcePause(src);
}

void OpenAlAudio::track_resume(int track) {
    // Playing a paused source goes on from where it paused, whereas track_start() stops it first
    // to begin again.
    if (unsigned src = live() ? track_sources_[size_t(track)] : 0) alSourcePlay(src);
}

void OpenAlAudio::track_apply(int track, double pitch, double volume) {
    unsigned src = live() ? track_sources_[size_t(track)] : 0;
    if (!src) return;
    // Negative values are clamped only on their way to OpenAL; the model's queries still report
    // the ramp's own value.
    alSourcef(src, AL_PITCH, float(std::max(pitch, 0.0)));
    alSourcef(src, AL_GAIN, float(std::max(volume, 0.0)));
}

}  // namespace rt

// SDL_mixer sound device: music through the music stream, effects on mixer
// channels, decoded chunks kept up to a bound, the sum mixed in
// floats and brought under full scale by the limiter. The library is opened
// with the device (RuntimeLibraries.h). Also the mix file of headless runs,
// which decodes the clips the same way.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/MixFile.h"
#include "engine/SoftLimiter.h"
#include "engine/backend/RuntimeLibraries.h"

namespace eng {

namespace {

constexpr int kChannels = 16;
// Far beyond any clip of the game (its longest narration is some 300 KB).
constexpr long kMaxSoundFileBytes = 32L << 20;
// Decoded effects kept for their next play. A clip decodes to about 350 KB
// a second (stereo floats): every narration of the ten levels kept would be
// tens of MB, so past this the ones unused longest (and not playing) are
// decoded again when next asked for, in well under a frame.
constexpr size_t kKeptSoundBytes = 16u << 20;

uint32_t littleEndian(const unsigned char* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Reads a sound file whole, if it is one the decoders can be trusted with:
// an MP3 (a tag or a frame first), or a WAV whose chunks all fit in the file
// (the WAV decoder allocates what a chunk header claims, 4 GB for eight
// bytes). "" in `why` when the file simply cannot be read.
bool readSound(const std::string& path, std::string& bytes, std::string& why) {
    why.clear();
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0 && static_cast<long>(bytes.size()) <= kMaxSoundFileBytes)
        bytes.append(buf, n);
    fclose(f);
    if (static_cast<long>(bytes.size()) > kMaxSoundFileBytes) {
        why = "larger than any sound of the game";
        return false;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size >= 3 && memcmp(b, "ID3", 3) == 0) return true;
    if (size >= 2 && b[0] == 0xff && (b[1] & 0xe0) == 0xe0) return true;
    if (size >= 12 && memcmp(b, "RIFF", 4) == 0 && memcmp(b + 8, "WAVE", 4) == 0) {
        bool format = false;
        for (size_t at = 12; at + 8 <= size;) {
            const uint64_t length = littleEndian(b + at + 4);
            if (length > size - at - 8) {
                why = "a WAV chunk claims " + std::to_string(length) + " bytes of a " + std::to_string(size) +
                      "-byte file";
                return false;
            }
            if (memcmp(b + at, "fmt ", 4) == 0 && length >= 16) {
                // The decoders divide by these: no channel, no rate, no
                // block is no sound (and a crash in the music decoder).
                const unsigned channels = b[at + 10] | (b[at + 11] << 8u);
                const uint32_t rate = littleEndian(b + at + 12);
                const unsigned block = b[at + 20] | (b[at + 21] << 8u), bits = b[at + 22] | (b[at + 23] << 8u);
                if (channels < 1 || channels > 8 || rate < 1 || rate > 384000 || block == 0 || bits == 0) {
                    why = "a WAV format of " + std::to_string(channels) + " channels at " + std::to_string(rate) +
                          " Hz is no sound";
                    return false;
                }
                format = true;
            }
            at += 8 + static_cast<size_t>(length) + (length & 1);
        }
        if (!format) why = "a WAV without its format";
        return format;
    }
    why = "neither an MP3 nor a WAV sound";
    return false;
}

int toMixVolume(float v) { return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f); }

void closeMixer(const MixerLibrary& mix) {
    mix.CloseAudio();
    mix.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// One decoded chunk per file. Given `inUse` (whether a chunk still plays),
// the chunks kept are bounded by kKeptSoundBytes: past it those unused
// longest and not in use go. Without it every chunk is kept until cleared
// (the mix file holds on to what it mixes).
class ChunkCache {
public:
    explicit ChunkCache(const MixerLibrary& mix, std::function<bool(const Mix_Chunk*)> inUse = nullptr)
        : mix_(mix), inUse_(std::move(inUse)) {}
    ~ChunkCache() { clear(); }
    void clear() {
        for (auto& [path, kept] : chunks_)
            if (kept.chunk) mix_.FreeChunk(kept.chunk);
        chunks_.clear();
        keptBytes_ = 0;
    }

    Mix_Chunk* load(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) {
            it->second.used = ++uses_;
            return it->second.chunk;
        }
        std::string bytes, why;
        Mix_Chunk* chunk = nullptr;
        if (readSound(path, bytes, why)) {
            // The decoder copies what it needs out of the bytes.
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            chunk = rw ? mix_.LoadWAV_RW(rw, 0) : nullptr;
            if (!chunk) why = Mix_GetError();
            if (rw) SDL_RWclose(rw);
        }
        // A broken file is remembered as null: a click played on every tap
        // is neither decoded nor reported again.
        chunks_[path] = {chunk, ++uses_};
        if (chunk) {
            keptBytes_ += chunk->alen;
            trim(chunk);
        }
        if (!chunk) log("audio: cannot decode %s: %s", path.c_str(), why.empty() ? "cannot read it" : why.c_str());
        return chunk;
    }

private:
    struct Kept {
        Mix_Chunk* chunk = nullptr;  // null: could not be decoded
        unsigned long long used = 0;
    };

    // Never `keep` (just decoded, about to play).
    void trim(const Mix_Chunk* keep) {
        if (!inUse_) return;
        while (keptBytes_ > kKeptSoundBytes) {
            auto oldest = chunks_.end();
            for (auto it = chunks_.begin(); it != chunks_.end(); ++it)
                if (it->second.chunk && it->second.chunk != keep && !inUse_(it->second.chunk) &&
                    (oldest == chunks_.end() || it->second.used < oldest->second.used))
                    oldest = it;
            if (oldest == chunks_.end()) return;
            keptBytes_ -= oldest->second.chunk->alen;
            mix_.FreeChunk(oldest->second.chunk);
            chunks_.erase(oldest);
        }
    }

    const MixerLibrary& mix_;
    std::function<bool(const Mix_Chunk*)> inUse_;
    std::map<std::string, Kept> chunks_;
    size_t keptBytes_ = 0;
    unsigned long long uses_ = 0;
};

class MixerAudioDevice : public AudioDevice {
public:
    explicit MixerAudioDevice(const MixerLibrary& mix)
        : mix_(mix), slots_(kChannels), chunks_(mix, [this](const Mix_Chunk* c) { return playing(c); }) {
        // The device may have given other channels or another rate than
        // asked; floats it is asked for and converted to, so they stay.
        int rate = 0, channels = 0;
        Uint16 format = 0;
        mix_.QuerySpec(&rate, &format, &channels);
        if (format != AUDIO_F32SYS || channels < 1) {
            log("audio: the mixer opened with format %#x, %d channels: no limiter", format, channels);
            return;
        }
        limiter_ = Limiter(rate);
        limiter_.channels = channels;
        mix_.SetPostMix(&MixerAudioDevice::limit, &limiter_);
    }

    ~MixerAudioDevice() override {
        mix_.HaltChannel(-1);
        stopMusic();
        mix_.SetPostMix(nullptr, nullptr);
        chunks_.clear();
        closeMixer(mix_);
    }

    bool playMusic(const std::string& path, bool loop) override {
        stopMusic();
        if (undecodableMusic_.count(path)) return false;
        std::string why;
        // The track streams from memory kept with it.
        if (readSound(path, musicBytes_, why)) {
            // Closed by us, not the decoder: some of its failures leave it open.
            musicSource_ = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
            music_ = musicSource_ ? mix_.LoadMUS_RW(musicSource_, 0) : nullptr;
            if (!music_) why = Mix_GetError();
        }
        if (!music_) {
            // Said once: the menu music is asked for again on many Back keys.
            undecodableMusic_.insert(path);
            log("audio: cannot decode %s: %s", path.c_str(), why.empty() ? "cannot read it" : why.c_str());
            return false;
        }
        // 1 = once; -1 = until stopped.
        if (mix_.PlayMusic(music_, loop ? -1 : 1) != 0) {
            log("audio: cannot start %s: %s", path.c_str(), Mix_GetError());
            return false;
        }
        mix_.VolumeMusic(toMixVolume(musicVolume_));
        if (paused_) mix_.PauseMusic();
        return true;
    }

    void stopMusic() override {
        mix_.HaltMusic();
        if (music_) {
            mix_.FreeMusic(music_);
            music_ = nullptr;
        }
        if (musicSource_) SDL_RWclose(musicSource_);
        musicSource_ = nullptr;
    }

    void setMusicVolume(float v) override {
        musicVolume_ = v;
        mix_.VolumeMusic(toMixVolume(v));
    }

    bool playEffect(unsigned id, const std::string& path, bool loop) override {
        Mix_Chunk* chunk = chunks_.load(path);
        if (!chunk) return false;
        const int loops = loop ? -1 : 0;
        int ch = mix_.PlayChannel(-1, chunk, loops);
        if (ch < 0) {
            // Every channel is busy: the oldest effect gives way.
            int oldest = -1;
            for (int i = 0; i < kChannels; ++i)
                if (oldest < 0 || slots_[i].order < slots_[oldest].order) oldest = i;
            mix_.HaltChannel(oldest);
            ch = mix_.PlayChannel(oldest, chunk, loops);
            if (ch < 0) {
                log("audio: cannot start %s: %s", path.c_str(), Mix_GetError());
                return false;
            }
        }
        mix_.Volume(ch, toMixVolume(effectsVolume_));
        if (paused_) mix_.Pause(ch);
        slots_[ch] = {id, ++order_, chunk};
        return true;
    }

    void stopEffect(unsigned id) override {
        int ch = channelOf(id);
        if (ch >= 0) {
            mix_.HaltChannel(ch);
            slots_[ch] = {};
        }
    }

    void stopAllEffects() override {
        mix_.HaltChannel(-1);
        for (auto& s : slots_) s = {};
    }

    void setEffectsVolume(float v) override {
        effectsVolume_ = v;
        mix_.Volume(-1, toMixVolume(v));
    }

    void pauseAll() override {
        paused_ = true;
        mix_.Pause(-1);
        mix_.PauseMusic();
    }

    void resumeAll() override {
        paused_ = false;
        mix_.Resume(-1);
        mix_.ResumeMusic();
    }

    bool isEffectPlaying(unsigned id) const override { return channelOf(id) >= 0; }

private:
    struct Slot {
        unsigned id = 0;
        unsigned long long order = 0;
        const Mix_Chunk* chunk = nullptr;
    };

    bool playing(const Mix_Chunk* chunk) const {
        for (int i = 0; i < kChannels; ++i)
            if (slots_[i].chunk == chunk && mix_.Playing(i)) return true;
        return false;
    }

    // A channel that has fallen silent no longer answers to its id, so a
    // finished effect can never stop a later one on the same channel.
    int channelOf(unsigned id) const {
        if (id == 0) return -1;
        for (int i = 0; i < kChannels; ++i)
            if (slots_[i].id == id) return mix_.Playing(i) ? i : -1;
        return -1;
    }

    // On the sound thread, after every channel and the music are summed.
    struct Limiter : SoftLimiter {
        using SoftLimiter::SoftLimiter;
        int channels = 2;
    };
    static void limit(void* data, Uint8* stream, int bytes) {
        auto* limiter = static_cast<Limiter*>(data);
        limiter->process(reinterpret_cast<float*>(stream),
                         static_cast<size_t>(bytes) / (sizeof(float) * static_cast<size_t>(limiter->channels)),
                         limiter->channels);
    }

    const MixerLibrary& mix_;
    std::vector<Slot> slots_;
    unsigned long long order_ = 0;
    ChunkCache chunks_;
    std::set<std::string> undecodableMusic_;
    Mix_Music* music_ = nullptr;
    std::string musicBytes_;
    SDL_RWops* musicSource_ = nullptr;
    float musicVolume_ = 1, effectsVolume_ = 1;
    bool paused_ = false;
    Limiter limiter_{44100};
};

bool openMixer(const MixerLibrary& mix) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Floats: the library adds channels in them without clipping, so the
    // limiter sees the true sum.
    if (mix.OpenAudio(44100, AUDIO_F32SYS, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// Plays nothing: decodes each clip as the device does and mixes it into
// the file at the clock's time.
class MixFileAudioDevice : public AudioDevice {
public:
    MixFileAudioDevice(const MixerLibrary& mix, const std::string& path, std::function<double()> clock)
        : mix_(mix), chunks_(mix), file_(path), clock_(std::move(clock)) {}
    ~MixFileAudioDevice() override {
        file_.finish(clock_());
        chunks_.clear();
        closeMixer(mix_);
    }
    bool ok() const { return file_.ok(); }
    bool finish() override { return file_.finish(clock_()); }

    bool playMusic(const std::string& path, bool loop) override {
        Mix_Chunk* chunk = chunks_.load(path);
        if (!chunk) {
            file_.stopMusic(clock_());
            return false;
        }
        file_.startMusic(clock_(), clipOf(chunk), loop);
        return true;
    }
    void stopMusic() override { file_.stopMusic(clock_()); }
    void setMusicVolume(float v) override { file_.setMusicVolume(clock_(), v); }
    bool playEffect(unsigned id, const std::string& path, bool loop) override {
        Mix_Chunk* chunk = chunks_.load(path);
        if (chunk) file_.startEffect(clock_(), id, clipOf(chunk), loop);
        return chunk != nullptr;
    }
    void stopEffect(unsigned id) override { file_.stopEffect(clock_(), id); }
    void stopAllEffects() override { file_.stopAllEffects(clock_()); }
    void setEffectsVolume(float v) override { file_.setEffectsVolume(clock_(), v); }
    void pauseAll() override { file_.setPaused(clock_(), true); }
    void resumeAll() override { file_.setPaused(clock_(), false); }
    bool isEffectPlaying(unsigned id) const override { return file_.isEffectPlaying(clock_(), id); }

private:
    static DecodedClip clipOf(const Mix_Chunk* c) {
        return {reinterpret_cast<const float*>(c->abuf), c->alen / (sizeof(float) * MixFile::kChannels)};
    }
    const MixerLibrary& mix_;
    ChunkCache chunks_;
    mutable MixFile file_;  // asking whether an effect plays mixes up to now
    std::function<double()> clock_;
};

}  // namespace

std::unique_ptr<AudioDevice> makeMixFileAudioDevice(const std::string& path, std::function<double()> clock) {
    const MixerLibrary* lib = mixerLibrary();
    if (!lib) return nullptr;
    const MixerLibrary& mix = *lib;
    if ((mix.Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("audio-out: no MP3 decoder: %s", Mix_GetError());
    // The chunks are converted to the opened format: floats at the mix's
    // rate, on a device that plays nothing.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!openMixer(mix)) {
        log("audio-out: cannot open the mixer: %s", SDL_GetError());
        mix.Quit();
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    mix.QuerySpec(&rate, &format, &channels);
    if (rate != MixFile::kRate || channels != MixFile::kChannels || format != AUDIO_F32SYS) {
        log("audio-out: the mixer opened at %d Hz, %d channels, format %#x", rate, channels, format);
        closeMixer(mix);
        return nullptr;
    }
    auto device = std::make_unique<MixFileAudioDevice>(mix, path, std::move(clock));
    if (!device->ok()) return nullptr;
    return device;
}

std::unique_ptr<AudioDevice> makeMixerAudioDevice() {
    const MixerLibrary* lib = mixerLibrary();  // says its one line when it cannot
    if (!lib) return nullptr;
    const MixerLibrary& mix = *lib;
    if ((mix.Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("audio: no MP3 decoder: %s", Mix_GetError());
    if (!openMixer(mix)) {
        // No sound hardware: the dummy driver still decodes and mixes, so
        // the game runs the same way, only silently.
        std::string why = SDL_GetError();
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!openMixer(mix)) {
            log("audio: no sound device (%s; dummy driver: %s)", why.c_str(), SDL_GetError());
            mix.Quit();
            return nullptr;
        }
        log("audio: no sound device (%s); mixing into the dummy driver", why.c_str());
    }
    mix.AllocateChannels(kChannels);
    return std::make_unique<MixerAudioDevice>(mix);
}

}  // namespace eng

// SDL_mixer sound device: music through the music stream, effects on mixer
// channels, one decoded chunk per file kept for the run.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <set>
#include <vector>

#include "engine/Audio.h"
#include "engine/Log.h"

namespace eng {

namespace {

constexpr int kChannels = 16;

int toMixVolume(float v) { return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f); }

class MixerAudioDevice : public AudioDevice {
public:
    MixerAudioDevice() : slots_(kChannels) {}

    ~MixerAudioDevice() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool playMusic(const std::string& path, bool loop) override {
        stopMusic();
        if (undecodableMusic_.count(path)) return false;
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            // Said once: the menu music is asked for again on many Back keys.
            undecodableMusic_.insert(path);
            log("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
            return false;
        }
        // 1 = once; -1 = until stopped.
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
            log("audio: cannot start %s: %s", path.c_str(), Mix_GetError());
            return false;
        }
        Mix_VolumeMusic(toMixVolume(musicVolume_));
        if (paused_) Mix_PauseMusic();
        return true;
    }

    void stopMusic() override {
        Mix_HaltMusic();
        if (music_) {
            Mix_FreeMusic(music_);
            music_ = nullptr;
        }
    }

    void setMusicVolume(float v) override {
        musicVolume_ = v;
        Mix_VolumeMusic(toMixVolume(v));
    }

    bool playEffect(unsigned id, const std::string& path, bool loop) override {
        Mix_Chunk* chunk = load(path);
        if (!chunk) return false;
        const int loops = loop ? -1 : 0;
        int ch = Mix_PlayChannel(-1, chunk, loops);
        if (ch < 0) {
            // Every channel is busy: the oldest effect gives way.
            int oldest = -1;
            for (int i = 0; i < kChannels; ++i)
                if (oldest < 0 || slots_[i].order < slots_[oldest].order) oldest = i;
            Mix_HaltChannel(oldest);
            ch = Mix_PlayChannel(oldest, chunk, loops);
            if (ch < 0) {
                log("audio: cannot start %s: %s", path.c_str(), Mix_GetError());
                return false;
            }
        }
        Mix_Volume(ch, toMixVolume(effectsVolume_));
        if (paused_) Mix_Pause(ch);
        slots_[ch] = {id, ++order_};
        return true;
    }

    void stopEffect(unsigned id) override {
        int ch = channelOf(id);
        if (ch >= 0) {
            Mix_HaltChannel(ch);
            slots_[ch] = {};
        }
    }

    void stopAllEffects() override {
        Mix_HaltChannel(-1);
        for (auto& s : slots_) s = {};
    }

    void setEffectsVolume(float v) override {
        effectsVolume_ = v;
        Mix_Volume(-1, toMixVolume(v));
    }

    void pauseAll() override {
        paused_ = true;
        Mix_Pause(-1);
        Mix_PauseMusic();
    }

    void resumeAll() override {
        paused_ = false;
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }

    bool isEffectPlaying(unsigned id) const override { return channelOf(id) >= 0; }

private:
    struct Slot {
        unsigned id = 0;
        unsigned long long order = 0;
    };

    // A channel that has fallen silent no longer answers to its id, so a
    // finished effect can never stop a later one on the same channel.
    int channelOf(unsigned id) const {
        if (id == 0) return -1;
        for (int i = 0; i < kChannels; ++i)
            if (slots_[i].id == id) return Mix_Playing(i) ? i : -1;
        return -1;
    }

    Mix_Chunk* load(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        // A broken file is remembered as null: a click played on every tap
        // is neither decoded nor reported again.
        chunks_[path] = chunk;
        if (!chunk) log("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        return chunk;
    }

    std::vector<Slot> slots_;
    unsigned long long order_ = 0;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: could not be decoded
    std::set<std::string> undecodableMusic_;
    Mix_Music* music_ = nullptr;
    float musicVolume_ = 1, effectsVolume_ = 1;
    bool paused_ = false;
};

bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

std::unique_ptr<AudioDevice> makeMixerAudioDevice() {
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("audio: no MP3 decoder: %s", Mix_GetError());
    if (!openMixer()) {
        // No sound hardware: the dummy driver still decodes and mixes, so
        // the game runs the same way, only silently.
        std::string why = SDL_GetError();
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!openMixer()) {
            log("audio: no sound device (%s; dummy driver: %s)", why.c_str(), SDL_GetError());
            Mix_Quit();
            return nullptr;
        }
        log("audio: no sound device (%s); mixing into the dummy driver", why.c_str());
    }
    Mix_AllocateChannels(kChannels);
    return std::make_unique<MixerAudioDevice>();
}

}  // namespace eng

// The sound a player would hear, mixed at the virtual clock into a WAV file:
// the same decoded clips, the same volume steps and channel count as the
// sound device, and the same limiter at the end. A headless run writes it
// (--audio-out), so a whole playthrough can be measured or listened to.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/SoftLimiter.h"

namespace eng {

// A clip decoded to interleaved stereo floats at the mix rate; the samples
// belong to the caller and outlive the mix.
struct DecodedClip {
    const float* samples = nullptr;
    size_t frames = 0;
};

class MixFile {
public:
    static constexpr int kRate = 44100, kChannels = 2;
    static constexpr int kVoices = 16;  // as many effects at once as the device has channels

    // Opens PATH for writing; ok() is false, after one log line, when it cannot.
    explicit MixFile(const std::string& path);
    ~MixFile();  // finishes at the last time given
    MixFile(const MixFile&) = delete;
    MixFile& operator=(const MixFile&) = delete;
    bool ok() const { return file_ != nullptr; }

    // Each happens at `t` seconds of the run; earlier times than one already
    // given count as that one.
    void startEffect(double t, unsigned id, DecodedClip clip, bool loop);
    void stopEffect(double t, unsigned id);
    void stopAllEffects(double t);
    bool isEffectPlaying(double t, unsigned id);
    void startMusic(double t, DecodedClip clip, bool loop);
    void stopMusic(double t);
    void setEffectsVolume(double t, float v);  // 0..1
    void setMusicVolume(double t, float v);
    void setPaused(double t, bool paused);

    // Mixes up to `t` and completes the file; false, after one log line,
    // when it could not be written. Later calls do nothing.
    bool finish(double t);

private:
    struct Voice {
        unsigned id = 0;
        DecodedClip clip;
        size_t at = 0;
        bool loop = false;
        unsigned long long order = 0;
    };
    void mixTo(double t);
    void add(Voice& v, float* out, size_t frames, float volume);
    void fail(const char* what);

    std::string path_;
    FILE* file_ = nullptr;
    unsigned long long written_ = 0;  // frames
    std::vector<Voice> effects_;
    std::vector<Voice> music_;  // none or one
    unsigned long long order_ = 0;
    float effectsVolume_ = 1, musicVolume_ = 1;
    bool paused_ = false;
    SoftLimiter limiter_{kRate};
};

}  // namespace eng

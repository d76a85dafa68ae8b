/*
 * Renders music and effects into a 16-bit stereo WAV, moved forward by the times its callers pass
 * in. The calls that start, stop, query, pause or change volume first go through mixTo, which
 * writes audio up to that moment under the old state, so a change is heard from its own time on.
 * mixTo sums the voices block by block, limits the sum, converts it to integers and counts the
 * frames in written_. A null file_ means finished or failed, and mixing then stops. finish has to
 * come last, because only then is the length in the header known.
 */
#include "engine/MixFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/Log.h"

namespace eng {

namespace {

// The device's volume steps: 0..128, as the mixer library takes them.
float stepped(float v) { return static_cast<float>(static_cast<int>(v * 128 + 0.5f)) / 128.0f; }

void putLittle(unsigned char* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// A 16-bit PCM header for `frames` frames.
void wavHeader(unsigned char (&h)[44], unsigned long long frames) {
    // The cap leaves room for the 36 added below: 0xffffffd0 + 36 is 0xfffffff4, which still fits
    // the 32-bit size field.
    const uint32_t data = static_cast<uint32_t>(std::min<unsigned long long>(frames * MixFile::kChannels * 2, 0xffffffd0u));
    std::memcpy(h, "RIFF", 4);
    putLittle(h + 4, data + 36, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    putLittle(h + 16, 16, 4);
    putLittle(h + 20, 1, 2);
    putLittle(h + 22, MixFile::kChannels, 2);
    putLittle(h + 24, MixFile::kRate, 4);
    putLittle(h + 28, MixFile::kRate * MixFile::kChannels * 2, 4);
    putLittle(h + 32, MixFile::kChannels * 2, 2);
    putLittle(h + 34, 16, 2);
    std::memcpy(h + 36, "data", 4);
    putLittle(h + 40, data, 4);
}

}  // namespace

MixFile::MixFile(const std::string& path) : path_(path) {
    file_ = fopen(path.c_str(), "wb");
    if (!file_) {
        log("audio-out: cannot write \"%s\"", path.c_str());
        return;
    }
    // Holds the first 44 bytes with a length of zero; finish seeks back and overwrites them.
    unsigned char h[44];
    wavHeader(h, 0);
    if (fwrite(h, 1, sizeof h, file_) != sizeof h) fail("cannot write");
}

// The time equals the frames already written, so no more audio is mixed; after an earlier finish
// this does nothing.
MixFile::~MixFile() { finish(static_cast<double>(written_) / kRate); }

void MixFile::fail(const char* what) {
    if (!file_) return;
    log("audio-out: %s \"%s\"", what, path_.c_str());
    fclose(file_);
    file_ = nullptr;
}

// Adds to what `out` already holds and moves the voice on. A looping clip of 1000 frames at 900,
// asked for 4096, gives 100, three times 1000, then 996, and stays at 996. An empty clip skips the
// loop, which otherwise would never end for a looping voice.
void MixFile::add(Voice& v, float* out, size_t frames, float volume) {
    size_t done = 0;
    while (done < frames && v.clip.frames > 0) {
        if (v.at >= v.clip.frames) {
            if (!v.loop) return;
            v.at = 0;
        }
        const size_t n = std::min(frames - done, v.clip.frames - v.at);
        const float* in = v.clip.samples + v.at * kChannels;
        float* to = out + done * kChannels;
        for (size_t i = 0; i < n * kChannels; ++i) to[i] += in[i] * volume;
        v.at += n;
        done += n;
    }
}

void MixFile::mixTo(double t) {
    if (!file_ || !(t > 0)) return;
    // Rounds the absolute time, not the step, so errors don't add up: steps of 1/64 s end at
    // frames 689, 1378 and, after 64 steps, exactly 44100. An earlier time gives a target already
    // reached.
    const unsigned long long target = static_cast<unsigned long long>(std::llround(t * kRate));
    constexpr size_t kBlock = 4096;
    std::vector<float> mix(kBlock * kChannels);
    std::vector<int16_t> pcm(kBlock * kChannels);
    while (written_ < target && file_) {
        const size_t n = static_cast<size_t>(std::min<unsigned long long>(kBlock, target - written_));
        std::fill(mix.begin(), mix.begin() + static_cast<long>(n * kChannels), 0.0f);
        // While paused, silence is still written and the voices keep their places.
        if (!paused_) {
            for (Voice& v : music_) add(v, mix.data(), n, musicVolume_);
            for (Voice& v : effects_) add(v, mix.data(), n, effectsVolume_);
            auto over = [](const Voice& v) { return !v.loop && v.at >= v.clip.frames; };
            effects_.erase(std::remove_if(effects_.begin(), effects_.end(), over), effects_.end());
            music_.erase(std::remove_if(music_.begin(), music_.end(), over), music_.end());
        }
        limiter_.process(mix.data(), n, kChannels);
        // Without the clamp, a sum beyond full scale could overflow the 16-bit sample.
        for (size_t i = 0; i < n * kChannels; ++i)
            pcm[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
        if (fwrite(pcm.data(), sizeof(int16_t), n * kChannels, file_) != n * kChannels) fail("cannot write");
        written_ += n;
    }
}

void MixFile::startEffect(double t, unsigned id, DecodedClip clip, bool loop) {
    mixTo(t);
    // mixTo has already dropped the effects that ended by `t`, so only ones still sounding count
    // against the limit.
    if (static_cast<int>(effects_.size()) >= kVoices) {
        // Every channel is busy: the oldest effect gives way, as on the device.
        auto oldest = std::min_element(effects_.begin(), effects_.end(),
                                       [](const Voice& a, const Voice& b) { return a.order < b.order; });
        effects_.erase(oldest);
    }
    effects_.push_back({id, clip, 0, loop, ++order_});
}

void MixFile::stopEffect(double t, unsigned id) {
    mixTo(t);
    // startEffect accepts an id already in use, so this may remove several voices.
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(), [id](const Voice& v) { return v.id == id; }),
                   effects_.end());
}

void MixFile::stopAllEffects(double t) {
    mixTo(t);
    effects_.clear();
}

bool MixFile::isEffectPlaying(double t, unsigned id) {
    mixTo(t);
    return std::any_of(effects_.begin(), effects_.end(), [id](const Voice& v) { return v.id == id; });
}

void MixFile::startMusic(double t, DecodedClip clip, bool loop) {
    mixTo(t);
    music_.assign(1, {0, clip, 0, loop, 0});
}

void MixFile::stopMusic(double t) {
    mixTo(t);
    music_.clear();
}

void MixFile::setEffectsVolume(double t, float v) {
    mixTo(t);
    // Snaps to a 128th: 0.3 becomes 38/128, or 0.296875.
    effectsVolume_ = stepped(v);
}

void MixFile::setMusicVolume(double t, float v) {
    mixTo(t);
    musicVolume_ = stepped(v);
}

void MixFile::setPaused(double t, bool paused) {
    mixTo(t);
    paused_ = paused;
}

bool MixFile::finish(double t) {
    if (!file_) return false;
    mixTo(t);
    unsigned char h[44];
    wavHeader(h, written_);
    // mixTo may have failed and closed the file, hence the second test of file_.
    if (file_ && (fseek(file_, 0, SEEK_SET) != 0 || fwrite(h, 1, sizeof h, file_) != sizeof h)) fail("cannot write");
    if (!file_) return false;
    // Closing flushes buffered data, so a write error may show up only here.
    const bool closed = fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) log("audio-out: cannot write \"%s\"", path_.c_str());
    return closed;
}

}  // namespace eng

// Audio engine: one music track and many sound effects, behind a device.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

// A sound device plays decoded files. Ids come from the engine, never 0,
// never reused within a run.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Full path of an existing file; false when it cannot be decoded. A device
    // that fails logs why itself, once per file; the engine adds nothing.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float v) = 0;  // 0..1
    virtual bool playEffect(unsigned id, const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float v) = 0;  // 0..1, applies to playing ones too
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // Whether the effect with this id is still sounding (false on devices
    // that play nothing).
    virtual bool isEffectPlaying(unsigned id) const { (void)id; return false; }
    // Completes what the device writes (the mix file); false, after its log
    // line, when that could not be done. Devices that write nothing: true.
    virtual bool finish() { return true; }
};

// The silent device: decodes nothing, keeps nothing.
std::unique_ptr<AudioDevice> makeSilentAudioDevice();
// SDL_mixer device; null (after one log line) when no sound device opens.
std::unique_ptr<AudioDevice> makeMixerAudioDevice();
// Plays nothing: mixes what it is asked into the WAV file PATH (MixFile.h),
// at the times `clock` gives; the file is complete once the device is gone.
// Null, after one log line, when the mixer or the file cannot be opened.
std::unique_ptr<AudioDevice> makeMixFileAudioDevice(const std::string& path, std::function<double()> clock);

// A device opened late: by the first sound, or by open(), which the host
// calls once the first frame is up, so that loading the sound library and
// waking the hardware do not hold the first picture back. Volumes and pause
// set before are passed on; nothing plays before, so nothing is lost.
class DeferredAudioDevice : public AudioDevice {
public:
    using Opener = std::function<std::unique_ptr<AudioDevice>()>;
    explicit DeferredAudioDevice(Opener opener) : opener_(std::move(opener)) {}
    // Once; an opener that gives null (after its own log line) leaves it silent.
    void open();
    bool isOpen() const { return device_ != nullptr; }

    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float v) override;
    bool playEffect(unsigned id, const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float v) override;
    void pauseAll() override;
    void resumeAll() override;
    bool isEffectPlaying(unsigned id) const override;

private:
    AudioDevice& opened();
    Opener opener_;
    std::unique_ptr<AudioDevice> device_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    bool paused_ = false;
};

// What the engine was asked to do, for tests (also emitted as trace events
// "effect-play", "effect-stop", "effects-stop-all", "music-play",
// "music-stop", "music-volume", "effects-volume").
struct AudioRecord {
    enum Kind { EffectPlay, EffectStop, EffectsStopAll, MusicPlay, MusicStop, MusicVolume, EffectsVolume } kind;
    std::string file;
    unsigned id = 0;
    bool loop = false;
    float value = 0;
    bool missing = false;  // EffectPlay / MusicPlay of a file that is not there
};

class AudioEngine {
public:
    static AudioEngine* get();
    // Installs a device (the silent one by default). Resets volumes to 1.
    void setDevice(std::unique_ptr<AudioDevice> device);

    // Replaces any current track and starts from the beginning.
    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float v);  // clamped to 0..1; persists across tracks
    float getBackgroundMusicVolume() const { return musicVolume_; }
    const std::string& currentMusic() const { return music_; }  // "" after stop

    // A missing file logs one line (the first time it is asked for) and
    // returns an id that stops nothing. A file started again in the same
    // frame, with the same looping, is not started twice: the call is
    // recorded and traced (with "repeat") and returns the first start's id.
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);  // 0, unknown or finished ids do nothing
    void stopAllEffects();
    void setEffectsVolume(float v);  // above 1 plays as 1
    float getEffectsVolume() const { return effectsVolume_; }

    void pauseAll();
    void resumeAll();
    bool isPaused() const { return paused_; }
    AudioDevice* device() const { return device_.get(); }

    const std::vector<AudioRecord>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    // Files of the EffectPlay records, in order.
    std::vector<std::string> playedEffects() const;

private:
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioRecord> records_;
    std::string music_;
    std::set<std::string> reportedMissing_;  // one log line per missing file and device
    std::map<std::pair<std::string, bool>, unsigned> startedThisFrame_;  // (file, loop) -> id
    unsigned long long startFrame_ = ~0ull;
    unsigned nextId_ = 1;
    float musicVolume_ = 1, effectsVolume_ = 1;
    bool paused_ = false;
};

}  // namespace eng

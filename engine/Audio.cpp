/*
 * Turns requests for music and sound effects into calls on one audio device, keeping a record and
 * a trace of play, stop and volume requests. A play request resolves its file name through Assets
 * first, so a missing file is still recorded but never reaches the device. The engine holds a
 * device at all times, a silent one if none is given, so its methods call it without a null check.
 * The deferred device puts off opening the real one until something must sound, and keeps volumes
 * and pause state until then.
 */
#include "engine/Audio.h"

#include <cmath>

#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace eng {

namespace {

// Reports success for each play request, so callers behave as if sound were working.
class SilentAudioDevice : public AudioDevice {
public:
    bool playMusic(const std::string&, bool) override { return true; }
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    bool playEffect(unsigned, const std::string&, bool) override { return true; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
    void pauseAll() override {}
    void resumeAll() override {}
};

// Brings a volume into 0 to 1: -0.2 gives 0, 0.4 stays, 1.7 gives 1.
float clampVolume(float v) {
    if (!(v >= 0)) return 0;  // NaN too
    return v > 1 ? 1 : v;
}

}  // namespace

std::unique_ptr<AudioDevice> makeSilentAudioDevice() { return std::make_unique<SilentAudioDevice>(); }

// Runs the opener at most once, then drops it. If it yields no device, a silent one takes its
// place, so device_ is set from here on and no second attempt is made.
void DeferredAudioDevice::open() {
    if (device_) return;
    device_ = opener_();
    opener_ = nullptr;
    if (!device_) device_ = makeSilentAudioDevice();
    // The new device knows nothing of earlier calls, so the remembered volumes and pause are
    // handed over before the play request that caused the opening.
    device_->setMusicVolume(musicVolume_);
    device_->setEffectsVolume(effectsVolume_);
    if (paused_) device_->pauseAll();
}

AudioDevice& DeferredAudioDevice::opened() {
    open();
    return *device_;
}

bool DeferredAudioDevice::playMusic(const std::string& path, bool loop) { return opened().playMusic(path, loop); }

bool DeferredAudioDevice::playEffect(unsigned id, const std::string& path, bool loop) {
    return opened().playEffect(id, path, loop);
}

// Before the device opens nothing sounds: stopping has nothing to stop.
void DeferredAudioDevice::stopMusic() {
    if (device_) device_->stopMusic();
}

void DeferredAudioDevice::stopEffect(unsigned id) {
    if (device_) device_->stopEffect(id);
}

void DeferredAudioDevice::stopAllEffects() {
    if (device_) device_->stopAllEffects();
}

bool DeferredAudioDevice::isEffectPlaying(unsigned id) const { return device_ && device_->isEffectPlaying(id); }

void DeferredAudioDevice::setMusicVolume(float v) {
    musicVolume_ = v;
    if (device_) device_->setMusicVolume(v);
}

void DeferredAudioDevice::setEffectsVolume(float v) {
    effectsVolume_ = v;
    if (device_) device_->setEffectsVolume(v);
}

void DeferredAudioDevice::pauseAll() {
    paused_ = true;
    if (device_) device_->pauseAll();
}

void DeferredAudioDevice::resumeAll() {
    paused_ = false;
    if (device_) device_->resumeAll();
}

// Built on first use and never deleted. Setting a null device here installs the silent one.
AudioEngine* AudioEngine::get() {
    static AudioEngine* engine = [] {
        auto* e = new AudioEngine();
        e->setDevice(nullptr);
        return e;
    }();
    return engine;
}

void AudioEngine::setDevice(std::unique_ptr<AudioDevice> device) {
    // Release the old device first: it may own the sound hardware.
    device_.reset();
    device_ = device ? std::move(device) : makeSilentAudioDevice();
    // Per-device state starts afresh, so a missing file is logged again; the records and the id
    // counter carry on.
    musicVolume_ = effectsVolume_ = 1;
    music_.clear();
    reportedMissing_.clear();
    startedThisFrame_.clear();
    paused_ = false;
    device_->setMusicVolume(musicVolume_);
    device_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = Assets::fullPath(file);
    AudioRecord r{AudioRecord::MusicPlay, file, 0, loop, 0, path.empty()};
    records_.push_back(r);
    trace("music-play", {{"file", file}, {"loop", loop}});
    music_ = file;
    if (path.empty()) {
        // The track before must not play on under the new name, so a missing file leaves silence.
        device_->stopMusic();
        // A button sound played on every tap must not flood the log.
        if (reportedMissing_.insert(file).second) log("audio: no music file \"%s\"", file.c_str());
        return;
    }
    device_->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic() {
    records_.push_back({AudioRecord::MusicStop, "", 0, false, 0});
    trace("music-stop");
    music_.clear();
    device_->stopMusic();
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    // Clamped before it is stored, so record, trace and device all get the same value.
    musicVolume_ = clampVolume(v);
    records_.push_back({AudioRecord::MusicVolume, "", 0, false, musicVolume_});
    trace("music-volume", {{"value", musicVolume_}});
    device_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    const std::string path = Assets::fullPath(file);
    // The same clip started again in the same frame (five panels landing
    // together) would only add up to a bang: the first start answers for it.
    const unsigned long long frame = Director::get()->getFrameCount();
    // The table holds starts of one frame only; the first request in a new frame empties it.
    if (frame != startFrame_) {
        startedThisFrame_.clear();
        startFrame_ = frame;
    }
    if (!path.empty()) {
        // Looping is part of the key, so a looped and a single start of one file both sound. Five
        // equal requests in a frame make five records with one id and one device call.
        auto it = startedThisFrame_.find({file, loop});
        if (it != startedThisFrame_.end()) {
            records_.push_back({AudioRecord::EffectPlay, file, it->second, loop, 0, false});
            trace("effect-play", {{"file", file}, {"id", it->second}, {"loop", loop}, {"repeat", true}});
            return it->second;
        }
    }
    unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // after four billion effects; 0 stays "none"
    records_.push_back({AudioRecord::EffectPlay, file, id, loop, 0, path.empty()});
    if (path.empty()) {
        trace("effect-play", {{"file", file}, {"id", id}, {"loop", loop}, {"missing", true}});
        if (reportedMissing_.insert(file).second) log("audio: no sound file \"%s\"", file.c_str());
        // The id is used up although nothing sounds, and it is not entered in the table, so a
        // repeat in this frame gets a new one.
        return id;
    }
    startedThisFrame_[{file, loop}] = id;
    trace("effect-play", {{"file", file}, {"id", id}, {"loop", loop}});
    device_->playEffect(id, path, loop);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    records_.push_back({AudioRecord::EffectStop, "", id, false, 0});
    trace("effect-stop", {{"id", id}});
    if (id == 0) return;
    device_->stopEffect(id);
    // Forget the stopped start, or a new request in the same frame would be answered with its dead
    // id and stay silent.
    for (auto it = startedThisFrame_.begin(); it != startedThisFrame_.end();)
        it = it->second == id ? startedThisFrame_.erase(it) : std::next(it);
}

void AudioEngine::stopAllEffects() {
    records_.push_back({AudioRecord::EffectsStopAll, "", 0, false, 0});
    trace("effects-stop-all");
    startedThisFrame_.clear();
    device_->stopAllEffects();
}

void AudioEngine::setEffectsVolume(float v) {
    effectsVolume_ = clampVolume(v);
    records_.push_back({AudioRecord::EffectsVolume, "", 0, false, effectsVolume_});
    trace("effects-volume", {{"value", effectsVolume_}});
    device_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::pauseAll() {
    paused_ = true;
    device_->pauseAll();
}

void AudioEngine::resumeAll() {
    paused_ = false;
    device_->resumeAll();
}

// Lists requests in order, not sounds heard: repeats within a frame and missing files are
// included.
std::vector<std::string> AudioEngine::playedEffects() const {
    std::vector<std::string> out;
    for (const auto& r : records_)
        if (r.kind == AudioRecord::EffectPlay) out.push_back(r.file);
    return out;
}

}  // namespace eng

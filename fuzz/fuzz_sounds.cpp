// Any byte string as a sound file through the audio engine and the mixer
// device (on the dummy driver): as an effect, looping and not, and as the
// music track; stopped again. A sound that cannot be decoded plays nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "fuzz/fuzz_scratch.h"

namespace {
unsigned long long g_runs = 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::setLogCapture([](const std::string&) {});
    eng::Assets::setRoot(fuzzing::scratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::AudioEngine* audio = eng::AudioEngine::get();
    // The device keeps one decoded chunk per file: a fresh device now and
    // then, so the run does not grow.
    if (g_runs++ % 256 == 0) audio->setDevice(eng::makeMixerAudioDevice());
    const std::string name = "sound " + std::to_string(g_runs) + ".mp3";
    const std::string path = fuzzing::writeAsset(name, data, size);
    const unsigned once = audio->playEffect(name, false);
    const unsigned loop = audio->playEffect(name, true);
    if (once == 0 || loop == 0 || once == loop) __builtin_trap();
    audio->playBackgroundMusic(name, false);
    audio->setEffectsVolume(0.5f);
    audio->stopEffect(loop);
    audio->stopBackgroundMusic();
    audio->stopAllEffects();
    remove(path.c_str());
    audio->clearRecords();  // what tests read; it would grow with every run
    return 0;
}

// What a child hears over a whole experiment: each experiment's playthrough,
// from launch to the list coming back after its conclusion, mixed into a
// file the way the sound device mixes it. No sample reaches full scale, and
// no moment is much louder than the voice that leads the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "Driver.h"
#include "LevelRoad.h"
#include "Players.h"
#include "engine/Audio.h"
#include "support/Loudness.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"

#include "experiments/LevelTable.h"

using namespace bbtest;

namespace {

// The mix of what `play` makes the engine do, at the driver's clock.
Wav mixOf(const std::string& path, Driver& d, const std::function<void()>& play) {
    auto device = eng::makeMixFileAudioDevice(path, [&d] { return d.time(); });
    EXPECT_NE(device, nullptr);
    if (!device) return {};
    eng::AudioEngine::get()->setDevice(std::move(device));
    play();
    eng::AudioEngine::get()->setDevice(nullptr);  // completes the file
    Wav wav;
    EXPECT_TRUE(readWav(path, wav)) << path;
    return wav;
}

// The voice as the mix carries it: one step clip alone, at full volume.
double voiceLevel(const TempFolder& folder) {
    Driver d;
    const Wav wav = mixOf((folder / "voice.wav").string(), d, [&d] {
        eng::AudioEngine::get()->playEffect("ConclusionSound8.mp3");
        d.advance(30);
    });
    return wav.frames() ? integratedLoudness(wav.channel(0), wav.rate) : 0;
}

// The clips started in the two seconds before `t` and the window after it.
std::string soundingAt(const Driver& d, double t) {
    std::string out;
    for (const Driver::Timed& e : d.timedEvents())
        if (e.event.event == "effect-play" && e.time > t - 2 && e.time < t + 0.4)
            out += "\n  " + std::to_string(e.time) + " s " + e.event.str("file");
    return out;
}

struct Level {
    int level;
    void (*play)(Driver&, const Look&);
};
const Level kLevels[] = {
    {1, playExperiment1}, {2, playExperiment3}, {3, playExperiment5},  {4, playExperiment6},
    {5, playExperiment7}, {6, playExperiment8}, {7, playExperiment9},  {8, playExperiment10},
    {9, playExperiment11}, {10, playExperiment12},
};

TEST(Mix, EveryPlaythroughStaysUnderFullScaleAndNearTheVoice) {
    TempFolder folder("mix");
    const double voice = voiceLevel(folder);
    ASSERT_GT(voice, -30) << "the voice itself is heard";
    for (const Level& l : kLevels) {
        const int experiment = LevelTable::onPage(l.level)->experiment;
        SCOPED_TRACE("Experiment " + std::to_string(experiment));
        Driver::Options options;
        options.settingsFile = (folder / ("settings" + std::to_string(l.level) + ".plist")).string();
        Driver d(options);
        const std::string file = (folder / ("exp" + std::to_string(experiment) + ".wav")).string();
        const Wav wav = mixOf(file, d, [&] {
            ASSERT_NO_FATAL_FAILURE(playToLevel(d, l.level));
            ASSERT_NO_FATAL_FAILURE(l.play(d, {}));
            for (int k = 0; k < 300 && d.sceneName() != "LevelScreen"; ++k) d.advance(0.25);
            ASSERT_EQ(d.sceneName(), "LevelScreen") << "the level never handed the list back";
        });
        if (HasFatalFailure()) return;
        ASSERT_EQ(wav.channels, 2);
        ASSERT_GT(wav.frames(), size_t(wav.rate) * 60) << "a whole playthrough";
        EXPECT_NEAR(double(wav.frames()) / wav.rate, d.time(), 0.05) << "the file runs at the game's clock";

        int peak = 0;
        for (int16_t s : wav.samples) peak = std::max(peak, std::abs(int(s)));
        const Window window = loudestWindow(wav.channel(0), wav.rate);
        const double loudest = window.lufs;
        EXPECT_LT(peak, 32767) << "a sample at full scale";
        EXPECT_LE(loudest, voice + 6) << "the loudest 400 ms, at " << window.seconds << " s, against the voice at "
                                      << voice << " LUFS; sounding then:" << soundingAt(d, window.seconds);
        RecordProperty("exp" + std::to_string(experiment),
                       std::to_string(20 * std::log10(std::max(peak, 1) / 32768.0)) + " dBFS peak, loudest " +
                           std::to_string(loudest - voice) + " LU over the voice");
        if (getenv("BB_MIX_FIGURES"))
            printf("Experiment %d: %.2f s, peak %.2f dBFS, loudest 400 ms %.2f LUFS (%+.2f LU over the voice at %.2f)\n",
                   experiment, double(wav.frames()) / wav.rate, 20 * std::log10(std::max(peak, 1) / 32768.0),
                   loudest, loudest - voice, voice);
    }
}

}  // namespace

// The instruction before an experiment and the conclusion after it: texts,
// narrations, timings, the progress record and the Back key.
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdio>

#include "shell/ConclusionScreen.h"
#include "experiments/Experiment12.h"
#include "Driver.h"
#include "services/GameState.h"
#include "services/ZelMultiLanguageString.h"
#include "engine/Audio.h"

using bbtest::Driver;

namespace {

// Expects a pattern with one int conversion, such as "View%d". snprintf cuts off anything beyond
// 63 characters; the names built here are far shorter.
std::string fmt(const char* f, int n) {
    char s[64];
    std::snprintf(s, sizeof s, f, n);
    return s;
}

// Both times are seconds counted from the start of the narration, which itself begins 2 s after
// the screen opens. The field next is the number in the isLockedView key that the conclusion
// writes. It is usually phase + 1, but 1 leads to 3 and 3 leads to 5, because 2 and 4 have no row.
struct Phase { int phase; float instruction; float conclusion; int next; };
const Phase kPhases[] = {
    {1, 4, 14, 3},  {3, 5, 29, 5},  {5, 5, 23, 6},  {6, 5, 18, 7},   {7, 4, 24, 8},
    {8, 6, 33, 9},  {9, 5, 22, 10}, {10, 7, 35, 11}, {11, 4, 13, 12}, {12, 6, 27, 13},
};

// Both globals have to be set before the scene is built, since they choose the experiment and the
// instruction mode. The result comes from a search in the running scene and is null if no such
// screen is there.
ConclusionScreen* openInstruction(Driver& d, int phase) {
    RunningPhase = phase;
    isOpenConclusion = false;
    d.show(ConclusionScreen::scene());
    return d.find<ConclusionScreen>();
}

// The conclusion is laid over a finished experiment, as the experiments do.
ConclusionScreen* openConclusion(Driver& d, int phase) {
    RunningPhase = phase;
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* experiment = eng::Layer::create();
    scene->addChild(experiment);
    d.show(scene);
    // Set before create(), so that the new layer comes up in conclusion mode. A plain layer stands
    // in for the experiment, which keeps these tests free of any experiment's own behaviour.
    isOpenConclusion = true;
    ConclusionScreen* conclusion = ConclusionScreen::create();
    experiment->addChild(conclusion, 10000);
    return conclusion;
}

// Searches the whole audio record since the Driver started or since clearAudio(). A match means
// that the file was started at some point with this loop setting, not that it is still playing.
bool musicPlayed(const Driver& d, const std::string& file, bool loop) {
    const auto& r = d.audio();
    return std::any_of(r.begin(), r.end(), [&](const eng::AudioRecord& a) {
        return a.kind == eng::AudioRecord::MusicPlay && a.file == file && a.loop == loop;
    });
}

bool anyLockKeyWritten(const Driver& d) {
    const auto keys = d.writtenKeys();
    // rfind with start position 0 can match only at the front of the key, so this is a prefix test
    // that covers isLockedView with any number after it.
    return std::any_of(keys.begin(), keys.end(), [](const std::string& k) { return k.rfind("isLockedView", 0) == 0; });
}

// Follows the clock from the opening of the screen. For experiment 1, with 4 s, the narration
// starts between 1.9 and 2.1 s, the panel still rests at 5.8 s, leaves at 6 s, and is well up at 7
// s. The scene is unchanged at 7.45 s and replaced by 7.65 s.
TEST(InstructionScreen, TextNarrationAndTimingOfEveryExperiment) {
    for (const Phase& p : kPhases) {
        SCOPED_TRACE("experiment " + std::to_string(p.phase));
        Driver d;
        ConclusionScreen* screen = openInstruction(d, p.phase);
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->isConclusionMode());
        EXPECT_FLOAT_EQ(screen->phaseTime(), p.instruction);
        const std::string text = ZelMultiLanguageString(fmt("View%d", p.phase));
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(screen->textLabel()->getString(), text);
        EXPECT_EQ(screen->textLabel()->getFontName(), "Cambria");
        EXPECT_FLOAT_EQ(screen->textLabel()->getFontSize(), 35);
        EXPECT_TRUE(screen->background()->isVisible());
        EXPECT_GT(screen->panel()->getPositionY(), 768) << "the panel drops in from above";

        const std::string narration = fmt("Instruction%d.mp3", p.phase);
        d.advance(1.9);
        EXPECT_FALSE(d.effectPlayed(narration));
        d.advance(0.2);
        EXPECT_TRUE(d.effectPlayed(narration));

        d.advance(p.instruction - 0.3);  // just before the panel leaves
        // Taken while the panel is still at rest, 0.2 s before it leaves, so that the later check
        // can measure how far it has risen.
        const float restY = screen->panel()->getPositionY();
        EXPECT_NEAR(restY, 418.8575f, 15);
        d.advance(1.2);
        EXPECT_GT(screen->panel()->getPositionY(), restY + screen->panel()->getContentSize().height * 0.8f);
        d.advance(0.45);  // the panel left 1.45 s ago
        EXPECT_EQ(d.sceneName(), "ConclusionScreen");
        d.advance(0.2);
        EXPECT_EQ(d.sceneName(), fmt("Experiment%d", p.phase)) << "every level leads to its experiment";
    }
}

TEST(InstructionScreen, NarrationPlaysEvenWithMusicOff) {
    Driver d;
    // The instruction narration is played as a sound effect, so neither this flag nor a music
    // volume of 0 may suppress it. The conclusion narration is music and behaves differently.
    isPlaySound = 0;
    eng::AudioEngine::get()->setBackgroundMusicVolume(0);
    openInstruction(d, 5);
    d.advance(2.1);
    EXPECT_TRUE(d.effectPlayed("Instruction5.mp3"));
}

TEST(InstructionScreen, UnknownPhaseLeavesAtOnceAndStays) {
    Driver d;
    // Experiment 2 has no timing, so its phase time is 0 and the panel leaves at the moment the
    // narration is due, 2 s. The test runs on to 4.1 s, past the point where a scene switch would
    // have come, to show that the screen stays.
    ConclusionScreen* screen = openInstruction(d, 2);
    EXPECT_FLOAT_EQ(screen->phaseTime(), 0);
    d.advance(1.9);
    const float y = screen->panel()->getPositionY();
    d.advance(1.2);
    EXPECT_GT(screen->panel()->getPositionY(), y + 100) << "flies up together with the narration";
    d.advance(1.0);
    EXPECT_EQ(d.sceneName(), "ConclusionScreen");
    EXPECT_TRUE(d.logged("No experiment 2"));
}

TEST(InstructionScreen, BackRestoresMenuMusicAndFadesToLevels) {
    Driver d;
    openInstruction(d, 6);
    d.advance(1.0);
    // Pressed at 1 s, too early to count. The following 1.2 s would be enough for an accepted
    // press to reach the level screen, so the unchanged scene shows that it was dropped and not
    // merely delayed.
    d.back();
    d.advance(1.2);
    EXPECT_EQ(d.sceneName(), "ConclusionScreen") << "Back waits 2 s";
    d.back();
    EXPECT_TRUE(musicPlayed(d, "Screen 1.mp3", true));
    EXPECT_FLOAT_EQ(eng::AudioEngine::get()->getBackgroundMusicVolume(), 0.3f);
    d.advance(1.1);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, 6);
}

// Here the phase time ends with the progress record. For experiment 1 the narration starts at 2 s
// and the record falls due at 2 + 14 = 16 s: nothing is written at 15.8 s, and the key is there
// after the next 0.2 s.
TEST(ConclusionScreen, RecordsTheNextLevelAndReturnsToTheList) {
    for (const Phase& p : kPhases) {
        SCOPED_TRACE("experiment " + std::to_string(p.phase));
        Driver d;
        ConclusionScreen* screen = openConclusion(d, p.phase);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->isConclusionMode());
        EXPECT_TRUE(isRunningConclusion);
        EXPECT_FALSE(screen->background()->isVisible()) << "the experiment stays visible around the panel";
        EXPECT_FLOAT_EQ(screen->textLabel()->getFontSize(), 30);
        const std::string text = ZelMultiLanguageString(fmt("Conclusion - %d", p.phase));
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(screen->textLabel()->getString(), text);
        EXPECT_FLOAT_EQ(screen->phaseTime(), p.conclusion);

        const std::string narration = fmt("ConclusionSound%d.mp3", p.phase);
        d.advance(1.9);
        EXPECT_FALSE(musicPlayed(d, narration, false));
        d.advance(0.2);
        EXPECT_TRUE(musicPlayed(d, narration, false)) << "the conclusion narration is music, not looping";
        EXPECT_FLOAT_EQ(eng::AudioEngine::get()->getBackgroundMusicVolume(), 1.0f);

        d.advance(p.conclusion - 0.3);
        EXPECT_FALSE(anyLockKeyWritten(d));
        EXPECT_EQ(RunningPhase, p.phase);
        d.advance(0.2);
        // Unlocking means storing false under the key of the next level. The key number and
        // RunningPhase are separate rules: after experiment 1 the key is isLockedView3, while
        // RunningPhase becomes 2.
        const std::string key = fmt("isLockedView%d", p.next);
        EXPECT_TRUE(d.settings().has(key));
        EXPECT_FALSE(d.settings().getBool(key));
        EXPECT_TRUE(d.everyWriteFlushed());
        EXPECT_EQ(RunningPhase, p.phase + 1);
        EXPECT_TRUE(musicPlayed(d, "Screen 1.mp3", true)) << "menu music restarts";
        EXPECT_FLOAT_EQ(eng::AudioEngine::get()->getBackgroundMusicVolume(), 0.3f);
        // Two frames are enough because this return has no fade, unlike the one started by Back.
        d.step(2);
        EXPECT_EQ(d.sceneName(), "LevelScreen");
    }
}

TEST(ConclusionScreen, NarrationIsSilentWithMusicOff) {
    Driver d;
    isPlaySound = 0;
    eng::AudioEngine::get()->setBackgroundMusicVolume(0);
    openConclusion(d, 1);
    d.advance(2.1);
    // The track is still started with music off; silence comes from the volume staying at 0. The
    // further 14 s pass the end of the conclusion, where the menu music would otherwise raise the
    // volume to 0.3.
    EXPECT_TRUE(musicPlayed(d, "ConclusionSound1.mp3", false));
    EXPECT_FLOAT_EQ(eng::AudioEngine::get()->getBackgroundMusicVolume(), 0);
    d.advance(14);
    EXPECT_FLOAT_EQ(eng::AudioEngine::get()->getBackgroundMusicVolume(), 0) << "menu music stays silent too";
}

TEST(ConclusionScreen, BackRecordsNothing) {
    // Early, and just before the record falls due (it would fall inside the fade).
    for (double backAt : {2.5, 2.0 + 14 - 0.3}) {
        SCOPED_TRACE("Back at " + std::to_string(backAt));
        Driver d;
        openConclusion(d, 1);
        d.advance(1.0);
        d.back();
        d.step(2);
        EXPECT_NE(d.sceneName(), "LevelScreen") << "Back waits 2 s";
        // Converts the absolute moment into a wait from the current clock, as the early press has
        // already used up some of the time.
        d.advance(backAt - d.time());
        // Drops the earlier audio, so that the menu music and the stopped effects found below must
        // come from this Back press.
        d.clearAudio();
        d.back();
        EXPECT_TRUE(musicPlayed(d, "Screen 1.mp3", true));
        const auto& records = d.audio();
        EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                                [](const eng::AudioRecord& r) { return r.kind == eng::AudioRecord::EffectsStopAll; }));
        // Outlasts the fade and, in the later case, also the 16 s mark: 15.7 + 1.5 = 17.2 s. The
        // missing key then shows that leaving cancelled the record.
        d.advance(1.5);
        EXPECT_EQ(d.sceneName(), "LevelScreen");
        EXPECT_FALSE(anyLockKeyWritten(d));
        EXPECT_EQ(RunningPhase, 1);
    }
}

}  // namespace

// The experiment and its conclusion layer both hear a Back press; one press
// builds one level screen, so the host is asked once and one page hit goes.
TEST(ConclusionScreen, OneBackOnTheConclusionBuildsOneLevelScreen) {
    for (int presses : {1, 2}) {
        SCOPED_TRACE(std::to_string(presses) + " presses");
        Driver d;
        // Uses a real experiment in place of the plain layer, because the case needs two layers
        // that both listen for Back.
        d.show(Experiment12::scene());
        d.find<Experiment12>()->LevelComplete();
        d.advance(2.5);  // the conclusion takes Back after 2 s
        ASSERT_NE(d.find<ConclusionScreen>(), nullptr);
        // Forgets the calls made while the experiment and its conclusion were set up, so the count
        // below starts at the Back press.
        d.clearHostCalls();
        // No time is advanced between the presses, so the second one arrives while the switch
        // started by the first is still under way.
        for (int k = 0; k < presses; ++k) d.back();
        d.advance(1.5);
        ASSERT_EQ(d.sceneName(), "LevelScreen");
        const auto methods = d.hostMethods();
        EXPECT_EQ(std::count(methods.begin(), methods.end(), "showInterstitialAd"), 1);
        int levelScreens = 0;
        // Adds 1 for each matching event. The scene events are not cleared beforehand, so the
        // count covers the whole run of this Driver.
        for (const auto& e : d.events("scene")) levelScreens += e.str("name") == "LevelScreen";
        EXPECT_EQ(levelScreens, 1);
    }
}

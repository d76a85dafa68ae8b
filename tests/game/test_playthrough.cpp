// The whole road, played as a child plays it: launch, splash, main screen
// and its warning, the level list, level 1, its equipment and instruction,
// every step of Experiment 1 (a wrong drop first, then the right one, and
// the pulls), the celebration and the conclusion, back at the level list
// with level 3 recorded in the settings file on disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "Driver.h"
#include "Experiment1Voices.h"
#include "LevelRoad.h"
#include "Players.h"
#include "Road.h"
#include "support/TempFolder.h"
#include "engine/Settings.h"

#include "shell/ConclusionScreen.h"
#include "shell/EquipmentScreen.h"
#include "experiments/Experiment1.h"
#include "services/GameState.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/ScrollLayer.h"

namespace fs = std::filesystem;
using bbtest::design;
using bbtest::Driver;
using bbtest::emptySprites;
using bbtest::TempFolder;
using bbtest::emptySprites;
using eng::Sprite;
using eng::Vec2;

namespace {

const char* const kTitle = "bright beaker playroom.mp3";
const char* const kWarning = "Kids should not perform these experiments without adult supervision-instuction.mp3";
const char* const kGently = "Exp_1_now gently pull the balloon .mp3";
const char* const kKeepDoing = "Exp_1_keep doing it .mp3";


// A child in front of the game: looks at pictures, drags them onto the
// glowing ring, waits for the voice.
class Child {
public:
    explicit Child(Driver& d) : d(d) {}

    Sprite* picture(const std::string& file) const {
        Sprite* s = d.sprite(file);
        EXPECT_NE(s, nullptr) << "no picture " << file;
        return s;
    }
    Vec2 ring() const { return Driver::centreOf(d.sprite("Indication.png")); }

    // Phase 1: the tool in the panel, fingertip just below it; first dropped
    // in the wrong place (it comes back), then pulled to the ring.
    void setOnTable(int tool) { bbtest::setToolOnTable(d, "Exp1_PanelButton_" + std::to_string(tool) + ".png"); }

    // Phase 2: the thing showing `file` is pressed, taken somewhere wrong and
    // let go, then pressed again and carried until it sits on the ring.
    void carry(const std::string& file, const Vec2& wrong, const std::function<bool()>& done) {
        Sprite* thing = picture(file);
        const Vec2 at = Driver::centreOf(thing);
        d.drag(at, at + wrong, 6);
        EXPECT_FALSE(done()) << file << " dropped in the wrong place";
        d.press(at);
        d.move(at + Vec2(1, 1));
        const Vec2 offset = Driver::centreOf(thing) - (at + Vec2(1, 1));
        const Vec2 target = ring() - offset;
        for (int k = 1; k <= 12 && !done(); ++k) d.move(at + (target - at) * (k / 12.0f));
        EXPECT_TRUE(done()) << file << " reached the ring";
        d.release(target);
    }

    // Pulls the balloon hand up slowly; rests when the water rises, to listen.
    void pull(bool letGoEarly = false) {
        Sprite* hand = picture("Exp1_hand.png");
        Vec2 finger = Driver::centreOf(hand) + Vec2(0, 40);
        d.press(finger);
        for (int stage = 2; stage <= 4; ++stage) {
            const std::string bottle = "Exp1_bottle-" + std::to_string(stage) + ".png";
            for (int k = 0; k < 2000 && !d.sprite(bottle); ++k) {
                finger.y += 0.05f;
                d.move(finger);
            }
            ASSERT_NE(d.sprite(bottle), nullptr);
            if (letGoEarly) break;
            if (stage < 4) d.advance(1.1);
        }
        d.release(finger);
        d.advance(3.1);
    }

private:
    Driver& d;
};

}  // namespace

void bbtest::playExperiment1(Driver& d, const Look& look) {
    Child child(d);
    Experiment1* e = d.find<Experiment1>();
    ASSERT_NE(e, nullptr);

    // Setting the table, once the voice has asked for the bowl.
    d.advance(5.1);
    for (int tool = 1; tool <= 6; ++tool) {
        child.setOnTable(tool);
        d.advance(tool == 4 ? 1.3 : 0.4);
    }
    ASSERT_EQ(e->stepCounter, 1);

    // The ten steps, each missed once; then the wait for the next voice.
    auto reached = [e](int step) { return [e, step] { return e->stepCounter > step; }; };
    struct Step { int step; std::string file; Vec2 wrong; double wait; };
    const Step steps[] = {
        {1, "Exp1_TableButton_4.png", Vec2(-100, 40), 0.3},
        {2, "Exp1_TableButton_2.png", Vec2(-100, 80), 4.1},
        {3, "Exp1_TableButton_3.png", Vec2(-100, 80), 0.3},
        {4, "Exp1_TableButton_2.png", Vec2(-100, 80), 4.1},
        {5, "Exp1_cut-balloon-top.png", Vec2(100, -60), 3.1},
        {6, "Exp1_plasticbottle-top-with-balloon.png", Vec2(140, 0), 0.3},
        {7, "Exp1_TableButton_1.png", Vec2(150, 0), 0.3},
        {8, "Exp1_TableButton_5.png", Vec2(-100, 60), 3.1},
        {9, "Exp1_TableButton_6.png", Vec2(-100, 60), 3.1},
        {10, "Exp1_plasticbottle-top-with-balloon.png", Vec2(-100, 100), 3.1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(s.step));
        ASSERT_EQ(e->stepCounter, s.step);
        child.carry(s.file, s.wrong, reached(s.step));
        d.advance(s.wait);
        if (look) look();
    }
    ASSERT_EQ(e->stepCounter, 11);

    // One pull let go too soon, then three whole pulls.
    child.pull(/*letGoEarly=*/true);
    EXPECT_EQ(e->pullCount, 0);
    child.pull();
    child.pull();
    EXPECT_EQ(e->pullCount, 2);
    child.pull();
    ASSERT_EQ(e->stepCounter, 12);
}

namespace {

TEST(WholeRoad, FromLaunchToTheLevelListWithLevelThreeOpen) {
    TempFolder folder("road");
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    std::vector<std::string> empty;
    auto look = [&] {
        for (const std::string& s : emptySprites(d)) empty.push_back(s);
    };

    // Splash, then the main screen with its title narration.
    d.launch();
    ASSERT_EQ(d.sceneName(), "SplashScreen");
    look();
    d.advance(2.1);
    ASSERT_EQ(d.sceneName(), "MainScreen");
    d.advance(2.1);
    look();

    // The first Play of the run shows the warning, then the level list slides in.
    d.tap(d.find<MainScreen>()->playButton());
    EXPECT_TRUE(d.effectPlayed(kWarning));
    d.advance(5.5);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    LevelScreen* levels = d.find<LevelScreen>();
    EXPECT_EQ(levels->scroller()->dragState(), ScrollLayer::kLocked) << "the slide-in";
    d.advance(1.6);
    EXPECT_EQ(levels->scroller()->currentPage(), 1);
    look();

    // Level 1, its equipment, its instruction.
    d.tap(design(512, 409));
    EXPECT_EQ(RunningPhase, 1);
    d.advance(0.6);
    ASSERT_EQ(d.sceneName(), "EquipmentScreen");
    EXPECT_FALSE(d.find<EquipmentScreen>()->pictures().empty());
    look();
    d.advance(0.5);
    d.tap(design(937.26f, 686.37f));
    d.advance(0.4);
    ASSERT_EQ(d.sceneName(), "ConclusionScreen");
    EXPECT_FALSE(d.find<ConclusionScreen>()->isConclusionMode());
    look();
    d.advance(2.0 + 4.0 + 1.7);
    ASSERT_EQ(d.sceneName(), "Experiment1");
    look();
    ASSERT_NO_FATAL_FAILURE(bbtest::playExperiment1(d, look));
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    ConclusionScreen* conclusion = d.find<ConclusionScreen>();
    ASSERT_NE(conclusion, nullptr);
    EXPECT_TRUE(conclusion->isConclusionMode());
    EXPECT_EQ(conclusion->getZOrder(), 10000);
    EXPECT_EQ(d.sceneName(), "Experiment1");
    look();

    // The conclusion narration, then the level list at page 1.
    EXPECT_EQ(eng::AudioEngine::get()->currentMusic(), "ConclusionSound1.mp3");
    d.advance(14.0 - 3.1 + 2.0 + 0.2);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, 2);
    d.step();
    EXPECT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 1);
    look();

    // Level 3 is recorded in the file itself.
    EXPECT_EQ(bbtest::storedFlag(options.settingsFile, "isLockedView3"), std::optional<bool>(false));
    EXPECT_TRUE(d.everyWriteFlushed());

    // The voices, in order.
    std::vector<std::string> expected = {kTitle, kWarning, "Instruction1.mp3"};
    const std::vector<std::string>& stepVoices = bbtest::experiment1StepVoices();
    expected.insert(expected.end(), stepVoices.begin(), stepVoices.end());
    for (int pull = 0; pull < 3; ++pull) expected.insert(expected.end(), {kGently, kKeepDoing});
    expected.push_back("ConclusionSound1.mp3");
    EXPECT_EQ(bbtest::voicesHeard(d, expected), expected);
    bbtest::expectNoNarrationCutShort(d);

    // Nothing was missing on the way.
    EXPECT_EQ(d.loadFailures(), std::vector<std::string>());
    EXPECT_EQ(empty, std::vector<std::string>()) << "sprites without a picture";
}

}  // namespace

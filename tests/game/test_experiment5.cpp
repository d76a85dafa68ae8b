// Experiment 5, the floating needle compass, played through the driver: the
// road from the level list to the next level recorded, the table setting,
// each drop missed and undone at touch end, the magnet's rubbing, the
// compass scene and its timeline, the touch pauses, Back, a monkey storm on
// the scene and rounds into it and back that must hold nothing more.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "Driver.h"
#include "Monkey.h"
#include "Road.h"
#include "support/TempFolder.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Settings.h"

#include "ConclusionScreen.h"
#include "Experiment5.h"
#include "GameState.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "ParticleSetup.h"
#include "Playarea.h"
#include "ScrollLayer.h"
#include "SettingPanel.h"

using namespace bbtest;
using eng::Sprite;
using eng::Vec2;
using E5 = Experiment5;

namespace {

const Vec2 kAway(54564, 46546);
const char* const kPick = "Exp_5_object pick.mp3";
const char* const kRub = "Exp_5_magnet rub on niddle.mp3";

// The narrations of the whole experiment, in the order a child hears them.
const std::vector<std::string> kNarrations = {
    "Exp_5_take a bowl filled with water.mp3",
    "Exp_5_take a cork .mp3",
    "Exp_5_take a needle .mp3",
    "Exp_5_take a piece of magnet .mp3",
    "Exp_5_take the bowl and put the cork in the water .mp3",
    "Exp_5_now take the needle and the magnet .mp3",
    "Exp_5_rub the magnet on the needle for sometime .mp3",
    "Exp_5_rub it only in 1 direction .mp3",
    kRub, kRub, kRub, kRub, kRub, kRub,  // once after 3 s, then at each of the five strokes
    "Exp_5_now plave the needle on the cork .mp3",
    "Exp_5_you'll observe that the needle turns in to north direction .mp3",
    "Exp_5_you can try the experiment severel times .mp3",
};

// A child's hands on Experiment 5: takes what it should, first lets it go
// in the wrong place, then brings it to the glowing ring.
class Hands {
public:
    Hands(Driver& d, E5*& e) : d(d), e(e) {}

    Vec2 ring() const { return Driver::centreOf(e->indicator); }
    // A finger whose 30 x 30 square covers the ring's centre.
    Vec2 onRing() const { return ring() - Vec2(15, 15); }

    // Phase 1: tool n from the panel, fingertip just below it, first let go
    // on the far side of the table, then carried to its table copy.
    void setOnTable(int n, bool missFirst = true) {
        Sprite* tool = play5->tool(n);
        const Vec2 grip = Driver::centreOf(tool) - Vec2(0, 30);
        if (missFirst) {
            d.drag(grip, design(500, 650), 6);
            EXPECT_TRUE(tool->isVisible()) << "tool " << n << " comes back";
            EXPECT_FALSE(e->tableCopy(n)->isVisible());
        }
        towardsRing(grip, [tool] { return !tool->isVisible(); });
        EXPECT_FALSE(tool->isVisible()) << "tool " << n << " is on the table";
    }
    void setTable() {
        for (int n = 1; n <= 4; ++n) {
            setOnTable(n, false);
            d.advance(0.3);
        }
    }

    // Phase 2: the thing is pressed at its centre and moved `wrong` away
    // (released there it goes back), then pressed again and carried until
    // the step's drop happens; the finger is lifted there.
    void carry(eng::Node* thing, const Vec2& wrong, int dropped, bool missFirst = true) {
        const Vec2 at = Driver::centreOf(thing);
        if (missFirst) {
            d.drag(at, at + wrong, 6);
            EXPECT_EQ(e->stepCounter, dropped - 2) << "a wrong place undoes the step";
        }
        towardsRing(at, [this, dropped] { return e->stepCounter == dropped; });
        EXPECT_EQ(e->stepCounter, dropped + 1) << "settled when the finger lifted";
    }

private:
    // Pressed at `from`, one small move (the ring shows on the target), then
    // along the line to the ring until `done`, and lifted.
    void towardsRing(const Vec2& from, const std::function<bool()>& done) {
        d.press(from);
        d.move(from + Vec2(1, 1));
        const Vec2 to = onRing();
        Vec2 p = from;
        for (int k = 1; k <= 16 && !done(); ++k) d.move(p = from + (to - from) * (k / 16.0f));
        EXPECT_TRUE(done()) << "the drop did not happen at the ring";
        d.release(p);
    }

    Driver& d;
    E5*& e;
};

// Waits after each phase 2 drop until the next object can be taken.
struct Step {
    int ready;        // counter value while the object waits
    double wait;      // touch pause and pulse after the finger lifts
};
const Step kSteps[] = {{E5::kBowlReady, 0.2}, {E5::kCorkReady, 2.1}, {E5::kNeedleReady, 3.1},
                       {E5::kMagnetReady, 8.1}, {E5::kNeedleToCork, 0}};

eng::Node* thingOf(E5* e, int ready) {
    return ready == E5::kNeedleToCork ? static_cast<eng::Node*>(e->needle) : e->tableCopy((ready + 2) / 3);
}

std::vector<std::string> heard(const Driver& d, const std::set<std::string>& voices) {
    std::vector<std::string> out;
    for (const eng::AudioRecord& r : d.audio())
        if ((r.kind == eng::AudioRecord::EffectPlay || r.kind == eng::AudioRecord::MusicPlay) && voices.count(r.file))
            out.push_back(r.file);
    return out;
}

// ---- the road from the level list --------------------------------------------------------

TEST(ExperimentFiveRoad, FromTheLevelListToLevelFourOpen) {
    TempFolder folder("exp5road");
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    E5* e = nullptr;
    Hands hands(d, e);
    std::vector<std::string> empty;
    auto look = [&] {
        const std::vector<std::string> now = emptySprites(d);
        empty.insert(empty.end(), now.begin(), now.end());
    };

    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));

    // Level 3 is two pages on.
    ASSERT_NO_FATAL_FAILURE(openInstruction(d, 3));
    EXPECT_EQ(RunningPhase, 5);
    EXPECT_EQ(d.find<LevelScreen>(), nullptr);
    EXPECT_FALSE(d.find<ConclusionScreen>()->isConclusionMode());
    look();
    d.advance(2.0 + 5.0 + 1.7);
    ASSERT_EQ(d.sceneName(), "Experiment5");
    e = d.find<E5>();
    ASSERT_NE(e, nullptr);
    look();

    // The equipment comes out of the panel; the voice asks for the bowl and
    // touch comes on after 4 s.
    d.advance(4.1);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(play5->slot(n)->getPositionX(), Playarea::kSlotOutX) << n;
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("tool " + std::to_string(n));
        hands.setOnTable(n);
        d.advance(n == 4 ? 3.1 : 0.3);
    }
    ASSERT_EQ(e->stepCounter, E5::kBowlReady);
    look();

    const Vec2 wrongs[] = {Vec2(-150, 60), Vec2(80, 80), Vec2(120, 120), Vec2(100, 20), Vec2(120, -120)};
    for (size_t k = 0; k < std::size(kSteps); ++k) {
        SCOPED_TRACE("counter " + std::to_string(kSteps[k].ready));
        ASSERT_EQ(e->stepCounter, kSteps[k].ready);
        hands.carry(thingOf(e, kSteps[k].ready), wrongs[k], kSteps[k].ready + 2);
        d.advance(kSteps[k].wait);
        look();
    }
    ASSERT_EQ(e->stepCounter, E5::kCompass);

    // The compass scene, the celebration and the conclusion on top.
    d.advance(14.1);
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    EXPECT_EQ(e->stepCounter, E5::kDone);
    EXPECT_FLOAT_EQ(e->needle->getRotation(), 90);
    EXPECT_FLOAT_EQ(e->compassNeedle->getRotation(), 0);
    d.advance(2.0);
    ConclusionScreen* conclusion = d.find<ConclusionScreen>();
    ASSERT_NE(conclusion, nullptr);
    EXPECT_TRUE(conclusion->isConclusionMode());
    EXPECT_EQ(d.sceneName(), "Experiment5");
    look();
    for (int k = 0; k < 80 && d.sceneName() != "LevelScreen"; ++k) d.advance(0.5);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, 6);

    EXPECT_EQ(bbtest::storedFlag(options.settingsFile, "isLockedView6"), std::optional<bool>(false));
    EXPECT_TRUE(d.everyWriteFlushed());

    std::vector<std::string> expected = {"Instruction5.mp3"};
    expected.insert(expected.end(), kNarrations.begin(), kNarrations.end());
    expected.push_back("ConclusionSound5.mp3");
    EXPECT_EQ(heard(d, std::set<std::string>(expected.begin(), expected.end())), expected);

    for (const eng::AudioRecord& r : d.audio()) EXPECT_FALSE(r.missing) << r.file;
    for (const std::string& line : d.logLines()) {
        EXPECT_EQ(line.find("Cannot load picture"), std::string::npos) << line;
        EXPECT_EQ(line.find("particles: no system"), std::string::npos) << line;
    }
    EXPECT_EQ(empty, std::vector<std::string>()) << "sprites without a picture";
}

}  // namespace

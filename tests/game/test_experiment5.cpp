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
#include "ExperimentTest.h"
#include "LevelRoad.h"
#include "support/Holdings.h"
#include "Monkey.h"
#include "Players.h"
#include "Road.h"
#include "support/TempFolder.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Settings.h"

#include "shell/ConclusionScreen.h"
#include "experiments/Experiment5.h"
#include "services/GameState.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "kit/ParticleSetup.h"
#include "kit/Playarea.h"
#include "shell/ScrollLayer.h"
#include "kit/SettingPanel.h"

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

}  // namespace

void bbtest::playExperiment5(Driver& d, const Look& look) {
    E5* e = d.find<E5>();
    ASSERT_NE(e, nullptr);
    Hands hands(d, e);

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
    if (look) look();

    const Vec2 wrongs[] = {Vec2(-150, 60), Vec2(80, 80), Vec2(120, 120), Vec2(100, 20), Vec2(120, -120)};
    for (size_t k = 0; k < std::size(kSteps); ++k) {
        SCOPED_TRACE("counter " + std::to_string(kSteps[k].ready));
        ASSERT_EQ(e->stepCounter, kSteps[k].ready);
        hands.carry(thingOf(e, kSteps[k].ready), wrongs[k], kSteps[k].ready + 2);
        d.advance(kSteps[k].wait);
        if (look) look();
    }
    ASSERT_EQ(e->stepCounter, E5::kCompass);
}

namespace {

// ---- the road from the level list --------------------------------------------------------

TEST(ExperimentFiveRoad, FromTheLevelListToLevelFourOpen) {
    TempFolder folder("exp5road");
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    E5* e = nullptr;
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

    ASSERT_NO_FATAL_FAILURE(playExperiment5(d, look));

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
    bbtest::expectNoNarrationCutShort(d);
}


// ---- the scene on its own ---------------------------------------------------------------------

class Experiment5Test : public ExperimentTest<Experiment5> {
protected:
    Experiment5Test() : ExperimentTest(kPick) {}

    // The table set, then phase 2 played without misses until the counter
    // reads `counter` (one of kSteps' ready values).
    void playUntil(int counter) {
        d.advance(4.1);
        hands.setTable();
        d.advance(3.1);
        for (const Step& s : kSteps) {
            if (s.ready == counter) return;
            hands.carry(thingOf(e, s.ready), Vec2(), s.ready + 2, false);
            d.advance(s.wait);
        }
    }

    Hands hands{d, e};
};

TEST_F(Experiment5Test, BuildLaysOutTheSceneWithTouchOffForFourSeconds) {
    EXPECT_TRUE(d.logged("Analytics: no endpoint configured, page hit EXPERIMENT_5 not sent"));
    EXPECT_EQ(e->getAnchorPoint(), Vec2(0.5f, 1.0f)) << "the view squeeze is set up";
    EXPECT_TRUE(e->isKeypadEnabled());
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_EQ(e->stepCounter, E5::kWaitBowl);
    EXPECT_EQ(play5, e->panel);
    EXPECT_EQ(play5->getZOrder(), 5);

    const Vec2 places[] = {Vec2(), Vec2(850, 200), Vec2(600, 169), Vec2(400, 155), Vec2(220, 170)};
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(play5->tool(i)->getFileName(), "Exp5_PanelButton_" + std::to_string(i) + ".png");
        EXPECT_EQ(e->tableCopy(i)->getFileName(), "Exp5_TableButton_" + std::to_string(i) + ".png");
        EXPECT_EQ(e->tableCopy(i)->getPosition(), places[i]);
        EXPECT_EQ(e->tableCopy(i)->getZOrder(), 4);
        EXPECT_FALSE(e->tableCopy(i)->isVisible());
    }
    struct Row { Sprite* sprite; const char* file; Vec2 at; int z; float scale; };
    const Row rows[] = {
        {e->indicator, "Indication.png", Vec2(4545, 14457), 4, -1},
        {e->bowl, "Exp5_bowl.png", Vec2(355, 450), 0, 0},
        {e->cork, "Exp5_cork.png", Vec2(355, 450), 1, 0},
        {e->needle, "Exp5_nidle.png", Vec2(750, 450), 1, 0},
        {e->compass, "Exp5_compass.png", Vec2(1500, 442), 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        ASSERT_NE(r.sprite, nullptr);
        EXPECT_EQ(r.sprite->getFileName(), r.file);
        EXPECT_EQ(r.sprite->getPosition(), r.at);
        EXPECT_EQ(r.sprite->getZOrder(), r.z);
        EXPECT_TRUE(r.sprite->isVisible());
        if (r.scale >= 0) EXPECT_FLOAT_EQ(r.sprite->getScaleX(), r.scale);
    }
    EXPECT_EQ(e->compassNeedle->getParent(), e->compass);
    EXPECT_EQ(e->compassNeedle->getFileName(), "Exp5_compass nidle.png");
    EXPECT_EQ(e->compassNeedle->getPosition(), Vec2(188, 183)) << "in the compass's own units";
    EXPECT_FLOAT_EQ(e->compassNeedle->getRotation(), -45);

    // Tool 4 comes out first, tool 1 last; only tool 1 can be taken.
    d.advance(0.75);
    EXPECT_EQ(play5->slot(4)->getPositionX(), Playarea::kSlotOutX);
    EXPECT_EQ(play5->slot(1)->getPositionX(), Playarea::kSlotInX);
    d.advance(1.2);
    EXPECT_FALSE(d.effectPlayed(kNarrations[0]));
    d.advance(0.1);
    EXPECT_TRUE(d.effectPlayed(kNarrations[0])) << "the first narration after 2 s";
    EXPECT_EQ(e->narrationId, d.idOfEffect(kNarrations[0]));
    d.advance(1.8);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.2);
    EXPECT_TRUE(e->isTouchEnabled()) << "touch on after 4 s";
    EXPECT_TRUE(ExperimentBase::isPickable(play5->tool(1)));
    for (int n = 2; n <= 4; ++n) EXPECT_FALSE(ExperimentBase::isPickable(play5->tool(n))) << n;
}

TEST_F(Experiment5Test, TableSettingNarratesEachToolOnceThenPausesForTheBowl) {
    d.advance(4.1);
    const Vec2 grip2 = Driver::centreOf(play5->tool(2)) - Vec2(0, 30);
    d.tap(grip2);
    EXPECT_EQ(played(kPick), 0) << "tool 2 is still dim";
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        hands.setOnTable(n);
        Sprite* copy = e->tableCopy(n);
        EXPECT_TRUE(copy->isVisible());
        EXPECT_EQ(copy->getOpacity(), 150);
        EXPECT_EQ(e->indicator->getPosition(), kAway);
        ASSERT_NE(lastBurst(), nullptr);
        EXPECT_EQ(lastBurst()->point, copy->getPosition());
        EXPECT_EQ(played(kNarrations[n]), n < 4 ? 1 : 0) << "each tool's narration once, at its drop";
        if (n < 4) {
            EXPECT_EQ(e->narrationId, d.idOfEffect(kNarrations[n]));
            EXPECT_TRUE(ExperimentBase::isPickable(play5->tool(n + 1)));
        }
        d.advance(0.75);
        EXPECT_EQ(play5->slot(n)->getPositionX(), Playarea::kSlotInX) << "slid back in";
    }
    // After the magnet: touch off for 3 s, the bowl's narration at 0.5 s
    // and its pulse at 2.5 s.
    EXPECT_EQ(e->stepCounter, E5::kBowlReady);
    EXPECT_EQ(played(kNarrations[4]), 1);
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_EQ(e->tableCopy(1)->getNumberOfRunningActions(), 1) << "the pulse still waits";
    d.advance(1.7);  // 2.45 s after the magnet landed
    EXPECT_FLOAT_EQ(e->tableCopy(1)->getScaleX(), 1);
    EXPECT_EQ(e->tableCopy(1)->getOpacity(), 150);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.6);
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_EQ(e->tableCopy(1)->getOpacity(), 255);
    EXPECT_LT(e->tableCopy(1)->getScaleX(), 1);
}

// Every object of phase 2 is taken and let go away from its place: while
// held it is on top, still, lifted above the finger (the needle on its way
// to the right lies under it) and the ring shows its place; at touch end it
// goes back, pulsing again, and the counter falls back by one.
TEST_F(Experiment5Test, EveryHeldObjectGoesBackAtTouchEnd) {
    struct Case { int ready; Vec2 ring; bool lifted; Vec2 home; const char* picture; double pulseAfter; };
    const Case cases[] = {
        {E5::kBowlReady, Vec2(355, 450), true, Vec2(850, 200), "Exp5_TableButton_1.png", 0},
        {E5::kCorkReady, Vec2(355, 450), true, Vec2(600, 169), "Exp5_TableButton_2.png", 0},
        {E5::kNeedleReady, Vec2(750, 450), false, Vec2(400, 155), "Exp5_TableButton_3.png", 0.5},
        {E5::kMagnetReady, Vec2(822, 514), true, Vec2(220, 170), "Exp5_TableButton_4.png", 0},
        {E5::kNeedleToCork, Vec2(355, 450), true, Vec2(750, 450), "Exp5_nidle.png", 0},
    };
    d.advance(4.1);
    hands.setTable();
    d.advance(3.1);
    for (const Case& c : cases) {
        SCOPED_TRACE("counter " + std::to_string(c.ready));
        ASSERT_EQ(e->stepCounter, c.ready);
        eng::Node* thing = thingOf(e, c.ready);
        auto* sprite = static_cast<Sprite*>(thing);
        const long picks = played(kPick);
        d.press(thing->getPosition());
        EXPECT_EQ(e->stepCounter, c.ready + 1);
        EXPECT_EQ(played(kPick), picks + 1);
        EXPECT_FALSE(play5->settings()->gearButton->isVisible());
        if (c.ready != E5::kNeedleToCork)
            EXPECT_EQ(sprite->getFileName(), "Exp5_TableButton_WS_" + std::string(c.picture).substr(17));

        const Vec2 finger(520, 620);
        d.move(finger);
        EXPECT_EQ(thing->getZOrder(), 100);
        EXPECT_EQ(thing->getNumberOfRunningActions(), 0);
        EXPECT_EQ(thing->getPosition(), c.lifted ? finger + Vec2(0, 90) : finger);
        EXPECT_EQ(e->indicator->getPosition(), c.ring);
        d.release(finger);

        EXPECT_EQ(e->stepCounter, c.ready);
        EXPECT_EQ(sprite->getFileName(), c.picture);
        EXPECT_EQ(thing->getPosition(), c.home);
        EXPECT_EQ(thing->getZOrder(), 0);
        EXPECT_EQ(e->indicator->getPosition(), kAway);
        EXPECT_TRUE(play5->settings()->gearButton->isVisible());
        d.advance(c.pulseAfter + 0.2);
        EXPECT_LT(thing->getScaleX(), 1.0f) << "pulsing again";

        // Taps that never move leave one pulse on it, not one more each.
        for (int k = 0; k < 3; ++k) d.tap(thing->getPosition());
        EXPECT_EQ(e->stepCounter, c.ready);
        d.advance(c.pulseAfter + 0.1);
        EXPECT_EQ(thing->getNumberOfRunningActions(), 1);

        // Then the drop; and on to the next object.
        hands.carry(thing, Vec2(), c.ready + 2, false);
        for (const Step& s : kSteps)
            if (s.ready == c.ready) d.advance(s.wait);
    }
    EXPECT_EQ(e->stepCounter, E5::kCompass);
}

// The drop needs the finger's 30 x 30 square to reach the ring's box; its
// edge is enough.
TEST_F(Experiment5Test, TheDropHappensWhenTheFingerSquareTouchesTheRing) {
    playUntil(E5::kBowlReady);
    d.press(e->tableCopy(1)->getPosition());
    d.move(Vec2(600, 600));
    e->indicator->stopAllActions();  // its pulse would move the edge between two moves
    const eng::Rect ring = e->indicator->boundingBox();
    d.move(Vec2(ring.getMinX() - 30.5f, ring.getMidY()));
    EXPECT_EQ(e->stepCounter, 2) << "just short of the ring";
    d.move(Vec2(ring.getMinX() - 30, ring.getMidY()));
    EXPECT_EQ(e->stepCounter, 3) << "the square's edge on the ring's edge";
    EXPECT_EQ(e->tableCopy(1)->getPosition(), Vec2(355, 450)) << "set on its place, not where the finger is";
    EXPECT_EQ(e->indicator->getPosition(), kAway);
    ASSERT_NE(lastBurst(), nullptr);
    EXPECT_EQ(lastBurst()->point, Vec2(355, 450));
    d.move(Vec2(700, 600));
    EXPECT_EQ(e->tableCopy(1)->getPosition(), Vec2(355, 450)) << "it stays while the finger is still down";
    d.release(Vec2(700, 600));
    EXPECT_EQ(e->stepCounter, E5::kCorkReady);
}

TEST_F(Experiment5Test, BowlCorkAndNeedleSettleWhenTheFingerLifts) {
    playUntil(E5::kBowlReady);
    // The bowl: the ripple runs from frame 0, 0.1 s a frame, round and round.
    hands.carry(e->tableCopy(1), Vec2(), 3, false);
    Sprite* water = e->tableCopy(1);
    EXPECT_EQ(water->getFileName(), "Exp_5_Bowl_0.png");
    EXPECT_FLOAT_EQ(water->getScaleX(), 1);
    EXPECT_FLOAT_EQ(e->bowl->getScaleX(), 1);
    EXPECT_EQ(water->getZOrder(), 0);
    d.advance(0.1);
    EXPECT_EQ(water->getFileName(), "Exp_5_Bowl_1.png");
    d.advance(6.6);
    EXPECT_EQ(water->getFileName(), "Exp_5_Bowl_1.png") << "6.6 s a round";
    EXPECT_EQ(e->tableCopy(2)->getOpacity(), 255);
    EXPECT_GT(e->tableCopy(2)->getNumberOfRunningActions(), 0) << "the cork pulses";
    EXPECT_TRUE(e->isTouchEnabled()) << "no pause after the bowl";

    // The cork: its plop and the next narration together, touch off for 2 s.
    d.clearAudio();
    hands.carry(e->tableCopy(2), Vec2(), 6, false);
    const auto effects = d.playedEffects();
    ASSERT_GE(effects.size(), 2u);
    const auto plop = std::find(effects.begin(), effects.end(), "Exp_5_cork place in water.mp3");
    ASSERT_NE(plop, effects.end());
    ASSERT_NE(plop + 1, effects.end());
    EXPECT_EQ(*(plop + 1), kNarrations[5]);
    EXPECT_EQ(e->narrationId, d.idOfEffect(kNarrations[5]));
    EXPECT_FLOAT_EQ(e->tableCopy(2)->getScaleX(), 0);
    EXPECT_FLOAT_EQ(e->cork->getScaleX(), 1);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(1.9);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.2);
    EXPECT_TRUE(e->isTouchEnabled());

    // The needle: exactly where the finger left it, touch off for 3 s, the
    // magnet's pulse after 2.5 s.
    const unsigned before = e->narrationId;
    hands.carry(e->tableCopy(3), Vec2(), 9, false);
    EXPECT_TRUE(stopped(before));
    EXPECT_EQ(e->narrationId, d.idOfEffect(kNarrations[6]));
    EXPECT_FLOAT_EQ(e->tableCopy(3)->getScaleX(), 0);
    EXPECT_FLOAT_EQ(e->needle->getScaleX(), 1);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(2.4);
    EXPECT_FLOAT_EQ(e->tableCopy(4)->getScaleX(), 1);
    d.advance(0.4);
    EXPECT_LT(e->tableCopy(4)->getScaleX(), 1);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.3);
    EXPECT_TRUE(e->isTouchEnabled());
}

TEST_F(Experiment5Test, TheMagnetRubsTheNeedleFiveTimesByItself) {
    playUntil(E5::kMagnetReady);
    d.clearAudio();
    hands.carry(e->tableCopy(4), Vec2(), 12, false);
    Sprite* magnet = e->tableCopy(4);
    const double t0 = d.time();
    EXPECT_EQ(e->stepCounter, E5::kRubbing);
    EXPECT_EQ(magnet->getZOrder(), 2);
    EXPECT_EQ(magnet->getPosition(), Vec2(822, 514));
    EXPECT_FLOAT_EQ(magnet->getScaleX(), 1) << "full size, whatever point of its pulse it was taken at";
    EXPECT_EQ(e->narrationId, d.idOfEffect(kNarrations[7]));
    EXPECT_FALSE(e->isTouchEnabled());

    // Each stroke: down onto the needle, along it to the left, up, and back
    // to the right above it.
    struct At { double t; Vec2 p; };
    // Half way along each leg; a frame's travel is the tolerance in x.
    const At path[] = {{3.35, Vec2(735, 480)}, {3.85, Vec2(735, 550)}, {5.35, Vec2(735, 480)},
                       {7.35, Vec2(735, 480)}, {7.85, Vec2(735, 550)}};
    for (const At& a : path) {
        d.advance(t0 + a.t - d.time());
        EXPECT_NEAR(magnet->getPositionX(), a.p.x, 12) << "at " << a.t << " s";
        EXPECT_NEAR(magnet->getPositionY(), a.p.y, 0.01) << "at " << a.t << " s";
        EXPECT_EQ(e->isTouchEnabled(), a.t > 5.5) << "touch off for 5.5 s, at " << a.t << " s";
    }
    // While it rubs, nothing can be taken.
    const long picks = played(kPick);
    d.tap(magnet->getPosition());
    d.tap(e->needle->getPosition());
    EXPECT_EQ(played(kPick), picks);
    EXPECT_EQ(e->stepCounter, E5::kRubbing);
    d.advance(t0 + 8.0 - d.time());
    {
    }
    // Once after 3 s, then once at each stroke, each cutting the last short.
    EXPECT_EQ(played(kRub), 6);
    EXPECT_EQ(e->stepCounter, E5::kNeedleToCork);
    EXPECT_EQ(played(kNarrations[14]), 1) << "niddleMove at 8 s";
    d.advance(1.1);
    EXPECT_EQ(magnet->getPosition(), Vec2(2000, 1)) << "the magnet has left";
    EXPECT_GT(e->needle->getNumberOfRunningActions(), 0) << "the needle pulses";
    EXPECT_TRUE(e->isTouchEnabled());
}

TEST_F(Experiment5Test, TheNeedleOnTheCorkTurnsWithTheCompassThenTheConclusion) {
    playUntil(E5::kNeedleToCork);
    hands.carry(e->needle, Vec2(), 16, false);
    const double t0 = d.time();
    EXPECT_EQ(e->stepCounter, E5::kCompass);
    EXPECT_EQ(e->needle->getPosition(), Vec2(355, 450)) << "laid on the cork";
    EXPECT_EQ(e->needle->getZOrder(), 1);
    EXPECT_FLOAT_EQ(e->needle->getScaleX(), 1);
    EXPECT_FALSE(e->isTouchEnabled());

    // Game time after the drop: what must hold by then.
    struct Mark {
        double t;
        float compassX, needle, compassNeedle;
        bool north, lastWords, shower, conclusion;
    };
    const Mark marks[] = {
        {0.95, 1500, 0, -45, false, false, false, false},  // the compass waits 1 s
        {1.35, 780, 0, -45, false, false, false, false},   // slid in within 0.3 s
        {2.95, 780, 7.5f, -30, false, false, false, false},
        {3.05, 780, 8.25f, -29.25f, true, false, false, false},  // the north narration at 3 s
        {5.05, 780, 23.25f, 0, true, false, false, false},       // the compass needle settled
        {12.95, 780, 82.5f, 0, true, false, false, false},
        {13.05, 780, 83.25f, 0, true, true, false, false},       // touchEnable at 13 s
        {14.05, 780, 90, 0, true, true, true, false},            // turned, and the shower
        {15.95, 780, 90, 0, true, true, true, false},
        {16.05, 780, 90, 0, true, true, true, true},             // LevelComplete
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE("at " + std::to_string(m.t) + " s");
        d.advance(t0 + m.t - d.time());
        EXPECT_NEAR(e->compass->getPositionX(), m.compassX, 0.5f);
        EXPECT_NEAR(e->needle->getRotation(), m.needle, 0.6f);  // a few frames either way
        EXPECT_FLOAT_EQ(e->cork->getRotation(), e->needle->getRotation()) << "cork and needle turn together";
        EXPECT_NEAR(e->compassNeedle->getRotation(), m.compassNeedle, 0.6f);
        EXPECT_EQ(played(kNarrations[15]), m.north ? 1 : 0);
        EXPECT_EQ(played(kNarrations[16]), m.lastWords ? 1 : 0);
        EXPECT_EQ(e->stepCounter, m.lastWords ? E5::kDone : E5::kCompass);
        EXPECT_EQ(e->isTouchEnabled(), m.lastWords && !m.conclusion);
        EXPECT_EQ(d.effectPlayed("Level_comp_particle.mp3"), m.shower);
        EXPECT_EQ(d.find<ConclusionScreen>() != nullptr, m.conclusion);
    }
    EXPECT_EQ(e->narrationId, d.idOfEffect(kNarrations[16]));
    EXPECT_TRUE(stopped(d.idOfEffect(kNarrations[15])));
    EXPECT_TRUE(isOpenConclusion);
    EXPECT_EQ(d.find<ConclusionScreen>()->getZOrder(), 10000);
    EXPECT_EQ(d.find<ConclusionScreen>()->getParent(), e);
    EXPECT_FALSE(play5->settings()->gearButton->isVisible());
    EXPECT_EQ(d.sceneName(), "Experiment5");
}

TEST_F(Experiment5Test, BackLeavesForTheLevelScreenAndRecordsNothing) {
    RunningPhase = 5;
    playUntil(E5::kMagnetReady);
    hands.carry(e->tableCopy(4), Vec2(), 12, false);
    d.advance(3.5);  // rubbing
    d.back();
    EXPECT_FALSE(d.audio().empty());
    EXPECT_EQ(d.audio().back().kind, eng::AudioRecord::EffectsStopAll);
    d.advance(1.1);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, 5);
    EXPECT_TRUE(!d.settings().has("isLockedView6") || d.settings().getBool("isLockedView6")) << "level 4 stays locked";
}

TEST_F(Experiment5Test, TouchEndLogsThePointAndTheDragState) {
    d.advance(4.1);
    const Vec2 grip = Driver::centreOf(play5->tool(1)) - Vec2(0, 30);
    d.press(grip);
    d.clearLog();
    d.release(Vec2(300, 600));
    ASSERT_GE(d.logLines().size(), 2u);
    EXPECT_TRUE(d.logged("300.000000*POSX,600.000000*POSY"));
    EXPECT_TRUE(d.logged("Which_Tool_Used : 1")) << "logged before the drag state is cleared";
    EXPECT_EQ(e->heldTool, 0);
}

// ---- the monkey and the rounds -------------------------------------------------------------

// Where the storm starts: in the table setting, and in the middle of phase 2.
struct StormCase {
    const char* name;
    int playTo;   // 0: the table setting
    unsigned seed;
};
void PrintTo(const StormCase& c, std::ostream* os) { *os << c.name; }

class MonkeyOnExperimentFive : public ::testing::TestWithParam<StormCase> {};

TEST_P(MonkeyOnExperimentFive, NothingBreaksAndTheLevelListStillOpens) {
    const StormCase& c = GetParam();
    TempFolder folder(c.name);
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    options.seed = c.seed;
    Driver d(options);
    RunningPhase = 5;
    pickPointY = 50;
    d.show(Experiment5::scene());
    E5* e = d.find<E5>();
    ASSERT_NE(e, nullptr);
    Hands hands(d, e);
    d.advance(4.1);
    if (c.playTo) {
        hands.setTable();
        d.advance(3.1);
        for (const Step& s : kSteps) {
            if (s.ready == c.playTo) break;
            hands.carry(thingOf(e, s.ready), Vec2(), s.ready + 2, false);
            d.advance(s.wait);
        }
    }
    Monkey monkey(d, c.seed + seedShift());
    monkey.storm(2000, /*withBack=*/false);
    if (HasFatalFailure()) return;
    if (d.sceneName() == "Experiment5") {
        // Whatever the storm did, the counter holds one of the scene's values.
        const int n = d.find<E5>()->stepCounter;
        EXPECT_TRUE(n == E5::kWaitBowl || n == E5::kWaitCork || n == E5::kWaitNeedle || (n >= 0 && n <= E5::kDone)) << n;
    }
    monkey.storm(800, /*withBack=*/true);
    if (HasFatalFailure()) return;
    std::string error;
    EXPECT_TRUE(settingsParse(options.settingsFile, error)) << error;
    EXPECT_TRUE(backToLevels(d)) << "stuck on " << d.sceneName();
}

INSTANTIATE_TEST_SUITE_P(Scene, MonkeyOnExperimentFive,
                         ::testing::Values(StormCase{"TableSetting", 0, 51}, StormCase{"Cork", E5::kCorkReady, 52},
                                           StormCase{"Magnet", E5::kMagnetReady, 53},
                                           StormCase{"NeedleToCork", E5::kNeedleToCork, 54}),
                         [](const ::testing::TestParamInfo<StormCase>& info) { return std::string(info.param.name); });

// Level 3, its equipment and instruction, the experiment until the table
// is set, Back: every round takes the same frames, and the fifteenth round
// holds no more than the fifth.
TEST(ExperimentFiveRounds, IntoTheSceneAndBackHoldNothingMore) {
    Driver d;
    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));
    E5* e = nullptr;
    Hands hands(d, e);
    Holdings afterFive, afterFifteen;
    for (int round = 1; round <= 15; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(openInstruction(d, 3, round == 1 ? 1 : 3));
        d.advance(2.0 + 5.0 + 1.7);
        ASSERT_EQ(d.sceneName(), "Experiment5");
        e = d.find<E5>();
        d.advance(4.1);
        hands.setTable();
        d.advance(1.0);
        d.back();
        d.advance(1.0 + 2.0);
        ASSERT_EQ(d.sceneName(), "LevelScreen");
        ASSERT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 3);
        if (round == 5) afterFive = holdings();
    }
    afterFifteen = holdings();
    SCOPED_TRACE(::testing::Message() << "after 5: " << afterFive << "; after 15: " << afterFifteen);
    EXPECT_TRUE(bbtest::holdsNoMore(afterFifteen, afterFive));
}

}  // namespace

// Experiment 7, the balloon fountain in a bottle, played through the driver:
// the whole road from level 5 of the level list to level 8 recorded on disk
// (each drag missed once, then made), the edge cases of its steps, the
// timers that keep their first time, the monkey on its scene and rounds
// into it and back that must not pile anything up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "Driver.h"
#include "experiments/LevelTable.h"
#include "ExperimentTest.h"
#include "LevelRoad.h"
#include "Monkey.h"
#include "Players.h"
#include "support/Holdings.h"
#include "support/TempFolder.h"
#include "engine/Settings.h"

#include "shell/ConclusionScreen.h"
#include "experiments/Experiment7.h"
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
using E7 = Experiment7;

namespace {

const Vec2 kAway(54564, 46546);

// How a drag reaches its target: the finger's square on the ring, the
// drill's probe (170 right, 120 up) on the ring, or the carried thing's box.
enum class Reach { Finger, Probe, Box };

// One thing the child does, in order. Tools go from the panel to the table;
// drags take a sprite to the ring; taps touch a point.
struct Move {
    enum Kind { Tool, Drag, Tap } kind;
    int stage;                           // the stage it starts from
    int tool = 0;                        // Tool: the panel slot
    std::function<Sprite*(E7*)> thing;   // Drag: what is carried
    Reach reach = Reach::Finger;
    Vec2 at;                             // Tap: where
    double wait = 0.3;                   // until the next move can be made
};

std::vector<Move> allMoves() {
    auto copy = [](int n) { return [n](E7* e) { return e->tableCopy(n); }; };
    auto member = [](Sprite* E7::*m) { return [m](E7* e) { return e->*m; }; };
    return {
        {Move::Tool, -100, E7::kBottle},
        {Move::Tool, -200, E7::kDrill},
        {Move::Tool, -300, E7::kBalloon},
        {Move::Tool, 0, E7::kPump},
        {Move::Drag, 1, 0, copy(E7::kBottle), Reach::Finger, {}, 5.1},
        {Move::Drag, 4, 0, copy(E7::kDrill), Reach::Probe, {}, 3.1},
        {Move::Drag, 7, 0, copy(E7::kBalloon), Reach::Finger, {}, 3.1},
        {Move::Tap, 10, 0, nullptr, Reach::Finger, Vec2(508, 620), 3.1},
        {Move::Drag, 12, 0, copy(E7::kPump), Reach::Finger, {}, 3.1},
        {Move::Tap, 14, 0, nullptr, Reach::Finger, Vec2(447, 607), 3.9},
        {Move::Tool, 16, E7::kTape, nullptr, Reach::Finger, {}, 4.1},
        {Move::Tool, 18, E7::kLid},
        {Move::Tool, 18, E7::kStraw},
        {Move::Tool, 19, E7::kJug},
        {Move::Drag, 19, 0, copy(E7::kJug), Reach::Finger, {}, 3.6},
        {Move::Tap, 23, 0, nullptr, Reach::Finger, Vec2(600, 169), 5.1},
        {Move::Drag, 24, 0, member(&E7::screwdriver), Reach::Box, {}, 8.1},
        {Move::Drag, 26, 0, member(&E7::straw), Reach::Box, {}, 8.1},
        {Move::Drag, 28, 0, member(&E7::capWithStraw), Reach::Box, {}, 7.1},
        {Move::Tap, 30, 0, nullptr, Reach::Finger, Vec2(463, 171), 0},
    };
}

// A child at Experiment 7: every drag first let go in the wrong place (it
// must come back and the stage step back), then carried to the ring.
class Child {
public:
    Child(Driver& d, E7* e) : d(d), e(e) {}

    Vec2 ring() const { return Driver::centreOf(e->indicator); }

    void make(const Move& m, bool missFirst) {
        // Under a tap storm a stray finger may make a tap step first.
        if (m.kind == Move::Tap && d.duringWaits && e->stepCounter != m.stage) {
            d.advance(m.wait);
            return;
        }
        ASSERT_EQ(e->stepCounter, m.stage);
        switch (m.kind) {
            case Move::Tool: tool(m.tool, missFirst); break;
            case Move::Drag: drag(m, missFirst); break;
            case Move::Tap: d.tap(m.at); break;
        }
        // Tools 8 and 6 only set the table; the tap on the tape waits for the fountain.
        if (m.kind != Move::Tool && m.stage != 30) ASSERT_NE(e->stepCounter, m.stage) << "stage " << m.stage << " did not move on";
        d.advance(m.wait);
    }
    // The moves from the current stage on, until the stage is `stage` (all
    // of them for 31). Moves a test made by hand are skipped.
    void playUntil(int stage, bool missFirst = false) {
        while (e->stepCounter != stage && next < moves.size()) {
            while (next < moves.size() && moves[next].stage != e->stepCounter) ++next;
            if (next == moves.size()) break;
            makeNext(missFirst);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    void makeNext(bool missFirst = false) { make(moves[next++], missFirst); }

private:
    void tool(int n, bool missFirst) {
        Sprite* onPanel = play7->tool(n);
        const Vec2 grip = Driver::centreOf(onPanel) - Vec2(0, 30);
        if (missFirst) {
            const Vec2 start = onPanel->getPosition();
            d.drag(grip, Vec2(450, 650), 6);
            EXPECT_TRUE(onPanel->isVisible()) << "tool " << n << " came back";
            EXPECT_EQ(onPanel->getPosition(), start) << "tool " << n;
            EXPECT_EQ(e->touchTaken, 0);
        }
        const int before = e->stepCounter;
        d.press(grip);
        d.move(grip + Vec2(2, 2));
        const Vec2 to = ring() - Vec2(15, 15);
        for (int k = 1; k <= 12 && onPanel->isVisible(); ++k) d.move(grip + (to - grip) * (k / 12.0f));
        EXPECT_FALSE(onPanel->isVisible()) << "tool " << n << " is on the table";
        d.release(to);
        if (n == E7::kJug) EXPECT_EQ(e->stepCounter, before) << "the jug's drop only sets it down";
    }

    void drag(const Move& m, bool missFirst) {
        Sprite* thing = m.thing(e);
        Vec2 at = Driver::centreOf(thing);
        // The screwdriver, lifted, meets the ring at once unless taken by its handle's end.
        if (m.reach == Reach::Box) at.x = thing->boundingBox().getMaxX() - 10;
        const Vec2 home = thing->getPosition();
        if (missFirst) {
            // Away from the ring: the close-up's long sprites reach far.
            d.drag(at, at + (m.reach == Reach::Box ? Vec2(0, -150) : Vec2(-60, 90)), 6);
            EXPECT_EQ(e->stepCounter, m.stage) << "a wrong place steps back to " << m.stage;
            EXPECT_EQ(thing->getPosition(), home) << "stage " << m.stage << ": back where it was";
            EXPECT_EQ(e->touchTaken, 0);
        }
        d.press(at);
        const int held = e->stepCounter;
        EXPECT_EQ(held, m.stage + 1) << "picked";
        d.move(at + Vec2(1, 1));
        Vec2 to = ring();
        if (m.reach == Reach::Finger) to = to - Vec2(15, 15);
        if (m.reach == Reach::Probe) to = to - Vec2(170, 120);
        if (m.reach == Reach::Box) to = to - (Driver::centreOf(thing) - (at + Vec2(1, 1)));
        for (int k = 1; k <= 12 && e->stepCounter == held; ++k) d.move(at + (to - at) * (k / 12.0f));
        d.release(to);
        // The drill leaves the table copy behind: the scene's own machine is carried.
        if (thing != e->tableCopy(E7::kDrill)) EXPECT_NE(thing->getPosition(), home) << "stage " << m.stage;
    }

    Driver& d;
    E7* e;
    const std::vector<Move> moves = allMoves();
    size_t next = 0;
};

long count(const std::vector<std::string>& v, const std::string& s) { return std::count(v.begin(), v.end(), s); }

}  // namespace

void bbtest::playExperiment7(Driver& d, const Look& look) {
    E7* e = d.find<E7>();
    ASSERT_NE(e, nullptr);
    d.advance(4.1);  // touch comes on after 4 s
    Child child(d, e);
    for (const Move& m : allMoves()) {
        SCOPED_TRACE("stage " + std::to_string(m.stage));
        ASSERT_NO_FATAL_FAILURE(child.make(m, /*missFirst=*/true));
        if (look) look();
    }
    ASSERT_TRUE(e->stepCounter == 30 || (d.duringWaits && e->stepCounter == 31))
        << "the fountain comes 2 s after the tap";
}

namespace {

// Level 5 from the level list at page 1, its equipment and instruction.
E7* openFromLevels(Driver& d) {
    for (int page = 1; page < 5; ++page) {
        d.drag(design(700, 409), design(400, 409), 6);
        d.advance(0.5);
    }
    EXPECT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 5);
    d.tap(design(512, 409));
    EXPECT_EQ(RunningPhase, 7);
    d.advance(0.6);
    EXPECT_EQ(d.sceneName(), "EquipmentScreen");
    d.advance(0.5);
    d.tap(design(937.26f, 686.37f));
    d.advance(0.4);
    EXPECT_EQ(d.sceneName(), "ConclusionScreen");
    d.advance(2.0 + 4.0 + 1.7);
    EXPECT_EQ(d.sceneName(), "Experiment7");
    return d.find<E7>();
}

TEST(Experiment7Road, FromLevelFiveToTheFountainWithLevelEightRecorded) {
    TempFolder folder("exp7-road");
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));
    d.clearAudio();
    E7* e = openFromLevels(d);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->stepCounter, -100);

    ASSERT_NO_FATAL_FAILURE(playExperiment7(d));
    ASSERT_TRUE(e->stepCounter == 30 || (d.duringWaits && e->stepCounter == 31))
        << "the fountain comes 2 s after the tap";
    d.advance(2.1);
    ASSERT_EQ(e->stepCounter, 31);
    d.advance(5.0);
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    d.advance(1.0);
    ConclusionScreen* conclusion = d.find<ConclusionScreen>();
    ASSERT_NE(conclusion, nullptr);
    EXPECT_TRUE(conclusion->isConclusionMode());

    d.advance(LevelTable::ofExperiment(7)->conclusionSeconds + 2.5);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, 8);

    std::map<std::string, eng::Settings::Value> stored;
    std::string error;
    ASSERT_TRUE(settingsParse(options.settingsFile, error, &stored)) << error;
    ASSERT_TRUE(stored.count("isLockedView8"));
    ASSERT_TRUE(std::holds_alternative<bool>(stored["isLockedView8"]));
    EXPECT_FALSE(std::get<bool>(stored["isLockedView8"]));

    const std::vector<std::string> expected = {
        "Instruction7.mp3",
        "Exp_7_take a plastic bottle .mp3",
        "Exp_7_take a drilling machine .mp3",
        "Exp_7_tak a balloon.mp3",
        "Exp_7_take an air pump .mp3",
        "Exp_7_with the help of a drilling machine make a hole in thew lower end of the bottle .mp3",
        "Exp_7_attach the balloon to the bottle .mp3",
        "Exp_7_place it inside the bottle .mp3",
        "Exp_7_with the help of the air pump try and inflate the balloon.mp3",
        "Exp_7_switch on the air pump.mp3",
        "Exp_7_seal the hole of the botle with the tap .mp3",
        "Exp_7_take a lid of the bottle .mp3",
        "Exp_7_take a straw .mp3",
        "Exp_7_take some water .mp3",
        "Exp_7_with the help of the screw driver make a hole in the lid .mp3",
        "Exp_7_place the straw in the lid .mp3",
        "Exp_7_now close the bottle with the lid .mp3",
        "Exp_7_remove the tap .mp3",
        "Exp_7_you'll see water coming out like a fountain .mp3",
        "ConclusionSound7.mp3",
    };
    const std::set<std::string> voices(expected.begin(), expected.end());
    std::vector<std::string> heard;
    for (const eng::AudioRecord& r : d.audio()) {
        if (r.kind != eng::AudioRecord::EffectPlay && r.kind != eng::AudioRecord::MusicPlay) continue;
        EXPECT_FALSE(r.missing) << r.file;
        if (voices.count(r.file)) heard.push_back(r.file);
    }
    EXPECT_EQ(heard, expected);
    for (const std::string& line : d.logLines()) {
        EXPECT_EQ(line.find("Cannot load picture"), std::string::npos) << line;
        EXPECT_EQ(line.find("particles: no system"), std::string::npos) << line;
    }
    bbtest::expectNoNarrationCutShort(d);
}

// ---- the scene on its own ------------------------------------------------------------------

class Experiment7Test : public ExperimentTest<Experiment7> {
protected:
    Experiment7Test() : ExperimentTest("Exp_7_tap button.mp3") {}
    void SetUp() override {
        ExperimentTest::SetUp();
        child = std::make_unique<Child>(d, e);
    }
    void playUntil(int stage) {
        d.advance(4.1);
        child->playUntil(stage);
        ASSERT_EQ(e->stepCounter, stage);
    }

    std::unique_ptr<Child> child;
};

TEST_F(Experiment7Test, BuildWaitsFourSecondsAndOffersTheFirstFourTools) {
    EXPECT_TRUE(d.logged("Analytics: no endpoint configured, page hit EXPERIMENT_7 not sent"));
    EXPECT_EQ(play7, e->panel);
    EXPECT_EQ(e->stepCounter, -100);
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_NE(e->getAnchorPoint(), Vec2(0.5f, 1.0f)) << "no view squeeze here";
    const Vec2 places[] = {{}, {850, 200}, {220, 170}, {400, 155}, {600, 169},
                           {459, 271}, {850, 200}, {400, 155}, {600, 169}};
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(copy(n)->getPosition(), places[n]) << n;
        EXPECT_FALSE(copy(n)->isVisible()) << n;
    }
    d.advance(2.05);
    EXPECT_TRUE(d.effectPlayed("Exp_7_take a plastic bottle .mp3"));
    d.advance(1.9);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.1);
    EXPECT_TRUE(e->isTouchEnabled());
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(play7->slot(n)->getPositionX(), 149.0f) << n;
    for (int n = 5; n <= 8; ++n) EXPECT_EQ(play7->slot(n)->getPositionX(), -35.0f) << n;
    EXPECT_TRUE(ExperimentBase::isPickable(play7->tool(1)));
    for (int n = 2; n <= 8; ++n) EXPECT_FALSE(ExperimentBase::isPickable(play7->tool(n))) << n;
}

// Every drag let go early returns its thing where it lay, the stage steps
// back by one and the table sprites pulse again after 1 s.
TEST_F(Experiment7Test, ReleasedDragsReturnAndPulseAgain) {
    struct Case { int stage; std::function<Sprite*()> thing; Vec2 home; };
    const Case cases[] = {
        {1, [&] { return copy(E7::kBottle); }, Vec2(850, 200)},
        {4, [&] { return copy(E7::kDrill); }, Vec2(220, 170)},
        {7, [&] { return copy(E7::kBalloon); }, Vec2(400, 155)},
        {12, [&] { return copy(E7::kPump); }, Vec2(600, 169)},
        {19, [&] { return copy(E7::kJug); }, Vec2(850, 200)},
        {24, [&] { return e->screwdriver; }, Vec2(732, 372)},
        {26, [&] { return e->straw; }, Vec2(381, 292)},
        {28, [&] { return e->capWithStraw; }, Vec2(513, 169)},
    };
    d.advance(4.1);
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        child->playUntil(c.stage);
        ASSERT_EQ(e->stepCounter, c.stage);
        if (c.stage == 19) child->makeNext();  // the jug on the table
        Sprite* thing = c.thing();
        const Vec2 at(thing->boundingBox().getMaxX() - 10, Driver::centreOf(thing).y);
        d.press(at);
        EXPECT_EQ(e->stepCounter, c.stage + 1);
        d.move(at + Vec2(0, -150));
        d.release(at + Vec2(0, -150));
        EXPECT_EQ(e->stepCounter, c.stage);
        EXPECT_EQ(thing->getPosition(), c.home);
        EXPECT_EQ(thing->getNumberOfRunningActions(), 1u) << "only the pulse waits";
        EXPECT_EQ(e->indicator->getPosition(), kAway);
        d.advance(1.1);
        EXPECT_EQ(thing->getOpacity(), 255);
        EXPECT_NE(thing->getScaleX(), 0) << "pulsing";
        if (c.stage == 19) EXPECT_EQ(thing->getFileName(), "Exp7_TableButton_6.png") << "the jug's resting picture";
    }
    EXPECT_EQ(e->drill->getScaleX(), 0) << "the machine went back into its table copy";
}

TEST_F(Experiment7Test, TheDrillStaysLowButItsProbeFollowsTheFinger) {
    playUntil(4);
    const Vec2 at = copy(E7::kDrill)->getPosition();
    d.press(at);
    ASSERT_EQ(e->stepCounter, 5);
    EXPECT_EQ(copy(E7::kDrill)->getScaleX(), 0);
    EXPECT_FLOAT_EQ(e->drill->getScaleX(), 1);
    d.move(Vec2(300, 480));
    EXPECT_EQ(e->drill->getPosition(), Vec2(300, 520));
    d.move(Vec2(300, 650));
    EXPECT_EQ(e->drill->getPosition(), Vec2(300, 540)) << "never above 540";
    EXPECT_EQ(e->hintMarker->getPosition(), Vec2(470, 770)) << "the probe goes on";
    EXPECT_FALSE(e->hintMarker->isVisible());
    EXPECT_EQ(e->stepCounter, 5);
    // The machine can be low while the probe, not the machine, reaches the ring.
    d.move(Vec2(287, 152));
    EXPECT_EQ(e->stepCounter, 6);
    EXPECT_TRUE(d.effectPlayed("Exp_7_drill.mp3"));
    EXPECT_EQ(e->drill->getPosition(), Vec2(297, 150));
    EXPECT_EQ(e->drill->getZOrder(), e->bottle->getZOrder() - 1);
    EXPECT_EQ(e->bottleHole->getScaleX(), 0);
    d.advance(1.05);
    EXPECT_FLOAT_EQ(e->bottleHole->getScaleX(), 1) << "the hole shows after 1 s";
    d.release(Vec2(287, 152));
    EXPECT_EQ(e->stepCounter, 7);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(3.0);
    EXPECT_EQ(e->drill->getScaleX(), 0);
    EXPECT_TRUE(e->isTouchEnabled());
}

// The neck and the pump's switch are touched through the hint marker; the
// pump's burst happens off-screen, so only its chime is heard.
TEST_F(Experiment7Test, NeckAndSwitchAreTappedThroughTheMarker) {
    playUntil(10);
    EXPECT_FALSE(e->hintMarker->isVisible());
    d.tap(Vec2(300, 400));
    EXPECT_EQ(e->stepCounter, 10) << "elsewhere is nothing";
    d.tap(Vec2(450, 560));  // inside the hidden marker's 200 x 200 box
    EXPECT_EQ(e->stepCounter, 11);
    EXPECT_EQ(e->balloon->getFileName(), "Exp7_baloon-on-bottle-step-2.png");
    EXPECT_EQ(e->balloon->getPosition(), Vec2(507, 515));
    d.advance(3.1);
    ASSERT_EQ(e->stepCounter, 12);

    const long chimes = count(d.playedEffects(), "particle.mp3");
    child->playUntil(14);
    ParticleSetup* last = nullptr;
    for (eng::Node* n : e->getChildren())
        if (auto* p = dynamic_cast<ParticleSetup*>(n)) last = p;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->point, Vec2(10000, 10000)) << "the burst is where the pump's copy is parked";
    EXPECT_EQ(count(d.playedEffects(), "particle.mp3"), chimes + 1);
    EXPECT_TRUE(e->hintMarker->isVisible());

    d.press(Vec2(447, 607));
    EXPECT_EQ(e->stepCounter, 15);
    const unsigned pumping = d.idOfEffect("Exp_7_air pump tap.mp3");
    EXPECT_EQ(e->narrationId, pumping);
    EXPECT_EQ(e->pump->getFileName(), "Exp7_blower-on.png");
    d.release(Vec2(447, 607));
    d.advance(2.0);
    const auto stopped = d.stoppedEffects();
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), pumping), stopped.end()) << "the pump goes quiet after 2 s";
    EXPECT_EQ(e->balloon->getFileName(), "Exp7_baloon-on-bottle-step-5.png");
    d.advance(1.0);
    EXPECT_EQ(e->stepCounter, 16);
    EXPECT_TRUE(d.effectPlayed("Exp_7_seal the hole of the botle with the tap .mp3"));
    EXPECT_FALSE(play7->slot(4)->isVisible());
    EXPECT_EQ(e->pump->getFileName(), "Exp7_blower-off.png");
    d.advance(1.1);
    EXPECT_EQ(e->pump->getPosition(), Vec2(1, 3000));
    EXPECT_EQ(play7->slot(5)->getPositionX(), 149.0f);
    EXPECT_TRUE(ExperimentBase::isPickable(play7->tool(5)));
}

// After the tape only the lid can be taken, then the straw, then the jug;
// and the jug's table copy cannot be picked before the jug is on the table.
TEST_F(Experiment7Test, LastToolsGoInTheOrderLidStrawJug) {
    playUntil(18);
    d.advance(0.1);
    for (int n : {1, 2, 3, 4}) EXPECT_FALSE(play7->slot(n)->isVisible()) << n;
    for (int n : {5, 6, 7, 8}) EXPECT_TRUE(play7->slot(n)->isVisible()) << n;
    for (int n : {6, 7}) {
        const Vec2 grip = Driver::centreOf(play7->tool(n)) - Vec2(0, 30);
        d.press(grip);
        EXPECT_EQ(e->heldTool, 0) << "tool " << n << " is still dim";
        d.release(grip);
    }
    d.tap(Vec2(850, 200));
    EXPECT_EQ(e->stepCounter, 18);
    child->playUntil(19);  // lid and straw
    ASSERT_EQ(e->stepCounter, 19);
    d.press(Vec2(850, 200));
    EXPECT_EQ(e->stepCounter, 19) << "no jug on the table yet";
    d.release(Vec2(850, 200));
    for (int n : {7, 8}) EXPECT_TRUE(copy(n)->isVisible());
    EXPECT_TRUE(d.effectPlayed("Exp_7_take some water .mp3"));
}

TEST_F(Experiment7Test, PouringFillsTheBalloonThenTheLidWaits) {
    playUntil(19);
    child->makeNext();  // the jug on the table
    ASSERT_TRUE(copy(E7::kJug)->isVisible());
    const Vec2 at = copy(E7::kJug)->getPosition();
    d.press(at);
    EXPECT_EQ(copy(E7::kJug)->getFileName(), "Exp1_TableButton_WS_5.png");
    d.move(Vec2(618, 597));
    ASSERT_EQ(e->stepCounter, 21);
    EXPECT_EQ(copy(E7::kJug)->getPosition(), Vec2(625, 609));
    d.release(Vec2(618, 597));
    EXPECT_EQ(e->stepCounter, 22);
    d.advance(0.45);
    EXPECT_TRUE(d.effectPlayed("Exp10_hydrogen peroxide pour in jar.mp3"));
    d.advance(0.4);
    EXPECT_FLOAT_EQ(e->waterStream->getScaleX(), 1);
    d.advance(2.0);
    EXPECT_EQ(e->waterStream->getScaleX(), 0);
    EXPECT_EQ(copy(E7::kJug)->getFileName(), "Exp7_WaterJug_05.png");
    d.advance(0.7);
    EXPECT_EQ(e->stepCounter, 23);
    EXPECT_EQ(copy(E7::kLid)->getOpacity(), 255);
    EXPECT_EQ(copy(E7::kLid)->getNumberOfRunningActions(), 1u);
}

// While the close-up is open the settings control's buttons do not answer;
// they do again once the straw is in the lid.
TEST_F(Experiment7Test, TheCloseUpLocksTheSettingsUntilTheStrawIsIn) {
    playUntil(23);
    SettingPanel* settings = play7->settings();
    EXPECT_TRUE(settings->gearButton->isEnabled());
    d.tap(Vec2(600, 169));
    EXPECT_EQ(e->stepCounter, 24);
    EXPECT_FALSE(settings->gearButton->isEnabled());
    d.advance(3.1);
    EXPECT_EQ(e->screwdriver->getPosition(), Vec2(732, 372));
    EXPECT_EQ(e->backdrop->getPosition(), Vec2(512, 400));
    d.advance(2.0);
    child->playUntil(26);
    EXPECT_FALSE(settings->gearButton->isEnabled());
    d.advance(1.6);
    EXPECT_FLOAT_EQ(e->holeFront->getScaleX(), 1);
    child->playUntil(28);
    EXPECT_TRUE(settings->gearButton->isEnabled());
    EXPECT_FALSE(e->holeBack->isVisible());
}

// The straw goes in inside its drag's move, and touch goes off there: that
// touch's end never comes. A stray tap while the lid waits then does
// nothing at all (it used to switch touch off for 7 s and say the lid's
// line again, at every tap), and the lid's drag works at once.
TEST_F(Experiment7Test, AStrayTapWhileTheLidWaitsDoesNothing) {
    playUntil(28);
    ASSERT_TRUE(e->isTouchEnabled());
    const long lidLine = played("Exp_7_now close the bottle with the lid .mp3");
    for (const Vec2& stray : {Vec2(531, 499), Vec2(800, 600)}) {
        d.tap(stray);
        EXPECT_TRUE(e->isTouchEnabled()) << "tap at " << stray.x << ", " << stray.y;
    }
    d.advance(5.5);
    EXPECT_EQ(played("Exp_7_now close the bottle with the lid .mp3"), lidLine);
    EXPECT_EQ(e->stepCounter, 28);
    child->playUntil(30);
    EXPECT_EQ(e->stepCounter, 30);
}

// The tap on the tape: the fountain 2 s later; the tap's own touch end asks
// for `sound` after 5 s and `touchEnable` after 7 s, and the fountain's own
// request for `touchEnable` (4 s after it, 6 s after the tap) finds it
// pending and keeps its time. The celebration starts 7 s after the tap too,
// just before `touchEnable`, which must not silence it.
TEST_F(Experiment7Test, TheFountainAndTheTimersThatKeepTheirFirstTime) {
    playUntil(30);
    d.tap(Vec2(463, 171));
    EXPECT_TRUE(d.effectPlayed("Exp_7_duck tape joint.mp3"));
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(2.05);
    ASSERT_EQ(e->stepCounter, 31);
    EXPECT_FLOAT_EQ(e->fountainSprite->getScaleX(), 1);
    const unsigned fountainVoice = d.idOfEffect("Exp_7_you'll see water coming out like a fountain .mp3");
    ASSERT_NE(fountainVoice, 0u);
    d.advance(4.1);  // 6.15 s after the tap
    EXPECT_FALSE(e->isTouchEnabled()) << "the later request kept the first time";
    EXPECT_EQ(e->fountainSprite->getScaleX(), 0);
    const auto stopped = d.stoppedEffects();
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), fountainVoice), stopped.end()) << "stopped 5 s after the tap";
    d.advance(0.9);
    EXPECT_TRUE(e->isTouchEnabled());
    // The celebration began a moment before: its fanfare plays on, the fountain's sounds end.
    const unsigned fanfare = d.idOfEffect("Level_comp_particle.mp3");
    ASSERT_NE(fanfare, 0u);
    const auto ended = d.stoppedEffects();
    EXPECT_EQ(std::find(ended.begin(), ended.end(), fanfare), ended.end()) << "the fanfare is heard";
    bool fanfareCut = false, playing = false;
    for (const eng::AudioRecord& r : d.audio()) {
        if (r.kind == eng::AudioRecord::EffectPlay && r.id == fanfare) playing = true;
        if (playing && r.kind == eng::AudioRecord::EffectsStopAll) fanfareCut = true;
    }
    EXPECT_FALSE(fanfareCut) << "every effect stopped after the fanfare began";
    const unsigned splash = d.idOfEffect("Exp_7_water balloon fountain.mp3");
    EXPECT_NE(std::find(ended.begin(), ended.end(), splash), ended.end());
    EXPECT_EQ(d.find<ConclusionScreen>(), nullptr);
    d.advance(1.0);
    EXPECT_NE(d.find<ConclusionScreen>(), nullptr) << "8 s after the tap";
    EXPECT_EQ(e->balloon->getFileName(), "Exp7_baloon-on-bottle-step-2.png") << "the balloon emptied";
}

TEST_F(Experiment7Test, BackLeavesWithoutProgress) {
    playUntil(16);
    const int phase = RunningPhase;
    d.back();
    d.advance(1.1);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, phase);
    EXPECT_FALSE(d.settings().has("isLockedView8"));
}

// A touch on something that is not the stage's does nothing; its end still
// parks the indicator, shows the settings control and logs where it was.
TEST_F(Experiment7Test, ATouchOnTheWrongThingOnlyEnds) {
    playUntil(4);
    d.press(copy(E7::kBalloon)->getPosition());
    EXPECT_EQ(e->stepCounter, 4);
    EXPECT_EQ(e->touchTaken, 0);
    play7->HidePanel();
    e->indicator->setPosition(Vec2(300, 300));
    d.move(Vec2(321, 123));
    EXPECT_EQ(copy(E7::kBalloon)->getPosition(), Vec2(400, 155));
    d.release(Vec2(321, 123));
    EXPECT_TRUE(play7->settings()->gearButton->isVisible());
    EXPECT_EQ(e->indicator->getPosition(), kAway);
    EXPECT_TRUE(d.logged("321.000000*POSX,123.000000*POSY"));
    EXPECT_EQ(e->stepCounter, 4);
    EXPECT_TRUE(e->isTouchEnabled()) << "no pause either";
}

// ---- the monkey and the rounds --------------------------------------------------------------

struct StormCase { const char* name; int stage; unsigned seed; };
class MonkeyOnExperiment7 : public ::testing::TestWithParam<StormCase> {};

TEST_P(MonkeyOnExperiment7, NothingBreaksAndTheLevelListStillOpens) {
    const StormCase& c = GetParam();
    TempFolder folder(c.name);
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    options.seed = c.seed;
    Driver d(options);
    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));
    E7* e = openFromLevels(d);
    ASSERT_NE(e, nullptr);
    d.advance(4.1);
    Child(d, e).playUntil(c.stage);
    ASSERT_EQ(e->stepCounter, c.stage);

    Monkey monkey(d, c.seed + seedShift());
    monkey.storm(1500, /*withBack=*/false);
    if (HasFatalFailure()) return;
    monkey.storm(500, /*withBack=*/true);
    if (HasFatalFailure()) return;
    std::string error;
    EXPECT_TRUE(settingsParse(options.settingsFile, error)) << error;
    EXPECT_TRUE(backToLevels(d)) << "stuck on " << d.sceneName();
}

INSTANTIATE_TEST_SUITE_P(Experiment7, MonkeyOnExperiment7,
                         ::testing::Values(StormCase{"Tools", -100, 71}, StormCase{"Pump", 14, 72},
                                           StormCase{"LastTools", 18, 73}, StormCase{"CloseUp", 24, 74},
                                           StormCase{"Tape", 30, 75}),
                         [](const ::testing::TestParamInfo<StormCase>& info) { return std::string(info.param.name); });

// Level 5 into the experiment, a few tools on the table, Back; every round
// takes the same frames, so what is in flight at the end matches.
TEST(Experiment7NoGrowth, RoundsIntoTheExperimentAndBackHoldNothingMore) {
    Driver d;
    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));
    Holdings afterThree;
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        E7* e = openFromLevels(d);
        ASSERT_NE(e, nullptr);
        d.advance(4.1);
        Child(d, e).playUntil(1);
        ASSERT_EQ(e->stepCounter, 1);
        d.back();
        d.advance(1.0 + 2.0);
        ASSERT_EQ(d.sceneName(), "LevelScreen");
        ASSERT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 5);
        // Back to page 1 for the next round's swipes.
        for (int page = 5; page > 1; --page) {
            d.drag(design(400, 409), design(700, 409), 6);
            d.advance(0.5);
        }
        ASSERT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 1);
        if (round == 3) afterThree = holdings();
    }
    const Holdings afterTwelve = holdings();
    EXPECT_TRUE(bbtest::holdsNoMore(afterTwelve, afterThree));
}

}  // namespace

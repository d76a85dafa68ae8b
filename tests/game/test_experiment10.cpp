// Experiment 10, the pasta and peroxide rocket, played through the driver:
// each step waits for its announcement; the five tools, the jar, the pour,
// the spoon's scoop and pour, the cap, the pasta, the lighter and the flame;
// misses undone at touch end; the whole level from the level list with
// level 11 recorded; and the monkey on its scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Driver.h"
#include "ExperimentTest.h"
#include "LevelRoad.h"
#include "Players.h"
#include "Monkey.h"
#include "support/TempFolder.h"

#include "shell/ConclusionScreen.h"
#include "experiments/Experiment10.h"
#include "services/GameState.h"
#include "kit/ParticleSetup.h"
#include "kit/Playarea.h"
#include "engine/ProgressBar.h"

using namespace bbtest;
using eng::Sprite;
using eng::Vec2;

namespace {

using E = Experiment10;

const Vec2 kParked(54564, 46546);

// A child at the game, who waits for each step to be announced.
class Hands {
public:
    explicit Hands(Driver& d) : d(d) {}
    E* e() const { return d.find<E>(); }

    // Steps until the announcement sets stepOpen, for at most 600 steps, so a step that never
    // opens fails here instead of hanging. A fatal assertion leaves only the function it is in, so
    // callers wrap this one in ASSERT_NO_FATAL_FAILURE to stop as well.
    void waitForTheStep() {
        for (int k = 0; k < 600 && !e()->stepOpen; ++k) d.step();
        ASSERT_EQ(e()->stepOpen, 1);
        d.step(2);  // the tool's arming takes a frame
    }
    // Tools 1 to 5 are looked up 30 above the finger, so the press goes 30 below the tool's
    // centre. The position is read on the call, which matters once a tool has moved.
    Vec2 grip(int n) const { return Driver::centreOf(play10->tool(n)) - Vec2(0, 30); }
    // Waits for the step, then drags tool n from the panel until its panel sprite hides, which is
    // how a landing shows. With missFirst it is first let go elsewhere and has to come back to be
    // taken again.
    void placeTool(int n, bool missFirst = false) {
        ASSERT_NO_FATAL_FAILURE(waitForTheStep());
        Sprite* onPanel = play10->tool(n);
        // Rotation serves as the armed flag on a panel tool: 0 means it can be picked, 1 means it
        // cannot yet.
        if (missFirst) {
            d.drag(grip(n), design(520, 600), 6);
            EXPECT_TRUE(onPanel->isVisible());
            EXPECT_EQ(onPanel->getRotation(), 0.0f) << "armed again";
        }
        // Read after the miss, so the second drag starts from where the tool has returned to.
        const Vec2 from = grip(n);
        const Vec2 to = e()->tableCopy(n)->getPosition() - Vec2(15, 15);
        d.press(from);
        // Moves in twelfths of the way, so k = 3 is a quarter of it, and stops once the tool
        // hides. The landing must therefore come from a move; the release below only lifts the
        // finger.
        for (int k = 1; k <= 12 && onPanel->isVisible(); ++k) d.move(from + (to - from) * (k / 12.0f));
        EXPECT_FALSE(onPanel->isVisible()) << "tool " << n << " is on the table";
        d.release(to);
    }
    // Lands tools 1 to 5 in order, with at most the first one missed, and leaves stepCounter at 5,
    // where jar() starts.
    void setTable(bool missFirst = false) {
        for (int n = 1; n <= 5; ++n) ASSERT_NO_FATAL_FAILURE(placeTool(n, missFirst && n == 1));
        ASSERT_EQ(e()->stepCounter, 5);
    }
    // Pressed at `from` and walked through `via` to `to` until done().
    void carry(Vec2 from, std::vector<Vec2> path, const std::function<bool()>& done) {
        // Pressing before the step opens would pick nothing up, and done() would then never come
        // true.
        ASSERT_NO_FATAL_FAILURE(waitForTheStep());
        d.press(from);
        Vec2 at = from;
        // A waypoint gets up to ten moves, and done() is asked before each. Once it holds, the
        // remaining moves are skipped, later waypoints included.
        for (const Vec2& to : path)
            for (int k = 1; k <= 10 && !done(); ++k) d.move(at + (to - at) * (k / 10.0f));
        EXPECT_TRUE(done());
        d.release(path.back());
    }
    // The helpers from here on must run in order, since each waits for the exact count its own
    // step leaves: the jar takes stepCounter from 5 to 6, the peroxide to 7.
    void jar() { carry(Vec2(700, 210), {Vec2(560, 380)}, [this] { return e()->stepCounter == 6; }); }
    void peroxide() { carry(Vec2(400, 200), {Vec2(690, 490)}, [this] { return e()->stepCounter == 7; }); }
    // One press covers two steps: the scoop at the yeast makes the count 8 and the pour at the jar
    // makes it 9. Waiting for 9 keeps the finger down past the scoop, because letting go at 8
    // empties the spoon.
    void spoonful() {
        carry(Vec2(790, 190), {Vec2(975, 345), Vec2(625, 525)}, [this] { return e()->stepCounter == 9; });
    }
    void cap() { carry(Vec2(530, 105), {Vec2(535, 390)}, [this] { return e()->stepCounter == 10; }); }
    void pasta() { carry(Vec2(525, 170), {Vec2(535, 480)}, [this] { return e()->stepCounter == 11; }); }
    // Pressed at the tool's centre and not through grip(), because this tool must be under the
    // finger itself. Landing takes stepCounter from 11 to 12, which leaves the trigger to be
    // tapped.
    void lighter() {
        ASSERT_NO_FATAL_FAILURE(waitForTheStep());
        Sprite* tool = play10->tool(E::kLighter);
        const Vec2 from = Driver::centreOf(tool);
        const Vec2 to = e()->tableCopy(E::kLighter)->getPosition() - Vec2(15, 15);
        d.press(from);
        for (int k = 1; k <= 12 && tool->isVisible(); ++k) d.move(from + (to - from) * (k / 12.0f));
        d.release(to);
        ASSERT_EQ(e()->stepCounter, 12);
        d.advance(0.6);
    }
    void ignite() { d.tap(Vec2(755, 645)); }

private:
    Driver& d;
};

// The base class is constructed before the members, so its driver d already exists when hands
// binds to it.
class Experiment10Test : public ExperimentTest<Experiment10> {
protected:
    Experiment10Test() : ExperimentTest("Exp10_tap button.mp3") {}
    Hands hands{d};
};

TEST_F(Experiment10Test, TheWelcomeAndTheFirstToolComeFromOneTimer) {
    EXPECT_EQ(play10, e->panel);
    EXPECT_EQ(particle10->getParent(), e);
    EXPECT_EQ(particle10->getZOrder(), 500);
    EXPECT_EQ(e->indicator->getZOrder(), 100);
    EXPECT_EQ(play10->tool(1)->getRotation(), 1.0f) << "nothing armed at the build";
    // The checkpoints add up from the build: welcome by 0.25 s, first tool announced by 2.75 s,
    // step open by 4.85 s.
    d.advance(0.25);
    EXPECT_TRUE(d.effectPlayed("exp10_let's do an interesting experiment.mp3"));
    EXPECT_EQ(e->narrationIndex, 2);
    d.advance(2.5);
    EXPECT_TRUE(d.effectPlayed("exp10_take some hydrogen peroxide .mp3"));
    EXPECT_EQ(e->stepOpen, 0);
    d.press(hands.grip(1));
    EXPECT_EQ(e->heldTool, 0) << "before the announcement nothing is taken";
    d.release(hands.grip(1));
    d.advance(2.1);
    EXPECT_EQ(e->stepOpen, 1);
    d.press(hands.grip(1));
    EXPECT_EQ(e->heldTool, 1);
}

// Each landing makes the next tool pickable, but the step opens only with
// its announcement; a missed tool comes back armed.
TEST_F(Experiment10Test, ToolsWaitForTheirAnnouncementAndComeBackArmed) {
    hands.placeTool(1, /*missFirst=*/true);
    EXPECT_EQ(e->stepOpen, 0);
    EXPECT_EQ(play10->tool(2)->getRotation(), 0.0f);
    d.press(hands.grip(2));
    EXPECT_EQ(e->heldTool, 0) << "the step is not open yet";
    d.release(hands.grip(2));
    hands.placeTool(2);
    EXPECT_TRUE(e->tableCopy(E::kSpoon)->isVisible()) << "the spoon comes with the yeast";
    hands.placeTool(3);
    hands.placeTool(4);
    EXPECT_TRUE(play10->slot(E::kPasta)->isVisible());
    EXPECT_FALSE(play10->slot(E::kCap)->isVisible());
    d.advance(0.8);
    hands.placeTool(5);
    EXPECT_EQ(e->stepCounter, 5);
}

TEST_F(Experiment10Test, TheJarLandsInAFixedPlaceNotOnTheIndicator) {
    hands.setTable();
    ASSERT_NO_FATAL_FAILURE(hands.waitForTheStep());
    d.press(Vec2(700, 210));
    EXPECT_EQ(e->heldTool, E::kHeldJar);
    EXPECT_EQ(e->indicator->getPosition(), Vec2(535, 340));
    // The finger's square meets the indicator's box here, but not the place.
    d.move(Vec2(500, 300));
    EXPECT_EQ(e->stepCounter, 5);
    // The jar rides 90 above the finger: a touch at y 300 puts it at 390.
    EXPECT_EQ(e->jarFront->getPosition(), Vec2(500, 390));
    d.release(Vec2(500, 300));
    EXPECT_EQ(e->jarFront->getOpacity(), 0);
    EXPECT_EQ(e->tableCopy(E::kJar)->getOpacity(), 255);
    EXPECT_GT(e->tableCopy(E::kJar)->getNumberOfRunningActions(), 0);
    hands.jar();
    // The finger was heading for (560, 380), where riding 90 above would give y 470. Landing at
    // (535, 370) shows that the jar snaps to its own place.
    EXPECT_EQ(e->jarFront->getPosition(), Vec2(535, 370));
}

TEST_F(Experiment10Test, ThePourFillsTheJarAndALetGoSpoonIsEmpty) {
    hands.setTable();
    hands.jar();
    hands.peroxide();
    d.advance(0.7);
    EXPECT_TRUE(d.effectPlayed("Exp10_hydrogen peroxide pour in jar.mp3"));
    // With the 0.7 s above, the level is checked 3.9 s after the pour begins.
    d.advance(3.2);
    EXPECT_FLOAT_EQ(e->liquidLevel->getPercentage(), 100);
    EXPECT_EQ(e->liquidSurface->getPosition(), Vec2(535, 370));
    EXPECT_EQ(e->liquidSurface->getOpacity(), 255);

    // Scooped, then let go before the jar: back to an empty spoon.
    ASSERT_NO_FATAL_FAILURE(hands.waitForTheStep());
    d.press(Vec2(790, 190));
    EXPECT_EQ(e->heldTool, E::kHeldSpoon);
    // Stops at the scoop, so the release below comes with yeast on the spoon and the pour still to
    // do.
    for (int k = 1; k <= 10 && e->stepCounter == 7; ++k) d.move(Vec2(790, 190) + (Vec2(975, 345) - Vec2(790, 190)) * (k / 10.0f));
    EXPECT_EQ(e->stepCounter, 8);
    EXPECT_EQ(e->yeastOnSpoon->getOpacity(), 255);
    EXPECT_TRUE(d.effectPlayed("Exp10_dry yeast scoop.mp3"));
    d.release(Vec2(975, 345));
    // Letting go takes back the scoop's step, so the next try has to pass the yeast again.
    EXPECT_EQ(e->stepCounter, 7);
    d.advance(0.35);
    EXPECT_EQ(e->yeastOnSpoon->getOpacity(), 0);
    EXPECT_EQ(e->spoon->getOpacity(), 0);
    EXPECT_EQ(e->tableCopy(E::kSpoon)->getOpacity(), 255);

    hands.spoonful();
    d.advance(1.6);
    EXPECT_TRUE(d.effectPlayed("Exp10_stir in jar.mp3"));
    EXPECT_EQ(e->foam->getOpacity(), 255);
}

// Tool 6 is found under the finger itself, and only in its step.
TEST_F(Experiment10Test, TheLighterIsTakenWithoutTheLiftAndTheFlameBurnsThePasta) {
    hands.setTable();
    hands.jar();
    hands.peroxide();
    hands.spoonful();
    hands.cap();
    EXPECT_EQ(e->capOnJar->getOpacity(), 255);
    hands.pasta();
    ASSERT_NO_FATAL_FAILURE(hands.waitForTheStep());
    // 10 below the tool's box: 30 above that point would be on the tool,
    // which is how the other tools are found, but this one needs the finger on it.
    const eng::Rect box = play10->tool(E::kLighter)->boundingBox();
    // boundingBox() is in the parent's coordinates, so the slot, not the tool, converts the point
    // to world space.
    const Vec2 below = play10->slot(E::kLighter)->convertToWorldSpace(Vec2(box.getMidX(), box.getMinY())) - Vec2(0, 10);
    d.press(below);
    EXPECT_EQ(e->heldTool, 0);
    d.release(below);
    hands.lighter();
    EXPECT_EQ(e->indicator->getPosition(), Vec2(755, 645)) << "the ring marks the trigger";

    hands.ignite();
    EXPECT_TRUE(d.effectPlayed("Exp10_lighter.mp3"));
    EXPECT_EQ(e->tableCopy(E::kLighter)->getFileName(), "Exp10_Lighter-on.png");
    d.advance(0.7);
    EXPECT_TRUE(d.effectPlayed("sExp10_pasta burn.mp3"));
    EXPECT_EQ(e->pastaFlame->getOpacity(), 255);
    d.advance(7.0);
    EXPECT_TRUE(d.effectPlayed("exp10_thus we made a hibride rocket engine with a pasta and hydrogen peroxide .mp3"));
    EXPECT_EQ(e->pastaFlame->getOpacity(), 0) << "burnt down";
    // The conclusion is still absent 7.7 s after the tap and present at 8.2 s, which brackets its
    // delay.
    EXPECT_EQ(d.find<ConclusionScreen>(), nullptr);
    d.advance(0.5);
    ASSERT_NE(d.find<ConclusionScreen>(), nullptr);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(1.1);
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
}

}  // namespace

// Plays the level on a scene that is already showing, with three misses on the way, and calls
// look, if given, at three stages. It returns right after the ignition, so the caller has to let
// the burn and the conclusion run.
void bbtest::playExperiment10(Driver& d, const Look& look) {
    Hands hands(d);
    E* e = d.find<E>();
    ASSERT_NE(e, nullptr);
    hands.setTable(/*missFirst=*/true);
    if (look) look();
    hands.jar();
    // The peroxide let go beside the jar goes back, pulsing.
    ASSERT_NO_FATAL_FAILURE(hands.waitForTheStep());
    d.drag(Vec2(400, 200), Vec2(300, 500), 6);
    EXPECT_EQ(e->tableCopy(E::kPeroxide)->getOpacity(), 255);
    EXPECT_EQ(e->bottle->getOpacity(), 0);
    hands.peroxide();
    hands.spoonful();
    if (look) look();
    // The cap let go on the table goes back where it was.
    ASSERT_NO_FATAL_FAILURE(hands.waitForTheStep());
    d.drag(Vec2(530, 105), Vec2(800, 300), 6);
    // cap() presses at this same point, so the next carry depends on the cap being back exactly
    // here.
    EXPECT_EQ(e->tableCopy(E::kCap)->getPosition(), Vec2(530, 105));
    hands.cap();
    hands.pasta();
    hands.lighter();
    hands.ignite();
    if (look) look();
}

namespace {

TEST(Experiment10Road, FromTheLevelListToLevelElevenRecorded) {
    TempFolder folder("exp10road");
    Driver::Options options;
    // Progress goes to a file in the temporary folder, and the same path is handed to the
    // conclusion check below to look for level 11.
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    ASSERT_NO_FATAL_FAILURE(playToLevel(d, 8));
    ASSERT_NO_FATAL_FAILURE(playExperiment10(d));
    ASSERT_NO_FATAL_FAILURE(throughTheConclusion(d, 8.1 + 1.1, options.settingsFile, "isLockedView11"));
    EXPECT_EQ(RunningPhase, 11);

    const std::vector<std::string> expected = {
        "Instruction10.mp3",
        "exp10_let's do an interesting experiment.mp3",
        "exp10_take some hydrogen peroxide .mp3",
        "exp10_take some dry yeast .mp3",
        "exp10_take a jar .mp3",
        "exp10_take a cap with a hole in the center .mp3",
        "exp10_take a pasta .mp3",
        "exp10_place the jar .mp3",
        "exp10_pour some hydrogen peroxide in the jar .mp3",
        "exp10_add some dry yeast with the help of a spoon .mp3",
        "exp10_now place the cap .mp3",
        "exp10_now place the pasta on the hole .mp3",
        "exp10_with the help of a gas lighter ignite the pasta .mp3",
        "exp10_thus we made a hibride rocket engine with a pasta and hydrogen peroxide .mp3",
        "ConclusionSound10.mp3",
    };
    // Whole lists are compared, so a line out of order or heard twice fails too.
    EXPECT_EQ(voicesHeard(d, expected), expected);
    EXPECT_EQ(d.loadFailures(), std::vector<std::string>()) << "nothing missing on the way";
    bbtest::expectNoNarrationCutShort(d);
}

// The monkey while the tools are set out, and once the jar stands.
TEST_F(Experiment10Test, MonkeyOnTheTools) {
    // Long enough for the first step to open at about 4.85 s, so the storm can pick up tools.
    d.advance(5.0);
    stormTheScreen(d, 101);
    // A fatal failure inside the storm returns only from that helper, so the test has to stop
    // itself before trying to leave the scene.
    if (HasFatalFailure()) return;
    EXPECT_TRUE(backToLevels(d)) << "stuck on " << d.sceneName();
}

TEST_F(Experiment10Test, MonkeyOnThePour) {
    // With the table set and the jar standing, stepCounter is 6 and the peroxide is next when the
    // storm starts.
    hands.setTable();
    hands.jar();
    stormTheScreen(d, 102);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(backToLevels(d)) << "stuck on " << d.sceneName();
}

}  // namespace

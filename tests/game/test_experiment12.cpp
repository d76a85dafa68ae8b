// Experiment 12, the dropper diver, played through the driver: the table,
// the bottle, bowl and dropper carried, the two taps that fill the dropper,
// the dropper in the bottle, the lid, the presses; the misses undone at
// touch end; the whole level from the level list with level 13 recorded;
// and the monkey on its scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Driver.h"
#include "ExperimentTest.h"
#include "LevelRoad.h"
#include "Players.h"
#include "Monkey.h"
#include "support/TempFolder.h"
#include "engine/Settings.h"

#include "shell/ConclusionScreen.h"
#include "experiments/Experiment12.h"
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

namespace {

using E = Experiment12;

// Parking spot far off the screen. The ring rests here when no drag needs it, and the bowl is
// moved here while the filled dropper is carried. Positions are compared exactly, so both numbers
// have to equal the scene's own.
const Vec2 kAway(54564, 46546);
const char* const kPick = "object pick.mp3";

// The helpers run in the order of playUntilTheLid(): they assert the state variable their step
// changes and, where the scene pauses, wait it out. An ASSERT in a helper leaves that helper alone
// and the calling test runs on, so the first failure in the log is the one to read.
class Experiment12Test : public ExperimentTest<Experiment12> {
protected:
    Experiment12Test() : ExperimentTest(kPick) {}

    Sprite* tool(int n) const { return play12->tool(n); }
    // The finger goes 30 below the picture's centre, the same lift that the Experiment 3 tests
    // measure between a finger and the point it picks with.
    Vec2 grip(int n) const { return Driver::centreOf(tool(n)) - Vec2(0, 30); }
    Vec2 ring() const { return e->indicator->getPosition(); }
    bool gearShown() const { return play12->settings()->gearButton->isVisible(); }

    // A panel tool pressed and carried until its copy's box takes the finger.
    void placeTool(int n) {
        const Vec2 from = grip(n);
        d.press(from);
        d.move(from + Vec2(1, 1));
        // Aimed 15 left of and below the copy's centre, so that a 30-unit square reaching up and
        // right from the finger has that centre in its middle.
        const Vec2 to = copy(n)->getPosition() - Vec2(15, 15);
        // The 12.0f keeps the fraction: with integers k / 12 would be 0 up to the last move.
        // Points are counted from the start, so k = 6 is halfway and k = 12 is `to`. The walk ends
        // early once the tool is hidden, the sign that it has landed.
        for (int k = 1; k <= 12 && tool(n)->isVisible(); ++k) d.move(from + (to - from) * (k / 12.0f));
        d.release(to);
    }
    void setTable() {
        d.advance(3.8);  // the first voice, then touch comes back
        // Seconds to wait after tool n has landed; index 0 is a filler, so the tool number indexes
        // directly. The last wait is the longest, because toolsPlaced is checked after it and the
        // bottle must then be ready to take.
        const double pause[5] = {0, 1.8, 1.4, 1.4, 3.1};
        for (int n = 1; n <= 4; ++n) {
            placeTool(n);
            ASSERT_TRUE(copy(n)->isVisible()) << "tool " << n;
            d.advance(pause[n]);
        }
        ASSERT_EQ(e->toolsPlaced, 1);
    }
    // Pressed at `from`, the finger walks to the indicator's ring until done().
    void carryToRing(Vec2 from, const std::function<bool()>& done) {
        d.press(from);
        d.move(from + Vec2(1, 1));
        // Read after the press and the one-unit move, since by then the ring shows this drag's
        // target. Before them it may still be parked at kAway, and the walk would head there.
        const Vec2 to = ring();
        // done() is asked before each move, so no move follows the drop. The release comes at the
        // ring, drop or no drop. Nothing is reported from here, which is why the callers assert
        // the state themselves.
        for (int k = 1; k <= 16 && !done(); ++k) d.move(from + (to - from) * (k / 16.0f));
        d.release(to);
    }
    void bottleToTheMiddle() {
        carryToRing(copy(E::kBottle)->getPosition(), [this] { return e->bottlePlaced == 1; });
        ASSERT_EQ(e->bottlePlaced, 1);
        // Outlasts the pause after the bottle has landed, so the next helper can press the bowl
        // right away.
        d.advance(2.1);
    }
    void bowlToTheLeft() {
        carryToRing(copy(E::kBowl)->getPosition(), [this] { return e->bowlPlaced == 1; });
        ASSERT_EQ(e->bowlPlaced, 1);
        d.advance(2.1);
    }
    // There is no wait at the end, unlike after the bottle and the bowl: the first tap on the
    // dropper may follow at once.
    void dropperIntoTheBowl() {
        carryToRing(copy(E::kDropper)->getPosition(), [this] { return e->dropperState == 1; });
        ASSERT_EQ(e->dropperState, 1);
    }
    // Takes dropperState from 1 to 3, one per tap. Touch goes off after a tap: the 1.1 s wait
    // passes the second after which the ring is back, and the 1.4 s wait passes a pause that still
    // holds at 1.2 s.
    void fillDropper() {
        d.tap(e->dropper);
        d.advance(1.1);
        d.tap(e->dropper);
        d.advance(1.4);
        ASSERT_EQ(e->dropperState, 3);
    }
    void dropperIntoTheBottle() {
        // At least 1 and not exactly 1, because dropperSoundState climbs by itself after the drop:
        // about two seconds later it is 3.
        carryToRing(e->dropper->getPosition(), [this] { return e->dropperSoundState >= 1; });
        ASSERT_GE(e->dropperSoundState, 1);
        d.advance(3.1);
    }
    void lidOnTheBottle() {
        carryToRing(copy(E::kLid)->getPosition(), [this] { return e->lidPlaced == 1; });
        ASSERT_EQ(e->lidPlaced, 1);
        d.advance(1.8);
    }
    void press(double hold = 2.0) {
        // Taken before the press, because bottleFront hides while squeezed, and used for both
        // ends, so the lift comes where the finger went down. The default hold of two seconds lets
        // the dropper sink all the way.
        const Vec2 at = e->bottleFront->getPosition();
        d.press(at);
        d.advance(hold);
        d.release(at);
    }
    // The order is fixed, as a step makes the next thing ready to take. It ends with the lid on,
    // bottleFront at opacity 255 and no press made yet.
    void playUntilTheLid() {
        setTable();
        bottleToTheMiddle();
        bowlToTheLeft();
        dropperIntoTheBowl();
        fillDropper();
        dropperIntoTheBottle();
        lidOnTheBottle();
    }

};

TEST_F(Experiment12Test, BuildLaysOutTheTableTheBottleAndItsParts) {
    EXPECT_EQ(play12, e->panel);
    EXPECT_EQ(e->panel->getZOrder(), 5);
    // Index 0 is a filler, so i is the tool number. Opacity 150 is the dimmed look of a copy that
    // cannot be taken yet; it stays that way on the table until its turn comes.
    const Vec2 at[5] = {{}, {859, 251}, {652, 172}, {402, 160}, {226, 156}};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(copy(i)->getPosition(), at[i]) << i;
        EXPECT_FALSE(copy(i)->isVisible()) << i;
        EXPECT_EQ(copy(i)->getOpacity(), 150) << i;
    }
    // By eye 254 cannot be told from full opacity, so it serves as a mark: the bottle takes no
    // press at 254, and the lid sets it to 255.
    EXPECT_EQ(e->bottleFront->getOpacity(), 254) << "not pressable before the lid";
    // Here the parts are still children of the front, placed in its coordinates and drawn behind
    // it, so they travel with the carried bottle. The dropper's landing later moves them into the
    // scene.
    for (Sprite* part : {e->bottleBack, e->bottleGlow, e->water}) {
        EXPECT_EQ(part->getParent(), e->bottleFront);
        EXPECT_EQ(part->getPosition(), Vec2(79, 196));
        EXPECT_EQ(part->getZOrder(), -1);
        EXPECT_TRUE(part->isVisible());
    }
    EXPECT_EQ(e->indicator->getZOrder(), 10);
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_TRUE(d.playedEffects().empty()) << "no opening narration";

    // At 1.75 s the voice has just started and switched touch off; 2.0 s more, 3.75 s in all, is
    // just after touch is back. The 3.8 s at the start of setTable() rests on this.
    d.advance(1.75);
    EXPECT_TRUE(d.effectPlayed("EXp_12_take a plastic bottle filled with water .mp3"));
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(2.0);
    EXPECT_TRUE(e->isTouchEnabled());
}

TEST_F(Experiment12Test, PanelPicksLeaveTheSettingsControlAloneAndMissesComeBack) {
    d.advance(3.8);
    const Vec2 start = tool(1)->getPosition();
    d.press(grip(1));
    EXPECT_EQ(e->heldTool, 1);
    EXPECT_TRUE(d.effectPlayed(kPick));
    EXPECT_TRUE(gearShown()) << "a pick does not hide the settings control";
    // Far from copy 1 at (859, 251), so the release is a miss. The ring marks the copy during the
    // move and must be parked again afterwards.
    d.move(Vec2(500, 650));
    EXPECT_EQ(ring(), copy(1)->getPosition());
    d.release(Vec2(500, 650));
    EXPECT_EQ(e->heldTool, 0);
    EXPECT_EQ(tool(1)->getPosition(), start);
    EXPECT_TRUE(tool(1)->isVisible());
    EXPECT_EQ(ring(), kAway);
    EXPECT_FALSE(copy(1)->isVisible());

    // A tool not yet armed stays where it is.
    d.press(grip(2));
    // Checked with the finger still down: the pick is refused, not merely undone at touch end.
    EXPECT_EQ(e->heldTool, 0);
    d.release(grip(2));
}

TEST_F(Experiment12Test, TableCopiesWaitForTheirPulse) {
    setTable();
    // Copy 2 lies on the table at 150: nothing happens.
    d.press(copy(E::kBowl)->getPosition());
    EXPECT_EQ(e->heldTool, 0);
    d.release(copy(E::kBowl)->getPosition());
    // Copy 1 pulses: taken.
    d.press(copy(E::kBottle)->getPosition());
    EXPECT_EQ(e->heldTool, E::kHeldBottle);
    d.move(copy(E::kBottle)->getPosition() + Vec2(5, 5));
    EXPECT_FALSE(copy(E::kBottle)->isVisible()) << "the copy gives way to the bottle";
    EXPECT_TRUE(e->bottleFront->isVisible());
    EXPECT_EQ(e->bottleFront->getZOrder(), 100);
    EXPECT_EQ(e->bottleFront->getPosition(), e->touchPoint) << "the bottle sits under the finger";
    // The release comes back on the copy's own place, which is not the target, so it is a miss:
    // the bottle hides and the copy returns with its pulse running.
    d.release(copy(E::kBottle)->getPosition());
    EXPECT_FALSE(e->bottleFront->isVisible());
    EXPECT_TRUE(copy(E::kBottle)->isVisible());
    EXPECT_EQ(copy(E::kBottle)->getPosition(), Vec2(859, 251));
    EXPECT_GT(copy(E::kBottle)->getNumberOfRunningActions(), 0) << "pulses again";
}

// The finger square is 30 units for the bottle and 60 for the dropper; the
// target square is 30 for both.
TEST_F(Experiment12Test, TheDropperTakesALargerFingerSquareThanTheBottle) {
    setTable();
    // 45 units below and left of the target: inside a 60 square's reach only.
    d.press(copy(E::kBottle)->getPosition());
    // The target is (553, 467). Being 45 off on both axes is more than the bottle's reach of 30
    // and fails; 29 is within it and drops at once, with the finger still down.
    d.move(Vec2(553 - 45, 467 - 45));
    EXPECT_EQ(e->bottlePlaced, 0);
    d.move(Vec2(553 - 29, 467 - 29));
    EXPECT_EQ(e->bottlePlaced, 1);
    d.release(Vec2(553 - 29, 467 - 29));
    d.advance(2.1);
    bowlToTheLeft();
    d.press(copy(E::kDropper)->getPosition());
    // The dropper's target is (312, 400) and its reach 60, so 61 fails by one unit, while the 45
    // that was too far for the bottle drops.
    d.move(Vec2(312 - 61, 400 - 61));
    EXPECT_EQ(e->dropperState, 0);
    d.move(Vec2(312 - 45, 400 - 45));
    EXPECT_EQ(e->dropperState, 1);
    d.release(Vec2(312 - 45, 400 - 45));
    // The dropper snaps to its own place in the bowl, wherever the finger was when it dropped.
    EXPECT_EQ(e->dropper->getPosition(), Vec2(315, 435));
    EXPECT_EQ(ring(), Vec2(318, 487)) << "the ring asks for the taps";
}

// The dropper on the table is 30 x 110 and the lid 60 x 36: each is taken
// anywhere within 40 units of its centre across, 40 along the lid, as a
// small finger lands; beyond that, nothing.
TEST_F(Experiment12Test, TheDropperAndTheLidTakeAFingerBesideThem) {
    setTable();
    bottleToTheMiddle();
    bowlToTheLeft();
    const Vec2 dropperAt = copy(E::kDropper)->getPosition();
    // The dropper is 30 wide, so its edge is 15 from the centre: a finger at 38 is 23 units
    // outside the picture and still takes it, and 41 is one past the limit of 40.
    EXPECT_FALSE(pressPicks(dropperAt + Vec2(41, 0)));
    EXPECT_TRUE(pressPicks(dropperAt + Vec2(38, 0)));
    dropperIntoTheBowl();
    fillDropper();
    dropperIntoTheBottle();
    const Vec2 lidAt = copy(E::kLid)->getPosition();
    // Half the lid's height is 18, so the finger at 38 is 20 units below its edge and still takes
    // it.
    EXPECT_FALSE(pressPicks(lidAt + Vec2(0, -41)));
    EXPECT_TRUE(pressPicks(lidAt + Vec2(0, -38)));
}

TEST_F(Experiment12Test, TwoTapsFillTheDropperThenItPulsesAndCanBeCarried) {
    setTable();
    bottleToTheMiddle();
    bowlToTheLeft();
    dropperIntoTheBowl();

    // Counted, because the pick sound was already heard in the earlier carries and effectPlayed()
    // would be true anyway. An unchanged count is what shows that the tap made none.
    const long picksBeforeTaps = played(kPick);
    d.tap(e->dropper);
    EXPECT_EQ(e->dropperState, 2);
    EXPECT_TRUE(d.effectPlayed("EXp_12_dropper tap.mp3"));
    EXPECT_EQ(played(kPick), picksBeforeTaps) << "a tap is not a pick";
    EXPECT_EQ(e->dropper->getFileName(), "Exp12_Dropper_2.png");
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(1.1);
    EXPECT_EQ(ring(), Vec2(318, 487)) << "back on the dropper after a second";

    d.tap(e->dropper);
    EXPECT_EQ(e->dropperState, 3);
    EXPECT_EQ(e->dropper->getFileName(), "Exp12_Dropper_3.png");
    EXPECT_TRUE(d.effectPlayed("EXp_12_put the dropper in the bottle .mp3"));
    EXPECT_FALSE(e->isTouchEnabled());
    // The two waits enclose the end of the pause, which lies between 1.2 and 1.4 s after the
    // second tap. fillDropper() waits the same 1.4 s.
    d.advance(1.2);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.2);
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_GT(e->dropper->getNumberOfRunningActions(), 0) << "it pulses";

    const long picks = played(kPick);
    d.press(e->dropper->getPosition());
    // With dropperState at 3 the same sprite answers a press as a carry and no longer as a tap.
    EXPECT_EQ(e->heldTool, E::kHeldDropperToBottle);
    EXPECT_EQ(played(kPick), picks + 1);
    d.move(Vec2(700, 300));
    // The bowl is parked while the dropper is carried; a miss has to bring back both of them.
    EXPECT_EQ(e->bowl->getPosition(), kAway) << "the bowl makes way";
    d.release(Vec2(700, 300));
    EXPECT_EQ(e->bowl->getPosition(), Vec2(310, 340));
    EXPECT_EQ(e->dropper->getPosition(), Vec2(315, 435));
}

TEST_F(Experiment12Test, TheDropperFloatsInTheBottleAndTheLidClosesIt) {
    setTable();
    bottleToTheMiddle();
    bowlToTheLeft();
    dropperIntoTheBowl();
    fillDropper();
    // The carry is called directly, without dropperIntoTheBottle() and its 3.1 s wait, to see the
    // scene at the moment of landing.
    carryToRing(e->dropper->getPosition(), [this] { return e->dropperSoundState >= 1; });
    EXPECT_EQ(e->dropper->getOpacity(), 200);
    EXPECT_EQ(e->dropper->getZOrder(), 6);
    // Back, glow and water, in the order of the loop. As children of the scene their z now counts
    // among its other sprites: the water shares 6 with the floating dropper.
    const int zOf[3] = {2, 4, 6};
    int k = 0;
    for (Sprite* part : {e->bottleBack, e->bottleGlow, e->water}) {
        EXPECT_EQ(part->getParent(), e) << "moved into the scene";
        EXPECT_EQ(part->getZOrder(), zOf[k++]);
        EXPECT_EQ(part->getPosition(), Vec2(550, 460));
    }
    // Cleared so that the checks below can be met only by sounds of the next 2.05 s.
    d.clearAudio();
    d.advance(2.05);
    // The plop and the next ask together.
    EXPECT_TRUE(d.effectPlayed("EXp_12_dropper put in bottle.mp3"));
    EXPECT_TRUE(d.effectPlayed("EXp_12_close the lid .mp3"));
    EXPECT_EQ(e->dropperSoundState, 3);
    d.advance(1.0);
    EXPECT_EQ(e->dropper->getPosition(), Vec2(552, 573));

    // The bottle cannot be pressed before the lid.
    d.press(e->bottleFront->getPosition());
    // bottleFront is still at opacity 254 here, so the press does nothing.
    EXPECT_EQ(e->heldTool, 0);
    d.release(e->bottleFront->getPosition());

    lidOnTheBottle();
    EXPECT_EQ(e->bottleFront->getOpacity(), 255);
    EXPECT_TRUE(e->capOnBottle->isVisible());
    EXPECT_TRUE(d.effectPlayed("EXp_12_now squeeze the bottle .mp3"));
    EXPECT_EQ(ring(), Vec2(512, 412));
}

TEST_F(Experiment12Test, PressesSinkTheDropperAndTheThirdReleaseFinishes) {
    playUntilTheLid();
    const std::string observe = "EXp_12_you'll observe that the dropper comes down .mp3";
    d.press(e->bottleFront->getPosition());
    EXPECT_EQ(e->heldTool, E::kPressing);
    EXPECT_FALSE(e->bottleFront->isVisible());
    EXPECT_TRUE(e->pressedFront->isVisible());
    EXPECT_TRUE(d.effectPlayed("EXp_12_bottle press.mp3"));
    EXPECT_EQ(played(observe), 1);
    d.advance(2.0);
    // This is 243 units below its floating height of 573; the release brings it back up within two
    // seconds.
    EXPECT_EQ(e->dropper->getPosition(), Vec2(552, 330)) << "sunk while pressed";
    d.release(e->bottleFront->getPosition());
    EXPECT_EQ(e->pressCount, 1);
    EXPECT_TRUE(e->bottleFront->isVisible());
    EXPECT_FALSE(e->pressedFront->isVisible());
    EXPECT_EQ(ring(), Vec2(613, 412));
    d.advance(2.0);
    EXPECT_EQ(e->dropper->getPosition(), Vec2(552, 573)) << "risen on release";

    // Two presses back to back, with no wait for the dropper to rise: a release counts even so.
    press();
    press();
    EXPECT_EQ(e->pressCount, 3);
    EXPECT_EQ(played(observe), 1) << "only the first press explains";
    // A fourth press within the five seconds sinks and raises the dropper
    // again but schedules nothing more.
    press(1.0);
    EXPECT_EQ(e->pressCount, 3);
    // This comes to 4.1 s. With the 1.0 s hold of the fourth press it makes 5.1 s since the third
    // release, just past the five seconds after which the ending starts.
    d.advance(5.0 - 1.0 - 0.1 + 0.2);
    EXPECT_FALSE(e->isTouchEnabled()) << "view_Complete";
    d.advance(1.0);
    EXPECT_EQ(played("Level_comp_particle.mp3"), 1);
    d.advance(1.0);
    ConclusionScreen* conclusion = d.find<ConclusionScreen>();
    ASSERT_NE(conclusion, nullptr);
    EXPECT_EQ(conclusion->getZOrder(), 10000);
    EXPECT_TRUE(isOpenConclusion);
    // If the fourth release had scheduled an ending of its own, its celebration would be heard
    // within these five seconds and the count would be 2.
    d.advance(5.0);
    EXPECT_EQ(played("Level_comp_particle.mp3"), 1);
}

}  // namespace

// The whole level as a child plays it: each kind of drag missed once and
// undone, then made.
void bbtest::playExperiment12(Driver& d, const Look& look) {
    Experiment12* e = d.find<Experiment12>();
    ASSERT_NE(e, nullptr);
    auto ring = [&] { return e->indicator->getPosition(); };

    // A thing pressed, taken somewhere wrong and let go, then carried to the ring.
    auto carry = [&](Vec2 from, Vec2 wrong, const std::function<bool()>& done) {
        // The miss has to leave the thing where it was, since the real carry starts from the same
        // point `from`.
        d.drag(from, from + wrong, 6);
        EXPECT_FALSE(done());
        d.press(from);
        d.move(from + Vec2(1, 1));
        const Vec2 to = ring();
        for (int k = 1; k <= 16 && !done(); ++k) d.move(from + (to - from) * (k / 16.0f));
        EXPECT_TRUE(done());
        d.release(to);
    };

    d.advance(3.8);
    const double pause[5] = {0, 1.8, 1.4, 1.4, 3.1};
    for (int n = 1; n <= 4; ++n) {
        Sprite* onPanel = play12->tool(n);
        const Vec2 grip = Driver::centreOf(onPanel) - Vec2(0, 30);
        d.drag(grip, design(450, 650), 6);
        ASSERT_TRUE(onPanel->isVisible()) << "a wrong place sends tool " << n << " back";
        d.press(grip);
        d.move(grip + Vec2(2, 2));
        // The walk follows the ring, as a player would, where placeTool() reads the copy's own
        // position.
        const Vec2 to = ring() - Vec2(15, 15);
        for (int k = 1; k <= 12 && onPanel->isVisible(); ++k) d.move(grip + (to - grip) * (k / 12.0f));
        ASSERT_FALSE(onPanel->isVisible()) << "tool " << n << " is on the table";
        d.release(to);
        d.advance(pause[n]);
    }
    // `look` may be empty, so it is tested before the call. It runs with the table set, with the
    // lid on and after the last press.
    if (look) look();
    carry(e->tableCopy(E::kBottle)->getPosition(), Vec2(-200, 100), [e] { return e->bottlePlaced == 1; });
    d.advance(2.1);
    carry(e->tableCopy(E::kBowl)->getPosition(), Vec2(200, 200), [e] { return e->bowlPlaced == 1; });
    d.advance(2.1);
    carry(e->tableCopy(E::kDropper)->getPosition(), Vec2(300, 300), [e] { return e->dropperState == 1; });
    d.tap(e->dropper);
    d.advance(1.1);
    d.tap(e->dropper);
    d.advance(1.4);
    carry(e->dropper->getPosition(), Vec2(350, -80), [e] { return e->dropperSoundState >= 1; });
    d.advance(3.1);
    carry(e->tableCopy(E::kLid)->getPosition(), Vec2(100, 150), [e] { return e->lidPlaced == 1; });
    d.advance(1.8);
    if (look) look();
    for (int k = 0; k < E::kPressesNeeded; ++k) {
        const Vec2 at = e->bottleFront->getPosition();
        d.press(at);
        d.advance(2.0);
        d.release(at);
        // Lets the dropper rise. After the last press this wait already uses up 2.0 of the five
        // seconds before the ending, so a caller has to count from there.
        d.advance(2.0);
    }
    ASSERT_EQ(e->pressCount, E::kPressesNeeded);
    if (look) look();
}

namespace {

// The whole level from the level list to level 13 recorded.
TEST(Experiment12Road, FromTheLevelListToLevelThirteenRecorded) {
    TempFolder folder("exp12road");
    Driver::Options options;
    // The settings live in a file of the temporary folder, so the test can check what was recorded
    // on disk.
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    // A fatal assert inside these functions returns from them alone; the wrapper makes it end this
    // test too.
    ASSERT_NO_FATAL_FAILURE(playToLevel(d, 10));
    ASSERT_NO_FATAL_FAILURE(playExperiment12(d));
    // Three of the five seconds are left after playExperiment12(). The other 2.1 s cover the
    // celebration one second later and the conclusion one second after that.
    ASSERT_NO_FATAL_FAILURE(throughTheConclusion(d, 5.0 - 2.0 + 2.1, options.settingsFile, "isLockedView13"));
    EXPECT_EQ(RunningPhase, 12) << "the list stays on the last level";

    // The bottle and bowl lines come twice, once for setting each on the table and once for
    // carrying it to its place.
    const std::vector<std::string> expected = {
        "Instruction12.mp3",
        "EXp_12_take a plastic bottle filled with water .mp3",
        "EXp_12_take a bowl filled with water .mp3",
        "EXp_12_take an eye dropper .mp3",
        "Exp_12_take a lid.mp3",
        "EXp_12_take a plastic bottle filled with water .mp3",
        "EXp_12_take a bowl filled with water .mp3",
        "EXp_12_take some water in the dropper .mp3",
        "EXp_12_put the dropper in the bottle .mp3",
        "EXp_12_close the lid .mp3",
        "EXp_12_now squeeze the bottle .mp3",
        "EXp_12_you'll observe that the dropper comes down .mp3",
        "ConclusionSound12.mp3",
    };
    const std::vector<std::string> heard = voicesHeard(d, expected);
    EXPECT_EQ(heard, expected);
    expectNoNarrationCutShort(d);
    EXPECT_EQ(d.loadFailures(), std::vector<std::string>()) << "nothing missing on the way";
}

// The monkey on the table setting and on the presses.
TEST_F(Experiment12Test, MonkeyOnTheTable) {
    d.advance(3.8);
    placeTool(1);
    // A fixed number, so that a failing run can be repeated; seedShift() is added to move it to
    // other runs.
    Monkey monkey(d, 121 + seedShift());
    // First without Back, so that Back cannot end the storm's time on the scene; the second storm
    // may leave it, and the last check then asks for the way to the level list.
    monkey.storm(1500, /*withBack=*/false);
    if (HasFatalFailure()) return;
    monkey.storm(600, /*withBack=*/true);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(backToLevels(d)) << "stuck on " << d.sceneName();
}

TEST_F(Experiment12Test, MonkeyOnThePresses) {
    playUntilTheLid();
    // Begun with the lid on, so the storm can fall on the presses and on the ending they set off.
    Monkey monkey(d, 122 + seedShift());
    monkey.storm(1500, /*withBack=*/false);
    if (HasFatalFailure()) return;
    monkey.storm(600, /*withBack=*/true);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(backToLevels(d)) << "stuck on " << d.sceneName();
}

// A fourth press still held when touch goes off for the celebration: the
// press ends there as a lift, so the bottle springs back and the dropper
// rises instead of staying squeezed under the celebration and the board.
TEST_F(Experiment12Test, TouchOffForTheEndReleasesAHeldPress) {
    playUntilTheLid();
    press();
    press();
    press();
    ASSERT_EQ(e->pressCount, 3);
    d.press(e->bottleFront->getPosition());
    ASSERT_TRUE(e->pressedFront->isVisible());
    // The finger stays down. The five seconds since the third release run out during this wait and
    // switch touch off.
    d.advance(5.0);
    ASSERT_FALSE(e->isTouchEnabled()) << "view_Complete";
    // No release has been sent: the scene let go by itself.
    EXPECT_EQ(e->heldTool, 0);
    EXPECT_TRUE(e->bottleFront->isVisible());
    EXPECT_FALSE(e->pressedFront->isVisible());
    d.advance(2.0);
    EXPECT_EQ(e->dropper->getPosition(), Vec2(552, 573)) << "risen";
    d.advance(1.0);
    ASSERT_NE(d.find<ConclusionScreen>(), nullptr);
    // The real lift comes late, with touch off and the conclusion open. It must not count as a
    // fourth press or start a second celebration.
    d.release(e->bottleFront->getPosition());
    EXPECT_EQ(e->pressCount, 3);
    EXPECT_EQ(played("Level_comp_particle.mp3"), 1);
}

}  // namespace

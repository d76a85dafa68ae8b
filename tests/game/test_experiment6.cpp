// Experiment 6, the magnet, the clip and the paper kite, played through the
// driver: the whole road from the level list to level 5 recorded, each step
// with its misses, strokes, the cutting board and the kite; the monkey on
// the scene; rounds into the scene and back hold nothing more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <variant>

#include "Driver.h"
#include "ExperimentTest.h"
#include "LevelRoad.h"
#include "Monkey.h"
#include "Players.h"
#include "support/Holdings.h"
#include "support/TempFolder.h"
#include "engine/Action.h"
#include "engine/Base.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"

#include "shell/ConclusionScreen.h"
#include "shell/EquipmentScreen.h"
#include "experiments/Experiment6.h"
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
using E6 = Experiment6;

namespace {

// Tests compare these two parking places exactly: kMissPark is where the indicator sits after a
// panel tool is dropped, whether it missed or reached the table. kAway takes the indicator after a
// step on the stand, the paper once it is tapped and the carried glue once it is used.
const Vec2 kMissPark(54564, 46546);
const Vec2 kAway(10000, 100000);
const char* const kPick = "exp_6_object pick.mp3";

// The narrations in the order the steps ask for them.
const std::vector<std::string> kNarrations = {
    "exp_6_take a stand.mp3",
    "exp_6_take a pin .mp3",
    "exp_6_take a magnet .mp3",
    "exp_6_take a clip attached with the thread .mp3",
    "exp_6_place the stand properly .mp3",
    "exp_6_insert the pin .mp3",
    "exp_6_cling the magnet to the iron rod .mp3",
    "exp_6_now attach the thread to the pin .mp3",
    "exp_6_now take the clip near the magnet .mp3",
    "exp_6_you can see that the clip gets attracted to the magnet .mp3",
    "exp_6_take a sheet of paper .mp3",
    "exp_6_take some glue .mp3",
    "with the help of the cutter cut it into shape of a kite.mp3",
    "exp_6_apply some glue on a kite .mp3",
    "exp_6_take it near to the magnt .mp3",
    "exp_6_you'll observe that the kite is attracted to the magnet .mp3",
};

// Steps 1 to 4: where the indicator waits, where the carried sprite ends,
// and a wrong place for the first try whose way avoids the indicator.
struct Assembly {
    // The step number doubles as the table sprite's index: copy(a.step) is the thing to carry,
    // because tools 1 to 4 are used in the order they were laid out. Changing one numbering
    // without the other would make the child pick up the wrong sprite.
    int step;
    // The ring and the resting place differ once a step snaps its sprite: the pin ends 13 below
    // its ring, the magnet 10 above, and the clip set is dropped at the ring near (665, 345) but
    // settles at about (574.9, 470.7). Drags therefore aim at ring, and position checks use final.
    Vec2 ring, final;
    Vec2 wrong;
};
const Assembly kAssembly[] = {
    {1, Vec2(540.858765f, 469.765686f), Vec2(540.858765f, 469.765686f), Vec2(0, -120)},
    {2, Vec2(661.806213f, 358.951233f), Vec2(661.806213f, 345.951233f), Vec2(-150, 0)},
    {3, Vec2(486.05954f, 641.459167f), Vec2(486.05954f, 651.459167f), Vec2(-150, 0)},
    {4, Vec2(665, 345), Vec2(574.90564f, 470.738434f), Vec2(0, 150)},
};
const Vec2 kGlueTarget(556.909424f, 385.945526f);

// A child at the experiment: takes what glows, follows the hand, waits for
// the voice before touching again.
// Design points reach the window through the stretch, within rounding.
::testing::AssertionResult at(const Vec2& got, const Vec2& want) {
    // Each axis may differ by less than 0.01. For example, 469.77 passes against 469.765686, a gap
    // of about 0.004, while 469.78 fails. Failing returns both points, so a message inside a table
    // loop still tells where the sprite was.
    if (std::fabs(got.x - want.x) < 0.01f && std::fabs(got.y - want.y) < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << got.x << ", " << got.y << "), not (" << want.x << ", " << want.y
                                         << ")";
}

class Child6 {
public:
    // Holds the driver by reference, so the driver must outlive the child. Nothing of the scene is
    // kept: e() looks it up anew on each call, which lets one child go on playing after the scene
    // has been left and entered again.
    explicit Child6(Driver& d) : d(d) {}

    E6* e() const { return d.find<E6>(); }
    Sprite* tool(int n) const { return play6->tool(n); }
    Sprite* copy(int n) const { return e()->tableCopy(n); }
    // Counts over the driver's whole record of effects, so a single number says little about the
    // latest action. Callers read it before and after a touch and compare the two.
    long played(const std::string& file) const {
        const auto p = d.playedEffects();
        return std::count(p.begin(), p.end(), file);
    }

    // Until touch begins count again: the voice has armed what comes next.
    void waitForVoice(double most = 10) {
        // Both flags are needed because they are switched separately: tying the thread turns touch
        // off on the layer, while the narrations open and close touchOpen. Polling in 0.1 s steps
        // stops at `most` seconds, and the assertion then ends this helper, not the calling test.
        // With touch already open it still runs one frame.
        for (double t = 0; t < most && !(e()->touchOpen && e()->isTouchEnabled()); t += 0.1) d.advance(0.1);
        ASSERT_TRUE(e()->touchOpen && e()->isTouchEnabled()) << "touch never came back at step " << e()->stepCounter;
        // The tool armed with the voice turns upright in the frame's actions, after its input.
        d.step();
    }

    // A panel tool to its table sprite; step 0 takes the tool 30 above the
    // finger, steps 6 and 7 right under it.
    void setOnTable(int n, bool missFirst) {
        const float lift = e()->stepCounter == 0 ? 30 : 0;
        // The experiment tests a point `lift` above the finger, so the grip is lowered by the same
        // amount to put that point on the tool's centre: at step 0 the finger is 30 below the
        // centre, at steps 6 and 7 right on it. The grip stays valid for a second try because a
        // miss returns the tool to where it was.
        const Vec2 grip = Driver::centreOf(tool(n)) - Vec2(0, lift);
        if (missFirst) {
            d.drag(grip, design(450, 650), 6);
            EXPECT_TRUE(tool(n)->isVisible()) << "tool " << n << " comes back";
            EXPECT_FALSE(copy(n)->isVisible());
        }
        // The drop lands 15 left of and 15 below the table sprite's position, so the helper also
        // shows that the finger need not hit that position exactly.
        d.drag(grip, copy(n)->getPosition() - Vec2(15, 15), 8);
        EXPECT_FALSE(tool(n)->isVisible()) << "tool " << n << " is on the table";
        EXPECT_TRUE(copy(n)->isVisible());
    }

    // Steps 1 to 4: the table sprite to the ring.
    void assemble(const Assembly& a, bool missFirst) {
        // Read once and used for both drags: a miss must put the sprite back at this very place,
        // or the second drag would start on nothing.
        const Vec2 from = copy(a.step)->getPosition();
        if (missFirst) {
            // The way matters as well as the end, because touching the ring while moving already
            // completes the step. Step 2 goes from about (550.9, 154.3) left to (400.9, 154.3),
            // away from its ring near (661.8, 359.0).
            d.drag(from, from + a.wrong, 6);
            EXPECT_EQ(e()->stepCounter, a.step) << "a drop in the wrong place";
            EXPECT_TRUE(copy(a.step)->isVisible()) << "the table sprite is back";
        }
        d.drag(from, a.ring - Vec2(15, 15), 10);
        EXPECT_EQ(e()->stepCounter, a.step + 1);
    }

    // Steps 5 and 12: the finger where the hand starts, pushed up in long
    // moves; lifted after `moves` of them.
    void stroke(int moves) {
        Vec2 p = design(553, 300);
        d.press(p);
        // Each move is 20, while TheClipRisesOnlyOnLongStrokes shows that moves of 4 are ignored
        // and one of 6 counts. The clip needs two such moves and the kite three; with fewer, the
        // release undoes the stroke. stroke(2) therefore ends 40 above its start.
        for (int k = 0; k < moves; ++k) d.move(p = p + Vec2(0, 20));
        d.release(p);
    }

    // Step 8: a tap on the paper; step 9: the cutter once the voice armed it.
    void cut() {
        d.tap(copy(E6::kPaper)->getPosition());
        ASSERT_EQ(e()->stepCounter, 9);
        d.advance(0.5);
        d.tap(e()->cutter);  // too early: still dim (unless a dawdling child waited longer)
        if (!d.dawdle) EXPECT_EQ(e()->cutter->getOpacity(), 150);
        // Full opacity is the sign that the cutter is armed. The wait is at most 60 times 0.1 s,
        // or 6 s, after which the tap is made regardless and the later checks show whether the cut
        // took place.
        for (int k = 0; k < 60 && e()->cutter->getOpacity() != 255; ++k) d.advance(0.1);
        d.tap(e()->cutter);
        // The outline takes twelve half-second legs, 6 s, and then the cutter leaves the board.
        // After 6.6 s the cut kite is on the stand, which callers look at right away.
        d.advance(6.6);  // the cut
    }

    // Steps 9 and 10: the glue onto the kite.
    void glue(bool missFirst) {
        const Vec2 from = copy(E6::kGlue)->getPosition();
        if (missFirst) {
            d.drag(from, from + Vec2(-100, 0), 6);
            // Pressing on the glue raises the counter to 10, and a release off the kite sets it
            // back to 9. The good drag then runs through 10 to 11, so after a miss the test looks
            // for 9, not 10.
            EXPECT_EQ(e()->stepCounter, 9);
        }
        d.drag(from, kGlueTarget, 10);
        EXPECT_EQ(e()->stepCounter, 11);
    }

    // Everything up to `step` (the counter value waited for), no misses.
    void playUntil(int step) {
        // Expects a freshly built scene, since it starts with tool 1. Each later check stands
        // before the action of its step, so the requested step is reached but not begun:
        // playUntil(2) lays out four tools, places the stand and returns with the pin still on the
        // table. A value already reached makes the rest return early.
        waitForVoice();
        // The counter stays 0 while the tools are laid out and becomes 1 after the fourth, so for
        // any step from 1 up the loop runs through all four tools.
        for (int n = 1; n <= 4 && e()->stepCounter < step; ++n) {
            setOnTable(n, false);
            waitForVoice();
        }
        for (const Assembly& a : kAssembly) {
            if (e()->stepCounter >= step) return;
            assemble(a, false);
            waitForVoice();
        }
        if (e()->stepCounter >= step) return;
        // Two long moves finish step 5. The wait after them spans the lesson about the clip and
        // the request for the paper, since touch opens again once the paper is armed.
        stroke(2);
        waitForVoice();
        if (e()->stepCounter >= step) return;
        setOnTable(E6::kPaper, false);
        waitForVoice();
        if (e()->stepCounter >= step) return;
        setOnTable(E6::kGlue, false);
        // No wait for a voice stands before this check: setting the glue down starts no narration,
        // and the paper can be tapped at once. playUntil(8) returns with the board still closed.
        if (e()->stepCounter >= step) return;
        cut();
        waitForVoice();
        if (e()->stepCounter >= step) return;
        glue(false);
        d.advance(1.6);  // the kite hangs and the hand shows the way
    }

private:
    Driver& d;
};

class Experiment6Test : public ExperimentTest<Experiment6> {
protected:
    Experiment6Test() : ExperimentTest(kPick) {}

    int particleLayers() const {
        int n = 0;
        // A failed cast gives null and adds 0, a match adds 1. particle6 is itself a child of the
        // scene and is counted, so tests compare the number before and after a step instead of
        // expecting a fixed one.
        for (eng::Node* c : e->getChildren()) n += dynamic_cast<ParticleSetup*>(c) != nullptr;
        return n;
    }

    // Bound to the driver in the base class, which is built before this member and destroyed after
    // it, so the reference holds for the child's whole life.
    Child6 child{d};
};

TEST_F(Experiment6Test, BuildLaysOutTheSceneAndWaitsForTheFirstNarration) {
    EXPECT_TRUE(d.logged("Analytics: no endpoint configured, page hit EXPERIMENT_6 not sent"));
    EXPECT_EQ(play6, e->panel);
    EXPECT_EQ(play6->getZOrder(), 5);
    ASSERT_NE(particle6, nullptr);
    EXPECT_EQ(particle6->getParent(), e);
    EXPECT_EQ(particle6->getZOrder(), 500);
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_TRUE(e->isKeypadEnabled());
    EXPECT_EQ(e->getAnchorPoint(), Vec2(0.5f, 0.5f)) << "no view squeeze";

    // Entry 0 is an unused filler that lets the index match the tool numbers 1 to 6.
    const Vec2 copies[] = {Vec2(), Vec2(811.612427f, 295.072845f), Vec2(550.910706f, 154.345795f),
                           Vec2(391.214691f, 167.316025f), Vec2(208.496521f, 151.34642f),
                           Vec2(336.253326f, 158.317917f), Vec2(756.651062f, 159.290695f)};
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(child.tool(i)->getFileName(), "Exp6_Panel_" + std::to_string(i) + ".png");
        EXPECT_EQ(child.copy(i)->getFileName(), "Exp6_Table_" + std::to_string(i) + ".png");
        EXPECT_EQ(child.copy(i)->getPosition(), copies[i]);
        EXPECT_FALSE(child.copy(i)->isVisible());
        // Rotation marks the armed state here: 0 means the tool can be taken, 1 means it waits for
        // its narration. Later tests read the same values for the paper and the glue.
        EXPECT_EQ(child.tool(i)->getRotation(), i == 1 ? 0 : 1) << "only the stand is armed";
    }

    // One row for each sprite used later. Visibility and opacity are checked apart because the
    // glue on the kite starts visible with opacity 0: it is shown later by raising the opacity,
    // whereas the others wait with their visible flag off or, like the indicator, far outside the
    // scene.
    struct Row { Sprite* sprite; const char* file; Vec2 at; int z; bool visible; int opacity; };
    const Row rows[] = {
        {e->stand, "Exp6_Used_stand.png", Vec2(544545, 157), 4, false, 255},
        {e->pin, "Exp6_Used_push-pin.png", Vec2(544545, 157), 4, false, 255},
        {e->magnet, "Exp6_Used_magnet.png", Vec2(574.90564f, 470.738434f), 4, false, 255},
        {e->clipSet, "Exp6_Used_pin-set-1.png", Vec2(574.90564f, 470.738434f), 4, false, 255},
        {e->kiteOnStand, "Exp6_Used_KITE on stand.png", Vec2(523.997437f, 358.951233f), 4, false, 255},
        {e->glueOnKite, "Exp6_Used_glue-on-kite.png", Vec2(518.997437f, 358.951233f), 4, true, 0},
        {e->carriedGlue, "Exp6_Table_5.png", Vec2(574.90564f, 470.738434f), 4, false, 255},
        {e->hangingKite, "Exp6_Used_kite-1.png", Vec2(570.90564f, 455), 5, false, 255},
        {e->indicator, "Indication.png", Vec2(4545, 14457), 5, true, 255},
        {e->handHint, "Indication_Hand.png", Vec2(553, 300), 10, false, 255},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(r.sprite->getFileName(), r.file);
        EXPECT_TRUE(at(r.sprite->getPosition(), r.at));
        EXPECT_EQ(r.sprite->getZOrder(), r.z);
        EXPECT_EQ(r.sprite->isVisible(), r.visible);
        EXPECT_EQ(r.sprite->getOpacity(), r.opacity);
    }
    EXPECT_EQ(e->board->getZOrder(), 100);
    EXPECT_EQ(e->board->getScale(), 0);
    EXPECT_EQ(e->cutter->getTag(), 1001);
    EXPECT_TRUE(at(e->cutter->getPosition(), Vec2(761.677002f, 384.891693f)));

    // The first narration at 2 s; touch begins count 1 s later.
    d.advance(1.9);
    EXPECT_FALSE(d.effectPlayed(kNarrations[0]));
    d.advance(0.2);
    EXPECT_TRUE(d.effectPlayed(kNarrations[0]));
    EXPECT_EQ(e->touchOpen, 0);
    // This is the very grip that would take the stand once touch is open, so heldTool staying 0 is
    // owed to the closed touch and not to a finger beside the tool.
    d.press(Driver::centreOf(child.tool(1)) - Vec2(0, 30));
    EXPECT_EQ(e->heldTool, 0) << "a touch before the voice is ignored";
    d.release(Driver::centreOf(child.tool(1)) - Vec2(0, 30));
    d.advance(1.0);
    EXPECT_EQ(e->touchOpen, 1);
}

TEST_F(Experiment6Test, SettingTheTableFollowsTheNarrations) {
    child.waitForVoice();
    // Tool 2 is out but dim; tool 1's lower rim is below the lifted point.
    const Vec2 grip2 = Driver::centreOf(child.tool(2)) - Vec2(0, 30);
    d.press(grip2);
    EXPECT_EQ(e->heldTool, 0) << "an unarmed tool stays";
    d.release(grip2);
    // The point 30 above the finger is tested: just under the top rim misses,
    // 20 below the lower rim takes the tool.
    const Sprite* t1 = child.tool(1);
    const float half = t1->getContentSize().height / 2;
    // With the lift of 30, a finger 10 under the top rim tests a point 20 above that rim, which
    // misses. The later drag starts 20 below the lower rim and tests a point 10 inside it, which
    // takes the tool. Testing the finger itself would turn both results around.
    const Vec2 top = Driver::centreOf(t1) + Vec2(0, half - 10);
    d.press(top);
    EXPECT_EQ(e->heldTool, 0) << "the lifted point is above the tool";
    d.release(top);

    // A miss: back to where it was, its slot back to z 4, pulsing again.
    const Vec2 start = child.tool(1)->getPosition();
    const long picks = child.played(kPick);
    d.drag(Driver::centreOf(child.tool(1)) - Vec2(0, half + 20), design(450, 650), 6);
    // Exactly one more: the grab sounds, and the return after the miss adds no second pick.
    EXPECT_EQ(child.played(kPick), picks + 1);
    EXPECT_EQ(child.tool(1)->getPosition(), start);
    EXPECT_EQ(play6->slot(1)->getZOrder(), 4);
    EXPECT_GT(child.tool(1)->getNumberOfRunningActions(), 0);
    EXPECT_EQ(e->indicator->getPosition(), kMissPark);
    EXPECT_TRUE(play6->settings()->gearButton->isVisible());

    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("tool " + std::to_string(n));
        child.setOnTable(n, false);
        EXPECT_EQ(child.copy(n)->getOpacity(), 150);
        EXPECT_EQ(e->indicator->getPosition(), kMissPark);
        EXPECT_EQ(e->touchOpen, 0);
        // The index counts the narrations already asked for, so it is one ahead of the voice about
        // to be heard: after tool 1 it is 2, and kNarrations[1] plays within the next 0.7 s.
        EXPECT_EQ(e->narrationIndex, n + 1);
        d.advance(0.7);
        // Each burst adds a child to particle6 and the earlier ones remain, so the count equals
        // the number of tools set down. The stand steps carry on from 4.
        EXPECT_EQ(particle6->getChildren().size(), static_cast<size_t>(n)) << "the burst comes from particle6";
        EXPECT_FLOAT_EQ(play6->slot(n)->getPositionX(), -35) << "the slot slid back in";
        EXPECT_TRUE(d.effectPlayed(kNarrations[static_cast<size_t>(n)]));
        child.waitForVoice();
    }
    EXPECT_EQ(e->stepCounter, 1);
    EXPECT_TRUE(play6->slot(5)->isVisible() && play6->slot(6)->isVisible());
    EXPECT_FALSE(play6->slot(3)->isVisible() || play6->slot(4)->isVisible());
    EXPECT_EQ(child.copy(1)->getOpacity(), 255) << "the stand pulses for step 1";
}

TEST_F(Experiment6Test, BuildingTheStandStepByStep) {
    child.playUntil(1);
    // Both arrays are indexed by the step, with an empty entry 0. The first press of each round
    // ends in a miss, and the second measures how the sprite follows and then lands.
    Sprite* const carried[] = {nullptr, e->stand, e->pin, e->magnet, e->clipSet};
    const char* const sounds[] = {nullptr, kPick, kPick, "exp_6_magnet place on stand.mp3", kPick};
    for (const Assembly& a : kAssembly) {
        SCOPED_TRACE("step " + std::to_string(a.step));
        ASSERT_EQ(e->stepCounter, a.step);
        Sprite* thing = carried[a.step];
        const Vec2 from = child.copy(a.step)->getPosition();

        d.press(from);
        EXPECT_FALSE(child.copy(a.step)->isVisible());
        EXPECT_TRUE(thing->isVisible());
        EXPECT_EQ(thing->getPosition(), from);
        EXPECT_TRUE(at(e->indicator->getPosition(), a.ring)) << "the ring shows at once";
        EXPECT_FALSE(play6->settings()->gearButton->isVisible());
        d.move(from + a.wrong);
        d.release(from + a.wrong);
        EXPECT_FALSE(thing->isVisible()) << "a miss puts it back on the table";
        EXPECT_TRUE(child.copy(a.step)->isVisible());
        EXPECT_EQ(e->indicator->getPosition(), kAway);
        EXPECT_EQ(e->stepCounter, a.step);

        const long sound = child.played(sounds[a.step]);
        d.press(from);
        if (a.step == 4) EXPECT_EQ(thing->getAnchorPoint(), Vec2(0.5f, 0));
        d.move(from + Vec2(10, 10));
        // The stand sits on the finger, the pin and the magnet ride 90 above it, and the clip set
        // 100 above, held by its lower middle. For the pin, a finger at about (560.9, 164.3) puts
        // the sprite at (560.9, 254.3).
        const Vec2 lift = a.step == 1 ? Vec2() : a.step == 4 ? Vec2(0, 100) : Vec2(0, 40 + 50);
        EXPECT_TRUE(at(thing->getPosition(), from + Vec2(10, 10) + lift)) << "how it follows the finger";
        d.move(a.ring - Vec2(15, 15));
        // The step is complete while the finger is still down, as soon as the move meets the ring.
        // heldTool is cleared there, so the release that follows must find nothing to drop or put
        // back.
        EXPECT_EQ(e->stepCounter, a.step + 1);
        EXPECT_TRUE(at(thing->getPosition(), a.final));
        EXPECT_GT(child.played(sounds[a.step]), sound);
        EXPECT_EQ(e->indicator->getPosition(), kAway);
        EXPECT_EQ(e->heldTool, 0);
        EXPECT_EQ(e->touchOpen, 0);
        d.release(a.ring - Vec2(15, 15));
        d.advance(0.1);
        EXPECT_EQ(particle6->getChildren().size(), static_cast<size_t>(4 + a.step)) << "a burst from particle6";
        // The offset of 4 skips the narrations for fetching the tools. Index 4 asks for the stand
        // to be placed, so finishing step 1 brings index 5, the pin, and finishing step 4 brings
        // index 8.
        EXPECT_TRUE(d.effectPlayed(kNarrations[static_cast<size_t>(a.step) + 4]));
        // Left out after step 4 because the checks below time the return of touch themselves: it
        // is still off 1.45 s after the thread is tied and on at 1.55 s.
        if (a.step < 4) child.waitForVoice();
    }
    EXPECT_EQ(e->pin->getFileName(), "Exp6_Used_push-pin--with-mask.png");
    EXPECT_EQ(e->magnet->getZOrder(), 3) << "behind the rod";
    EXPECT_EQ(e->clipSet->getAnchorPoint(), Vec2(0.5f, 0.5f));

    // After the thread is tied, touch is off until the hand shows the stroke.
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_FALSE(e->handHint->isVisible());
    d.advance(1.35);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.1);
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_TRUE(e->handHint->isVisible());
    d.advance(0.25);
    EXPECT_NEAR(e->handHint->getPositionX(), 550, 3) << "the hand sweeps up toward the magnet";
    EXPECT_GT(e->handHint->getPositionY(), 300);
}

// The finger square meets the ring when its corner lies on the ring's edge,
// not a unit beyond it.
TEST_F(Experiment6Test, AFingerSquareOnTheRingsEdgeCounts) {
    child.playUntil(1);
    const Vec2 from = child.copy(1)->getPosition();
    d.press(from);
    d.move(from + Vec2(-1, 0));
    eng::Rect ring = e->indicator->boundingBox();
    // One unit past the right edge must not count. The box is read again before the next move, so
    // that point is measured against the ring as it then stands and lies exactly on its edge. The
    // stand is used because it follows without a lift.
    d.move(Vec2(ring.getMaxX() + 1, ring.getMidY()));
    EXPECT_EQ(e->stepCounter, 1);
    ring = e->indicator->boundingBox();
    d.move(Vec2(ring.getMaxX(), ring.getMidY()));
    EXPECT_EQ(e->stepCounter, 2);
}

TEST_F(Experiment6Test, TheClipRisesOnlyOnLongStrokes) {
    child.playUntil(5);
    const Vec2 start = design(553, 300);
    // Slow moves never advance the stroke.
    d.press(start);
    EXPECT_EQ(e->heldTool, 1);
    Vec2 p = start;
    // Twenty moves of 4 add up to 80, twice the distance of the two moves of 20 that succeed
    // below. It is the length of a single move that advances the stroke, not the way covered.
    for (int k = 0; k < 20; ++k) d.move(p = p + Vec2(0, 4));
    EXPECT_EQ(e->strokeState, 0);
    EXPECT_EQ(e->clipSet->getFileName(), "Exp6_Used_pin-set-1.png");
    // One long move lifts it; letting go brings it back down.
    d.move(p = p + Vec2(0, 6));
    EXPECT_EQ(e->strokeState, 1);
    EXPECT_EQ(e->clipSet->getFileName(), "Exp6_Used_pin-set-2.png");
    d.release(p);
    EXPECT_EQ(e->strokeState, 0);
    EXPECT_EQ(e->stepCounter, 5);
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_TRUE(e->handHint->isVisible());
    d.advance(0.25);
    EXPECT_EQ(e->clipSet->getFileName(), "Exp6_Used_pin-set-1.png") << "the clip falls back";

    // Two long moves: the clip hangs in the air under the magnet.
    d.press(start);
    d.move(start + Vec2(0, 20));
    d.move(start + Vec2(0, 40));
    EXPECT_EQ(e->stepCounter, 6);
    EXPECT_EQ(e->strokeState, 2);
    // During a stroke heldTool is 1, the same number as the stand's panel tool. A release that
    // took it for a carried tool would bring that hidden tool back, which is what the checks after
    // the release rule out.
    EXPECT_EQ(e->heldTool, 1);
    EXPECT_TRUE(d.effectPlayed("exp_6_place pin near magnet.mp3"));
    EXPECT_EQ(e->clipSet->getFileName(), "Exp6_Used_pin-set-3.png");
    EXPECT_FALSE(e->handHint->isVisible());
    EXPECT_EQ(e->touchOpen, 0);
    // Lifting now leaves the hidden stand tool alone.
    const Vec2 standAt = child.tool(1)->getPosition();
    d.release(start + Vec2(0, 40));
    EXPECT_EQ(child.tool(1)->getPosition(), standAt);
    EXPECT_FALSE(child.tool(1)->isVisible());
    EXPECT_EQ(e->heldTool, 0);

    // The lesson at 0.2 s, the paper 3.5 s later; the glue slides out first.
    d.advance(0.2);
    EXPECT_TRUE(d.effectPlayed(kNarrations[9]));
    // The id of this one playback is kept so the test can tell, once the paper is asked for, that
    // the lesson was stopped before the next voice instead of running under it.
    const unsigned lesson = d.idOfEffect(kNarrations[9]);
    EXPECT_EQ(e->narrationIndex, 11);
    EXPECT_EQ(child.tool(5)->getOpacity(), 150);
    EXPECT_EQ(child.tool(6)->getOpacity(), 150);
    EXPECT_EQ(e->clipSet->getFileName(), "Exp6_Used_pin-set-3.png");
    d.advance(0.5);
    EXPECT_EQ(e->clipSet->getFileName(), "Exp6_Used_pin-set-4.png") << "it trembles under the magnet";
    d.advance(1.9);  // 2.6 s after the stroke
    EXPECT_GT(play6->slot(5)->getPositionX(), -35) << "the glue is coming out";
    EXPECT_FLOAT_EQ(play6->slot(6)->getPositionX(), -35) << "the paper waits longer";
    d.advance(1.0);
    // The steps since the stroke add up to 0.2 + 0.5 + 1.9 + 1.0 = 3.6 s here and 3.8 s at the
    // next check, which brackets the narration due at 3.7 s.
    EXPECT_FALSE(d.effectPlayed(kNarrations[10]));
    d.advance(0.2);
    EXPECT_TRUE(d.effectPlayed(kNarrations[10]));
    EXPECT_TRUE(stopped(lesson));
    EXPECT_FLOAT_EQ(play6->slot(6)->getPositionX(), 149);
    EXPECT_EQ(child.tool(6)->getRotation(), 1) << "armed only by the voice";
    child.waitForVoice();
    EXPECT_EQ(child.tool(6)->getRotation(), 0);
    EXPECT_EQ(child.tool(5)->getRotation(), 1);
}

TEST_F(Experiment6Test, PaperAndGlueComeToTheTableUnderTheFinger) {
    child.playUntil(6);
    // Steps 6 and 7 take the tool at the finger itself: 30 below misses.
    const Vec2 below = Driver::centreOf(child.tool(6)) - Vec2(0, child.tool(6)->getContentSize().height / 2 + 5);
    // The finger is 5 below the tool's lower rim. If the lift of 30 from step 0 still applied, the
    // tested point would be 25 inside the tool and the paper would be taken.
    d.press(below);
    EXPECT_EQ(e->heldTool, 0);
    d.release(below);

    const int layers = particleLayers();
    child.setOnTable(E6::kPaper, true);
    EXPECT_EQ(e->stepCounter, 7);
    EXPECT_EQ(particleLayers(), layers + 1) << "a burst layer of its own";
    EXPECT_EQ(e->touchOpen, 0);
    d.advance(0.1);
    EXPECT_TRUE(d.effectPlayed(kNarrations[11]));
    child.waitForVoice();

    child.setOnTable(E6::kGlue, true);
    EXPECT_EQ(e->stepCounter, 8);
    EXPECT_EQ(particleLayers(), layers + 2);
    EXPECT_EQ(e->touchOpen, 1) << "the paper can be tapped at once";
    EXPECT_EQ(child.copy(E6::kPaper)->getOpacity(), 255);
    EXPECT_GT(child.copy(E6::kPaper)->getNumberOfRunningActions(), 0) << "the paper pulses";
    // Counts only effects named in kNarrations, so the pick sound and other noises do not disturb
    // the comparison. Two quiet seconds then show that no new voice was started.
    auto voices = [&] {
        long n = 0;
        for (const std::string& f : d.playedEffects()) n += std::count(kNarrations.begin(), kNarrations.end(), f);
        return n;
    };
    const long heard = voices();
    d.advance(2.0);
    EXPECT_EQ(voices(), heard) << "no narration after the glue";
}

TEST_F(Experiment6Test, TheCuttingBoardCutsTheKiteOut) {
    child.playUntil(8);
    d.tap(child.copy(E6::kPaper)->getPosition());
    EXPECT_EQ(e->stepCounter, 9);
    EXPECT_EQ(child.copy(E6::kPaper)->getPosition(), kAway);
    EXPECT_EQ(e->cutter->getOpacity(), 150);
    d.advance(0.3);
    EXPECT_FLOAT_EQ(e->board->getScale(), 1);

    // While the board is open nothing reaches the scene; the dim cutter
    // does not cut.
    const Vec2 glue = child.copy(E6::kGlue)->getPosition();
    d.press(glue);
    // The press is aimed at a sprite that could otherwise be taken, and touchPoint would hold it
    // had the scene received the touch. The same point is pressed again after the board has closed
    // and then does pick up the glue.
    EXPECT_NE(e->touchPoint, glue) << "the board takes the touch";
    EXPECT_EQ(e->heldTool, 0);
    d.release(glue);
    EXPECT_TRUE(child.copy(E6::kGlue)->isVisible());
    d.tap(e->cutter);
    EXPECT_EQ(e->cutter->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(e->dottedShape->isVisible());

    child.waitForVoice();
    EXPECT_EQ(e->cutter->getOpacity(), 255);
    EXPECT_GT(e->cutter->getNumberOfRunningActions(), 0) << "the cutter pulses";
    d.tap(e->cutter);
    EXPECT_TRUE(d.effectPlayed("tap button.mp3"));
    EXPECT_FALSE(e->cutter->isEnabled());
    // Every half second the cutter is at the next point of the outline.
    const Vec2 path[] = {{685.639038f, 532.671326f}, {606.844849f, 608.54718f}, {514.918274f, 689.367981f},
                         {435.151367f, 615.518677f}, {352.141876f, 526.672607f}, {419.100708f, 452.823303f},
                         {498.057007f, 373.948059f}, {448.121582f, 324.012665f}, {579.93158f, 324.985443f},
                         {528.050659f, 374.920837f}, {599.873352f, 450.796692f}, {675.749207f, 528.699158f}};
    d.advance(0.25);
    EXPECT_FALSE(d.effectPlayed("exp_6_paper cut.mp3"));
    d.advance(0.1);
    EXPECT_TRUE(d.effectPlayed("exp_6_paper cut.mp3"));
    // Taken while the sound runs, so the later checks follow this playback: still going near 5.5
    // s, stopped after the cut.
    const unsigned knife = e->knifeSoundId;
    const auto loops = d.audio();
    EXPECT_TRUE(std::any_of(loops.begin(), loops.end(), [](const eng::AudioRecord& r) {
        return r.kind == eng::AudioRecord::EffectPlay && r.file == "exp_6_paper cut.mp3" && r.loop;
    }));
    double t = 0.35;
    for (size_t k = 0; k < std::size(path); ++k) {
        // Looks one frame of 1/60 s before each half-second mark, when the cutter has almost
        // arrived but has not turned to the next leg; hence the tolerance of 10. For k = 0 this is
        // 0.483 s, so the clock, at 0.35 s since the tap, moves on by 0.133 s.
        const double when = 0.5 * static_cast<double>(k + 1) - 1.0 / 60;
        d.advance(when - t);
        t = when;
        EXPECT_NEAR(e->cutter->getPositionX(), path[k].x, 10) << "point " << k + 1;
        EXPECT_NEAR(e->cutter->getPositionY(), path[k].y, 10) << "point " << k + 1;
        if (k == 10) EXPECT_FALSE(stopped(knife)) << "the knife still cuts at 5.5 s";
    }
    EXPECT_TRUE(particle6->isScheduled(&ParticleSetup::ResetTimer)) << "the burst at 6.1 s";
    d.advance(0.6);  // the way off the board
    EXPECT_TRUE(stopped(knife)) << "the knife sound ends at 6 s";
    EXPECT_FALSE(e->cutter->isVisible());
    EXPECT_FALSE(e->dottedShape->isVisible());
    EXPECT_TRUE(e->kiteOnStand->isVisible());
    EXPECT_EQ(e->narrationIndex, 14);
    EXPECT_EQ(e->touchOpen, 0);

    // The board shrinks away after 2 s; the voice asks for the glue.
    d.advance(2.3);
    EXPECT_TRUE(d.effectPlayed(kNarrations[13]));
    // At about 8.9 s after the tap the board is still shrinking, and 0.3 s later its scale is
    // exactly 0. The two checks together catch a board that vanishes at once or never goes.
    EXPECT_GT(e->board->getScale(), 0);
    d.advance(0.3);
    EXPECT_EQ(e->board->getScale(), 0);
    EXPECT_EQ(e->boardPaper->getOpacity(), 0);
    child.waitForVoice();
    d.press(glue);
    EXPECT_EQ(e->stepCounter, 10);
    EXPECT_TRUE(e->carriedGlue->isVisible());
    EXPECT_FALSE(child.copy(E6::kGlue)->isVisible());
    d.release(glue);
}

TEST_F(Experiment6Test, TheGlueGoesOnTheKiteAndTheKiteHangsFromTheClip) {
    child.playUntil(9);
    child.glue(true);
    EXPECT_TRUE(d.effectPlayed("exp_6_glue.mp3"));
    EXPECT_EQ(e->carriedGlue->getZOrder(), 10);
    EXPECT_EQ(e->glueOnKite->getOpacity(), 255);
    EXPECT_TRUE(e->glueOnKite->isVisible());
    EXPECT_GT(e->glueOnKite->getZOrder(), e->kiteOnStand->getZOrder());
    EXPECT_EQ(e->indicator->getPosition(), kAway);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.5);
    EXPECT_NEAR(e->carriedGlue->getPositionX(), 639.756836f, 1) << "the glue bottle moves off the kite";
    EXPECT_LT(e->carriedGlue->getOpacity(), 255);
    // By now 0.75 s have passed since the glue touched the kite. Three sprites, the clip set, the
    // kite on the stand and its glue, are replaced by the single hanging kite, so all must change
    // together or the kite would be seen twice.
    d.advance(0.25);  // 0.7 s: the kite is tied to the clip
    EXPECT_EQ(e->carriedGlue->getPosition(), kAway);
    EXPECT_FALSE(e->clipSet->isVisible());
    EXPECT_FALSE(e->kiteOnStand->isVisible());
    EXPECT_FALSE(e->glueOnKite->isVisible());
    EXPECT_TRUE(e->hangingKite->isVisible());
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_TRUE(d.effectPlayed(kNarrations[14]));
    d.advance(0.8);
    EXPECT_TRUE(e->handHint->isVisible());
}

TEST_F(Experiment6Test, TheKiteFliesOnThreeLongStrokesThenTheConclusion) {
    child.playUntil(11);
    ASSERT_EQ(e->stepCounter, 11);
    // Two strokes and let go: the kite drops back.
    child.stroke(2);
    // Pressing raises the counter to 12 and an unfinished stroke sets it back to 11, so the value
    // after the release equals the one before it. The third long move is what makes the difference
    // further down.
    EXPECT_EQ(e->stepCounter, 11);
    EXPECT_EQ(e->hangingKite->getFileName(), "Exp6_Used_kite-1.png");
    EXPECT_FALSE(e->handHint->isVisible());

    const Vec2 start = design(553, 300);
    d.press(start);
    EXPECT_EQ(e->stepCounter, 12);
    const char* const frames[] = {"Exp6_Used_kite-2.png", "Exp6_Used_kite-3.png"};
    for (int k = 0; k < 2; ++k) {
        d.move(start + Vec2(0, 20.0f * static_cast<float>(k + 1)));
        EXPECT_EQ(e->hangingKite->getFileName(), frames[k]);
    }
    d.move(start + Vec2(0, 60));
    EXPECT_EQ(e->strokeState, 3);
    EXPECT_FALSE(e->isTouchEnabled()) << "nothing more to touch";
    EXPECT_TRUE(play6->settings()->gearButton->isVisible());
    d.advance(0.1);
    EXPECT_TRUE(d.effectPlayed(kNarrations[15]));
    EXPECT_EQ(e->hangingKite->getFileName(), "Exp6_Used_kite-3.png") << "it flutters";
    d.advance(0.6);
    EXPECT_EQ(e->hangingKite->getFileName(), "Exp6_Used_kite-4.png");
    d.advance(2.3);  // 3 s
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    // The scene also holds particle6 and the burst layers of earlier steps, all of the same type.
    // isFullScreen picks out the celebration shower among them.
    ParticleSetup* shower = nullptr;
    for (eng::Node* c : e->getChildren())
        if (auto* p = dynamic_cast<ParticleSetup*>(c); p && p->isFullScreen) shower = p;
    ASSERT_NE(shower, nullptr);
    EXPECT_EQ(shower->getZOrder(), 99);
    EXPECT_EQ(d.find<ConclusionScreen>(), nullptr);
    // This makes 4 s since the last stroke: the shower starts at 3 s and the conclusion follows
    // within the next second. The conclusion is a child of the scene, so the experiment remains
    // the running scene underneath.
    d.advance(1.0);
    ConclusionScreen* conclusion = d.find<ConclusionScreen>();
    ASSERT_NE(conclusion, nullptr);
    EXPECT_TRUE(conclusion->isConclusionMode());
    EXPECT_EQ(conclusion->getParent(), e);
    EXPECT_EQ(conclusion->getZOrder(), 10000);
    EXPECT_TRUE(isOpenConclusion);
    EXPECT_FALSE(play6->settings()->gearButton->isVisible());
}

TEST_F(Experiment6Test, BackLeavesForTheLevelScreenAndRecordsNothing) {
    child.playUntil(5);
    d.back();
    EXPECT_FALSE(d.audio().empty());
    EXPECT_EQ(d.audio().back().kind, eng::AudioRecord::EffectsStopAll);
    d.advance(1.1);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    const auto keys = d.writtenKeys();
    // rfind with position 0 can match only at the start, which makes it a prefix test. Leaving
    // halfway must write no key of this family, whatever level number follows.
    EXPECT_TRUE(std::none_of(keys.begin(), keys.end(),
                             [](const std::string& k) { return k.rfind("isLockedView", 0) == 0; }));
}

}  // namespace

void bbtest::playExperiment6(Driver& d, const Look& look) {
    Child6 child(d);
    // The driver must already be running the experiment. The pointer is taken once, which is
    // enough because the scene is not left here: the function returns right after the kite's third
    // long move, and the caller lets the celebration and the conclusion run.
    E6* e = child.e();
    ASSERT_NE(e, nullptr);

    // Every step as a child plays it, each drag first dropped in the wrong place.
    child.waitForVoice();
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("tool " + std::to_string(n));
        child.setOnTable(n, n == 1);
        child.waitForVoice();
        // The callback is optional, and an empty one is skipped. It is called where the scene has
        // settled after a step, so a caller can inspect or capture it without changing the play.
        if (look) look();
    }
    for (const Assembly& a : kAssembly) {
        SCOPED_TRACE("step " + std::to_string(a.step));
        child.assemble(a, true);
        child.waitForVoice();
        if (look) look();
    }
    // One long move is short of the two that the clip needs, so the counter must still be 5. The
    // kite gets the same treatment below with one move out of three.
    child.stroke(1);  // let go too soon: the clip falls back
    ASSERT_EQ(e->stepCounter, 5);
    child.stroke(2);
    ASSERT_EQ(e->stepCounter, 6);
    child.waitForVoice();
    child.setOnTable(E6::kPaper, true);
    child.waitForVoice();
    child.setOnTable(E6::kGlue, false);
    child.cut();
    EXPECT_TRUE(e->kiteOnStand->isVisible());
    if (look) look();
    child.waitForVoice();
    child.glue(true);
    d.advance(1.6);
    child.stroke(1);  // the kite drops back
    ASSERT_EQ(e->stepCounter, 11);
    child.stroke(3);
    ASSERT_EQ(e->strokeState, 3);
    if (look) look();
}

namespace {

// ---- through the whole game --------------------------------------------------------------

// Launch to the level list, then level 4, its equipment and instruction.
void toExperiment6(Driver& d) {
    // Assertions in a helper end the helper alone, so its failure has to be passed on by
    // ASSERT_NO_FATAL_FAILURE, here and in each caller. Otherwise the code below would use a level
    // screen that was never reached.
    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));
    ScrollLayer* strip = d.find<LevelScreen>()->scroller();
    // Each swipe turns one page, so three of them lead to page 4, which the next assertion
    // confirms. The level on that page starts phase 6, the experiment played here.
    for (int k = 0; k < 3; ++k) {
        d.drag(design(800, 400), design(200, 400), 10);
        d.advance(0.5);
    }
    ASSERT_EQ(strip->currentPage(), 4);
    d.tap(design(512, 409));
    ASSERT_EQ(RunningPhase, 6);
    d.advance(0.6);
    ASSERT_EQ(d.sceneName(), "EquipmentScreen");
    EXPECT_FALSE(d.find<EquipmentScreen>()->pictures().empty());
    d.advance(0.5);
    d.tap(design(937.26f, 686.37f));
    d.advance(0.4);
    ASSERT_EQ(d.sceneName(), "ConclusionScreen");
    EXPECT_FALSE(d.find<ConclusionScreen>()->isConclusionMode());
    d.advance(2.0 + 5.0 + 1.7);
    ASSERT_EQ(d.sceneName(), "Experiment6");
}

TEST(Experiment6Road, FromTheLevelListToLevelFiveRecorded) {
    // Declared before the driver and so destroyed after it: the folder with the settings file is
    // still there while the driver shuts down.
    TempFolder folder("road6");
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    ASSERT_NO_FATAL_FAILURE(toExperiment6(d));

    ASSERT_NO_FATAL_FAILURE(playExperiment6(d));

    // The celebration, the conclusion on top, then the level list.
    d.advance(4.1);
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    ASSERT_NE(d.find<ConclusionScreen>(), nullptr);
    EXPECT_EQ(d.sceneName(), "Experiment6");
    // Waits up to 30 s for the conclusion to finish by itself, looking every 0.1 s, so the test
    // does not depend on the exact length of its narration.
    for (int k = 0; k < 300 && d.sceneName() != "LevelScreen"; ++k) d.advance(0.1);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, 7);
    d.step();
    EXPECT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 5);

    // The file is parsed afresh from disk, so the check covers what was really written and not
    // what the game holds in memory. The unlocked level must be stored as a bool with the value
    // false; the type is checked first because std::get throws on another one.
    std::map<std::string, eng::Settings::Value> stored;
    std::string error;
    std::ifstream in(options.settingsFile);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(eng::Settings::parse(text.str(), stored, error)) << error;
    ASSERT_TRUE(stored.count("isLockedView7"));
    ASSERT_TRUE(std::holds_alternative<bool>(stored["isLockedView7"]));
    EXPECT_FALSE(std::get<bool>(stored["isLockedView7"]));
    EXPECT_TRUE(d.everyWriteFlushed());

    // The voices, in order, and nothing missing on the way.
    std::vector<std::string> expected = {"Instruction6.mp3"};
    expected.insert(expected.end(), kNarrations.begin(), kNarrations.end());
    expected.push_back("ConclusionSound6.mp3");
    EXPECT_EQ(voicesHeard(d, expected), expected);
    expectNoNarrationCutShort(d);
    for (const std::string& line : d.logLines()) {
        EXPECT_EQ(line.find("Cannot load picture"), std::string::npos) << line;
        EXPECT_EQ(line.find("particles: no system"), std::string::npos) << line;
    }
}

// The monkey on the scene at three moments: the stand being built, the
// cutting board open, the kite waiting to fly.
struct Moment {
    const char* name;
    int step;
    unsigned seed;
};
// GoogleTest finds this overload through the argument's namespace and prints the moment's name in
// failure messages instead of its raw bytes.
void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

class MonkeyOnExperiment6 : public ::testing::TestWithParam<Moment> {};

TEST_P(MonkeyOnExperiment6, NothingBreaksAndTheLevelListStillOpens) {
    const Moment& m = GetParam();
    TempFolder folder(std::string("monkey6") + m.name);
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    // The driver takes the moment's fixed seed, while the monkey adds seedShift() to it, so the
    // storms can be varied without touching the table of moments.
    options.seed = m.seed;
    Driver d(options);
    ASSERT_NO_FATAL_FAILURE(toExperiment6(d));
    Child6 child(d);
    ASSERT_NO_FATAL_FAILURE(child.playUntil(m.step));
    if (m.step == 8) d.tap(child.copy(E6::kPaper)->getPosition());  // the board opens

    Monkey monkey(d, m.seed + seedShift());
    // First 2000 actions without Back, then 1000 in which Back may also be pressed. Fatal failures
    // inside the storm do not end this test on their own, hence the check after each one.
    monkey.storm(2000, /*withBack=*/false);
    if (HasFatalFailure()) return;
    monkey.storm(1000, /*withBack=*/true);
    if (HasFatalFailure()) return;

    std::string error;
    EXPECT_TRUE(settingsParse(options.settingsFile, error)) << error;
    // Wherever the storm ended, the game must still find its way to the level list, and the
    // settings file must still parse.
    EXPECT_TRUE(backToLevels(d)) << "stuck on " << d.sceneName();
    EXPECT_TRUE(d.everyWriteFlushed());
}

// The steps are counter values for playUntil: 2 leaves the pin to be carried, 8 has the paper
// ready for the tap that opens the board, 11 has the kite hanging. The names become part of the
// test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Experiment6, MonkeyOnExperiment6,
                         ::testing::Values(Moment{"Stand", 2, 61}, Moment{"Board", 8, 62}, Moment{"Kite", 11, 63}),
                         [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

// ---- no growth -----------------------------------------------------------------------------------

// Level 4 into the experiment, its first steps, Back to the level list
// (which comes back at page 4); every round takes the same frames.
TEST(Experiment6NoGrowth, RoundsIntoTheSceneAndBackHoldNothingMore) {
    Driver d;
    ASSERT_NO_FATAL_FAILURE(toExperiment6(d));
    Child6 child(d);
    // Each round begins and ends in a newly built experiment, so rounds can follow one another
    // with the same child. The lambda returns nothing, which the assertions inside it require.
    auto round = [&] {
        child.playUntil(2);
        d.back();
        d.advance(1.0 + 2.0);
        ASSERT_EQ(d.sceneName(), "LevelScreen");
        // The list reopens at page 4, so the level can be tapped without swiping, unlike on the
        // first way in.
        ASSERT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 4);
        d.tap(design(512, 409));
        d.advance(0.6 + 0.5);
        d.tap(design(937.26f, 686.37f));
        d.advance(0.4 + 2.0 + 5.0 + 1.7);
        ASSERT_EQ(d.sceneName(), "Experiment6");
    };
    Holdings afterFour, afterTwelve;
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE("round " + std::to_string(k));
        ASSERT_NO_FATAL_FAILURE(round());
        // What the first rounds load once and keep belongs in the baseline, so measuring starts
        // after round 4. The eight rounds up to the twelfth must add nothing: a single object left
        // behind in each would show up as eight more.
        if (k == 4) afterFour = holdings();
    }
    afterTwelve = holdings();
    EXPECT_TRUE(bbtest::holdsNoMore(afterTwelve, afterFour));
}

}  // namespace

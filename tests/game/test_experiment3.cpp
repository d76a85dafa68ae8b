// Experiment 3, soap bubble snake, played through the driver: the whole road
// from the level list to the next level recorded on disk, setting the table,
// every drag of phase 2 with its miss undone at touch end, the cut, the dip,
// the blow and the completion, the touch pauses around the narrations, the
// monkey storm on the scene and rounds into it and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Driver.h"
#include "ExperimentTest.h"
#include "Monkey.h"
#include "LevelRoad.h"
#include "Players.h"
#include "Road.h"
#include "support/Holdings.h"
#include "support/TempFolder.h"
#include "engine/Action.h"
#include "engine/Base.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Settings.h"

#include "shell/ConclusionScreen.h"
#include "shell/EquipmentScreen.h"
#include "experiments/Experiment3.h"
#include "services/GameState.h"
#include "shell/LevelScreen.h"
#include "kit/ParticleSetup.h"
#include "kit/Playarea.h"
#include "shell/ScrollLayer.h"
#include "kit/SettingPanel.h"

using namespace bbtest;
using eng::Sprite;
using eng::Vec2;

namespace {

using E = Experiment3;

// Where the ring goes after a miss and after a drop of phase 2, and where the used bottle and the
// bowl group are parked. It differs from kLanded, so a test can tell which of the two moves the
// ring has made.
const Vec2 kAway(10000, 100000);
// The ring's other parking spot, used when a panel tool lands on the table.
const Vec2 kLanded(54564, 46546);
// Both halves of the bottle stand on this one point, so they look like a whole bottle until the
// bottom falls away.
const Vec2 kBottlePlace(464.010132f, 570.609253f);
const char* const kOpening = "Exp_3_let's do an amazing science experiment.mp3";
const char* const kPick = "Exp_3_object pick.mp3";

// Phase 2, by counter: what the finger presses, the drag state it starts,
// where the ring shows, where the drop lands and the wait after a hit until
// the next thing can be taken.
struct Step {
    // The value of stepCounter at which the step can be played, and also the row's index in
    // kSteps.
    int counter;
    int held;
    Vec2 ring;
    Vec2 target;
    double wait;
};
// The rows must stay in counter order, because the helpers read kSteps[counter] directly. Ring and
// target are one point up to the bowl; for the dip the target lies about 154 units above the ring,
// and for the blow about 3 below it. The last wait is 0, as no step follows.
const Step kSteps[] = {
    {0, E::kHeldBottle, {482.006348f, 537.616211f}, {482.006348f, 537.616211f}, 3.1},
    {1, E::kHeldCutter, {591.766968f, 687.422424f}, {591.766968f, 687.422424f}, 4.1},
    {2, E::kHeldFabric, {501.948059f, 577.58075f}, {501.948059f, 577.58075f}, 3.1},
    {3, E::kHeldRubberBand, {500.975311f, 573.608643f}, {500.975311f, 573.608643f}, 3.1},
    {4, E::kHeldBowl, {481.033569f, 320.040527f}, {481.033569f, 320.040527f}, 3.1},
    {5, E::kHeldBottleToBowl, {476.007599f, 377.920197f}, {485.086761f, 531.698547f}, 4.1},
    {6, E::kHeldBottleToMouth, {877.43634f, 488.73465f}, {876.463562f, 485.735291f}, 0},
};
// GoogleTest finds this by argument lookup and prints it in its messages instead of the struct's
// raw bytes, so it has to stay in the namespace of Step.
void PrintTo(const Step& s, std::ostream* os) { *os << "counter " << s.counter; }

// setTable() drives phase 1. Phase 2 goes through doStep() or, where the time after the drop
// matters, through dropNow() and until(). playUntil() joins the two phases to stand at the start
// of a chosen step. An ASSERT inside a helper ends that helper, not the test.
class Experiment3Test : public ExperimentTest<Experiment3> {
protected:
    Experiment3Test() : ExperimentTest(kPick) {}

    Sprite* tool(int n) const { return play3->tool(n); }
    // The finger under a tool, so that the point 30 above it is the tool's centre.
    Vec2 grip(int n) const { return d.centreOf(tool(n)) - Vec2(0, 30); }
    // A finger whose 30 x 30 square covers the centre of table copy n.
    Vec2 onCopy(int n) const { return copy(n)->getPosition() - Vec2(15, 15); }
    // sceneParticles is itself a ParticleSetup among the scene's children, so it is skipped; what
    // remains are layers made new for a burst. The last one in child order is returned, or null
    // when there is none.
    ParticleSetup* lastNewBurst() const {
        ParticleSetup* last = nullptr;
        for (eng::Node* n : e->getChildren())
            if (auto* p = dynamic_cast<ParticleSetup*>(n); p && p != e->sceneParticles) last = p;
        return last;
    }
    // A burst of phase 2 adds its system to the kept layer, so growth of this number shows a burst
    // that lastNewBurst() would not see.
    size_t keptLayerSystems() const { return e->sceneParticles->getChildren().size(); }

    // Phase 1 with one hitting drag per tool, once the first narration's pause is over.
    void setTable() {
        // The first voice starts at 2 s and holds touch until 4 s; 4.1 is just past that.
        d.advance(4.1);
        for (int n = 1; n <= 5; ++n) {
            d.drag(grip(n), onCopy(n), 8);
            ASSERT_TRUE(copy(n)->isVisible()) << "tool " << n;
            // Touch is off for 2.0 s after tool 3 and for 1.5 s after the others, so the waits are
            // a tenth longer than the pauses.
            d.advance(n == 3 ? 2.1 : 1.6);
        }
        ASSERT_EQ(e->toolsPlaced, 1);
    }
    Vec2 pressPoint(int counter) const {
        // Indexed by counter and not by tool number: the bottle is step 0, although it was the
        // second tool. From counter 5 on the finger presses the standing bottle itself, which has
        // no copy on the table any more.
        static const int kCopy[] = {E::kBottle, E::kCutter, E::kFabric, E::kRubberBand, E::kBowl};
        return counter < 5 ? copy(kCopy[counter])->getPosition() : e->bottleTop->getPosition();
    }
    // The finger pressed on the thing and carried onto the target.
    void doStep(int counter, bool wait = true) {
        d.drag(pressPoint(counter), kSteps[counter].target, 10);
        // The blow takes the counter from 6 straight to 8, so counter + 1 would be wrong for the
        // last step.
        ASSERT_EQ(e->stepCounter, counter == 6 ? 8 : counter + 1) << "counter " << counter << " did not take its drop";
        // With false a test sees what happens right after the drop; it must then wait by itself
        // before the next step.
        if (wait) d.advance(kSteps[counter].wait);
    }
    // Pressed on the thing, held while it turns, then moved straight onto
    // the target: the drop lands on that move. The time of the drop.
    double dropNow(int counter) {
        d.press(pressPoint(counter));
        // The bottle turns in the hand in steps 5 and 6, and the turn is done within 0.35 s.
        d.advance(0.35);
        // One jump onto the target, so the drop falls on this very move and d.time() below is its
        // time. The finger is still down on return; the caller sends the release if it needs one.
        d.move(kSteps[counter].target);
        EXPECT_EQ(e->heldTool, 0) << "counter " << counter << " did not take its drop";
        return d.time();
    }
    // Waits up to an absolute time, so checks can be written as t0 plus a delay and small steps do
    // not add up. t has to lie ahead of the clock.
    void until(double t) { d.advance(t - d.time()); }
    // Plays steps 0 to counter - 1 with their full waits, so the thing for the next step can be
    // pressed at once. With 0 the table is set and nothing more.
    void playUntil(int counter) {
        setTable();
        for (int c = 0; c < counter; ++c) doStep(c);
    }
};

TEST_F(Experiment3Test, BuildLaysOutTheTableAndTheApparatus) {
    EXPECT_TRUE(d.logged("Analytics: no endpoint configured, page hit EXPERIMENT_3 not sent"));
    EXPECT_EQ(e->narrationId, d.idOfEffect(kOpening)) << "the opening clip is kept, so the first narration stops it";
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_TRUE(e->isKeypadEnabled());
    EXPECT_EQ(e->getAnchorPoint(), Vec2(0.5f, 1.0f));  // the view squeeze is set up
    EXPECT_EQ(play3, e->panel);
    EXPECT_EQ(play3->getZOrder(), 5);
    EXPECT_EQ(e->sceneParticles->getParent(), e);
    EXPECT_EQ(e->sceneParticles->getZOrder(), 15);

    // Index 0 is a filler, so i is the tool number.
    const Vec2 copies[] = {Vec2(), Vec2(770.594055f, 145.347687f), Vec2(923.318542f, 235.166565f),
                           Vec2(479.088043f, 144.293854f), Vec2(298.315399f, 176.314117f),
                           Vec2(632.785278f, 153.291962f)};
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tool(i)->getFileName(), "Exp3_PanelButton_" + std::to_string(i) + ".png");
        EXPECT_EQ(copy(i)->getFileName(), "Exp3_TableButton_" + std::to_string(i) + ".png");
        EXPECT_NEAR(copy(i)->getPositionX(), copies[i].x, 1e-3f);
        EXPECT_NEAR(copy(i)->getPositionY(), copies[i].y, 1e-3f);
        EXPECT_EQ(copy(i)->getZOrder(), 4);
        EXPECT_FALSE(copy(i)->isVisible());
    }

    // The carried sprites start at this spot off the screen. It is not kAway, where the carried
    // bottle goes after its drop.
    const Vec2 away(544545, 157);
    struct Row { Sprite* sprite; const char* file; eng::Node* parent; Vec2 at; int z; bool visible; };
    // The fabric and the rubber band are children of the bottle top, so their place is given in
    // its coordinates and its centre is half its size. As children they move and turn with it in
    // the dip and the blow.
    const Vec2 topCentre(e->bottleTop->getContentSize().width / 2, e->bottleTop->getContentSize().height / 2);
    const Row rows[] = {
        {e->carriedBottle, "Phase3_Used_bottle.png", e, away, 4, false},
        {e->bottleTop, "Phase3_Used_bottle-top.png", e, kBottlePlace, 4, false},
        {e->fabricOnBottle, "Phase3_Used_towel-on-bottle.png", e->bottleTop, topCentre, 4, false},
        {e->rubberBandOnBottle, "Phase3_Used_ruber-on-bottle.png", e->bottleTop, topCentre, 4, false},
        {e->bottleBottom, "Phase3_Used_bottle-bottom.png", e, kBottlePlace, 4, false},
        {e->carriedCutter, "Phase3_Used_cutter.png", e, away, 4, false},
        {e->carriedFabric, "Phase3_Used_towel.png", e, away, 4, false},
        {e->carriedRubberBand, "Phase3_Used_rubber.png", e, away, 4, false},
        {e->bowlFront, "Phase3_Used_bowl-front.png", e, Vec2(480.060791f, 318.013947f), 10, false},
        {e->face, "Phase3_Used_face-1.png", e, Vec2(1200, 600.521851f), 4, true},
        {e->bubbleChain, "Phase3_Used_step (1).png", e, Vec2(650, 267.047485f), 4, false},
        {e->indicator, "Indication.png", e, Vec2(4545, 14457), 10, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        // An ASSERT, because the lines below read through the pointer.
        ASSERT_NE(r.sprite, nullptr);
        EXPECT_EQ(r.sprite->getFileName(), r.file);
        EXPECT_EQ(r.sprite->getParent(), r.parent);
        EXPECT_EQ(r.sprite->getPosition(), r.at);
        EXPECT_EQ(r.sprite->getZOrder(), r.z);
        EXPECT_EQ(r.sprite->isVisible(), r.visible);
    }
    EXPECT_FLOAT_EQ(e->carriedCutter->getRotation(), -40);

    // The bowl group: a hidden window-sized layer with the five parts, in order.
    ASSERT_NE(e->bowlGroup, nullptr);
    // The group is hidden as a whole while its parts stay visible, so showing the group is enough
    // to show the bowl.
    EXPECT_FALSE(e->bowlGroup->isVisible());
    EXPECT_EQ(e->bowlGroup->getZOrder(), 4);
    const char* const parts[] = {"Phase3_Used_bowl-back.png", "Phase3_Used_liquid-fill.png",
                                 "Phase3_Used_liquid-top-1.png", "Phase3_Used_liquid-top-2.png",
                                 "Phase3_Used_bowl-front.png"};
    // An ASSERT, because the loop below indexes the children up to 4.
    ASSERT_EQ(e->bowlGroup->getChildren().size(), 5u);
    // The five parts share one place and one z, so their order as children decides which is drawn
    // over which: the back comes first and the front last.
    for (size_t k = 0; k < 5; ++k) {
        auto* part = dynamic_cast<Sprite*>(e->bowlGroup->getChildren()[k]);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getFileName(), parts[k]);
        EXPECT_EQ(part->getPosition(), Vec2(480.060791f, 318.013947f));
        EXPECT_EQ(part->getZOrder(), 3);
        EXPECT_TRUE(part->isVisible());
    }

    // Slot 4 comes out first, slot 1 last; tool 1 turns to 0 at once and
    // lights up only after 2 s.
    d.step();
    EXPECT_FLOAT_EQ(tool(1)->getRotation(), 0);
    EXPECT_EQ(tool(1)->getOpacity(), 100);
    // A tool that is still turned cannot be picked, whether or not its slot has come out.
    for (int n = 2; n <= 5; ++n) EXPECT_FALSE(ExperimentBase::isPickable(tool(n))) << n;
    d.advance(0.65);
    EXPECT_GT(play3->slot(4)->getPositionX(), 100.0f);
    EXPECT_EQ(play3->slot(3)->getPositionX(), -35.0f) << "slot 3 starts at 0.7 s";
    // About 2.3 s in all: the four slots are out, and tool 1 has passed its 2 s and is lit. Slot 5
    // stays in at -35, because the panel has four places for five tools.
    d.advance(1.65);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(play3->slot(n)->getPositionX(), 149.0f) << n;
    EXPECT_EQ(play3->slot(5)->getPositionX(), -35.0f);
    EXPECT_EQ(tool(1)->getOpacity(), 255);
    EXPECT_GT(tool(1)->getNumberOfRunningActions(), 0) << "pulses";
}

TEST_F(Experiment3Test, FirstNarrationAtTwoSecondsStopsTheOpeningAndPausesTouch) {
    // This wait and the 0.2 s below lie on either side of 2 s. Up to then the opening clip plays
    // with touch on.
    d.advance(1.9);
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_FALSE(d.effectPlayed("Exp1_take a cutter.mp3"));
    d.advance(0.2);
    EXPECT_TRUE(stopped(d.idOfEffect(kOpening)));
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp1_take a cutter.mp3"));
    EXPECT_FALSE(e->isTouchEnabled());
    // The checks fall at 3.95 s and then at 4.05 s, on either side of the end of a 2 s pause that
    // began with the voice at 2 s.
    d.advance(1.85);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.1);
    EXPECT_TRUE(e->isTouchEnabled());
}

TEST_F(Experiment3Test, OnlyTurnedToolsArePickedAndThePickPointIsLiftedBy30) {
    d.advance(4.1);
    EXPECT_FALSE(pressPicks(grip(2))) << "tool 2 is out but still turned by a degree";

    // The test point lies 30 above the finger: the top 30 units of the tool
    // miss, a finger below its lower edge still takes it.
    const Vec2 c = d.centreOf(tool(1));
    const eng::Size size = tool(1)->getContentSize();
    // The finger is 29 below the top edge, so the tested point, 30 higher, lies one unit above the
    // tool and misses.
    EXPECT_FALSE(pressPicks(Vec2(c.x, c.y + size.height / 2 - 29)));
    // The finger is 20 below the lower edge, so the tested point is 10 units inside the tool.
    d.press(Vec2(c.x, c.y - size.height / 2 - 20));
    EXPECT_EQ(e->heldTool, 1);
    // The slot of the held tool is raised from 4 to 5, so the tool is drawn over the neighbouring
    // slots; a miss puts it back to 4.
    EXPECT_EQ(play3->slot(1)->getZOrder(), 5);
    EXPECT_EQ(tool(1)->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(play3->settings()->gearButton->isVisible());
}

// Every tool is first dropped beside its place and comes back, then lands
// the moment the finger square reaches its hidden copy.
TEST_F(Experiment3Test, SettingTheTableMissThenHitForEveryTool) {
    // next[n] is the voice expected when tool n lands, and it asks for the following tool. After
    // the fifth it asks for the bottle, the first thing of phase 2. Index 0 is unused.
    const char* const next[] = {nullptr, "Exp_3_take a plastic bottle .mp3", "Exp_3_take a rubber band .mp3",
                                "Exp_3_take a bowl with some liquid soap in it .mp3",
                                "Exp_3_take a piece of fabric .mp3", "Exp_3_take the bottle .mp3"};
    d.advance(4.1);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("tool " + std::to_string(n));
        const Vec2 start = tool(n)->getPosition();
        // The voice current before the drag. A miss must leave narrationId as it is, while a
        // landing must stop this voice and start the next one.
        const unsigned before = e->narrationId;

        // The lambda runs during the drag and so sees the tool in the hand; once the drag is over
        // the tool is already back in its slot.
        d.drag(grip(n), Vec2(450, 650), 6, [&](int) {
            const Vec2 at = d.centreOf(tool(n));
            EXPECT_FLOAT_EQ(at.x, e->touchPoint.x);
            // With pickPointY at 50 the lift is 40 + 50 = 90.
            EXPECT_FLOAT_EQ(at.y, e->touchPoint.y + 90) << "40 above the finger plus pickPointY";
            EXPECT_EQ(e->indicator->getPosition(), copy(n)->getPosition());
        });
        EXPECT_EQ(e->heldTool, 0);
        EXPECT_EQ(tool(n)->getPosition(), start);
        EXPECT_EQ(play3->slot(n)->getZOrder(), 4);
        EXPECT_GT(tool(n)->getNumberOfRunningActions(), 0) << "highlighted again";
        EXPECT_EQ(e->indicator->getPosition(), kAway);
        EXPECT_FALSE(copy(n)->isVisible());
        EXPECT_EQ(e->narrationId, before);

        // 0 stands for not landed. The first move on which the copy shows is kept, and it must
        // come before the last of the 20: the drop is tested on the moves, not at touch end.
        int landedAt = 0;
        d.drag(grip(n), onCopy(n), 20, [&](int k) {
            if (!landedAt && copy(n)->isVisible()) landedAt = k;
        });
        EXPECT_GT(landedAt, 0);
        EXPECT_LT(landedAt, 20) << "lands during the move";
        EXPECT_FALSE(tool(n)->isVisible());
        EXPECT_EQ(copy(n)->getOpacity(), 150);
        EXPECT_EQ(e->indicator->getPosition(), kLanded);
        EXPECT_TRUE(stopped(before));
        EXPECT_EQ(e->narrationId, d.idOfEffect(next[n]));
        // In phase 1 a burst is a new layer on the scene at z 500; phase 2 sends its bursts
        // through the kept layer instead.
        ASSERT_NE(lastNewBurst(), nullptr);
        EXPECT_EQ(lastNewBurst()->getZOrder(), 500);
        EXPECT_EQ(lastNewBurst()->point, copy(n)->getPosition());
        EXPECT_TRUE(play3->settings()->gearButton->isVisible());

        d.advance(0.75);
        EXPECT_EQ(play3->slot(n)->getPositionX(), -35.0f) << "slid back in";
        // Tools 2 to 4 are already out and are made ready in two stages, first the turn and later
        // the light. Tool 5 has to come out of the panel first, so it is checked on its own below.
        if (n <= 3) {
            EXPECT_FLOAT_EQ(tool(n + 1)->getRotation(), 0) << "turned at once";
            EXPECT_EQ(tool(n + 1)->getOpacity(), 100) << "lit only after 1.5 s";
        }
        if (n == 4) {
            // Four places: the fabric comes out where the bowl was.
            EXPECT_FALSE(play3->slot(3)->isVisible());
            EXPECT_FALSE(play3->slot(4)->isVisible());
            EXPECT_TRUE(play3->slot(5)->isVisible());
            EXPECT_TRUE(play3->slot(6)->isVisible());
            EXPECT_EQ(play3->slot(5)->getPositionX(), 149.0f);
            EXPECT_TRUE(ExperimentBase::isPickable(tool(5)));
        }
        // Together with the 0.75 s above this makes 2.1 s after tool 3 and 1.6 s after the others,
        // the same waits as in setTable().
        d.advance(n == 3 ? 1.35 : 0.85);
        if (n <= 4) EXPECT_EQ(tool(n + 1)->getOpacity(), 255);
        // toolsPlaced stays 0 until the fifth tool is down; it does not count the tools.
        EXPECT_EQ(e->toolsPlaced, n == 5 ? 1 : 0);
    }
    EXPECT_EQ(e->stepCounter, 0);
    EXPECT_EQ(copy(2)->getOpacity(), 255);
    EXPECT_GT(copy(2)->getNumberOfRunningActions(), 0) << "the bottle pulses for the first step";
}

// After each tool touch waits 1.5 s; after the rubber band it waits 2 s for
// the longer clip, and the 1.5 s asked for next keeps that first time.
TEST_F(Experiment3Test, TouchPausesAfterEachToolKeepTheirFirstTime) {
    d.advance(4.1);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("tool " + std::to_string(n));
        // Pressed and moved by hand instead of with d.drag(), so that the walk stops on the
        // landing move and the pause can be timed from there. The finger stays down through the
        // whole pause.
        d.press(grip(n));
        for (int k = 1; k <= 12 && !copy(n)->isVisible(); ++k) d.move(grip(n) + (onCopy(n) - grip(n)) * (k / 12.0f));
        ASSERT_TRUE(copy(n)->isVisible());
        EXPECT_FALSE(e->isTouchEnabled());
        const double pause = n == 3 ? 2.0 : 1.5;
        // The checks lie 0.05 s on either side of the expected end. For tool 3 they show that the
        // 2 s hold: if the later request for 1.5 s replaced it, touch would already be on at 1.95
        // s.
        d.advance(pause - 0.05);
        EXPECT_FALSE(e->isTouchEnabled());
        d.advance(0.1);
        EXPECT_TRUE(e->isTouchEnabled());
        d.release(onCopy(n));
        d.advance(0.2);
    }
}

// A copy is taken only at its own step and once its pulse has set it to full
// opacity; it is then hidden and its carried sprite shows in its place.
TEST_F(Experiment3Test, TableCopiesAreTakenOnlyAtTheirStepOnceLit) {
    setTable();
    // Copy 2 is left out, because it is the bottle, the one copy that can be taken at counter 0.
    for (int n : {1, 3, 4, 5}) EXPECT_FALSE(pressPicks(copy(n)->getPosition())) << "copy " << n << " at counter 0";
    doStep(0, false);
    // The waits go to 1.9, 2.1 and 3.1 s after the drop. The cutter lights up at 2 s, but touch
    // stays off until 3 s, so a lit copy cannot be taken at once.
    d.advance(1.9);
    EXPECT_EQ(copy(1)->getOpacity(), 150);
    d.advance(0.2);  // the cutter's pulse has begun, but the narration holds touch until 3 s
    EXPECT_EQ(copy(1)->getOpacity(), 255);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(1.0);
    EXPECT_FALSE(pressPicks(copy(5)->getPosition())) << "the fabric is not this step's";
    d.press(copy(1)->getPosition());
    EXPECT_EQ(e->heldTool, E::kHeldCutter);
    EXPECT_FALSE(copy(1)->isVisible());
    EXPECT_GT(copy(1)->getNumberOfRunningActions(), 0) << "its pulse goes on while hidden";
    EXPECT_TRUE(e->carriedCutter->isVisible());
    // The carried sprite appears exactly where the copy lay, so the swap does not make the thing
    // jump.
    EXPECT_EQ(e->carriedCutter->getPosition(), copy(1)->getPosition());
    EXPECT_EQ(e->indicator->getPosition(), kSteps[1].ring) << "the ring shows from the pick on";
    EXPECT_FALSE(play3->settings()->gearButton->isVisible());
}

// Each carried drag of phase 2 missed: what follows the finger, the ring,
// and the undo at touch end.
TEST_F(Experiment3Test, EveryCarriedDragIsUndoneAtTouchEnd) {
    setTable();
    // `carried` is a pointer to member; e->*c.carried below reads that sprite from the running
    // scene.
    struct Case { int counter; Sprite* Experiment3::*carried; int copy; };
    const Case cases[] = {{0, &E::carriedBottle, E::kBottle},
                          {1, &E::carriedCutter, E::kCutter},
                          {2, &E::carriedFabric, E::kFabric},
                          {3, &E::carriedRubberBand, E::kRubberBand}};
    for (const Case& c : cases) {
        SCOPED_TRACE("counter " + std::to_string(c.counter));
        ASSERT_EQ(e->stepCounter, c.counter);
        Sprite* carried = e->*c.carried;
        // (300, 600) lies at least 182 units to the left of the four targets, well beyond the 30 a
        // drop allows, so the drag ends as a miss.
        d.drag(pressPoint(c.counter), Vec2(300, 600), 6, [&](int) {
            EXPECT_EQ(e->heldTool, kSteps[c.counter].held);
            EXPECT_EQ(carried->getPosition(), e->touchPoint + Vec2(0, 90));
            EXPECT_EQ(e->indicator->getPosition(), kSteps[c.counter].ring);
        });
        EXPECT_EQ(e->heldTool, 0);
        EXPECT_FALSE(carried->isVisible());
        EXPECT_TRUE(copy(c.copy)->isVisible());
        EXPECT_EQ(e->indicator->getPosition(), kAway);
        EXPECT_EQ(e->stepCounter, c.counter);
        EXPECT_TRUE(play3->settings()->gearButton->isVisible());
        // The same step is now made properly, wait included. This shows that the miss left nothing
        // behind, and it brings the counter to the next case.
        doStep(c.counter);
    }

    // The bowl: the whole group follows, its origin half a window below and
    // left of the finger, 80 up; missed, it hides and the copy is back.
    ASSERT_EQ(e->stepCounter, 4);
    // Straight up from the copy: the bowl's target lies about 183 units to the right, so no point
    // of this drag reaches it.
    d.drag(pressPoint(4), pressPoint(4) + Vec2(0, 400), 6, [&](int) {
        EXPECT_TRUE(e->bowlGroup->isVisible());
        EXPECT_EQ(e->bowlGroup->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // Half the 1024 x 768 window is taken off and 80 added in height: a finger at (300, 500)
        // gives the group the position (-212, 196).
        EXPECT_EQ(e->bowlGroup->getPosition(), e->touchPoint - Vec2(512, 384) + Vec2(0, 80));
        EXPECT_FALSE(copy(E::kBowl)->isVisible());
    });
    EXPECT_FALSE(e->bowlGroup->isVisible());
    EXPECT_TRUE(copy(E::kBowl)->isVisible());
    EXPECT_EQ(e->indicator->getPosition(), kAway);
    EXPECT_EQ(e->stepCounter, 4);
}

TEST_F(Experiment3Test, TheBottleStandsAndTheCutterCutsIt) {
    setTable();
    // Kept to check below that this voice is stopped by the time the cutter's voice is the current
    // one.
    const unsigned takeBottle = e->narrationId;
    const size_t systems = keptLayerSystems();
    doStep(0, false);
    EXPECT_TRUE(e->bottleTop->isVisible());
    EXPECT_TRUE(e->bottleBottom->isVisible());
    EXPECT_FALSE(e->carriedBottle->isVisible());
    EXPECT_EQ(e->carriedBottle->getPosition(), kAway);
    // The used copy is moved away and its pulse stopped, so it cannot be pressed a second time.
    EXPECT_EQ(copy(E::kBottle)->getPosition(), kAway);
    EXPECT_EQ(copy(E::kBottle)->getNumberOfRunningActions(), 0);
    EXPECT_EQ(e->indicator->getPosition(), kAway);
    EXPECT_TRUE(e->isTouchEnabled());
    // The burst comes a moment after the drop and not with it, so the count is read after 0.15 s.
    d.advance(0.15);
    EXPECT_EQ(keptLayerSystems(), systems + 1) << "the burst goes through the kept layer";
    EXPECT_EQ(e->sceneParticles->point, kBottlePlace);
    d.advance(0.9);
    EXPECT_TRUE(stopped(takeBottle));
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp6_now cut it with the cutter.mp3"));
    // This makes 3.15 s since the drop, past the 3 s for which touch is held, so the cutter can be
    // taken.
    d.advance(2.1);

    // The cutter: touch off at once, its five saw points and its flight
    // right at the height it was dropped at; the bottom waits for the saw,
    // falls 300 and fades.
    const double t0 = dropNow(1);
    ASSERT_EQ(e->stepCounter, 2);
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_TRUE(d.effectPlayed("Exp_3_bottle cut.mp3"));
    // A carried thing rides 90 above the finger, which puts the cutter at about 777 for a drop on
    // the target. Its flight ends at this height and not at that of the last saw point, about 544.
    const float flightY = kSteps[1].target.y + 90;
    const Vec2 saw[] = {{591.766968f, 687.422424f}, {601.818848f, 649.484497f}, {596.792908f, 625.489563f},
                        {589.821411f, 579.607361f}, {574.90564f, 543.614929f}};
    for (int k = 0; k < 5; ++k) {
        // This runs before the wait for the fifth point, so the clock still stands at t0 + 1.18 s,
        // in the middle of the sawing.
        if (k == 4) {
            EXPECT_EQ(e->bottleBottom->getPosition(), kBottlePlace) << "still waiting";
            EXPECT_FALSE(e->isTouchEnabled());
        }
        // Each look comes 0.02 s before the point is due, at 0.28 s for the first and 1.48 s for
        // the fifth; the cutter must then be within 3 units of it.
        until(t0 + 0.3 * (k + 1) - 0.02);
        EXPECT_NEAR(e->carriedCutter->getPositionX(), saw[k].x, 3) << "saw point " << k + 1;
        EXPECT_NEAR(e->carriedCutter->getPositionY(), saw[k].y, 3) << "saw point " << k + 1;
    }
    until(t0 + 2.05);
    EXPECT_EQ(e->carriedCutter->getPosition(), Vec2(1300, flightY));
    EXPECT_EQ(e->bottleBottom->getPosition(), kBottlePlace - Vec2(0, 300));
    EXPECT_EQ(e->bottleBottom->getOpacity(), 0);
    EXPECT_TRUE(e->isTouchEnabled()) << "the fallen bottom switches touch back on";
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_3_put the piece of fabric at the bottom of the bottle .mp3"));
    EXPECT_EQ(copy(E::kFabric)->getOpacity(), 150);
    // The fabric is dim at 2.05 s and lit at 3.05 s, well before the 4.1 s that kSteps waits after
    // this step.
    d.advance(1.0);
    EXPECT_EQ(copy(E::kFabric)->getOpacity(), 255);
}

TEST_F(Experiment3Test, FabricAndRubberBandGoOnTheCutEnd) {
    playUntil(2);
    doStep(2, false);
    EXPECT_TRUE(d.effectPlayed("Exp_3_towel place on the bottle.mp3"));
    EXPECT_FALSE(e->carriedFabric->isVisible());
    EXPECT_TRUE(e->fabricOnBottle->isVisible());
    d.advance(0.15);
    EXPECT_EQ(e->sceneParticles->point, kSteps[2].ring) << "the burst where the ring was";
    d.advance(kSteps[2].wait);

    doStep(3, false);
    EXPECT_TRUE(d.effectPlayed("Exp_3_rubber place on the cloth.mp3"));
    EXPECT_FALSE(e->carriedRubberBand->isVisible());
    EXPECT_TRUE(e->rubberBandOnBottle->isVisible());
    // The bowl's voice has begun a second after the drop while its copy is still dim. The copy
    // lights up during the next two seconds, so the 3.1 s in kSteps is enough.
    d.advance(1.05);
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_3_take a bowl with some liquid soap in it .mp3"));
    EXPECT_EQ(copy(E::kBowl)->getOpacity(), 150);
    d.advance(2.0);
    EXPECT_EQ(copy(E::kBowl)->getOpacity(), 255);
}

TEST_F(Experiment3Test, TheBowlStandsTheBottleDipsAndTheFaceArrives) {
    playUntil(4);
    doStep(4, false);
    EXPECT_TRUE(e->bowlGroup->isVisible());
    // For the standing bowl anchor and position are both zero again, so the parts show at the
    // places they were built at. While carried the group had the anchor (0.5, 0.5).
    EXPECT_EQ(e->bowlGroup->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(e->bowlGroup->getPosition(), Vec2(0, 0));
    EXPECT_FALSE(copy(E::kBowl)->isVisible());
    d.advance(1.05);
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_3_now dip the fabric in to the liquid soap.mp3"));
    EXPECT_GT(e->bottleTop->getNumberOfRunningActions(), 0) << "the bottle pulses";
    d.advance(2.0);

    // Held by its cut end and turned on its side, above everything.
    d.press(pressPoint(5));
    EXPECT_EQ(e->heldTool, E::kHeldBottleToBowl);
    // The pivot moves from the middle to a fifth of the picture's width; the turn and the
    // positions below are measured from it.
    EXPECT_EQ(e->bottleTop->getAnchorPoint(), Vec2(0.2f, 0.5f));
    EXPECT_EQ(e->bottleTop->getZOrder(), 10);
    EXPECT_EQ(e->indicator->getPosition(), kSteps[5].ring) << "the ring only hints at the bowl";
    d.advance(0.35);
    EXPECT_FLOAT_EQ(e->bottleTop->getRotation(), 90);
    // The ring is not the target: the finger on it drops nothing.
    d.move(kSteps[5].ring);
    // The drop point is about 154 units higher than the ring, far outside the 30 that a drop
    // allows.
    EXPECT_EQ(e->stepCounter, 5);
    EXPECT_EQ(e->bottleTop->getPosition(), kSteps[5].ring + Vec2(0, 90));
    d.move(kSteps[5].target);
    ASSERT_EQ(e->stepCounter, 6);
    const double t0 = d.time();
    d.release(kSteps[5].target);

    EXPECT_TRUE(d.effectPlayed("Exp_3_bottle soak in bowl 1.mp3"));
    EXPECT_EQ(e->dipState, 1);
    EXPECT_FALSE(e->isTouchEnabled());
    // The bottle goes back to z 4 while the separate bowlFront shows at z 10, so it dips behind
    // the front of the bowl and looks as if it were inside.
    EXPECT_EQ(e->bottleTop->getZOrder(), 4);
    EXPECT_TRUE(e->bowlFront->isVisible());
    until(t0 + 3.0);
    EXPECT_NEAR(e->bottleTop->getPositionX(), 481.033569f, 0.5f);
    EXPECT_NEAR(e->bottleTop->getPositionY(), 435, 3);
    EXPECT_TRUE(e->bowlFront->isVisible());
    // The front must cover the bottle during the dip: it still shows at 3.0 s and is gone at 3.55
    // s.
    until(t0 + 3.55);
    EXPECT_FALSE(e->bowlFront->isVisible());
    EXPECT_EQ(e->sceneParticles->point, kSteps[5].target);
    until(t0 + 3.85);  // the bowl has faded and gone
    EXPECT_EQ(e->bowlGroup->getPosition(), kAway);
    until(t0 + 4.05);
    EXPECT_EQ(e->face->getPosition(), Vec2(927, 600.521851f));
    // The bottle does not return to kBottlePlace. It waits for the blow about 14 units to the
    // right of it and 15 lower.
    EXPECT_EQ(e->bottleTop->getPosition(), Vec2(477.953125f, 555.641541f));
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_3_now try and blow air in to the bottle from the mouth .mp3"));
}

// A quick tap on the bottle before its quarter turn is done leaves it upright.
TEST_F(Experiment3Test, ADipMissedEvenQuicklyPutsTheBottleBackUpright) {
    playUntil(5);
    // Held for 0.5 s the quarter turn is finished; after 0.1 s it is still running when the finger
    // lets go, and it must not win over the turn back.
    for (double hold : {0.5, 0.1}) {
        SCOPED_TRACE(hold);
        d.press(pressPoint(5));
        d.advance(hold);
        d.move(Vec2(700, 300));
        d.release(Vec2(700, 300));
        EXPECT_EQ(e->bottleTop->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(e->bottleTop->getPosition(), kBottlePlace);
        // Gives the turn back time to end before the angle is read.
        d.advance(0.5);
        EXPECT_FLOAT_EQ(e->bottleTop->getRotation(), 0);
        EXPECT_EQ(e->indicator->getPosition(), kAway);
        EXPECT_GT(e->bottleTop->getNumberOfRunningActions(), 0) << "pulses again";
        EXPECT_EQ(e->dipState, 0);
    }
    // After two misses the dip must still be taken from the same place.
    doStep(5);
}

// Let go on the way to the mouth, the bottle stands upright at its first
// place but keeps being held at (0.2, 0.5), so it is drawn shifted sideways;
// the next pick turns it again and the blow still lands.
TEST_F(Experiment3Test, AMissedBlowLeavesTheBottleShiftedUntilTheNextPick) {
    playUntil(6);
    d.press(pressPoint(6));
    EXPECT_EQ(e->heldTool, E::kHeldBottleToMouth);
    EXPECT_EQ(e->indicator->getPosition(), kSteps[6].ring);
    d.advance(0.35);
    EXPECT_FLOAT_EQ(e->bottleTop->getRotation(), 160);
    d.move(Vec2(700, 600));
    // The blow has no lift between finger and bottle, unlike the 90 units of the dip.
    EXPECT_EQ(e->bottleTop->getPosition(), Vec2(700, 600)) << "exactly under the finger";
    d.release(Vec2(700, 600));
    EXPECT_EQ(e->bottleTop->getPosition(), kBottlePlace);
    // Read without a wait: this miss sets the bottle upright at once.
    EXPECT_FLOAT_EQ(e->bottleTop->getRotation(), 0);
    EXPECT_EQ(e->bottleTop->getAnchorPoint(), Vec2(0.2f, 0.5f));
    const eng::Rect box = e->bottleTop->boundingBox();
    // With the pivot at 0.2 of the width, the middle lies 0.5 - 0.2 = 0.3 widths to the right of
    // the position. A box 200 wide would have its middle 60 units to the right.
    EXPECT_NEAR(box.getMidX(), kBottlePlace.x + 0.3f * box.size.width, 0.5f) << "drawn shifted to the right";
    EXPECT_EQ(e->indicator->getPosition(), kAway);
    EXPECT_EQ(e->stepCounter, 6);
    EXPECT_EQ(e->dipState, 1);

    // The press point is the bottle's position, at a fifth of its width. The shifted picture still
    // covers it, so the bottle can be picked again.
    d.press(pressPoint(6));
    d.advance(0.35);
    EXPECT_FLOAT_EQ(e->bottleTop->getRotation(), 160);
    d.move(kSteps[6].target);
    EXPECT_EQ(e->stepCounter, 8);
    d.release(kSteps[6].target);
}

TEST_F(Experiment3Test, TheBlowGrowsTheSnakeThenCelebratesAndConcludes) {
    playUntil(6);
    const double t0 = dropNow(6);
    d.release(kSteps[6].target);
    EXPECT_EQ(e->stepCounter, 8);
    EXPECT_EQ(e->dipState, 2);
    EXPECT_FALSE(e->isTouchEnabled());
    // The bottle snaps to the mouth, wherever in the drop square the finger was.
    EXPECT_EQ(e->bottleTop->getPosition(), Vec2(879.381897f, 488.73465f));
    until(t0 + 0.25);
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_3_blow air.mp3"));
    EXPECT_EQ(e->face->getFileName(), "Phase3_Used_face-1.png");
    EXPECT_FALSE(e->bubbleChain->isVisible());
    // Face and snake are two animations running side by side, so each look checks a pair of
    // frames: face 2 with step 3 at 0.8 s, face 3 with step 8 at 1.95 s.
    until(t0 + 0.8);
    EXPECT_EQ(e->face->getFileName(), "Phase3_Used_face-2.png");
    EXPECT_TRUE(e->bubbleChain->isVisible());
    EXPECT_EQ(e->bubbleChain->getFileName(), "Phase3_Used_step (3).png");
    until(t0 + 1.95);
    EXPECT_EQ(e->face->getFileName(), "Phase3_Used_face-3.png");
    EXPECT_EQ(e->bubbleChain->getFileName(), "Phase3_Used_step (8).png");
    until(t0 + 2.25);
    EXPECT_TRUE(e->isTouchEnabled()) << "the narration's pause is over";
    // 4.85 and 4.95 s lie on either side of the moment the snake goes, which puts its last frame
    // at about 1.9 s.
    until(t0 + 4.85);
    EXPECT_TRUE(e->bubbleChain->isVisible());
    until(t0 + 4.95);  // the snake stays 3 s after its last frame
    EXPECT_FALSE(e->bubbleChain->isVisible());
    EXPECT_EQ(d.find<ConclusionScreen>(), nullptr);

    // Emptied so that the two checks of the celebration sound, absent at 6.05 s and there at 6.3
    // s, look at this stretch alone.
    d.clearAudio();
    // About a second after the snake has gone, the conclusion opens as a child of the experiment,
    // above everything checked here at z 10000, and not as a scene of its own.
    until(t0 + 6.05);
    auto* conclusion = d.find<ConclusionScreen>();
    ASSERT_NE(conclusion, nullptr);
    EXPECT_EQ(conclusion->getParent(), e);
    EXPECT_EQ(conclusion->getZOrder(), 10000);
    EXPECT_TRUE(conclusion->isConclusionMode());
    EXPECT_TRUE(isOpenConclusion);
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_FALSE(play3->settings()->gearButton->isVisible());
    EXPECT_TRUE(e->sceneParticles->isFullScreen) << "the celebration goes through the kept layer";
    EXPECT_FALSE(d.effectPlayed("Level_comp_particle.mp3"));
    until(t0 + 6.3);
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    EXPECT_EQ(d.sceneName(), "Experiment3") << "the experiment itself never switches";
}

// Every drop square, at its edge: the finger square reaching the target
// square's corner drops, half a unit beyond it does not.
class Experiment3DropTest : public Experiment3Test, public ::testing::WithParamInterface<Step> {};

// Runs once for each row of kSteps, in a new scene brought to that step. The finger drops the
// thing when it is no more than 30 units from the target on both axes, so the probes sit just
// outside and just inside that limit.
TEST_P(Experiment3DropTest, FingerSquareMeetsTheTargetOnItsEdge) {
    const Step& s = GetParam();
    playUntil(s.counter);
    d.press(pressPoint(s.counter));
    ASSERT_EQ(e->heldTool, s.held);
    d.advance(0.35);
    // d.move() jumps, so the finger does not cross the target on its way. For step 0 the target is
    // at x = 482.0 and the finger at 512.5, past the limit of 512.0, while its height is right at
    // the limit.
    d.move(s.target + Vec2(30.5f, 30));
    EXPECT_EQ(e->heldTool, s.held) << "half a unit beside";
    // Now the other axis: 30 to the left is still allowed, so the 30.5 below is what rules it out.
    d.move(s.target - Vec2(30, 30.5f));
    EXPECT_EQ(e->heldTool, s.held) << "half a unit below";
    // Inside by a tenth of a unit on both axes, which keeps float rounding at exactly 30 from
    // deciding the result.
    d.move(s.target + Vec2(29.9f, 29.9f));
    EXPECT_EQ(e->heldTool, 0) << "corner to corner";
    EXPECT_EQ(e->stepCounter, s.counter == 6 ? 8 : s.counter + 1);
    EXPECT_EQ(e->indicator->getPosition(), kAway);
    d.release(s.target);
}

INSTANTIATE_TEST_SUITE_P(Steps, Experiment3DropTest, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<Step>& info) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so the rows become Counter0 to Counter6.
                             return "Counter" + std::to_string(info.param.counter);
                         });

TEST_F(Experiment3Test, BackLeavesForTheLevelScreenAndRecordsNothing) {
    // Set by hand, since no level was chosen on the way here. It must still be 3 after Back,
    // because the level was not finished.
    RunningPhase = 3;
    playUntil(3);
    d.back();
    d.advance(1.1);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, 3);
    // rfind with position 0 looks at the beginning of the key alone, so npos means that the key
    // does not start with isLockedView. No such key may be written when the level is left halfway.
    for (const std::string& key : d.writtenKeys()) EXPECT_EQ(key.rfind("isLockedView", 0), std::string::npos) << key;
}

// ---- the whole road ------------------------------------------------------------------------------

// A child in front of the game: presses pictures, drags them onto the ring,
// waits for the voice.
class Child {
public:
    // The Driver is held by reference and has to outlive the Child. Things are found by the
    // picture they show, not through the scene's members.
    explicit Child(Driver& d) : d(d) {}

    Vec2 ring() const { return Driver::centreOf(d.sprite("Indication.png")); }

    void setOnTable(int tool) { setToolOnTable(d, "Exp3_PanelButton_" + std::to_string(tool) + ".png"); }

    // The thing showing `file` is pressed, carried somewhere wrong and let
    // go; then pressed again and carried until the finger reaches `target`
    // (the ring, except for the dip and the blow).
    void carry(const std::string& file, const Vec2& wrong, const std::function<Vec2()>& target,
               const std::function<bool()>& done) {
        Sprite* thing = d.sprite(file);
        ASSERT_NE(thing, nullptr) << file;
        // Read before the miss and used again for the second press, so the miss must put the thing
        // back within reach of this point.
        const Vec2 at = Driver::centreOf(thing);
        d.drag(at, at + wrong, 6);
        EXPECT_FALSE(done()) << file << " dropped in the wrong place";
        d.press(at);
        d.advance(0.35);  // the bottle turns in the hand
        // Asked after the press, because the ring takes its place when the thing is picked; asked
        // earlier, it would give the parking spot.
        const Vec2 to = target();
        // Twelve equal moves, cut short by the drop. The release at `to` follows in either case.
        for (int k = 1; k <= 12 && !done(); ++k) d.move(at + (to - at) * (k / 12.0f));
        EXPECT_TRUE(done()) << file << " reached its place";
        d.release(to);
    }

private:
    Driver& d;
};

}  // namespace

// Plays from the opening of the scene up to the drop of the blow. The snake, the celebration and
// the conclusion are still to come on return, so the caller has to wait for them. It is defined in
// bbtest, outside the unnamed namespace, so other sources can call it. `look` may be empty.
void bbtest::playExperiment3(Driver& d, const Look& look) {
    Child child(d);
    Experiment3* e = d.find<Experiment3>();
    ASSERT_NE(e, nullptr);
    d.advance(4.1);
    for (int tool = 1; tool <= 5; ++tool) {
        child.setOnTable(tool);
        d.advance(tool == 3 ? 2.1 : 1.6);
        if (look) look();
    }
    ASSERT_EQ(e->toolsPlaced, 1);

    // Makes the done() test for one step. It asks for more than the counter and not for counter +
    // 1, because the blow goes from 6 to 8. The pointer and the number are copied into the inner
    // lambda, which therefore outlives this call.
    auto reached = [e](int counter) { return [e, counter] { return e->stepCounter > counter; }; };
    auto ring = [&child] { return child.ring(); };
    // Wraps a constant point as a function, so that fixed targets and the moving ring pass through
    // the same parameter.
    auto fixed = [](Vec2 p) { return [p] { return p; }; };
    struct Carry { int counter; std::string file; Vec2 wrong; std::function<Vec2()> target; double wait; };
    // Steps 5 and 6 name their targets outright. The dip's ring is about 154 units below its drop
    // point, so a finger that followed it would drop nothing. The waits are those of kSteps.
    const Carry carries[] = {
        {0, "Exp3_TableButton_2.png", Vec2(-200, 200), ring, 3.1},
        {1, "Exp3_TableButton_1.png", Vec2(-150, 250), ring, 4.1},
        {2, "Exp3_TableButton_5.png", Vec2(-250, 250), ring, 3.1},
        {3, "Exp3_TableButton_3.png", Vec2(200, 250), ring, 3.1},
        {4, "Exp3_TableButton_4.png", Vec2(0, 300), ring, 3.1},
        {5, "Phase3_Used_bottle-top.png", Vec2(300, 100), fixed(kSteps[5].target), 4.1},
        {6, "Phase3_Used_bottle-top.png", Vec2(-150, 100), fixed(kSteps[6].target), 0},
    };
    for (const Carry& c : carries) {
        SCOPED_TRACE("counter " + std::to_string(c.counter));
        // An ASSERT, so that a step that did not take its drop stops the run here instead of
        // spoiling the carries after it.
        ASSERT_EQ(e->stepCounter, c.counter);
        child.carry(c.file, c.wrong, c.target, reached(c.counter));
        d.advance(c.wait);
        if (look) look();
    }
    ASSERT_EQ(e->stepCounter, 8);
}

namespace {

// The level list at page 1, swiped to level 2.
void levelListAtLevelTwo(Driver& d) {
    // Both are globals that an earlier test in the same process may have changed, so they are set
    // before the list is built.
    RunningPhase = 1;
    isScrollLayerFirstTime = 0;
    d.show(LevelScreen::scene());
    d.advance(0.2);
    // A swipe of 300 units to the left takes the list from page 1 to page 2; the half second after
    // it lets the page settle.
    d.drag(design(700, 409), design(400, 409), 6);
    d.advance(0.5);
}

// Level 2 chosen, its equipment, its instruction, the experiment.
void chooseLevelTwo(Driver& d) {
    ASSERT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 2);
    ASSERT_NO_FATAL_FAILURE(levelsToInstruction(d));
    // The list calls this level 2, but RunningPhase takes the experiment's number, 3.
    EXPECT_EQ(RunningPhase, 3);
    // Instruction and conclusion are one screen class in two modes; at this point it has to be the
    // instruction.
    ASSERT_FALSE(d.find<ConclusionScreen>()->isConclusionMode());
    // 8.7 s in all, after which the instruction has given way to the experiment without a touch.
    d.advance(2.0 + 5.0 + 1.7);
    ASSERT_EQ(d.sceneName(), "Experiment3");
}

TEST(Experiment3Road, FromTheLevelListToLevelThreeRecorded) {
    TempFolder folder("road3");
    Driver::Options options;
    // A real file, so the end of the test can read the recorded level from disk and not from
    // memory.
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    // The lift between finger and tool depends on this global. The test does not use the fixture,
    // so it sets the value itself.
    pickPointY = 50;
    std::vector<std::string> missing;
    // Gathers over all calls and is judged once at the end, so a single run lists the empty
    // sprites of every stage it looked at.
    auto look = [&] {
        for (const std::string& s : emptySprites(d)) missing.push_back(s);
    };

    levelListAtLevelTwo(d);
    ASSERT_NO_FATAL_FAILURE(chooseLevelTwo(d));
    EXPECT_FALSE(d.find<EquipmentScreen>()) << "the equipment screen has gone";
    Experiment3* e = d.find<Experiment3>();
    look();

    ASSERT_NO_FATAL_FAILURE(playExperiment3(d, look));

    // The snake, the celebration and the conclusion over the finished scene.
    d.advance(6.1);
    ConclusionScreen* conclusion = d.find<ConclusionScreen>();
    ASSERT_NE(conclusion, nullptr);
    EXPECT_TRUE(conclusion->isConclusionMode());
    // The sound follows the opening of the conclusion by a fraction of a second, so it is looked
    // for a little later.
    d.advance(0.3);
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    look();
    d.advance(2.0);
    EXPECT_EQ(eng::AudioEngine::get()->currentMusic(), "ConclusionSound3.mp3");
    // Nothing is touched: the conclusion runs out and leads back to the level list by itself.
    d.advance(29.0);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    // The finished level moves RunningPhase on from 3 to 4, where leaving with Back keeps it at 3.
    EXPECT_EQ(RunningPhase, 4);
    d.step();
    EXPECT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 2);

    // Level 3 (Experiment 5) is open in the file itself.
    EXPECT_EQ(storedFlag(options.settingsFile, "isLockedView5"), false) << "level 5 is recorded on disk";
    EXPECT_TRUE(d.everyWriteFlushed());

    // The line about the soap bowl comes twice: in phase 1 after the rubber band has landed,
    // asking for the tool, and in phase 2 with the band on the bottle, asking for the copy.
    const std::vector<std::string> expected = {
        "Instruction3.mp3",
        kOpening,
        "Exp1_take a cutter.mp3",
        "Exp_3_take a plastic bottle .mp3",
        "Exp_3_take a rubber band .mp3",
        "Exp_3_take a bowl with some liquid soap in it .mp3",
        "Exp_3_take a piece of fabric .mp3",
        "Exp_3_take the bottle .mp3",
        "Exp6_now cut it with the cutter.mp3",
        "Exp_3_put the piece of fabric at the bottom of the bottle .mp3",
        "Exp_3_tighten it with the rubber band .mp3",
        "Exp_3_take a bowl with some liquid soap in it .mp3",
        "Exp_3_now dip the fabric in to the liquid soap.mp3",
        "Exp_3_now try and blow air in to the bottle from the mouth .mp3",
        "Exp_3_blow air.mp3",
        "ConclusionSound3.mp3",
    };
    EXPECT_EQ(voicesHeard(d, expected), expected);
    // A picture, sound or particle system that is not found shows as a line in the log, so the
    // whole log is searched for the three wordings.
    for (const std::string& line : d.logLines()) {
        EXPECT_EQ(line.find("Cannot load picture"), std::string::npos) << line;
        EXPECT_EQ(line.find("audio: no "), std::string::npos) << line;
        EXPECT_EQ(line.find("particles: no system"), std::string::npos) << line;
    }
    EXPECT_EQ(missing, std::vector<std::string>()) << "sprites without a picture";
    bbtest::expectNoNarrationCutShort(d);
}

// ---- the monkey and the rounds ------------------------------------------------------------------

struct StormCase { const char* name; int counter; unsigned seed; };
// Gives the case's name in GoogleTest's messages, as PrintTo for Step does with the counter.
void PrintTo(const StormCase& c, std::ostream* os) { *os << c.name; }
class Experiment3Storm : public Experiment3Test, public ::testing::WithParamInterface<StormCase> {};

TEST_P(Experiment3Storm, NothingBreaksAndTheLevelListStillOpens) {
    const StormCase& c = GetParam();
    // A negative counter means that the table is not set: the storm begins 2.5 s in, while the
    // first voice still holds touch.
    if (c.counter < 0) {
        d.advance(2.5);
    } else {
        playUntil(c.counter);
    }
    if (HasFatalFailure()) return;
    // A fixed seed for each case, so that a failing storm can be repeated; seedShift() moves all
    // four together.
    Monkey monkey(d, c.seed + seedShift());
    // First without Back, then with it. The second storm may end on another screen, so the last
    // check asks for the way to the level list from wherever it stands.
    monkey.storm(2000, /*withBack=*/false);
    // A fatal failure inside storm() returns from storm() alone, so it is asked for here before
    // going on.
    if (HasFatalFailure()) return;
    monkey.storm(600, /*withBack=*/true);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(backToLevels(d)) << "stuck on " << d.sceneName();
}

// The name becomes part of the test's name, so it has to be made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Scene, Experiment3Storm,
                         ::testing::Values(StormCase{"TableSetting", -1, 31}, StormCase{"Bottle", 0, 32},
                                           StormCase{"Dip", 5, 33}, StormCase{"Blow", 6, 34}),
                         [](const ::testing::TestParamInfo<StormCase>& info) { return std::string(info.param.name); });

// Level 2, its equipment and instruction, a while in the experiment with a
// tool set on the table, Back: the fifteenth round holds no more than the fifth.
TEST(Experiment3Rounds, RoundsIntoTheSceneAndBackHoldNothingMore) {
    Driver d;
    // Done once, outside the loop: a round ends on the level list, and chooseLevelTwo() expects
    // the list still to be on page 2.
    levelListAtLevelTwo(d);
    Holdings afterFive, afterFifteen;
    for (int round = 1; round <= 15; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(chooseLevelTwo(d));
        d.advance(4.1);
        // With a tool landed, the round also makes a burst and starts a new voice, and these have
        // to be gone again after Back.
        Child(d).setOnTable(1);
        d.advance(1.6);
        d.back();
        // 1.1 s for the change of scene and one more second for what ends after it, so that
        // nothing still on its way out is counted.
        d.advance(1.1 + 1.0);
        ASSERT_EQ(d.sceneName(), "LevelScreen");
        // Taken after five rounds, so that what the first rounds load and keep is already counted;
        // the ten rounds after it may add nothing.
        if (round == 5) afterFive = holdings();
    }
    afterFifteen = holdings();
    // The later count goes first and the limit second; swapped, the check would let growth pass.
    EXPECT_TRUE(bbtest::holdsNoMore(afterFifteen, afterFive));
}

}  // namespace

// Experiment 1, balloon and bottle, played through the driver: setting the
// table, steps 1 to 10 with their drops, animations and parks, the pulls of
// step 11 on the seeded random source, the completion, the narrations, the
// Back key and the touch pauses around narrations.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Driver.h"
#include "ExperimentTest.h"
#include "Experiment1Voices.h"
#include "engine/Director.h"
#include "engine/Random.h"

#include "shell/ConclusionScreen.h"
#include "experiments/Experiment1.h"
#include "services/GameState.h"
#include "kit/ParticleSetup.h"
#include "kit/Playarea.h"
#include "kit/SettingPanel.h"

using namespace bbtest;
using eng::Sprite;
using eng::Vec2;

namespace {

const Vec2 kMissPark(54564, 46546);
const Vec2 kDonePark(54564, 64645);
const Vec2 kUsedPark(54564, 56464);

const char* const kOpening = "Exp_1_let's do a new science experiment today.mp3";
const char* const kCut = "Exp6_cut it with  the cutter.mp3";
const char* const kPullNarrations[] = {"Exp_1_now gently pull the balloon .mp3", "Exp_1_keep doing it .mp3",
                                       "Exp_1_you'll observe that the water gets in to the bottle .mp3"};

// The drag of each phase-2 step that hits: pressed on `from`, released
// where the held sprite covers its target; then the wait until the next
// thing can be picked (animations over, touch back on).
struct StepDrag { int step; Vec2 to; double wait; };

class Experiment1Test : public ExperimentTest<Experiment1> {
protected:
    Experiment1Test() : ExperimentTest("Exp_1_object pick.mp3") {}

    Sprite* tool(int n) const { return play->tool(n); }
    // The finger under a tool, so that the point 30 above it is the tool's centre.
    Vec2 grip(int n) const { return d.centreOf(tool(n)) - Vec2(0, 30); }
    // A finger whose 30 x 30 square covers the centre of table copy n.
    Vec2 onCopy(int n) const { return copy(n)->getPosition() - Vec2(15, 15); }

    // Phase 1 with one hitting drag per tool, after the first narration's pause.
    void setTable() {
        d.advance(5.1);
        for (int n = 1; n <= 6; ++n) {
            d.drag(grip(n), onCopy(n), 8);
            ASSERT_TRUE(copy(n)->isVisible()) << "tool " << n;
            d.advance(n == 4 ? 1.3 : 0.3);
        }
        ASSERT_EQ(e->stepCounter, 1);
    }

    // Where the finger starts and ends for a hit in each step.
    Vec2 pressPoint(int step) const {
        switch (step) {
            case 1: return copy(4)->getPosition();
            case 2: case 4: return copy(2)->getPosition();
            case 3: return copy(3)->getPosition();
            case 5: return e->balloonTop->getPosition();
            case 6: case 10: return e->bottleTop->getPosition();
            case 7: return copy(1)->getPosition();
            case 8: return copy(5)->getPosition();
            case 9: return copy(6)->getPosition();
        }
        return Vec2();
    }
    static const StepDrag& stepDrag(int step) {
        // Target minus the held sprite's offset from the finger (pickPointY 50).
        static const StepDrag kDrags[] = {
            {0, Vec2(), 0},
            {1, Vec2(512, 549 - 90), 0.1},  {2, Vec2(554, 593 - 90), 4.1}, {3, Vec2(762, 528 - 90), 0.1},
            {4, Vec2(762, 528 - 90), 4.1},  {5, Vec2(527, 549 - 10), 3.1}, {6, Vec2(312, 555 - 20), 0.1},
            {7, Vec2(539 - 25, 365 - 55), 0.1}, {8, Vec2(750 - 50, 379 - 100), 3.1},
            {9, Vec2(597 - 50, 533 - 50), 3.1}, {10, Vec2(542, 480 - 20), 3.1},
        };
        return kDrags[step];
    }
    void doStep(int step, bool wait = true) {
        d.drag(pressPoint(step), stepDrag(step).to, 10);
        ASSERT_EQ(e->stepCounter, step + 1) << "step " << step << " did not take its drop";
        if (wait) d.advance(stepDrag(step).wait);
    }
    void playUntil(int step) {
        setTable();
        for (int s = 1; s < step; ++s) doStep(s);
    }

    // Upward drag on the balloon hand, a twentieth of a unit per frame, until
    // the pull reaches `stage`. The finger stays near the top of the hand,
    // which rises with every stage.
    void pullTo(int stage, int maxMoves = 2000) {
        for (int k = 0; k < maxMoves && e->pullStage < stage; ++k) {
            finger.y += 0.05f;
            d.move(finger);
        }
        ASSERT_EQ(e->pullStage, stage);
    }
    void pressHand() {
        finger = d.centreOf(e->balloonHand) + Vec2(0, 40);
        d.press(finger);
    }
    // A whole pull, resting after stages 2 and 3 so each narration plays.
    void completePull() {
        pressHand();
        pullTo(2);
        d.advance(1.1);
        pullTo(3);
        d.advance(1.1);
        pullTo(4);
        d.release(finger);
        d.advance(3.1);  // a narration that finds the pull over pauses touch for 2 s
    }

    Vec2 finger;
};

TEST_F(Experiment1Test, BuildLaysOutTheTableAndTheApparatus) {
    EXPECT_TRUE(d.logged("Analytics: no endpoint configured, page hit EXPERIMENT_1 not sent"));
    EXPECT_TRUE(d.effectPlayed(kOpening));
    EXPECT_EQ(e->narrationId, 0u) << "the opening clip is never kept";
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_TRUE(e->isKeypadEnabled());
    EXPECT_EQ(e->getAnchorPoint(), Vec2(0.5f, 1.0f));  // the view squeeze is set up
    EXPECT_EQ(play, e->panel);
    EXPECT_EQ(play->getZOrder(), 5);
    EXPECT_EQ(e->pullStage, 1);

    const Vec2 copies[] = {Vec2(), Vec2(558, 169), Vec2(815, 144), Vec2(711, 155),
                           Vec2(937, 236), Vec2(360, 191), Vec2(173, 189)};
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tool(i)->getFileName(), "Exp1_PanelButton_" + std::to_string(i) + ".png");
        EXPECT_EQ(copy(i)->getFileName(), "Exp1_TableButton_" + std::to_string(i) + ".png");
        EXPECT_EQ(copy(i)->getPosition(), copies[i]);
        EXPECT_EQ(copy(i)->getZOrder(), 4);
        EXPECT_EQ(copy(i)->getOpacity(), 150);
        EXPECT_FALSE(copy(i)->isVisible());
    }

    struct Row { Sprite* sprite; const char* file; Vec2 at; int z; float scale; bool visible; };
    const Row rows[] = {
        {e->indicator, "Indication.png", Vec2(4545, 14457), 5, 1, true},
        {e->handHint, "Lumidex Hand.png", Vec2(4545, 14457), 5, 1, true},
        {e->balloonHand, "Exp1_hand.png", Vec2(548, 639), 3, 0.8f, false},
        {e->bottleTop, "Exp1_plasticbottle-up.png", Vec2(512, 549), 4, 1, false},
        {e->bottleBottom, "Exp1_plasticbottle-bottom.png", Vec2(512, 549), 4, 1, false},
        {e->uncutBalloon, "Exp1_uncut-balloon.png", Vec2(762, 528), 4, 1, false},
        {e->balloonTop, "Exp1_cut-balloon-top.png", Vec2(762, 528), 4, 1, false},
        {e->balloonBottom, "Exp1_cut-ballon-bottom.png", Vec2(762, 528), 4, 1, false},
        {e->bowlBack, "Exp1_bowl-back.png", Vec2(535, 337), 3, 1, false},
        {e->waterTopUp, "Exp1_water-top-up.png", Vec2(535, 298), 3, 0.9f, false},
        {e->bottleInBowl, "Exp1_bottle-1.png", Vec2(536, 498), 3, 1, false},
        {e->waterTopDown, "Exp1_water-top-down.png", Vec2(535, 298), 3, 0.9f, false},
        {e->pouringStream, "Exp1_fall.png", Vec2(623, 368), 4, 1, false},
        {e->bowlFront, "Exp1_bowl-front.png", Vec2(535, 337), 4, 1, false},
        {e->bowlGlow, "Exp1_bowl-outer-glow.png", Vec2(535, 337), 4, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        ASSERT_NE(r.sprite, nullptr);
        EXPECT_EQ(r.sprite->getFileName(), r.file);
        EXPECT_EQ(r.sprite->getParent(), e);
        EXPECT_EQ(r.sprite->getPosition(), r.at);
        EXPECT_EQ(r.sprite->getZOrder(), r.z);
        if (r.sprite != e->indicator) EXPECT_FLOAT_EQ(r.sprite->getScaleX(), r.scale);
        EXPECT_EQ(r.sprite->isVisible(), r.visible);
    }
    // The water fill stands on its lower edge, squeezed.
    EXPECT_EQ(e->waterFill->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(e->waterFill->getPosition(), Vec2(533, 263));
    EXPECT_FLOAT_EQ(e->waterFill->getScaleX(), 0.85f);
    EXPECT_FLOAT_EQ(e->waterFill->getScaleY(), 0.5f);
    EXPECT_FALSE(e->waterFill->isVisible());

    // The top four slots come out from the top; tool 1 alone is armed.
    d.step();
    EXPECT_TRUE(ExperimentBase::isPickable(tool(1)));
    for (int n = 2; n <= 6; ++n) EXPECT_FALSE(ExperimentBase::isPickable(tool(n))) << n;
    d.advance(2.3);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(play->slot(n)->getPositionX(), 149.0f) << n;
    for (int n = 5; n <= 6; ++n) EXPECT_EQ(play->slot(n)->getPositionX(), -35.0f) << n;
}

TEST_F(Experiment1Test, FirstNarrationAtThreeSecondsPausesTouchForTwo) {
    d.advance(2.9);
    EXPECT_FALSE(d.effectPlayed("Exp_1_take a bowl .mp3"));
    // A drag begun before the pause is cut off as a lift would end it: the
    // tool goes home and the gear comes back at once, not at the next touch.
    const Vec2 home = tool(1)->getPosition();
    d.press(grip(1));
    ASSERT_EQ(e->heldTool, 1);
    d.move(Vec2(300, 400));
    ASSERT_FALSE(play->settings()->gearButton->isVisible());
    d.advance(0.2);
    EXPECT_TRUE(d.effectPlayed("Exp_1_take a bowl .mp3"));
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_1_take a bowl .mp3"));
    EXPECT_FALSE(stopped(d.idOfEffect(kOpening)));
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_EQ(e->heldTool, 0) << "the drag ended with touch";
    EXPECT_EQ(tool(1)->getPosition(), home);
    EXPECT_GT(tool(1)->getNumberOfRunningActions(), 0) << "its pulse again";
    EXPECT_TRUE(play->settings()->gearButton->isVisible());

    // The finger, still down, moves and lifts on the tool's place: that
    // touch is over for the scene, before and after touch is back.
    d.move(onCopy(1));
    d.advance(1.9);
    ASSERT_TRUE(e->isTouchEnabled());
    d.move(onCopy(1) + Vec2(1, 1));
    d.release(onCopy(1));
    EXPECT_FALSE(copy(1)->isVisible());
    EXPECT_EQ(tool(1)->getPosition(), home);

    // The next drag takes the tool to its place.
    d.drag(grip(1), onCopy(1), 8);
    EXPECT_TRUE(copy(1)->isVisible());
}

// A touch the system takes back (a palm, a notification pulled down) ends a
// drag as a lift does, and the next drag works.
TEST_F(Experiment1Test, ACancelledDragSendsTheToolHome) {
    d.advance(5.1);
    const Vec2 home = tool(1)->getPosition();
    d.press(grip(1));
    d.move(Vec2(300, 400));
    ASSERT_EQ(e->heldTool, 1);
    d.runtime().touchCancel(1, Vec2(300, 400));
    d.step();
    EXPECT_EQ(e->heldTool, 0);
    EXPECT_EQ(tool(1)->getPosition(), home);
    EXPECT_TRUE(play->settings()->gearButton->isVisible());
    d.drag(grip(1), onCopy(1), 8);
    EXPECT_TRUE(copy(1)->isVisible());
}

TEST_F(Experiment1Test, OnlyTheArmedToolIsPickedAndThePickPointIsLiftedBy30) {
    d.advance(5.1);
    d.press(grip(2));
    EXPECT_EQ(e->heldTool, 0) << "tool 2 is out but still dim and tilted";
    d.release(grip(2));

    // The test point lies 30 above the finger: the top 30 units of the tool
    // miss, and a finger below its lower edge still takes it. The box is the
    // tool at rest; its pulse only shrinks it.
    const Vec2 c = d.centreOf(tool(1));
    const eng::Size size = tool(1)->getContentSize();
    const eng::Rect box(c.x - size.width / 2, c.y - size.height / 2, size.width, size.height);
    const Vec2 nearTop(box.getMidX(), box.getMaxY() - 29);
    EXPECT_FALSE(pressPicks(nearTop));
    const Vec2 belowRim(box.getMidX(), box.getMinY() - 20);
    d.press(belowRim);
    EXPECT_EQ(e->heldTool, 1);
    EXPECT_TRUE(d.effectPlayed("Exp_1_object pick.mp3"));
    EXPECT_EQ(play->slot(1)->getZOrder(), 5);
    EXPECT_EQ(tool(1)->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(play->settings()->gearButton->isVisible());
}

// Every tool of phase 1 is first dropped beside its place and comes back,
// then lands the moment the finger square reaches its hidden copy.
TEST_F(Experiment1Test, SettingTheTableMissThenHitForEveryTool) {
    struct Case { int tool; const char* next; };
    const Case cases[] = {{1, "Exp1_take a cutter.mp3"},         {2, "Exp_1_take a balloon .mp3"},
                          {3, "Exp_1_take a plastic bottle .mp3"}, {4, "exp_9_take some water in a jug .mp3"},
                          {5, "exp2 take some food color .mp3"},   {6, "Exp_1_take a plastic bottle .mp3"}};
    d.advance(5.1);
    for (const Case& c : cases) {
        SCOPED_TRACE("tool " + std::to_string(c.tool));
        const int n = c.tool;
        const Vec2 start = tool(n)->getPosition();
        const long before = played(c.next);

        d.drag(grip(n), Vec2(450, 650), 6, [&](int) {
            // Lifted by 40 plus pickPointY above the finger, in the slot's space.
            const Vec2 at = d.centreOf(tool(n));
            EXPECT_FLOAT_EQ(at.x, e->touchPoint.x);
            EXPECT_FLOAT_EQ(at.y, e->touchPoint.y + 90);
            EXPECT_EQ(e->indicator->getPosition(), copy(n)->getPosition());
        });
        EXPECT_EQ(e->heldTool, 0);
        EXPECT_EQ(tool(n)->getPosition(), start);
        EXPECT_TRUE(tool(n)->isVisible());
        EXPECT_EQ(play->slot(n)->getZOrder(), 4);
        EXPECT_GT(tool(n)->getNumberOfRunningActions(), 0) << "highlighted again";
        EXPECT_EQ(e->indicator->getPosition(), kMissPark);
        EXPECT_FALSE(copy(n)->isVisible());
        EXPECT_EQ(played(c.next), before);
        EXPECT_TRUE(play->settings()->gearButton->isVisible());

        int landedAt = 0;
        d.drag(grip(n), onCopy(n), 20, [&](int k) {
            if (!landedAt && copy(n)->isVisible()) landedAt = k;
        });
        EXPECT_GT(landedAt, 0);
        EXPECT_LT(landedAt, 20) << "lands during the move, as soon as the square meets the copy";
        EXPECT_FALSE(tool(n)->isVisible());
        EXPECT_EQ(copy(n)->getOpacity(), 150);
        EXPECT_EQ(e->indicator->getPosition(), kMissPark);
        EXPECT_EQ(play->slot(n)->getZOrder(), 4);
        EXPECT_EQ(played(c.next), before + 1);
        EXPECT_EQ(e->narrationId, d.idOfEffect(c.next));
        ASSERT_NE(lastBurst(), nullptr);
        EXPECT_EQ(lastBurst()->point, copy(n)->getPosition());
        EXPECT_FALSE(lastBurst()->isFullScreen);

        d.advance(0.75);
        EXPECT_EQ(play->slot(n)->getPositionX(), -35.0f) << "slid back in";
        if (n == 4) {
            EXPECT_FALSE(play->slot(3)->isVisible());
            EXPECT_FALSE(play->slot(4)->isVisible());
            EXPECT_TRUE(ExperimentBase::isPickable(tool(5)));
            EXPECT_FALSE(ExperimentBase::isPickable(tool(6)));
            EXPECT_EQ(play->slot(5)->getPositionX(), 149.0f);
            d.advance(0.5);
            EXPECT_EQ(play->slot(6)->getPositionX(), 149.0f);
        } else if (n < 6) {
            EXPECT_TRUE(ExperimentBase::isPickable(tool(n + 1)));
        }
        EXPECT_EQ(e->stepCounter, n == 6 ? 1 : 0);
    }
    EXPECT_EQ(e->toolsPlaced, 1);
    EXPECT_EQ(copy(4)->getOpacity(), 255);
    EXPECT_GT(copy(4)->getNumberOfRunningActions(), 0) << "the bottle pulses for step 1";
    EXPECT_GT(played("wood pannel.mp3"), 0);
}

TEST_F(Experiment1Test, TableCopiesArePickedOnlyWhilePulsingAndBelow291) {
    setTable();
    // Copy 1 lies under the finger but does not pulse.
    EXPECT_FALSE(pressPicks(copy(1)->getPosition()));
    // Copy 4 reaches above 291; a touch there is refused even on its box.
    const eng::Rect box = copy(4)->boundingBox();
    ASSERT_GT(box.getMaxY(), 291);
    EXPECT_FALSE(pressPicks(Vec2(box.getMidX(), 291)));
    d.press(Vec2(box.getMidX(), 290));
    EXPECT_EQ(e->heldTool, 4);
    EXPECT_EQ(copy(4)->getFileName(), "Exp1_TableButton_WS_4.png");
    EXPECT_EQ(copy(4)->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(copy(4)->getScaleX(), 1);
    EXPECT_EQ(copy(4)->getZOrder(), 7);
    EXPECT_FALSE(play->settings()->gearButton->isVisible());

    // Dropped beside the bottle's place: back where it was, pulsing again.
    const Vec2 start = Vec2(937, 236);
    d.move(Vec2(800, 300));
    EXPECT_EQ(copy(4)->getPosition(), Vec2(800, 390));
    EXPECT_EQ(e->indicator->getPosition(), e->bottleTop->getPosition());
    d.release(Vec2(800, 300));
    EXPECT_EQ(e->stepCounter, 1);
    EXPECT_EQ(copy(4)->getPosition(), start);
    EXPECT_EQ(copy(4)->getFileName(), "Exp1_TableButton_4.png");
    EXPECT_EQ(copy(4)->getZOrder(), 6);
    EXPECT_GT(copy(4)->getNumberOfRunningActions(), 0);
    EXPECT_EQ(e->indicator->getPosition(), kMissPark);
    EXPECT_TRUE(play->settings()->gearButton->isVisible());
}

TEST_F(Experiment1Test, Steps1To4CutTheBottleAndTheBalloon) {
    setTable();
    const unsigned takeBottle = e->narrationId;

    // Step 1: the bottle meets the indicator's box on the bottle's place.
    doStep(1, false);
    EXPECT_TRUE(e->bottleTop->isVisible());
    EXPECT_TRUE(e->bottleBottom->isVisible());
    EXPECT_EQ(copy(4)->getPosition(), kUsedPark);
    EXPECT_EQ(e->indicator->getPosition(), kDonePark);
    EXPECT_TRUE(stopped(takeBottle));
    EXPECT_EQ(e->narrationId, d.idOfEffect(kCut));
    EXPECT_EQ(copy(2)->getOpacity(), 255);
    EXPECT_GT(copy(2)->getNumberOfRunningActions(), 0);
    EXPECT_EQ(lastBurst()->point, Vec2(512, 549));
    EXPECT_TRUE(e->isTouchEnabled()) << "no pause after step 1";

    // Step 2: the cutter saws across, then returns dim; the bottom falls away.
    d.drag(pressPoint(2), stepDrag(2).to, 10, [&](int) {
        if (e->heldTool == 2) EXPECT_EQ(e->indicator->getPosition(), Vec2(554, 593));
    });
    ASSERT_EQ(e->stepCounter, 3);
    EXPECT_TRUE(d.effectPlayed("Exp_1_bottle cut.mp3"));
    EXPECT_EQ(e->indicator->getPosition(), kDonePark);
    d.advance(1.0);  // half way through the saw from (597, 625) to (594, 527)
    EXPECT_NEAR(copy(2)->getPositionX(), 595.5f, 0.1f);
    EXPECT_NEAR(copy(2)->getPositionY(), 576, 3.0f);
    EXPECT_TRUE(e->isTouchEnabled());
    // The balloon copy already runs its pending ScaleEffects, but is refused
    // until that has brought it to 255.
    EXPECT_FALSE(pressPicks(copy(3)->getPosition()));
    d.advance(1.05);  // t = 2.05 s: the saw is through, the narration pauses touch
    EXPECT_EQ(copy(2)->getPosition(), Vec2(815, 144));
    EXPECT_EQ(copy(2)->getOpacity(), 150);
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_1_take a balloon .mp3"));
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.5);
    EXPECT_GT(e->bottleBottom->getOpacity(), 0);
    EXPECT_LT(e->bottleBottom->getOpacity(), 255);
    // The balloon copy waits for its pulse: picked only once it is at 255.
    EXPECT_EQ(copy(3)->getNumberOfRunningActions(), 1);
    EXPECT_EQ(copy(3)->getOpacity(), 150);
    d.advance(0.5);  // t = 3.05 s
    EXPECT_EQ(e->bottleBottom->getOpacity(), 0);
    EXPECT_EQ(e->bottleBottom->getPosition(), Vec2(512, 549 - 350));
    EXPECT_EQ(copy(3)->getOpacity(), 255);
    d.advance(1.0);
    ASSERT_TRUE(e->isTouchEnabled());

    // Step 3: the balloon lies beside the bottle.
    doStep(3, false);
    EXPECT_TRUE(e->uncutBalloon->isVisible());
    EXPECT_EQ(copy(3)->getPosition(), kUsedPark);
    EXPECT_EQ(e->narrationId, d.idOfEffect(kCut));
    EXPECT_EQ(played(kCut), 2);
    EXPECT_EQ(copy(2)->getOpacity(), 255);
    EXPECT_GT(copy(2)->getNumberOfRunningActions(), 0);

    // Step 4: the cutter cuts the balloon; its knot falls away, the top stays.
    doStep(4, false);
    EXPECT_TRUE(d.effectPlayed("Exp_1_balloon cut.mp3"));
    EXPECT_GT(e->balloonTop->getNumberOfRunningActions(), 0) << "pulses at once, still hidden";
    d.advance(1.0);  // half way across the balloon from x 759 to 840
    EXPECT_NEAR(copy(2)->getPositionX(), 799.5f, 3.0f);
    EXPECT_EQ(copy(2)->getPositionY(), 588);
    // Not yet: the balloon bottom has not faded.
    EXPECT_FALSE(pressPicks(e->balloonTop->getPosition()));
    d.advance(1.05);
    EXPECT_EQ(copy(2)->getPosition(), Vec2(564654, 56464));
    EXPECT_FALSE(e->uncutBalloon->isVisible());
    EXPECT_TRUE(e->balloonTop->isVisible());
    EXPECT_TRUE(e->balloonBottom->isVisible());
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_1_close the bottom of the bottle with the balloon .mp3"));
    d.advance(1.0);
    EXPECT_EQ(e->balloonBottom->getOpacity(), 0);
    EXPECT_EQ(e->balloonBottom->getPosition(), Vec2(762, 528 - 350));
    EXPECT_EQ(e->stepCounter, 5);
}

TEST_F(Experiment1Test, Steps5To7CloseTheBottleAndSetItAside) {
    playUntil(5);

    // Step 5: the balloon top is held at opacity 254, 10 above the finger.
    const Vec2 balloonStart = e->balloonTop->getPosition();
    d.press(pressPoint(5));
    EXPECT_EQ(e->balloonTop->getOpacity(), 254);
    EXPECT_EQ(e->balloonTop->getZOrder(), 7);
    EXPECT_EQ(e->heldTool, 0) << "scene sprites are held without the drag state";
    d.move(Vec2(700, 300));
    EXPECT_EQ(e->balloonTop->getPosition(), Vec2(700, 310));
    EXPECT_EQ(e->indicator->getPosition(), Vec2(527, 549));
    d.release(Vec2(700, 300));
    EXPECT_EQ(e->balloonTop->getOpacity(), 255);
    EXPECT_EQ(e->balloonTop->getZOrder(), 4);
    EXPECT_EQ(e->balloonTop->getPosition(), balloonStart);
    EXPECT_GT(e->balloonTop->getNumberOfRunningActions(), 0);
    EXPECT_EQ(e->indicator->getPosition(), kMissPark);

    doStep(5, false);
    EXPECT_EQ(e->balloonTop->getPosition(), Vec2(45564, 5456));
    EXPECT_EQ(e->balloonTop->getOpacity(), 0);
    EXPECT_EQ(e->bottleTop->getFileName(), "Exp1_plasticbottle-top-with-balloon.png");
    EXPECT_TRUE(d.effectPlayed("Exp_1_balloon place on the bottle.mp3"));
    EXPECT_GT(e->bottleTop->getNumberOfRunningActions(), 0);
    d.advance(1.05);
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_1_keep the bottle aside .mp3"));
    // While the voice speaks, touches do not reach the scene.
    EXPECT_FALSE(pressPicks(pressPoint(6)));
    d.advance(2.05);

    // Step 6: the bottle to the left, 20 above the finger.
    d.drag(pressPoint(6), stepDrag(6).to, 10, [&](int) {
        if (e->bottleTop->getOpacity() == 254) {
            EXPECT_EQ(e->bottleTop->getPosition(), e->touchPoint + Vec2(0, 20));
            EXPECT_EQ(e->indicator->getPosition(), Vec2(312, 555));
        }
    });
    ASSERT_EQ(e->stepCounter, 7);
    EXPECT_EQ(e->bottleTop->getPosition(), Vec2(312, 549));
    EXPECT_EQ(e->bottleTop->getOpacity(), 255);
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_1_take a bowl .mp3"));
    EXPECT_EQ(copy(1)->getOpacity(), 255);

    // Step 7: the bowl, held right 25 and up 55 of the finger.
    d.drag(pressPoint(7), stepDrag(7).to, 10, [&](int) {
        if (e->heldTool == 1) {
            EXPECT_EQ(copy(1)->getPosition(), e->touchPoint + Vec2(25, 55));
            EXPECT_EQ(copy(1)->getFileName(), "Exp1_TableButton_WS_1.png");
        }
    });
    ASSERT_EQ(e->stepCounter, 8);
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_1_pour some water in it .mp3"));
    EXPECT_TRUE(e->bowlBack->isVisible());
    EXPECT_TRUE(e->bowlFront->isVisible());
    EXPECT_TRUE(e->bowlGlow->isVisible());
    EXPECT_EQ(copy(1)->getPosition(), Vec2(5454, 564564));
    EXPECT_EQ(copy(5)->getOpacity(), 255);
    EXPECT_GT(copy(5)->getNumberOfRunningActions(), 0);
}

TEST_F(Experiment1Test, Steps8To10FillColourAndTurnTheBottle) {
    playUntil(8);

    // Step 8: the jug pours (six frames), the stream runs, the bowl fills.
    doStep(8, false);
    Sprite* jug = copy(5);
    EXPECT_EQ(jug->getPosition(), Vec2(755, 435));
    d.step();
    EXPECT_EQ(jug->getFileName(), "Exp1_step (1).png");
    d.advance(0.95);
    EXPECT_TRUE(e->pouringStream->isVisible());
    EXPECT_TRUE(e->waterFill->isVisible());
    EXPECT_TRUE(e->waterTopUp->isVisible());
    EXPECT_TRUE(e->waterTopDown->isVisible());
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_1_water pour in bowl.mp3"));
    d.advance(0.6);  // t = 1.55 s
    EXPECT_FALSE(e->pouringStream->isVisible());
    EXPECT_EQ(e->waterFill->getPosition(), Vec2(533, 237));
    EXPECT_FLOAT_EQ(e->waterFill->getScaleY(), 1);
    EXPECT_EQ(e->waterTopUp->getPosition(), Vec2(535, 337));
    EXPECT_EQ(e->waterTopDown->getPosition(), Vec2(535, 337));
    EXPECT_FLOAT_EQ(e->waterTopDown->getScaleX(), 1);
    d.advance(0.5);  // t = 2.05 s
    EXPECT_EQ(jug->getFileName(), "Exp1_step (6).png");
    EXPECT_EQ(jug->getOpacity(), 0);
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_1_add few drops of yellow food color .mp3"));
    EXPECT_EQ(copy(6)->getOpacity(), 255);
    EXPECT_GT(copy(6)->getNumberOfRunningActions(), 0);
    d.advance(1.0);

    // Step 9: the food colour tips; two drops fall, the water turns yellow.
    doStep(9, false);
    Sprite* colour = copy(6);
    EXPECT_EQ(colour->getPosition(), Vec2(597, 533));
    d.advance(0.55);
    EXPECT_FLOAT_EQ(colour->getRotation(), -120);
    EXPECT_EQ(d.sprites("Exp1_Yellow-drop.png").size(), 1u);
    d.advance(0.2);
    auto drops = d.sprites("Exp1_Yellow-drop.png");
    ASSERT_EQ(drops.size(), 2u) << "a drop at 0.5 s and another at 0.7 s";
    EXPECT_EQ(drops[0]->getZOrder(), 3);
    d.advance(0.5);  // t = 1.25 s
    EXPECT_EQ(e->waterFill->getFileName(), "Exp1_color-water-fill.png");
    EXPECT_EQ(e->waterTopUp->getFileName(), "Exp1_color-water-top-down.png");
    EXPECT_EQ(e->waterTopDown->getFileName(), "Exp1_color-water-top-up.png");
    EXPECT_EQ(e->bottleTop->getNumberOfRunningActions(), 0);
    d.advance(0.5);  // t = 1.75 s
    EXPECT_EQ(colour->getOpacity(), 0);
    EXPECT_GT(e->bottleTop->getNumberOfRunningActions(), 0) << "the bottle pulses once the colour has gone";
    drops = d.sprites("Exp1_Yellow-drop.png");
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0]->getPosition(), Vec2(536, 466 - 175));
    EXPECT_EQ(drops[0]->getOpacity(), 0);
    EXPECT_TRUE(d.effectPlayed("Exp_1_colors drop.mp3"));
    EXPECT_EQ(e->narrationId, d.idOfEffect("Exp_1_now place the bottle up side down in the water .mp3"));
    d.advance(1.3);

    // Step 10: held, the bottle turns on its side; dropped beside, it turns back.
    const Vec2 bottleStart = e->bottleTop->getPosition();
    d.press(pressPoint(10));
    d.advance(0.5);
    EXPECT_FLOAT_EQ(e->bottleTop->getRotation(), -90);
    d.release(pressPoint(10));
    EXPECT_EQ(e->bottleTop->getPosition(), bottleStart);
    EXPECT_EQ(e->bottleTop->getOpacity(), 255);
    d.advance(0.55);
    EXPECT_FLOAT_EQ(e->bottleTop->getRotation(), 0);

    doStep(10, false);
    EXPECT_FALSE(e->bottleTop->isVisible());
    EXPECT_EQ(e->bottleTop->getPosition(), Vec2(56654, 6464));
    EXPECT_TRUE(e->bottleInBowl->isVisible());
    EXPECT_TRUE(e->balloonHand->isVisible());
    d.advance(1.05);
    EXPECT_EQ(e->handHint->getPositionX(), 585);
    EXPECT_GT(e->handHint->getPositionY(), 452);
    EXPECT_FALSE(e->isTouchEnabled()) << "the narration call at pull stage 1 plays nothing but pauses touch";
}

// The drop test of each step, on its edge: the held sprite's box taking in
// the target point exactly drops it, half a unit short does not.
struct DropRow { int step; Vec2 target; Vec2 offset; };  // offset: held sprite from the finger
void PrintTo(const DropRow& r, std::ostream* os) { *os << "step " << r.step; }

class Experiment1DropTest : public Experiment1Test, public ::testing::WithParamInterface<DropRow> {};

TEST_P(Experiment1DropTest, BoxTakesInTheTargetOnItsEdge) {
    const DropRow& row = GetParam();
    playUntil(row.step);
    d.press(pressPoint(row.step));
    eng::Node* held = row.step == 5 ? e->balloonTop : row.step == 6 ? e->bottleTop : nullptr;
    if (!held) held = copy(e->heldTool);
    ASSERT_NE(held, nullptr);
    const float halfW = held->getContentSize().width * held->getScaleX() / 2;
    const Vec2 hit = Vec2(row.target.x + halfW, row.target.y) - row.offset;
    d.move(hit + Vec2(0.5f, 0));
    EXPECT_EQ(e->indicator->getPosition(), row.target);
    EXPECT_EQ(e->stepCounter, row.step) << "half a unit short";
    d.move(hit);
    EXPECT_EQ(e->stepCounter, row.step + 1) << "on the edge";
    d.release(hit);
}

INSTANTIATE_TEST_SUITE_P(Steps, Experiment1DropTest,
                         ::testing::Values(DropRow{2, Vec2(554, 593), Vec2(0, 90)},
                                           DropRow{5, Vec2(527, 549), Vec2(0, 10)},
                                           DropRow{6, Vec2(312, 555), Vec2(0, 20)},
                                           DropRow{7, Vec2(539, 365), Vec2(25, 55)},
                                           DropRow{8, Vec2(750, 379), Vec2(50, 100)},
                                           DropRow{9, Vec2(597, 533), Vec2(50, 50)}),
                         [](const ::testing::TestParamInfo<DropRow>& info) {
                             return "Step" + std::to_string(info.param.step);
                         });

// Step 1 asks only that the bottle's box meets the indicator's, so it lands
// while its centre is still well beside the bottle's place.
TEST_F(Experiment1Test, Step1LandsWhenTheBoxesMeet) {
    setTable();
    d.press(pressPoint(1));
    const float halfW = copy(4)->getContentSize().width / 2;
    // The ring's half width while it pulses between 0.75 and 0.85.
    const float ring = e->indicator->getContentSize().width / 2;
    const Vec2 place = e->bottleTop->getPosition();
    // 10 units clear of the ring at its largest, then 10 into it at its smallest.
    d.move(Vec2(place.x + 0.85f * ring + 10 + halfW, place.y - 90));
    EXPECT_EQ(e->stepCounter, 1);
    d.move(Vec2(place.x + 0.75f * ring - 10 + halfW, place.y - 90));
    EXPECT_EQ(e->stepCounter, 2);
    d.release(Vec2(place.x, place.y - 90));
}

// The lucky draw is below(10) == 5 on the engine's random source, one per
// move event over the hand.
TEST_F(Experiment1Test, PullAdvancesOnTheSeededDrawOnlyWhenMovingUp) {
    playUntil(11);
    pressHand();

    // Downward and sideways moves draw but never advance.
    for (int k = 0; k < 100; ++k) {
        finger = finger + Vec2(k % 2 ? 0.05f : 0, k % 2 ? 0 : -0.05f);
        d.move(finger);
    }
    EXPECT_EQ(e->pullStage, 1);
    EXPECT_EQ(e->handHint->getPosition(), Vec2(24564, 65454)) << "the hint stops at the first move";

    const unsigned long long seed = 20240611;
    eng::Random::get()->seed(seed);
    eng::Random mirror(seed);
    int expectedMove = 0;
    for (int k = 1; !expectedMove; ++k)
        if (mirror.below(10) == 5) expectedMove = k;
    for (int k = 1; k < expectedMove; ++k) {
        finger.y += 0.05f;
        d.move(finger);
    }
    EXPECT_EQ(e->pullStage, 1);
    finger.y += 0.05f;
    d.move(finger);
    EXPECT_EQ(e->pullStage, 2);
    EXPECT_EQ(e->bottleInBowl->getFileName(), "Exp1_bottle-2.png");
    EXPECT_EQ(e->balloonHand->getPosition(), Vec2(548, 639 + 28));
    EXPECT_FLOAT_EQ(e->waterFill->getScaleX(), 0.97f);
    EXPECT_EQ(e->waterTopUp->getPosition(), Vec2(535, 332));
    EXPECT_EQ(e->waterTopDown->getPosition(), Vec2(535, 327));

    pullTo(3);
    EXPECT_EQ(e->bottleInBowl->getFileName(), "Exp1_bottle-3.png");
    EXPECT_TRUE(d.effectPlayed("Exp_1_balloon pull .mp3"));
    EXPECT_FLOAT_EQ(e->waterTopDown->getScaleY(), 0.94f);
    pullTo(4);
    EXPECT_EQ(e->bottleInBowl->getFileName(), "Exp1_bottle-4.png");
    EXPECT_EQ(e->balloonHand->getPosition(), Vec2(548, 639 + 28 + 17 + 22));
    EXPECT_EQ(e->balloonHand->getOpacity(), 254);
    EXPECT_FLOAT_EQ(e->waterFill->getScaleY(), 0.91f);
    EXPECT_EQ(e->waterTopUp->getPosition(), Vec2(535, 322));
    EXPECT_EQ(e->waterTopDown->getPosition(), Vec2(535, 317));
    // Stage 4 ends the pull: further moves draw nothing.
    eng::Random::get()->seed(seed);
    for (int k = 0; k < 50; ++k) {
        finger.y += 0.05f;
        d.move(finger);
    }
    EXPECT_EQ(eng::Random::get()->next32(), eng::Random(seed).next32());
    EXPECT_EQ(e->pullStage, 4);

    d.release(finger);
    EXPECT_EQ(e->pullCount, 1);
    EXPECT_EQ(e->pullStage, 1);
    EXPECT_EQ(e->balloonHand->getOpacity(), 255);
    EXPECT_EQ(e->balloonHand->getPosition(), Vec2(548, 639));
    EXPECT_EQ(e->bottleInBowl->getFileName(), "Exp1_bottle-1.png");
    EXPECT_FLOAT_EQ(e->waterFill->getScaleY(), 1);
    EXPECT_EQ(e->waterTopUp->getPosition(), Vec2(535, 337));
    EXPECT_EQ(e->waterTopDown->getPosition(), Vec2(535, 337));
    EXPECT_GT(e->handHint->getNumberOfRunningActions(), 0) << "the hint shows the pull again";
}

TEST_F(Experiment1Test, APullReleasedEarlyCountsNothing) {
    playUntil(11);
    for (int stage : {2, 3}) {
        SCOPED_TRACE(stage);
        pressHand();
        pullTo(stage);
        d.release(finger);
        EXPECT_EQ(e->pullCount, 0);
        EXPECT_EQ(e->pullStage, 1);
        EXPECT_EQ(e->bottleInBowl->getFileName(), "Exp1_bottle-1.png");
        EXPECT_EQ(e->balloonHand->getPosition(), Vec2(548, 639));
        EXPECT_FLOAT_EQ(e->waterTopUp->getScaleX(), 1);
        EXPECT_EQ(e->waterTopDown->getPosition(), Vec2(535, 337));
        d.advance(3.1);
    }
    EXPECT_EQ(e->stepCounter, 11);
}

TEST_F(Experiment1Test, ThirdPullCelebratesAndOpensTheConclusionOnTop) {
    playUntil(11);
    completePull();
    completePull();
    EXPECT_EQ(e->pullCount, 2);
    EXPECT_EQ(d.find<ConclusionScreen>(), nullptr);

    pressHand();
    pullTo(4);
    d.clearAudio();
    d.release(finger);
    EXPECT_EQ(e->pullCount, 3);
    EXPECT_EQ(e->stepCounter, 12);
    EXPECT_FALSE(e->balloonHand->isVisible());
    EXPECT_EQ(e->balloonHand->getPosition(), Vec2(564564, 564564));
    EXPECT_EQ(e->balloonHand->getOpacity(), 255);
    EXPECT_EQ(e->handHint->getPosition(), Vec2(564564, 564564));
    EXPECT_EQ(e->handHint->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(isOpenConclusion);
    EXPECT_FALSE(play->settings()->gearButton->isVisible());
    auto* conclusion = d.find<ConclusionScreen>();
    ASSERT_NE(conclusion, nullptr);
    EXPECT_EQ(conclusion->getParent(), e);
    EXPECT_EQ(conclusion->getZOrder(), 10000);
    EXPECT_TRUE(conclusion->isConclusionMode());
    bool shower = false;
    for (eng::Node* n : d.runtime().allNodes())
        if (auto* p = dynamic_cast<ParticleSetup*>(n)) shower |= p->isFullScreen && p->getZOrder() == 500;
    EXPECT_TRUE(shower);
    d.step();
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    EXPECT_EQ(d.sceneName(), "Experiment1") << "the experiment itself never switches";

    // A later drag on the hand's old place does nothing more.
    d.drag(Vec2(548, 600), Vec2(548, 700), 20);
    EXPECT_EQ(e->pullCount, 3);
}

// The clips of the whole experiment in order; each stops the one before,
// except the opening, which is never kept.
TEST_F(Experiment1Test, NarrationsComeInOrderAndNeverOverlap) {
    playUntil(11);
    completePull();
    completePull();
    // The third pull is quick: the narration called at stage 2 finds it
    // complete and plays the observation instead.
    pressHand();
    pullTo(2);
    const double stage2 = d.time();
    pullTo(4);
    ASSERT_LT(d.time() - stage2, 1.0);
    d.advance(1.1);
    d.release(finger);
    ASSERT_EQ(e->stepCounter, 12);

    std::vector<std::string> expected = experiment1StepVoices();
    for (int k : {0, 1, 0, 1, 2}) expected.push_back(kPullNarrations[k]);
    const std::set<std::string> vocabulary(expected.begin(), expected.end());
    std::vector<std::string> narrations;
    unsigned current = 0;
    std::set<unsigned> stoppedIds;
    for (const eng::AudioRecord& r : d.audio()) {
        if (r.kind == eng::AudioRecord::EffectStop) stoppedIds.insert(r.id);
        if (r.kind != eng::AudioRecord::EffectPlay || !vocabulary.count(r.file)) continue;
        EXPECT_FALSE(r.missing) << r.file;
        if (current) EXPECT_TRUE(stoppedIds.count(current)) << r.file << " starts over the clip before it";
        narrations.push_back(r.file);
        if (r.file != kOpening) current = r.id;
    }
    EXPECT_EQ(narrations, expected);
    EXPECT_FALSE(stoppedIds.count(d.idOfEffect(kOpening)));
}

TEST_F(Experiment1Test, BackLeavesForTheLevelScreenAndRecordsNothing) {
    RunningPhase = 1;
    playUntil(3);
    d.back();
    bool stoppedAll = false;
    for (const auto& r : d.audio()) stoppedAll |= r.kind == eng::AudioRecord::EffectsStopAll;
    EXPECT_TRUE(stoppedAll);
    d.advance(0.5);
    EXPECT_TRUE(eng::Director::get()->isFading()) << "fades for a second";
    d.advance(0.6);
    EXPECT_FALSE(eng::Director::get()->isFading());
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, 1);
    EXPECT_FALSE(isOpenConclusion);
    for (const std::string& key : d.writtenKeys()) EXPECT_EQ(key.rfind("isLockedView", 0), std::string::npos) << key;
}

}  // namespace

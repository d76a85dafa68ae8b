// The level strip: swipes page by page, snaps, sizes its buttons and only
// lets real taps in the middle of the screen press a button.
#include <gtest/gtest.h>

#include "Driver.h"
#include "experiments/LevelTable.h"
#include "services/GameState.h"
#include "shell/LevelScreen.h"
#include "shell/ScrollLayer.h"

using bbtest::design;
using bbtest::Driver;
using eng::Vec2;

namespace {

// The button of the page in view stands 25 units above the window centre.
const Vec2 kPageButton(512, 409);

// Level screen as on a later visit (no slide-in) at the page of `phase`.
ScrollLayer* openLevelScreen(Driver& d, int phase, int firstTime = 0) {
    RunningPhase = phase;
    isScrollLayerFirstTime = firstTime;
    d.show(LevelScreen::scene());
    LevelScreen* level = d.find<LevelScreen>();
    return level ? level->scroller() : nullptr;
}

class StripTest : public ::testing::Test {
protected:
    void open(int phase, int firstTime = 0) {
        strip = openLevelScreen(d, phase, firstTime);
        ASSERT_NE(strip, nullptr);
        level = d.find<LevelScreen>();
    }
    void swipe(float dx) { d.drag(design(600, 409), design(600 + dx, 409), 10); }
    bool settledOn(int page) const {
        return strip->currentPage() == page && strip->getPosition() == strip->pagePosition(page);
    }

    Driver d;
    LevelScreen* level = nullptr;
    ScrollLayer* strip = nullptr;
};

TEST(Strip, SwipeTurnsThePageOnlyBeyondASixthOfTheWidth) {
    struct Case { int startPhase; float dx; int page; };
    // Page width 1024: the threshold is 170 units either way.
    const Case cases[] = {
        {1, -170, 1}, {1, -171, 2}, {3, -170, 2}, {3, -171, 3},
        {3, 170, 2},  {3, 171, 1},  {1, 400, 1},  {12, -400, 10},  // nothing before page 1 or after page 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("phase " + std::to_string(c.startPhase) + " swipe " + std::to_string(c.dx));
        Driver d;  // every case on a new screen
        ScrollLayer* s = openLevelScreen(d, c.startPhase);
        d.advance(0.2);
        d.drag(design(600, 409), design(600 + c.dx, 409), 10);
        d.advance(0.5);  // page move and the second snap are over
        EXPECT_EQ(s->currentPage(), c.page);
        EXPECT_EQ(s->getPosition(), s->pagePosition(c.page));
        EXPECT_EQ(d.sceneName(), "LevelScreen") << "a swipe must not press the button under the finger";
    }
}

TEST_F(StripTest, StripFollowsTheFingerWhileDragging) {
    open(3);
    d.advance(0.2);
    float during = 0;
    d.drag(design(600, 409), design(500, 409), 10, [&](int k) {
        if (k == 10) during = strip->getPositionX();
    });
    EXPECT_FLOAT_EQ(during, strip->pagePosition(2).x - 100);
    d.advance(0.5);
    EXPECT_TRUE(settledOn(2));
}

TEST_F(StripTest, TouchDuringAPageMoveStillEndsExactlyOnAPage) {
    open(1);
    d.advance(0.2);
    swipe(-300);
    // A short second touch while the page move is still under way: its snap
    // lands mid-move, so only the later second snap puts the strip on page 2.
    d.drag(design(600, 409), design(590, 409), 1);
    d.advance(0.2);
    EXPECT_NE(strip->getPosition(), strip->pagePosition(2));
    d.advance(0.4);
    EXPECT_TRUE(settledOn(2));
}

TEST_F(StripTest, OnlyTheSettledPageButtonIsLarge) {
    open(5);  // page 3
    d.advance(0.2);
    for (int levelNo = 1; levelNo <= static_cast<int>(LevelTable::rows().size()); ++levelNo) {
        eng::MenuItem* b = level->levelButton(levelNo);
        if (levelNo == 3) {
            EXPECT_FLOAT_EQ(b->getScaleX(), 0.9f);
            EXPECT_FLOAT_EQ(b->getScaleY(), 0.9f);
        } else {
            EXPECT_FLOAT_EQ(b->getScaleX(), 0.45f) << "level " << levelNo;
            EXPECT_FLOAT_EQ(b->getScaleY(), 0.6f) << "level " << levelNo;
        }
    }
    // While the strip is off a page position every button is small.
    d.drag(design(600, 409), design(560, 409), 4, [&](int k) {
        if (k == 4) EXPECT_FLOAT_EQ(level->levelButton(3)->getScaleX(), 0.45f);
    });
    d.advance(0.5);
    EXPECT_FLOAT_EQ(level->levelButton(3)->getScaleX(), 0.9f);
}

TEST(Strip, TapFilterRejectsFingersThatTravel15Units) {
    struct Case { float dx; bool presses; };
    const Case cases[] = {{14, true}, {15, false}, {-14, true}, {-15, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("finger travels " + std::to_string(c.dx));
        Driver d;
        openLevelScreen(d, 3);
        d.advance(0.2);
        d.press(kPageButton);
        d.move(Vec2(kPageButton.x + c.dx, kPageButton.y));
        d.release(Vec2(kPageButton.x + c.dx, kPageButton.y));
        d.advance(0.6);
        EXPECT_EQ(d.sceneName(), c.presses ? "EquipmentScreen" : "LevelScreen");
        EXPECT_EQ(d.effectPlayed("Other button.mp3"), c.presses);
    }
}

TEST_F(StripTest, HalfVisibleNeighbourCannotBeChosen) {
    open(3);  // page 2: level 1 is cut by the left edge, level 3 by the right
    d.advance(0.2);
    for (const Vec2& edge : {Vec2(20, 409), Vec2(1004, 409)}) d.tap(edge);
    EXPECT_FALSE(d.effectPlayed("Other button.mp3")) << "outside the centre the tap never reaches the button";
    // Even a press that reports a move on the spot, which the filter lets
    // through, does not choose the neighbour's level.
    for (const Vec2& edge : {Vec2(20, 409), Vec2(1004, 409)}) {
        d.press(edge);
        d.move(edge);
        d.release(edge);
    }
    d.advance(0.6);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, 3);
    EXPECT_FALSE(isOpenMultiLanguage);
    EXPECT_TRUE(settledOn(2));
}

// A tap without a move at the x where the touch before it last moved is
// judged by the centre rectangle like any tap: no click on the neighbour.
TEST_F(StripTest, EachTouchStartsWithNoMove) {
    open(3);
    d.advance(0.2);
    for (const Vec2& edge : {Vec2(20, 409), Vec2(1004, 409)}) {
        SCOPED_TRACE(edge.x);
        d.press(edge + Vec2(0, 30));
        d.move(edge);
        d.release(edge);
        d.advance(0.6);
        d.clearAudio();
        d.tap(edge);
        d.advance(0.6);
        EXPECT_FALSE(d.effectPlayed("Other button.mp3"));
        EXPECT_EQ(d.sceneName(), "LevelScreen");
    }
}

TEST_F(StripTest, SlideInLocksTheStripFor1point5Seconds) {
    open(9, /*firstTime=*/1);
    d.advance(0.3);
    EXPECT_LT(strip->getPositionX(), -1000) << "the buttons sweep in from far left";
    swipe(-300);   // t = 0.5
    d.advance(0.55);  // t = 1.05: the sweep is over, the lock is not
    EXPECT_TRUE(settledOn(1)) << "arrives at page 1 whatever RunningPhase says";
    d.drag(design(600, 409), design(300, 409), 4);
    EXPECT_TRUE(settledOn(1));
    d.tap(kPageButton);  // t = 1.2
    EXPECT_FALSE(d.effectPlayed("Other button.mp3")) << "buttons are disabled during the lock";
    EXPECT_EQ(strip->dragState(), ScrollLayer::kLocked);

    d.advance(0.35);  // t = 1.55
    EXPECT_EQ(strip->dragState(), ScrollLayer::kReady);
    swipe(-300);
    d.advance(0.5);
    EXPECT_TRUE(settledOn(2));
}

TEST_F(StripTest, WithoutSlideInSwipesWorkAfterATenthOfASecond) {
    open(1);
    d.step();
    swipe(-300);
    d.advance(0.5);
    EXPECT_TRUE(settledOn(1)) << "not ready in the first frames";
    d.advance(0.1);
    swipe(-300);
    d.advance(0.5);
    EXPECT_TRUE(settledOn(2));
}

TEST_F(StripTest, ChosenLevelFreezesTheStrip) {
    open(1);
    d.advance(0.2);
    d.tap(kPageButton);
    ASSERT_TRUE(isOpenMultiLanguage);
    swipe(-300);
    EXPECT_TRUE(settledOn(1));
}

}  // namespace

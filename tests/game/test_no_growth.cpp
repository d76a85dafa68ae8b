// Going round the level list, the equipment and the instruction and back
// must not pile anything up: live engine objects, cached pictures, timers and
// running actions are the same after the fiftieth round as after the tenth.
#include <gtest/gtest.h>

#include <ostream>

#include "Driver.h"
#include "Monkey.h"
#include "Road.h"
#include "support/Holdings.h"
#include "engine/Action.h"
#include "engine/Base.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"

#include "shell/ConclusionScreen.h"
#include "services/GameState.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/ScrollLayer.h"

using bbtest::design;
using bbtest::Driver;
using bbtest::Holdings;
using bbtest::holdings;
using bbtest::reachLevelList;

namespace {

// Level 1, its equipment, its instruction, Back to the level list; every
// round takes the same frames, so the leaves in flight match at the end.
void goRound(Driver& d) {
    ASSERT_NO_FATAL_FAILURE(bbtest::openInstruction(d, 1));
    ASSERT_FALSE(d.find<ConclusionScreen>()->isConclusionMode());
    d.advance(2.1);
    d.back();
    d.advance(1.0 + 2.0);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    ASSERT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 1);
}

TEST(NoGrowth, FiftyRoundsToTheInstructionAndBackHoldNothingMore) {
    Driver d;
    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));
    Holdings afterTen, afterFifty;
    for (int round = 1; round <= 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(goRound(d));
        if (round == 10) afterTen = holdings();
    }
    afterFifty = holdings();
    EXPECT_EQ(RunningPhase, 1) << "Back from the instruction records nothing";

    EXPECT_TRUE(holdsNoMore(afterFifty, afterTen));
}

// The counter itself: objects count while alive, whichever way they die.
TEST(NoGrowth, LiveCountFollowsCreationAndRelease) {
    Driver d;
    eng::AutoreleasePool::drain();
    const long before = eng::Ref::liveCount();
    eng::Node* kept = eng::Node::create();
    kept->retain();
    eng::Node* parent = eng::Node::create();
    parent->retain();
    parent->addChild(eng::Node::create());
    EXPECT_EQ(eng::Ref::liveCount(), before + 3);
    eng::AutoreleasePool::drain();
    EXPECT_EQ(eng::Ref::liveCount(), before + 3) << "retained objects outlive the pool";
    parent->release();
    EXPECT_EQ(eng::Ref::liveCount(), before + 1) << "a parent takes its child along";
    kept->release();
    EXPECT_EQ(eng::Ref::liveCount(), before);
}

}  // namespace

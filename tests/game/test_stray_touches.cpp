// Touches a level must live through, each level played by its experiment's
// own player to its conclusion: a child who taps at random, once a second,
// while playing (stray taps that lock touch or swallow the next gesture
// keep a level from finishing), and a system that cancels every lift of
// the player's fingers instead. On the shell's buttons a cancelled press
// activates nothing.
// BB_STORM_RUNS=n plays n storms a level instead of the two kept here (each
// run is logged as "storm: level L seed S finished" or "unfinished").
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Driver.h"
#include "LevelRoad.h"
#include "Monkey.h"
#include "Players.h"

#include "shell/ConclusionScreen.h"
#include "shell/EquipmentScreen.h"
#include "shell/LevelScreen.h"

using namespace bbtest;

namespace {

const Look kNoLook;
// Up to this many seconds more before each next step.
constexpr double kDawdle = 3.0;
void (*const kPlayers[])(Driver&, const Look&) = {playExperiment1, playExperiment3, playExperiment5,
                                                  playExperiment6, playExperiment7, playExperiment8,
                                                  playExperiment9, playExperiment10, playExperiment11,
                                                  playExperiment12};

int stormRuns() {
    const char* v = std::getenv("BB_STORM_RUNS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 2;
}

// Whether the level's conclusion opens within 30 s.
bool reachesConclusion(Driver& d) {
    for (int k = 0; k < 120; ++k) {
        d.advance(0.25);
        const ConclusionScreen* c = d.find<ConclusionScreen>();
        if (c && c->isConclusionMode()) return true;
    }
    return false;
}

class TapStormDuringPlay : public ::testing::TestWithParam<int> {};

TEST_P(TapStormDuringPlay, TheLevelStillReachesItsConclusion) {
    const int level = GetParam();
    int finished = 0;
    const int runs = stormRuns();
    for (int run = 0; run < runs; ++run) {
        const unsigned seed = 1000u * static_cast<unsigned>(level) + static_cast<unsigned>(run) + seedShift();
        SCOPED_TRACE("seed " + std::to_string(seed));
        Driver d;
        ASSERT_NO_FATAL_FAILURE(playToLevel(d, level));
        bool reached = false;
        {
            TapStorm storm(d, seed, 1.0, kDawdle);
            kPlayers[level - 1](d, kNoLook);
            // A player stopped at a step that did not take leaves the level unfinished.
            reached = reachesConclusion(d);
        }
        std::printf("storm: level %d seed %u %s (%.0f s)\n", level, seed, reached ? "finished" : "unfinished", d.time());
        finished += reached ? 1 : 0;
        EXPECT_TRUE(reached) << "level " << level << " never reached its conclusion under the storm";
    }
    RecordProperty("finished", std::to_string(finished) + "/" + std::to_string(runs));
}

std::string levelName(const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); }
INSTANTIATE_TEST_SUITE_P(EveryLevel, TapStormDuringPlay, ::testing::Range(1, 11), levelName);

// Every lift inside the experiment comes as a cancel: a drag before its drop
// goes back, a gesture that completes at its end completes.
class CancelledLifts : public ::testing::TestWithParam<int> {};

TEST_P(CancelledLifts, TheLevelStillReachesItsConclusion) {
    const int level = GetParam();
    Driver d;
    ASSERT_NO_FATAL_FAILURE(playToLevel(d, level));
    d.liftsAsCancels = true;
    kPlayers[level - 1](d, kNoLook);
    EXPECT_TRUE(reachesConclusion(d)) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CancelledLifts, ::testing::Range(1, 11), levelName);

// The level's button and the equipment's Next, pressed and cancelled: no
// screen opens; lifted, they work.
TEST(CancelledPress, OnAShellButtonActivatesNothing) {
    struct Button { const char* on; float settle; eng::Vec2 at; float answer; const char* opens; };
    const Button buttons[] = {
        {.on = "LevelScreen", .settle = 0, .at = design(512, 409), .answer = 0.6f, .opens = "EquipmentScreen"},
        {.on = "EquipmentScreen", .settle = 0.5f, .at = design(937.26f, 686.37f), .answer = 0.4f,
         .opens = "ConclusionScreen"},
    };
    Driver d;
    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.on);
        d.advance(b.settle);
        d.liftsAsCancels = true;
        d.tap(b.at);
        d.advance(b.answer);
        EXPECT_EQ(d.sceneName(), b.on);
        d.liftsAsCancels = false;
        d.tap(b.at);
        d.advance(b.answer);
        ASSERT_EQ(d.sceneName(), b.opens);
    }
}

}  // namespace

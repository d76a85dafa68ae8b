// A child who taps at random, once a second, while playing a level: every
// experiment's own player makes its steps and waits for the voices, the
// taps land wherever they land in between, and the level must still reach
// its conclusion. Stray taps that lock touch or swallow the next gesture
// keep a level from finishing.
// BB_STORM_RUNS=n plays n storms a level instead of the two kept here (the
// counts of finished runs are logged as "storm: level L seed S finished").
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Driver.h"
#include "LevelRoad.h"
#include "Monkey.h"
#include "Players.h"

#include "shell/ConclusionScreen.h"
#include "shell/LevelScreen.h"

using namespace bbtest;

namespace {

const Look kNoLook;
void (*const kPlayers[])(Driver&, const Look&) = {playExperiment1, playExperiment3, playExperiment5,
                                                  playExperiment6, playExperiment7, playExperiment8,
                                                  playExperiment9, playExperiment10, playExperiment11,
                                                  playExperiment12};

int stormRuns() {
    const char* v = std::getenv("BB_STORM_RUNS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 2;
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
            TapStorm storm(d, seed);
            kPlayers[level - 1](d, kNoLook);
            // A player stopped at a step that did not take leaves the level unfinished.
            for (int k = 0; k < 120 && !reached; ++k) {
                d.advance(0.25);
                const ConclusionScreen* c = d.find<ConclusionScreen>();
                reached = c && c->isConclusionMode();
            }
        }
        std::printf("storm: level %d seed %u %s (%.0f s)\n", level, seed, reached ? "finished" : "unfinished", d.time());
        finished += reached ? 1 : 0;
        EXPECT_TRUE(reached) << "level " << level << " never reached its conclusion under the storm";
    }
    RecordProperty("finished", std::to_string(finished) + "/" + std::to_string(runs));
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, TapStormDuringPlay, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace

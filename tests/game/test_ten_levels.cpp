// The ten levels in a row from one launch, as a child plays through the
// game: each level chosen on the list, its experiment played to the end by
// its own player, the celebration and the conclusion waited through, and
// the list back with the next level recorded in the settings file on disk.
// One run catches what a level on its own cannot: a level that leaves
// something behind for the next one, or never hands the list back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "experiments/LevelTable.h"
#include "LevelRoad.h"
#include "Monkey.h"
#include "Players.h"
#include "Road.h"
#include "support/TempFolder.h"

#include "services/GameState.h"
#include "shell/LevelScreen.h"
#include "shell/ScrollLayer.h"

using namespace bbtest;

namespace {

struct Level {
    int level;
    void (*play)(Driver&, const Look&);
    const char* recorded;  // the key the level opens
    int pageAfter;         // where the list stands when it is back
};
// The list comes back at the page of RunningPhase: after levels 1 and 2 at
// their own page (no experiment 2 or 4 follows them), later at the next.
const Level kLevels[] = {
    {1, playExperiment1, "isLockedView3", 1},    {2, playExperiment3, "isLockedView5", 2},
    {3, playExperiment5, "isLockedView6", 4},    {4, playExperiment6, "isLockedView7", 5},
    {5, playExperiment7, "isLockedView8", 6},    {6, playExperiment8, "isLockedView9", 7},
    {7, playExperiment9, "isLockedView10", 8},   {8, playExperiment10, "isLockedView11", 9},
    {9, playExperiment11, "isLockedView12", 10}, {10, playExperiment12, "isLockedView13", 10},
};

TEST(TenLevels, EachPlayedToItsConclusionRecordsTheNextWithNothingMissing) {
    TempFolder folder("tenlevels");
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    std::vector<std::string> empty;
    auto look = [&] {
        for (const std::string& s : emptySprites(d)) empty.push_back(s);
    };

    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));
    std::vector<std::string> conclusions;
    for (const Level& l : kLevels) {
        const int experiment = LevelTable::onPage(l.level)->experiment;
        SCOPED_TRACE("level " + std::to_string(l.level) + ", Experiment " + std::to_string(experiment));
        ScrollLayer* strip = d.find<LevelScreen>()->scroller();
        for (int k = 0; k < 10 && strip->currentPage() < l.level; ++k) {
            d.drag(design(700, 409), design(400, 409), 6);
            d.advance(0.5);
        }
        ASSERT_EQ(strip->currentPage(), l.level);
        ASSERT_NO_FATAL_FAILURE(intoExperiment(d, experiment));
        look();
        ASSERT_NO_FATAL_FAILURE(l.play(d, look));
        EXPECT_FALSE(storedFalse(options.settingsFile, l.recorded)) << "recorded before the conclusion";

        // The celebration, then the conclusion narration, then the list.
        for (int k = 0; k < 300 && d.sceneName() != "LevelScreen"; ++k) d.advance(0.25);
        ASSERT_EQ(d.sceneName(), "LevelScreen") << "the level never handed the list back";
        d.advance(2.1);  // the fade in and the page snap
        EXPECT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), l.pageAfter);
        EXPECT_TRUE(storedFalse(options.settingsFile, l.recorded)) << l.recorded << " on disk";
        look();
        conclusions.push_back("ConclusionSound" + std::to_string(experiment) + ".mp3");
    }

    for (const Level& l : kLevels) EXPECT_TRUE(storedFalse(options.settingsFile, l.recorded)) << l.recorded;
    EXPECT_TRUE(d.everyWriteFlushed());
    EXPECT_EQ(d.heard(conclusions), conclusions) << "every conclusion narrated, in order";
    EXPECT_EQ(d.missingSounds(), std::vector<std::string>());
    EXPECT_EQ(d.loadFailures(), std::vector<std::string>());
    EXPECT_EQ(empty, std::vector<std::string>()) << "scenes with sprites without a picture";
    bbtest::expectNoNarrationCutShort(d);
    RecordProperty("gameSeconds", std::to_string(d.time()));
}

}  // namespace

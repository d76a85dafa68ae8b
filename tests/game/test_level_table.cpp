// The table of the ten levels: every row whole and found by its page and its
// experiment, and the first and last levels played from the level list to
// their recorded key with each screen reading its part of the row.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "Driver.h"
#include "LevelRoad.h"
#include "Players.h"
#include "Road.h"
#include "support/TempFolder.h"

#include "engine/Assets.h"
#include "experiments/LevelTable.h"
#include "services/GameState.h"
#include "shell/ConclusionScreen.h"
#include "shell/EquipmentScreen.h"
#include "shell/LevelScreen.h"
#include "shell/ScrollLayer.h"

using namespace bbtest;

namespace {

// The second number may be left out: a format with one %d just ignores the spare argument. Results
// longer than 63 characters would be cut off, and the longest name built here, such as
// Phase12_Equip_10.png, stays well under that.
std::string fmt(const char* f, int n, int m = 0) {
    char s[64];
    std::snprintf(s, sizeof s, f, n, m);
    return s;
}

// Tries to open the file for reading, so a file that is there but can't be read counts as missing.
bool assetExists(const std::string& name) {
    std::FILE* f = std::fopen((std::string(BB_TEST_ASSET_DIR) + "/" + name).c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

TEST(LevelTable, EveryRowIsWholeAndFoundByItsPageAndItsExperiment) {
    const auto& rows = LevelTable::rows();
    // Fatal, because everything below takes the table's length from the rows themselves and would
    // pass on an empty table.
    ASSERT_EQ(rows.size(), 10u);
    std::set<int> experiments;
    for (size_t i = 0; i < rows.size(); ++i) {
        const LevelTable::Row& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i + 1) + ", experiment " + std::to_string(row.experiment));
        EXPECT_EQ(row.page, static_cast<int>(i) + 1) << "rows stand in the order of the strip";
        // insert reports false in second when the number is already in the set, so a repeated
        // experiment fails at its later row.
        EXPECT_TRUE(experiments.insert(row.experiment).second) << "one level an experiment";
        // Addresses are compared, not contents: both lookups must hand out the row inside the
        // table, and a copy with equal values would fail.
        EXPECT_EQ(LevelTable::onPage(row.page), &row);
        EXPECT_EQ(LevelTable::ofExperiment(row.experiment), &row);
        EXPECT_EQ(LevelTable::pageOnArrival(row.experiment), row.page) << "Back from it shows its own page";
        // Experiment numbers have gaps, so the next level's number comes from the following row.
        // The last row has none and must name its own experiment plus one, so 12 gives 13, which
        // the lookup further down confirms has no row.
        const int next = i + 1 < rows.size() ? rows[i + 1].experiment : row.experiment + 1;
        EXPECT_EQ(row.opens, next) << "its conclusion opens the next level";
        EXPECT_GT(row.instructionSeconds, 0);
        EXPECT_GT(row.conclusionSeconds, 0);

        ASSERT_NE(row.scene, nullptr);
        ASSERT_NE(row.layout, nullptr);
        EXPECT_LE(row.equipment.size(), row.layout->places.size()) << "a place for every piece of equipment";
        for (size_t k = 1; k <= row.equipment.size(); ++k) {
            EXPECT_TRUE(assetExists(fmt("Phase%d_Equip_%d.png", row.experiment, static_cast<int>(k))));
        }
        // The picture after the last piece must be absent. With six names, pictures 1 to 6 must
        // exist and 7 must not, so names and pictures can't drift apart unnoticed.
        EXPECT_FALSE(assetExists(fmt("Phase%d_Equip_%d.png", row.experiment, static_cast<int>(row.equipment.size()) + 1)))
            << "a picture without a name";
        for (const LevelTable::NameSize& rule : row.nameSizes) {
            EXPECT_LE(rule.item, static_cast<int>(row.equipment.size())) << "a size for a name the level has not";
        }

        Driver d;
        d.show(row.scene());
        EXPECT_EQ(d.sceneName(), fmt("Experiment%d", row.experiment)) << "its scene is its experiment's";
    }
    // 2 and 4 are gaps inside the range and 0 and 13 lie just beyond its ends, so a lookup that
    // settles for a near match fails.
    for (int none : {0, 2, 4, 13}) EXPECT_EQ(LevelTable::ofExperiment(none), nullptr) << none;
    for (int outside : {0, 11}) EXPECT_EQ(LevelTable::onPage(outside), nullptr) << outside;
}

TEST(LevelTable, LevelsOneAndTenArePlayedThroughTheirRows) {
    struct Played {
        int page;
        void (*play)(Driver&, const Look&);
    };
    // Page and experiment differ on the last level: page 10 runs experiment 12. A mix-up of the
    // two numbers would pass on level 1 and show here.
    for (const Played& p : {Played{1, playExperiment1}, Played{10, playExperiment12}}) {
        SCOPED_TRACE("level " + std::to_string(p.page));
        const LevelTable::Row* row = LevelTable::onPage(p.page);
        ASSERT_NE(row, nullptr);
        TempFolder folder("leveltable");
        Driver::Options options;
        // Each level gets its own settings file, so an unlock stored by the first run can't
        // satisfy the check of the second.
        options.settingsFile = (folder / "settings.plist").string();
        Driver d(options);
        ASSERT_NO_FATAL_FAILURE(toLevelPage(d, row->page));

        d.tap(design(512, 409));
        d.advance(0.6);
        EXPECT_EQ(RunningPhase, row->experiment);
        ASSERT_EQ(d.sceneName(), "EquipmentScreen");
        const EquipmentScreen* equipment = d.find<EquipmentScreen>();
        // Must stop on a mismatch, since the loop indexes the screen's names by the row's count.
        ASSERT_EQ(equipment->names().size(), row->equipment.size());
        for (size_t i = 0; i < row->equipment.size(); ++i) {
            const LevelTable::Place& place = row->layout->places[i];
            EXPECT_EQ(equipment->names()[i]->getString(), row->equipment[i]);
            EXPECT_EQ(equipment->names()[i]->getPosition(), design(place.name.x, place.name.y));
            EXPECT_EQ(equipment->pictures()[i]->getFileName(),
                      fmt("Phase%d_Equip_%d.png", row->experiment, static_cast<int>(i) + 1));
            EXPECT_EQ(equipment->pictures()[i]->getPosition(), design(place.picture.x, place.picture.y));
        }
        d.advance(0.5);
        d.tap(design(937.26f, 686.37f));
        d.advance(0.4);
        // The same screen class shows both the instruction and the conclusion; here its time must
        // be the row's instruction time, and after the experiment its conclusion time.
        ASSERT_EQ(d.sceneName(), "ConclusionScreen");
        EXPECT_FLOAT_EQ(d.find<ConclusionScreen>()->phaseTime(), row->instructionSeconds);
        d.advance(2.0 + row->instructionSeconds + 1.7);
        ASSERT_EQ(d.sceneName(), fmt("Experiment%d", row->experiment));

        ASSERT_NO_FATAL_FAILURE(p.play(d, {}));
        // Playthroughs don't all end at the same moment, so this polls every quarter second for up
        // to 30 s (120 steps) and stops as soon as the screen appears.
        for (int k = 0; k < 120 && !d.find<ConclusionScreen>(); ++k) d.advance(0.25);
        const ConclusionScreen* conclusion = d.find<ConclusionScreen>();
        ASSERT_NE(conclusion, nullptr) << "the conclusion never opened";
        EXPECT_FLOAT_EQ(conclusion->phaseTime(), row->conclusionSeconds);
        d.advance(row->conclusionSeconds + 2.5);
        ASSERT_EQ(d.sceneName(), "LevelScreen");
        const std::string opened = fmt("isLockedView%d", row->opens);
        // Read back from the file, not from the settings in memory, so an unlock that was set but
        // never written fails.
        EXPECT_TRUE(storedFalse(options.settingsFile, opened)) << opened << " on disk";
        d.advance(2.1);
        EXPECT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), LevelTable::pageOnArrival(RunningPhase));
    }
}

}  // namespace

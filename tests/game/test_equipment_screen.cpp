// The equipment screen: every experiment's pictures and names, the font
// rules by language, the spinning next button and the Back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Driver.h"
#include "shell/EquipmentScreen.h"
#include "services/GameState.h"

using bbtest::design;
using bbtest::Driver;

namespace {

// The scene takes no arguments, so the experiment number and language reach it through two
// globals, which must be set before it is built. Both are written on every call, so no test
// inherits a value from the one before.
EquipmentScreen* openEquipment(Driver& d, int phase, int language = 10) {
    RunningPhase = phase;
    LanguageID = language;
    d.show(EquipmentScreen::scene());
    return d.find<EquipmentScreen>();
}

// Runs through the ten experiments that have equipment; 2 and 4 have no row.
TEST(EquipmentScreen, ShowsThePicturesAndNamesOfEveryExperiment) {
    struct Case { int phase; std::vector<std::string> names; };
    // Order matters within a row: the name at index i belongs to the picture numbered i + 1.
    const Case cases[] = {
        {1, {"Balloon", "Bowl", "Cutter", "Plastic Bottle", "Water", "Food Coloring"}},
        {3, {"Cutter", "Bottle", "Rubber Band", "Liquid Soap", "Fabric"}},
        {5, {"Bowl With Water", "Compass", "Cork", "Magnet", "Needle"}},
        {6, {"Glue", "Magnet", "Paper", "Pin", "Thread", "Wooden Stand"}},
        {7, {"Air Pump", "Balloon", "Lid", "Drill", "Bottle", "Screwdriver", "Straw", "Tape", "Water Jug"}},
        {8, {"Bowl", "Clay Boat", "Clay Lump", "Tongs", "Water"}},
        {9, {"Cardboard", "Cutter", "Piece of Mesh", "Plastic Bottle", "Rubber Band", "Water Jug"}},
        {10, {"Dry Yeast", "Cap With Hole", "Hydrogen Peroxide", "Jar", "Lighter", "Pasta"}},
        {11, {"Wooden Stick", "Table Fan", "Glue", "Paper", "Pin", "Scissors"}},
        {12, {"Lid", "Dropper", "Bottle", "Water Bowl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("experiment " + std::to_string(c.phase));
        // A new driver for each row, so every experiment starts from its own freshly shown scene.
        Driver d;
        EquipmentScreen* screen = openEquipment(d, c.phase);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->heading()->getString(), "Equipment we used in this experiment");
        EXPECT_EQ(screen->heading()->getFontName(), "Cambria");
        // These two must be ASSERTs: the loop below indexes both lists by the row's length, and a
        // shorter list would be read past its end.
        ASSERT_EQ(screen->pictures().size(), c.names.size());
        ASSERT_EQ(screen->names().size(), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i) {
            char file[32];
            // File numbers start at 1, so index 0 of experiment 7 gives Phase7_Equip_1.png. The
            // longest result, such as Phase12_Equip_4.png, is 19 characters and fits the buffer
            // with its terminator.
            std::snprintf(file, sizeof file, "Phase%d_Equip_%d.png", c.phase, static_cast<int>(i) + 1);
            eng::Sprite* picture = screen->pictures()[i];
            eng::Label* name = screen->names()[i];
            EXPECT_EQ(picture->getFileName(), file);
            EXPECT_EQ(name->getString(), c.names[i]);
            EXPECT_EQ(name->getFontName(), "Arial");
            // Both stand inside the window, the name right of its picture.
            for (const eng::Node* n : {static_cast<const eng::Node*>(picture), static_cast<const eng::Node*>(name)}) {
                EXPECT_GT(n->getPositionX(), 0);
                EXPECT_LT(n->getPositionX(), 1024);
                EXPECT_GT(n->getPositionY(), 0);
                EXPECT_LT(n->getPositionY(), 680) << "below the heading";
            }
            EXPECT_GT(name->getPositionX(), picture->getPositionX()) << c.names[i];
            // A name need not be exactly level with its picture: the first pair of experiment 1 is
            // drawn at heights 502.68 and 506.73.
            EXPECT_NEAR(name->getPositionY(), picture->getPositionY(), 40) << c.names[i];
            const eng::Vec2 anchor = name->getAnchorPoint();
            // Up to experiment 5 a name is centred on its position; from 6 on the position is the
            // middle of its left edge, so longer text grows only to the right. The x comparison
            // above therefore measures to a different point of the name in the two groups.
            EXPECT_EQ(anchor, c.phase >= 6 ? eng::Vec2(0, 0.5f) : eng::Vec2(0.5f, 0.5f));
        }
    }
}

// Pins the first and last pairs exactly, where the test above only checks bounds.
TEST(EquipmentScreen, ExperimentOneStandsWhereItWasDrawn) {
    Driver d;
    EquipmentScreen* screen = openEquipment(d, 1);
    EXPECT_EQ(screen->pictures()[0]->getPosition(), design(174.45f, 502.68f));
    EXPECT_EQ(screen->names()[0]->getPosition(), design(346.31f, 506.73f));
    EXPECT_EQ(screen->pictures()[5]->getPosition(), design(613.82f, 136.35f));
    EXPECT_EQ(screen->names()[5]->getPosition(), design(806.59f, 133.35f));
}

TEST(EquipmentScreen, FontSizesFollowTheLanguage) {
    // Expected size of every name (index 0 = name 1); 30 unless listed.
    struct Case { int phase; int language; std::vector<float> sizes; float heading; };
    // Name and heading sizes vary independently: experiment 8 in language 4 keeps its names at 30
    // under a heading of 20, while experiment 12 in language 1 shrinks only its first name. In
    // these rows the heading is 20 for languages 3, 4 and 5, and 30 for 1, 2 and 10.
    const Case cases[] = {
        {1, 10, {30, 30, 30, 30, 30, 25}, 30},
        {1, 1, {30, 30, 30, 30, 30, 20}, 30},
        {3, 4, {30, 30, 30, 30, 30}, 20},
        {5, 5, {30, 30, 30, 30, 30}, 20},
        {6, 3, {30, 30, 30, 30, 30, 20}, 20},
        {6, 4, {30, 30, 30, 30, 30, 20}, 20},
        {6, 1, {30, 30, 30, 30, 30, 30}, 30},
        {7, 1, {20, 30, 20, 30, 30, 30, 30, 30, 30}, 30},
        {7, 2, {20, 30, 20, 20, 30, 30, 30, 30, 20}, 30},
        {7, 3, {30, 30, 30, 30, 30, 30, 30, 30, 15}, 20},
        {7, 4, {20, 20, 20, 20, 20, 20, 20, 20, 15}, 20},
        {8, 4, {30, 30, 30, 30, 30}, 20},
        {9, 4, {20, 20, 20, 20, 20, 20}, 20},
        {10, 4, {20, 20, 20, 20, 20, 20}, 20},
        {11, 4, {20, 20, 20, 20, 20, 20}, 20},
        {11, 1, {30, 30, 30, 30, 30, 30}, 30},
        {12, 1, {20, 30, 30, 30}, 30},
        {12, 4, {20, 20, 20, 20}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("experiment " + std::to_string(c.phase) + " language " + std::to_string(c.language));
        Driver d;
        EquipmentScreen* screen = openEquipment(d, c.phase, c.language);
        ASSERT_EQ(screen->names().size(), c.sizes.size());
        for (size_t i = 0; i < c.sizes.size(); ++i)
            EXPECT_FLOAT_EQ(screen->names()[i]->getFontSize(), c.sizes[i]) << "name " << i + 1;
        EXPECT_FLOAT_EQ(screen->heading()->getFontSize(), c.heading);
    }
}

// Experiment 2 stands for a number without equipment: both lists stay empty, yet the player still
// gets a way onward.
TEST(EquipmentScreen, UnknownExperimentShowsHeadingAndNextOnly) {
    Driver d;
    EquipmentScreen* screen = openEquipment(d, 2);
    EXPECT_TRUE(screen->pictures().empty());
    EXPECT_TRUE(screen->names().empty());
    EXPECT_NE(screen->heading(), nullptr);
    EXPECT_NE(screen->nextButton(), nullptr);
}

TEST(EquipmentScreen, TwoQuickTapsOnNextStartOneNavigation) {
    Driver d;
    EquipmentScreen* screen = openEquipment(d, 1);
    d.advance(0.5);
    // Only the angle 180 is ruled out, so a changed spin speed that happens to pass 180 at this
    // moment would fail too.
    EXPECT_NE(screen->nextButton()->getRotation(), 180) << "the arrow spins";
    d.tap(design(937.26f, 686.37f));
    d.tap(design(937.26f, 686.37f));
    const auto played = d.playedEffects();
    // The second tap must be silent as well as harmless, hence exactly one click sound; the
    // disabled menu is what swallows it.
    EXPECT_EQ(std::count(played.begin(), played.end(), "Other button.mp3"), 1);
    EXPECT_FALSE(screen->nextMenu()->isEnabled());
    // Brackets the delay before the switch: the old scene still stands after 0.2 s, the next one
    // is there 0.1 s later.
    d.advance(0.2);
    EXPECT_EQ(d.sceneName(), "EquipmentScreen");
    d.advance(0.1);
    EXPECT_EQ(d.sceneName(), "ConclusionScreen");
}

TEST(EquipmentScreen, BackAfterTwoSecondsFadesToTheLevelScreen) {
    Driver d;
    openEquipment(d, 3);
    d.advance(1.8);
    d.back();
    // Runs to 3 s, longer than the 1.1 s allowed for the fade below, so a Back press wrongly
    // accepted at 1.8 s would have reached the level screen by now.
    d.advance(1.2);
    EXPECT_EQ(d.sceneName(), "EquipmentScreen") << "Back is off for the first 2 s";
    // Empties the record so that the stop found below can only come from the second press.
    d.clearAudio();
    d.back();
    // Read before time advances: the effects must stop at the key press, not when the fade ends.
    const auto& records = d.audio();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [](const eng::AudioRecord& r) { return r.kind == eng::AudioRecord::EffectsStopAll; }));
    d.advance(1.1);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
}

}  // namespace

// The game in each language of its text table, chosen as the host chooses
// it (the two settings keys): level 1 played to its conclusion shows that
// language's texts and speaks its clips, the equipment screen names the
// things in it, and without a choice everything is English as it always was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "LevelRoad.h"
#include "Players.h"
#include "Road.h"
#include "support/TempFolder.h"

#include "engine/Plist.h"
#include "services/GameState.h"
#include "services/ZelMultiLanguageString.h"
#include "experiments/LevelTable.h"
#include "shell/EquipmentScreen.h"

using namespace bbtest;

namespace {

// The built table's text under `key` in column `column`.
std::string tableText(const std::string& key, int column) {
    eng::PlistValue root;
    std::string error;
    if (!eng::loadPlistAsset("MultiLanguage.plist", root, error)) return "unreadable table: " + error;
    const eng::PlistValue* entry = root.get(key);
    if (!entry || entry->array.size() <= static_cast<size_t>(column)) return "no " + key;
    return entry->array[column].text();
}

void choose(Driver& d, int language) {
    if (language < 0) return;
    d.settings().setBool("IsLocalAppLanguage", true);
    d.settings().flush();
    d.settings().setInt("MyMultiLanguageID", language);
    d.settings().flush();
}

// The "lang" of the first play of `file` ("-" when it never played).
std::string langOf(const Driver& d, const char* event, const std::string& file) {
    for (const Driver::Timed& t : d.timedEvents())
        if (t.event.event == event && t.event.str("file") == file) return t.event.str("lang");
    return "-";
}

bool logged(const Driver& d, const std::string& line) {
    for (const std::string& l : d.logLines())
        if (l == line) return true;
    return false;
}

class InLanguage : public ::testing::TestWithParam<int> {};

TEST_P(InLanguage, LevelOneShowsItsTextsAndSpeaksItsClips) {
    const int language = GetParam();
    const bool english = language < 0 || language == 10;
    const int column = english ? 10 : language;
    const std::string code = english ? "" : languageCode(language);
    TempFolder folder("languages");
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    choose(d, language);

    ASSERT_NO_FATAL_FAILURE(playToLevel(d, 1));
    ASSERT_NO_FATAL_FAILURE(playExperiment1(d));
    ASSERT_NO_FATAL_FAILURE(throughTheConclusion(d, 3.1, options.settingsFile, "isLockedView3"));

    for (const char* key : {"View1", "Conclusion - 1"}) {
        const std::string text = tableText(key, column);
        ASSERT_FALSE(text.empty()) << key;
        if (!english) EXPECT_NE(text, tableText(key, 10)) << key << " has a text of its own";
        EXPECT_TRUE(logged(d, "String " + text)) << key << ": " << text;
    }
    EXPECT_TRUE(logged(d, "LanguageID " + std::to_string(column)));
    EXPECT_EQ(langOf(d, "effect-play", "Instruction1.mp3"), code);
    EXPECT_EQ(langOf(d, "music-play", "ConclusionSound1.mp3"), code);
    EXPECT_EQ(langOf(d, "effect-play", "Exp_1_take a bowl .mp3"), code);
    EXPECT_EQ(d.missingSounds(), std::vector<std::string>());
    expectNoNarrationCutShort(d);
}

INSTANTIATE_TEST_SUITE_P(Languages, InLanguage, ::testing::Range(-1, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? std::string("none") : std::string(languageCode(info.param));
                         });

// The equipment screen's heading and names come from the table in a chosen
// language and stay the game's own English ones without.
TEST(EquipmentInLanguages, NamesAndHeadingInTheChosenLanguage) {
    for (int language : {-1, 0, 2, 4, 8, 9, 10}) {
        SCOPED_TRACE("language " + std::to_string(language));
        Driver d;
        LanguageID = language < 0 ? 13 : language;
        applyLanguage(LanguageID);
        RunningPhase = 8;
        d.show(EquipmentScreen::scene());
        EquipmentScreen* screen = d.find<EquipmentScreen>();
        ASSERT_NE(screen, nullptr);
        const bool english = language < 0 || language == 10;
        EXPECT_EQ(screen->heading()->getString(),
                  english ? "Equipment we used in this experiment" : tableText("Equipment heading", language));
        const std::vector<const char*> names = LevelTable::ofExperiment(8)->equipment;
        ASSERT_EQ(screen->names().size(), names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string key = "Equipment 8." + std::to_string(i + 1);
            EXPECT_EQ(tableText(key, 10), names[i]) << "the table's English is the game's";
            EXPECT_EQ(screen->names()[i]->getString(), english ? names[i] : tableText(key, language));
        }
    }
}

// Every experiment's names: the table's English is what the game writes, so
// a translator edits the row of the name the screen shows.
TEST(EquipmentInLanguages, TheTablesEnglishNamesAreTheScreensNames) {
    Driver d;
    for (int phase : {1, 3, 5, 6, 7, 8, 9, 10, 11, 12}) {
        const std::vector<const char*> names = LevelTable::ofExperiment(phase)->equipment;
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(tableText("Equipment " + std::to_string(phase) + "." + std::to_string(i + 1), 10), names[i]);
    }
}

// Every name in every language stands on the board, clear of the other
// names and of the other items' pictures, at the sizes the font rules give;
// the heading stays within its sign, clear of the sign's two nails.
TEST(EquipmentInLanguages, EveryNameFitsBesideItsPictureInEveryLanguage) {
    for (int language = 0; language <= 10; ++language) {
        for (const LevelTable::Row& level : LevelTable::rows()) {
            SCOPED_TRACE(std::string(languageCode(language)) + " experiment " + std::to_string(level.experiment));
            Driver d;
            LanguageID = language;
            applyLanguage(language);
            RunningPhase = level.experiment;
            d.show(EquipmentScreen::scene());
            EquipmentScreen* screen = d.find<EquipmentScreen>();
            ASSERT_NE(screen, nullptr);
            // The heading stays on its sign (the board from about x 205 to 820).
            const eng::Rect heading = eng::HeadlessRuntime::worldBox(screen->heading());
            EXPECT_GE(heading.getMinX(), 240) << screen->heading()->getString();
            EXPECT_LE(heading.getMaxX(), 780) << screen->heading()->getString();
            const auto& names = screen->names();
            const auto& pictures = screen->pictures();
            for (size_t i = 0; i < names.size(); ++i) {
                const eng::Rect box = eng::HeadlessRuntime::worldBox(names[i]);
                EXPECT_GE(box.getMinX(), 40) << names[i]->getString();
                EXPECT_LE(box.getMaxX(), 985) << names[i]->getString() << " runs off the board";
                for (size_t j = 0; j < names.size(); ++j) {
                    if (j == i) continue;
                    EXPECT_FALSE(box.intersectsRect(eng::HeadlessRuntime::worldBox(names[j])))
                        << names[i]->getString() << " meets " << names[j]->getString();
                    EXPECT_FALSE(box.intersectsRect(eng::HeadlessRuntime::worldBox(pictures[j])))
                        << names[i]->getString() << " covers picture " << j + 1;
                }
            }
        }
    }
}

}  // namespace

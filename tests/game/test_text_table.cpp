// The localised text lookup: English from the table, and an empty text with
// one log line whenever the table cannot give one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/ConclusionScreen.h"
#include "Driver.h"
#include "experiments/LevelTable.h"
#include "services/GameState.h"
#include "services/ZelMultiLanguageString.h"
#include "engine/Assets.h"

namespace fs = std::filesystem;
using bbtest::Driver;

namespace {

// The entries are numbered from 0, so array(11) ends with "text 10" and is the shortest array that
// has an entry at index 10. The tests below choose their sizes around that index.
std::string array(int entries) {
    std::string s = "<array>";
    for (int i = 0; i < entries; ++i) s += "<string>text " + std::to_string(i) + "</string>";
    return s + "</array>";
}

// A text table of our own in a folder of its own.
class TextTableTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder. The old
    // root has to be read before setRoot replaces it, or TearDown would have nothing to go back
    // to.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bb-text-" + std::to_string(getpid()));
        fs::create_directories(dir);
        saved = eng::Assets::root();
        eng::Assets::setRoot(dir.string());
    }
    // The root is global to the process, so it is put back for the tests that follow, such as the
    // one on the shipped table.
    void TearDown() override {
        eng::Assets::setRoot(saved);
        fs::remove_all(dir);
    }
    // The body goes in unchecked, so a case can pass broken XML. The stream is a temporary that
    // closes at the end of the statement, so the whole file is written before the next lookup.
    void table(const std::string& body) {
        std::ofstream(dir / "MultiLanguage.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" << body << "</plist>\n";
    }
    long logLinesFrom(size_t before) const { return static_cast<long>(d.logLines().size() - before); }

    // Being a member, the driver is built before SetUp changes the root and outlives TearDown.
    Driver d;
    fs::path dir;
    std::string saved;
};

// With 12 entries the last is "text 11", so expecting "text 10" pins the lookup to index 10 and
// not to the end of the array.
TEST_F(TextTableTest, EnglishWhateverTheLanguage) {
    table("<dict><key>View3</key>" + array(12) + "</dict>");
    for (int language : {0, 3, 10, 13}) {
        LanguageID = language;
        EXPECT_EQ(ZelMultiLanguageString("View3"), "text 10");
    }
}

// An array of 10 stops at "text 9", one entry short of the index that is read.
TEST_F(TextTableTest, MissingTextGivesAnEmptyStringAndOneLogLine) {
    struct Case { const char* what; std::string body; bool writeFile; };
    const Case cases[] = {
        {"missing file", "", false},
        {"missing key", "<dict><key>View1</key>" + array(11) + "</dict>", true},
        {"array of 10", "<dict><key>View3</key>" + array(10) + "</dict>", true},
        {"empty array", "<dict><key>View3</key><array/></dict>", true},
        {"not an array", "<dict><key>View3</key><string>hello</string></dict>", true},
        {"root not a dictionary", array(11), true},
        {"truncated file", "<dict><key>View3</key><array><string>a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the previous case would otherwise still be there to answer.
        fs::remove(dir / "MultiLanguage.plist");
        if (c.writeFile) table(c.body);
        const size_t before = d.logLines().size();
        EXPECT_EQ(ZelMultiLanguageString("View3"), "");
        EXPECT_EQ(logLinesFrom(before), 1);
        // The count check above does not stop the test, and back() on an empty log would be
        // undefined.
        if (logLinesFrom(before) == 1) EXPECT_NE(d.logLines().back().find("View3"), std::string::npos);
    }
}

// Ten empty strings put "changed" at index 10. A table kept from the first lookup would still
// answer "text 10".
TEST_F(TextTableTest, ReadsTheTableAfreshEachTime) {
    table("<dict><key>View1</key>" + array(11) + "</dict>");
    EXPECT_EQ(ZelMultiLanguageString("View1"), "text 10");
    table("<dict><key>View1</key><array><string/><string/><string/><string/><string/><string/><string/><string/><string/><string/>"
          "<string>changed</string></array></dict>");
    EXPECT_EQ(ZelMultiLanguageString("View1"), "changed");
}

TEST_F(TextTableTest, ShortTableLeavesTheInstructionPanelEmpty) {
    table("<dict><key>View1</key>" + array(3) + "</dict>");
    RunningPhase = 1;
    d.show(ConclusionScreen::scene());
    ConclusionScreen* screen = d.find<ConclusionScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->textLabel()->getString(), "");
    d.advance(2.1);
    EXPECT_TRUE(d.effectPlayed("Instruction1.mp3")) << "the narration still plays";
}

// The table the game ships holds every text it asks for.
TEST(TextTable, ShippedTableHoldsEveryInstructionAndConclusion) {
    Driver d;
    for (const LevelTable::Row& level : LevelTable::rows()) {
        const int phase = level.experiment;
        // The keys carry the experiment's number, which is not always the level's.
        EXPECT_FALSE(ZelMultiLanguageString("View" + std::to_string(phase)).empty()) << phase;
        EXPECT_FALSE(ZelMultiLanguageString("Conclusion - " + std::to_string(phase)).empty()) << phase;
    }
}

}  // namespace

// The language the desktop host chooses: the locale rule as a table, and the
// program itself writing the two keys for --language and for a first run's
// locale, and nothing where English or no language of ours is asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Settings.h"
#include "host/HostLanguage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#ifndef BB_HOST_BINARY
#error "BB_HOST_BINARY must name the program under test"
#endif

namespace fs = std::filesystem;

namespace {

TEST(HostLanguage, TheLocalesLanguageWhereTheGameHasTexts) {
    eng::Assets::setRoot(BB_TEST_ASSET_DIR);  // the fonts decide what can be drawn
    struct Case { const char *lcAll, *lcMessages, *lang; int index; };
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", 2},
        {nullptr, nullptr, "fr_FR.UTF-8", 1},
        {nullptr, nullptr, "zh_CN.UTF-8", 0},
        {nullptr, nullptr, "ko_KR.eucKR", 5},
        {nullptr, nullptr, "nl_BE@euro", 7},
        {nullptr, nullptr, "ar_EG.UTF-8", 8},
        {nullptr, nullptr, "hi_IN", 9},
        {nullptr, nullptr, "ru", 4},
        {nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", 6},  // LC_MESSAGES before LANG
        {"es_ES.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", 3},  // LC_ALL before both
        {"", "", "es_MX.UTF-8", 3},                  // empty ones do not count
        {"C.UTF-8", nullptr, "de_DE.UTF-8", -1},     // LC_ALL says C: no language
        {nullptr, nullptr, "POSIX", -1},
        {nullptr, nullptr, "en_GB.UTF-8", -1},       // English is the default: nothing to write
        {nullptr, nullptr, "pt_BR.UTF-8", -1},       // no texts in Portuguese
        {nullptr, nullptr, "fil_PH", -1},            // a three-letter code
        {nullptr, nullptr, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        EXPECT_EQ(host::localeLanguage(c.lcAll, c.lcMessages, c.lang), c.index);
    }
}

class HostLanguageProgram : public ::testing::Test {
protected:
    bbtest::ProgramResult run(std::vector<std::string> args, const std::string& lang = "") {
        std::vector<std::string> argv = {BB_HOST_BINARY, "--headless", "--seconds", "0.5",
                                         "--settings", (dir_ / "settings.plist").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::pair<std::string, std::string>> env;
        if (!lang.empty()) env.push_back({"LANG", lang});
        return bbtest::runProgram(argv, dir_, false, env);
    }
    // The two keys as the settings file holds them (-1: the id is not there).
    void stored(bool& chosen, int& id) {
        eng::Settings s;
        ASSERT_TRUE(s.open((dir_ / "settings.plist").string()));
        chosen = s.getBool("IsLocalAppLanguage");
        id = s.has("MyMultiLanguageID") ? s.getInt("MyMultiLanguageID") : -1;
    }
    bbtest::TempFolder folder_{"lang"};
    const fs::path& dir_ = folder_.path();
};

TEST_F(HostLanguageProgram, TheOptionWritesTheChosenLanguage) {
    ASSERT_EQ(run({"--language", "de"}).code, 0);
    bool chosen = false;
    int id = 0;
    stored(chosen, id);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(id, 2);
    // A later run keeps it, whatever the locale says; the option changes it.
    ASSERT_EQ(run({}, "fr_FR.UTF-8").code, 0);
    stored(chosen, id);
    EXPECT_EQ(id, 2);
    ASSERT_EQ(run({"--language=en"}).code, 0);
    stored(chosen, id);
    EXPECT_EQ(id, 10);
}

TEST_F(HostLanguageProgram, AFirstRunFollowsTheLocaleOnlyWhenItHasTexts) {
    struct Case { const char* lang; bool chosen; int id; };
    const Case cases[] = {{"ja_JP.UTF-8", true, 6}, {"en_US.UTF-8", false, -1}, {"pt_PT.UTF-8", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        fs::remove(dir_ / "settings.plist");
        ASSERT_EQ(run({}, c.lang).code, 0);
        bool chosen = false;
        int id = 0;
        stored(chosen, id);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(id, c.id);
    }
    // Not a first run: the locale changes nothing.
    ASSERT_EQ(run({}, "de_DE.UTF-8").code, 0);
    bool chosen = true;
    int id = 0;
    stored(chosen, id);
    EXPECT_FALSE(chosen);
}

TEST_F(HostLanguageProgram, AnUnknownCodeIsRefusedBeforeAnythingRuns) {
    for (const char* code : {"xx", "EN", "deu", ""}) {
        SCOPED_TRACE(code);
        const bbtest::ProgramResult r = run({"--language", code});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("--language wants one of zh fr de es ru ko ja nl ar hi en"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "settings.plist"));
}

}  // namespace

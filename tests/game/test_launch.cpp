// Launch sequence, device table, language index, background and foreground.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "Driver.h"
#include "Packages.h"
#include "engine/Director.h"

#include "shell/AppDelegate.h"
#include "services/GameState.h"

using namespace bbtest;
using eng::AudioEngine;
using eng::Director;

namespace {

// Sets locale variables for one test and puts the old values back.
class LocaleEnv {
public:
    // Each variable is saved and then unset, so a test sees just the locale it sets itself and
    // never that of the machine it runs on. A variable that was not set is kept as nullopt, which
    // stays distinct from one set to an empty string.
    LocaleEnv() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // The value is copied into a string before unsetenv, because the pointer from getenv
            // need not stay valid once the environment changes.
            saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
            unsetenv(name);
        }
    }
    // Puts back every saved variable, also when a failed ASSERT leaves the test early. One that
    // was unset before is unset again rather than left empty.
    ~LocaleEnv() {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // The last argument makes setenv overwrite an existing value. Only names listed in kNames are
    // restored afterwards; any other name set here would leak into later tests.
    void set(const char* name, const char* value) { setenv(name, value, 1); }
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

// LANG must be set before launch, since the device language is worked out there: "ru_RU.UTF-8"
// gives "ru", which stands at 41.
TEST(Launch, WritesItsSettingsCallsTheHostAndShowsTheSplash) {
    LocaleEnv env;
    env.set("LANG", "ru_RU.UTF-8");
    Driver d;
    d.launch();

    EXPECT_TRUE(d.settings().getBool("GameLaunch"));
    EXPECT_EQ(d.settings().getFloat("AdScaleRatio"), 1.0f);
    EXPECT_EQ(d.settings().getFloat("Scale_Ratio"), 1.0f);
    EXPECT_TRUE(d.settings().getBool("Ad_Gravity_Bottom"));
    // The whole list is compared, so an extra key, a missing one or a changed order of writes
    // fails here even when the values above are right.
    EXPECT_EQ(d.writtenKeys(), (std::vector<std::string>{"GameLaunch", "AdScaleRatio", "Scale_Ratio", "Ad_Gravity_Bottom"}));
    EXPECT_TRUE(d.everyWriteFlushed());

    // First 10, then the device language (Russian is 41 in the list).
    ASSERT_EQ(d.hostCalls().size(), 2u);
    EXPECT_EQ(d.hostCalls()[0].method, "call_multilang");
    EXPECT_EQ(d.hostCalls()[0].arg, "10");
    EXPECT_EQ(d.hostCalls()[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(d.hostCalls()[0].classPath, "com/lumidex/brightbeakerplayroom/Marblefern");
    EXPECT_EQ(d.hostCalls()[1].arg, "41");
    EXPECT_EQ(LanguageID, 41);

    EXPECT_EQ(Director::get()->getWinSize(), eng::Size(1024, 768));
    EXPECT_EQ(Director::get()->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(d.sceneName(), "SplashScreen");
    eng::Sprite* splash = d.sprite("Splash_ipad_landscape@Normal.png");
    // Half of the 1024 by 768 design size, so the picture is centred.
    if (splash) EXPECT_EQ(splash->getPosition(), eng::Vec2(512, 384));
    // The sizes are printed with %f, hence the six decimals.
    EXPECT_TRUE(d.logged("SCREEN SIZE :: 1024.000000 768.000000"));
    EXPECT_EQ(AudioEngine::get()->currentMusic(), "");
}

// The two advances bracket the delay: at 1.9 s the splash must still stand, at 2.1 s it must be
// gone.
TEST(Launch, SplashGivesWayToTheMainScreenAfterTwoSecondsWithMenuMusic) {
    Driver d;
    d.launch();
    d.advance(1.9);
    EXPECT_EQ(d.sceneName(), "SplashScreen");
    d.advance(0.2);
    EXPECT_EQ(d.sceneName(), "MainScreen");
    EXPECT_EQ(AudioEngine::get()->currentMusic(), "Screen 1.mp3");
    // Stays false when the music never played, so the check below covers both the play and its
    // loop flag. With several plays the last one counts.
    bool looping = false;
    for (const auto& r : d.audio())
        if (r.kind == eng::AudioRecord::MusicPlay && r.file == "Screen 1.mp3") looping = r.loop;
    EXPECT_TRUE(looping);
    EXPECT_FLOAT_EQ(AudioEngine::get()->getBackgroundMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(AudioEngine::get()->getEffectsVolume(), 1.0f);
    // The new scene got "Scale_Ratio" through the switch rule.
    EXPECT_EQ(d.scene()->getScaleY(), 1.0f);
}

// On the page the splash comes alone and the main screen's files follow:
// the splash stays, silent, until they are in.
TEST(Launch, SplashWaitsForTheMainScreensPackage) {
    // The packages object is in place before launch, so that the main screen's package counts as
    // still on its way when the splash asks for it.
    Driver d;
    PackagesOnTheWay packages;
    d.launch();
    d.advance(5);
    EXPECT_EQ(d.sceneName(), "SplashScreen");
    // Exactly one entry after five seconds: the splash asks once and does not repeat the request
    // while it waits.
    EXPECT_EQ(packages.asked, std::vector<std::string>{"shell"});
    EXPECT_EQ(AudioEngine::get()->currentMusic(), "");
    packages.arrive("shell");
    // The two seconds are long over by now, so the arrival alone brings the switch and a couple of
    // steps are enough.
    d.step(2);
    EXPECT_EQ(d.sceneName(), "MainScreen");
    EXPECT_EQ(AudioEngine::get()->currentMusic(), "Screen 1.mp3");
}

// No time is advanced after launch, so the splash would still stand without the tap too; what the
// tap must not do is end it early.
TEST(Launch, SplashTouchesOnlyLogTheirPoint) {
    Driver d;
    d.launch();
    d.tap(design(100, 200));
    EXPECT_EQ(d.sceneName(), "SplashScreen");
    EXPECT_TRUE(d.logged("Splash touch 100.000000 200.000000"));
}

// Both keys are written before launch because the language is settled during it. The French locale
// would give 19, so a result of 7 can come only from the settings.
TEST(Launch, ALocalLanguageChoiceWinsOverTheDevice) {
    LocaleEnv env;
    env.set("LANG", "fr_FR.UTF-8");
    Driver d;
    d.settings().setBool("IsLocalAppLanguage", true);
    d.settings().setInt("MyMultiLanguageID", 7);
    d.launch();
    EXPECT_EQ(LanguageID, 7);
    // Looks at the last call, since the host is told the default 10 before the real language.
    EXPECT_EQ(d.hostCalls().back().arg, "7");
}

// One row: the frame size, the ScaleingRatio expected for it and the log line that names the
// device.
struct DeviceCase {
    float w, h, ratio;
    const char* line;  // nullptr: no device line
};

class DeviceTable : public ::testing::TestWithParam<DeviceCase> {};

// The frame size goes in through the options because the ratio is chosen during launch, so the
// Driver must be built with it.
TEST_P(DeviceTable, SetsTheRatioAndLogsTheDevice) {
    const DeviceCase c = GetParam();
    Driver::Options o;
    o.frameW = c.w;
    o.frameH = c.h;
    Driver d(o);
    d.launch();
    EXPECT_FLOAT_EQ(ScaleingRatio, c.ratio);
    char size[80];
    snprintf(size, sizeof size, "SCREEN SIZE :: %f %f", c.w, c.h);
    EXPECT_TRUE(d.logged(size));
    // Both device lines are checked in every row, so 960x540 must log "S4 MINI" and must not log
    // the other. With a null line neither may appear; the null test comes first because a
    // std::string cannot be built from a null pointer.
    for (const char* line : {"S4 MINI", "TEst1 Done GALXY S4"})
        EXPECT_EQ(d.logged(line), c.line && std::string(c.line) == line) << line;
    // Afterwards scenes see the design space whatever the device.
    EXPECT_EQ(Director::get()->getWinSize(), eng::Size(1024, 768));
}

INSTANTIATE_TEST_SUITE_P(EveryRow, DeviceTable,
                         ::testing::Values(DeviceCase{1024, 600, 0.82f, nullptr}, DeviceCase{960, 540, 0.8f, "S4 MINI"},
                                           DeviceCase{1776, 1080, 0.82f, nullptr},
                                           DeviceCase{1920, 1080, 0.8f, "TEst1 Done GALXY S4"},
                                           DeviceCase{1280, 720, 0.8f, "TEst1 Done GALXY S4"},
                                           DeviceCase{1280, 800, 0.85f, "TEst1 Done GALXY S4"},
                                           // Sizes are compared exactly; near misses are "any other".
                                           DeviceCase{1280, 801, 0.85f, nullptr}, DeviceCase{600, 1024, 0.85f, nullptr},
                                           DeviceCase{1024, 768, 0.85f, nullptr}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) {
                             // Gives names such as "1280x720". The casts drop the decimals, since
                             // a test name may not contain a point, and each row needs a size of
                             // its own to keep the names unique.
                             return std::to_string(static_cast<int>(info.param.w)) + "x" +
                                    std::to_string(static_cast<int>(info.param.h));
                         });

// The match is exact and case sensitive: "fr" is 19, but "fra" and "EN" are not in the list and
// fall back to 13, the place of "en". An empty code falls back the same way.
TEST(LanguageIndex, PositionInTheListOr13) {
    const std::pair<const char*, int> cases[] = {
        {"ad", 0}, {"af", 1}, {"de", 10}, {"em", 12}, {"en", 13}, {"fr", 19}, {"px", 39},
        {"ru", 41}, {"zh", 54}, {"xx", 13}, {"", 13}, {"EN", 13}, {"fra", 13},
    };
    for (const auto& [code, index] : cases) EXPECT_EQ(AppDelegate::languageIndex(code), index) << code;
}

// The cases fix the precedence: LANGUAGE beats LC_ALL, which beats LC_MESSAGES, which beats LANG.
TEST(LanguageIndex, DeviceCodeComesFromTheLocaleVariablesInOrder) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> vars;
        const char* code;
    };
    // The code is the lower-cased language part, so "PT_br" gives "pt" and "sv:en" gives its first
    // entry. "C", "POSIX" and a single letter give an empty code, and an empty LANGUAGE is passed
    // over, so LANG's "nl" counts.
    const Case cases[] = {
        {{}, ""},
        {{{"LANG", "fr_FR.UTF-8"}}, "fr"},
        {{{"LANG", "C"}}, ""},
        {{{"LANG", "POSIX"}}, ""},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LANG", "de"}}, "de"},
        {{{"LANG", "PT_br"}}, "pt"},
        {{{"LANG", "fr_FR"}, {"LC_MESSAGES", "it_IT"}}, "it"},
        {{{"LC_MESSAGES", "it_IT"}, {"LC_ALL", "es_ES"}}, "es"},
        {{{"LC_ALL", "es_ES"}, {"LANGUAGE", "sv:en"}}, "sv"},
        {{{"LANG", "nl_NL"}, {"LANGUAGE", ""}}, "nl"},
        {{{"LANG", "x"}}, ""},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the variables of one case are gone before the next begins.
        LocaleEnv env;
        std::string label;
        for (const auto& [k, v] : c.vars) {
            env.set(k, v);
            label += std::string(k) + "=" + v + " ";
        }
        EXPECT_EQ(AppDelegate::deviceLanguageCode(), c.code) << label;
    }
}

TEST(Lifecycle, BackgroundPausesAndSilencesForegroundRestores) {
    Driver d;
    d.launch();
    d.advance(2.1);
    ASSERT_EQ(d.sceneName(), "MainScreen");
    // Set to true first, so the false expected after going to the background proves that the flag
    // was really cleared.
    d.settings().setBool("isResumeOnLangChange", true);
    d.settings().flush();

    d.app().applicationDidEnterBackground();
    EXPECT_TRUE(Director::get()->isPaused());
    EXPECT_FALSE(d.settings().getBool("isResumeOnLangChange"));
    EXPECT_EQ(AudioEngine::get()->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(AudioEngine::get()->getEffectsVolume(), 0.0f);
    // While the director is paused the game clock stands still, so a second of advancing must
    // leave the time unchanged.
    const double before = d.time();
    d.advance(1);
    EXPECT_EQ(d.time(), before);

    // Drops the calls made during launch, so the empty list below speaks for the return to the
    // foreground alone.
    d.clearHostCalls();
    d.app().applicationWillEnterForeground();
    EXPECT_FALSE(Director::get()->isPaused());
    EXPECT_TRUE(d.settings().getBool("isResumeOnLangChange"));
    EXPECT_TRUE(d.hostCalls().empty());  // the usual cycle never calls back
    EXPECT_FLOAT_EQ(AudioEngine::get()->getBackgroundMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(AudioEngine::get()->getEffectsVolume(), 1.0f);
    EXPECT_TRUE(d.everyWriteFlushed());
    EXPECT_EQ(d.sceneName(), "MainScreen");
}

// Only the music obeys isPlaySound here: its volume stays 0 after the return, while the effects
// volume goes back to 1.
TEST(Lifecycle, ForegroundKeepsTheMusicOffWhenSoundIsOff) {
    Driver d;
    d.launch();
    isPlaySound = 0;
    d.app().applicationDidEnterBackground();
    d.app().applicationWillEnterForeground();
    EXPECT_EQ(AudioEngine::get()->getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(AudioEngine::get()->getEffectsVolume(), 1.0f);
}

// The flag tells the two returns apart. The first finds it false and sets it; the second finds it
// true, calls the host and clears it. In the usual cycle going to the background clears it in
// between, so the callback is never reached.
TEST(Lifecycle, SecondForegroundInARowCallsResumeCallbackAndClearsTheFlag) {
    Driver d;
    d.launch();
    d.clearHostCalls();
    d.app().applicationWillEnterForeground();
    EXPECT_TRUE(d.settings().getBool("isResumeOnLangChange"));
    EXPECT_TRUE(d.hostCalls().empty());
    d.app().applicationWillEnterForeground();
    EXPECT_FALSE(d.settings().getBool("isResumeOnLangChange"));
    ASSERT_EQ(d.hostCalls().size(), 1u);
    EXPECT_EQ(d.hostCalls()[0].method, "resumeCallback");
    EXPECT_EQ(d.hostCalls()[0].classPath, "com/lumidex/brightbeakerplayroom/AndroidJNI");
    EXPECT_EQ(d.hostCalls()[0].signature, "()V");
}

TEST(Launch, SettingsReachTheFileAsTheyAreWritten) {
    const std::string path = testing::TempDir() + "bb_launch_settings.plist";
    // A file left by an earlier run would already hold these values and let the test pass without
    // any write.
    std::remove(path.c_str());
    Driver::Options o;
    o.settingsFile = path;
    {
        // The inner block ends the Driver before the file is removed, so nothing of the game is
        // still using the path by then.
        Driver d(o);
        d.launch();
        // Read back from disk while the game still runs: nothing waits for exit.
        eng::Settings::get()->open(path);
        EXPECT_TRUE(eng::Settings::get()->getBool("GameLaunch"));
        EXPECT_EQ(eng::Settings::get()->getFloat("Scale_Ratio"), 1.0f);
        EXPECT_EQ(eng::Settings::get()->getFloat("AdScaleRatio"), 1.0f);
        EXPECT_TRUE(eng::Settings::get()->getBool("Ad_Gravity_Bottom"));
    }
    std::remove(path.c_str());
}

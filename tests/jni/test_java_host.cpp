// The game run by its Java host through the native library: the calls that
// cross the bridge in both directions, the lifecycle, the shared settings,
// and that JNI is used cleanly (no exception left pending, no reference
// left behind).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Settings.h"

#include "services/AndroidJNI.h"
#include "services/GameState.h"
#include "services/HostBridge.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "services/demoClass.h"

#include "JavaSide.h"
#include "support/TempFolder.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace bbtest {
namespace {

// Runs the whole game the way a Java host does: a JavaSide passes init, frames, touches and
// lifecycle events in, and records the Java methods the game calls, in order. A test calls
// start(), advances the game with run() or single steps, and compares what takeCalls() hands over,
// which also empties the record. Calls made from a host thread are queued, so those tests look at
// the state both before and after the next frame. TearDown shuts the game down and then asks for
// JNI problems, so each test is also a check of reference and exception handling.
class JavaHost : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LANGUAGE", "fr", 1);  // the device language: index 19
        side_ = makeJavaSide();
        ASSERT_TRUE(side_);
        // Lines may be logged from a thread other than the test's, hence the lock around log_ here
        // and in the helpers.
        eng::setLogCapture([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back(line);
        });
        side_->failOn("");
        // Drops what was recorded while the side was made, so a test sees only its own calls.
        side_->takeCalls();
    }
    void TearDown() override {
        // A failed assertion in SetUp leaves side_ null, and TearDown runs all the same.
        if (!side_) return;
        side_->failOn("");
        // Shutdown comes while the capture is still in place and before the problems are read, so
        // what it leaves behind is reported too.
        side_->shutdown();
        eng::setLogCapture(nullptr);
        EXPECT_THAT(side_->jniProblems(), IsEmpty());
    }

    bool start() { return side_->init(1024, 768, BB_TEST_ASSET_DIR, settingsFile()); }
    std::string settingsFile() const { return (folder_ / "settings.plist").string(); }
    void run(double seconds) {
        // Adding 0.5 rounds to whole frames, so a product that lands just under a whole number
        // loses none: 0.1 s is 6 frames, 0.05 s is 3.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) side_->step(1.0 / 60);
    }
    // A tap at a design point; the frame is 1024 x 768 pixels, origin top left.
    void tap(float x, float y) {
        // Design y grows upwards and touch y downwards: tap(531, 269) touches pixel row 768 - 269
        // = 499.
        side_->touch(0, 1, x, 768 - y);
        // Six frames pass between the two touches, so the game does not get both within one frame.
        run(0.1);
        side_->touch(2, 1, x, 768 - y);
        run(0.1);
    }
    // Null when no scene runs and also when the running scene shows another kind of layer, so a
    // test has to assert the result before using it.
    template <class T>
    T* screen() const {
        eng::Scene* s = eng::Director::get()->getRunningScene();
        return s ? dynamic_cast<T*>(s->mainLayer()) : nullptr;
    }
    std::vector<std::string> logLines(const std::string& part) {
        std::lock_guard<std::mutex> lock(logMutex_);
        std::vector<std::string> out;
        for (const std::string& l : log_)
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }
    size_t logCount() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_.size();
    }
    // The settings file as the next run would read it.
    bool storedBool(const std::string& key) {
        // Read from disk rather than from the live store, so a value that was set but not flushed
        // does not count.
        std::ifstream in(settingsFile());
        std::stringstream text;
        text << in.rdbuf();
        std::map<std::string, eng::Settings::Value> values;
        std::string error;
        EXPECT_TRUE(eng::Settings::parse(text.str(), values, error)) << error;
        auto it = values.find(key);
        // A missing key or a value of another type reads as false, so a false result does not
        // prove that false was stored.
        return it != values.end() && std::holds_alternative<bool>(it->second) && std::get<bool>(it->second);
    }

    std::unique_ptr<JavaSide> side_;
    // Holds the settings file for the whole test, so a second start() after shutdown reads what
    // the first run wrote.
    TempFolder folder_{"jni"};
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

TEST_F(JavaHost, LaunchSendsFirstTenThenTheLanguageIndex) {
    ASSERT_TRUE(start());
    // No frame has run yet, so both calls come from init itself.
    EXPECT_THAT(side_->takeCalls(), ElementsAre("call_multilang 10", "call_multilang 19"));
    EXPECT_FLOAT_EQ(side_->getFloat("AdScaleRatio"), 1.0f);
    EXPECT_TRUE(side_->getBool("Ad_Gravity_Bottom"));
    EXPECT_TRUE(side_->getBool("GameLaunch"));
}

TEST_F(JavaHost, SecondInitKeepsTheRunningGame) {
    ASSERT_TRUE(start());
    run(0.5);
    eng::Scene* before = eng::Director::get()->getRunningScene();
    // Empties the record of the first launch, so that anything found later would come from the
    // second init.
    side_->takeCalls();
    EXPECT_FALSE(start());
    run(0.1);
    EXPECT_THAT(side_->takeCalls(), IsEmpty()) << "no second launch";
    EXPECT_EQ(eng::Director::get()->getRunningScene(), before);
}

TEST_F(JavaHost, MainScreenShowsPromotionAndSendsTheLanguage) {
    ASSERT_TRUE(start());
    side_->takeCalls();
    // 126 frames, enough for the main screen to take over from the splash.
    run(2.1);
    ASSERT_NE(screen<MainScreen>(), nullptr);
    EXPECT_THAT(side_->takeCalls(), ElementsAre("showMore", "mainScreenTrue", "call_multilang 13"));
}

TEST_F(JavaHost, PlayTouchLeadsToTheLevelScreenWhichAsksForTheInterstitial) {
    ASSERT_TRUE(start());
    run(4.5);  // the main screen's buttons have arrived
    side_->takeCalls();
    tap(531, 269);  // Play
    run(6);         // the first Play of a run shows the warning first
    ASSERT_NE(screen<LevelScreen>(), nullptr);
    const std::vector<std::string> calls = side_->takeCalls();
    ASSERT_FALSE(calls.empty());
    // Only the first call has a fixed place. The request for the interstitial may stand anywhere
    // among the calls made on the way to the level screen.
    EXPECT_EQ(calls.front(), "hideMore");
    EXPECT_THAT(calls, ::testing::Contains("showInterstitialAd"));
}

TEST_F(JavaHost, BackOnTheMainScreenCallsGetInstance) {
    ASSERT_TRUE(start());
    run(7.5);  // splash, then the main screen's Back key is on after 5 s
    side_->takeCalls();
    side_->back();
    run(0.1);
    EXPECT_THAT(side_->takeCalls(), ElementsAre("getInstance"));
    EXPECT_NE(screen<MainScreen>(), nullptr) << "the game stays";
}

TEST_F(JavaHost, ScaleMyViewFromAJavaThreadSqueezesOnTheNextFrame) {
    ASSERT_TRUE(start());
    run(3);
    MainScreen* main = screen<MainScreen>();
    ASSERT_NE(main, nullptr);
    // The text 89 is logged as it came, but ScalePixels goes from 100 to 90, and the layer settles
    // at a vertical scale of 0.9. None of this may happen before the next frame.
    side_->callBridgeFromHostThread("ScaleMyView", "89");
    EXPECT_FLOAT_EQ(ScalePixels, 100.0f) << "queued, not run on the host's thread";
    EXPECT_FALSE(IsScaleWithAnimation);
    EXPECT_THAT(logLines("View Scale"), IsEmpty());
    side_->step(1.0 / 60);
    EXPECT_FLOAT_EQ(ScalePixels, 90.0f);
    EXPECT_THAT(logLines("View Scale"), ElementsAre("89 View Scale"));
    // Six frames in, the squeeze is only partly done, so the check is for less than 1; the exact
    // value is tested once another 0.6 s has passed.
    run(0.1);
    EXPECT_LT(main->getScaleY(), 1.0f) << "the squeeze has begun";
    run(0.6);
    EXPECT_FLOAT_EQ(main->getScaleY(), 0.9f);
}

TEST_F(JavaHost, AdColonyCallsShowABoxAndWriteTheFlushedKey) {
    ASSERT_TRUE(start());
    side_->takeCalls();
    side_->callBridgeFromHostThread("isAdColonyAdAvailable", nullptr);
    EXPECT_FALSE(side_->getBool("isAdColonyAdAvailable")) << "queued to the next frame";
    side_->step(1.0 / 60);
    // The live store and the file are checked separately: the first shows that the queued call
    // ran, the second that it also flushed.
    EXPECT_TRUE(side_->getBool("isAdColonyAdAvailable"));
    EXPECT_TRUE(storedBool("isAdColonyAdAvailable"));
    side_->callBridgeFromHostThread("AdColonyVideoShown", nullptr);
    side_->step(1.0 / 60);
    EXPECT_FALSE(side_->getBool("isAdColonyAdAvailable"));
    EXPECT_FALSE(storedBool("isAdColonyAdAvailable"));
    EXPECT_THAT(side_->takeCalls(), ElementsAre("showMessageBox AdColony ad Available | AdColony ad Available",
                                                "showMessageBox AdColony Video Compelte | AdColony Video Compelte"));
}

TEST_F(JavaHost, ScaleMyViewWithANullTextIsIgnoredWithOneLogLine) {
    ASSERT_TRUE(start());
    run(0.1);
    side_->callBridgeFromHostThread("ScaleMyView", nullptr);
    run(0.1);
    EXPECT_EQ(logLines("ScaleMyView without a text").size(), 1u);
    EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
}

TEST_F(JavaHost, CallsTheHostCannotTakeAreDroppedWithOneLogLine) {
    ASSERT_TRUE(start());
    run(0.1);
    side_->takeCalls();
    const std::string one = "13";
    struct Case {
        const char* classPath;
        const char* method;
        const char* signature;
        // Null stands for a call without an argument. With a signature that takes a string, such a
        // call is refused as not fitting.
        const std::string* arg;
        const char* logged;
    };
    const Case cases[] = {
        {kHostActivityClass, "noSuchMethod", "()V", nullptr, "no Java method noSuchMethod"},
        {kHostActivityClass, "showMore", "()V", nullptr, "no Java method showMore"},  // other return type
        {kEngineActivityClass, "call_multilang", "(Ljava/lang/String;)V", &one, "no Java method call_multilang"},
        {"com/lumidex/brightbeakerplayroom/Nowhere", "showMore", "()V", nullptr, "no Java class"},
        {kHostActivityClass, "call_multilang", "(Ljava/lang/String;)V", nullptr, "does not fit"},
        {kHostActivityClass, "showMore", "()Z", nullptr, "does not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.signature);
        // Counted anew for each row, since the frames run at the end of a row may log lines of
        // their own.
        const size_t before = logCount();
        HostBridge::get()->callStaticMethod(c.classPath, c.method, c.signature, c.arg);
        ASSERT_EQ(logCount(), before + 1);
        EXPECT_THAT(log_.back(), ::testing::HasSubstr(c.logged));
        EXPECT_THAT(side_->takeCalls(), IsEmpty());
        // Three more frames, which show that the game goes on after each dropped call.
        run(0.05);
    }
    demoClass::My_LanguageCodeIs(4);
    EXPECT_THAT(side_->takeCalls(), ElementsAre("call_multilang 4")) << "the bridge still works";
}

TEST_F(JavaHost, AThrowingHostMethodLeavesTheGameRunning) {
    // Set before the start, so that the main screen's own showMore is the call that throws.
    side_->failOn("showMore");
    ASSERT_TRUE(start());
    run(2.1);
    // The throwing call is recorded like the others, and the two after it still arrive: the
    // exception has to be cleared before the next JNI call is made.
    EXPECT_THAT(side_->takeCalls(), ElementsAre("call_multilang 10", "call_multilang 19", "showMore",
                                                "mainScreenTrue", "call_multilang 13"));
    EXPECT_EQ(logLines("showMore threw").size(), 1u);
    ASSERT_NE(screen<MainScreen>(), nullptr);
    run(1);
    // Switched only now, so the call_multilang calls made during launch and by the main screen
    // went through without an exception.
    side_->failOn("call_multilang");
    demoClass::My_LanguageCodeIs(3);
    EXPECT_EQ(logLines("call_multilang threw").size(), 1u);
    EXPECT_NE(screen<MainScreen>(), nullptr);
}

TEST_F(JavaHost, ResumeCallbackOnTheSecondForegroundInARow) {
    ASSERT_TRUE(start());
    run(0.2);
    side_->takeCalls();
    side_->background();
    side_->foreground();
    EXPECT_THAT(side_->takeCalls(), IsEmpty()) << "the normal round trip";
    // No background came before this foreground. That is the difference that brings
    // resumeCallback, and the game must not stay paused after it.
    side_->foreground();
    EXPECT_THAT(side_->takeCalls(), ElementsAre("resumeCallback"));
    EXPECT_FALSE(side_->getBool("isResumeOnLangChange"));
    run(0.2);
    EXPECT_FALSE(eng::Director::get()->isPaused());
}

TEST_F(JavaHost, SettingsWrittenFromJavaAreReadByTheGame) {
    ASSERT_TRUE(start());
    side_->takeCalls();
    // With this flag set, the stored index 7 takes the place of the 13 that the main screen sends
    // when nothing was stored.
    EXPECT_TRUE(side_->setBool("IsLocalAppLanguage", true));
    EXPECT_TRUE(side_->setInt("MyMultiLanguageID", 7));
    EXPECT_EQ(eng::Settings::get()->getInt("MyMultiLanguageID"), 7) << "the game's store, at once";
    EXPECT_TRUE(storedBool("IsLocalAppLanguage")) << "flushed";
    run(2.1);  // the main screen reads them when it is built
    EXPECT_THAT(side_->takeCalls(), ElementsAre("showMore", "mainScreenTrue", "call_multilang 7"));

    // The second run starts from the settings file: 10 still goes out first, but 7 now stands
    // where the device language's 19 was.
    side_->shutdown();
    ASSERT_TRUE(start()) << "a new run after shutdown";
    EXPECT_THAT(side_->takeCalls(), ElementsAre("call_multilang 10", "call_multilang 7"));
}

TEST_F(JavaHost, HostWritesOnlyTheKeysLeftToIt) {
    EXPECT_FALSE(side_->setBool("IsLocalAppLanguage", true)) << "before init";
    ASSERT_TRUE(start());
    struct Case {
        const char* key;
        // Chooses setBool or setInt for the row. The last two rows use the setter that does not
        // match the key's type.
        bool asBool;
        const char* logged;
    };
    const Case cases[] = {
        {"GameLaunch", true, "not the host's to write"},
        {"isLockedView3", true, "not the host's to write"},
        {"MyMultiLanguageID", true, "wrong type"},
        {"IsLocalAppLanguage", false, "wrong type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const bool written = c.asBool ? side_->setBool(c.key, false) : side_->setInt(c.key, 5);
        EXPECT_FALSE(written);
        EXPECT_EQ(logLines(c.logged).size(), 1u);
        // Two rows share each message, so a line left from one row would make the next row count
        // two.
        log_.clear();
    }
    // The refused write carried false, so a value of true shows that the store was left alone.
    EXPECT_TRUE(side_->getBool("GameLaunch"));
    EXPECT_FALSE(eng::Settings::get()->has("MyMultiLanguageID"));
    EXPECT_TRUE(side_->setBool("isResumeOnLangChange", true));
}

TEST_F(JavaHost, BadHostInputIsIgnoredWithOneLogLine) {
    // Six frames without a running game, which together may log only one line.
    run(0.1);
    EXPECT_EQ(logLines("before init").size(), 1u) << "frames before the start: one line, not one a frame";
    ASSERT_TRUE(start());
    side_->touch(7, 1, 10, 10);
    side_->step(-1);
    run(0.1);
    EXPECT_EQ(logLines("touch of kind 7").size(), 1u);
    EXPECT_EQ(logLines("frame of -1").size(), 1u);
}

TEST_F(JavaHost, ACallFromANativeThreadIsAttachedFirst) {
    ASSERT_TRUE(start());
    side_->takeCalls();
    // Neither call comes from a thread that Java made, so the bridge has to attach it before it
    // can use JNI. The join makes sure both calls are recorded before they are read.
    std::thread([] {
        demoClass::ZELPromotion_HideMoreButton();
        AndroidJNI::resumeCallback();
    }).join();
    EXPECT_THAT(side_->takeCalls(), ElementsAre("hideMore", "resumeCallback"));
}

TEST_F(JavaHost, ManyCallsLeaveNoReferenceBehind) {
    ASSERT_TRUE(start());
    side_->takeCalls();
    // This thread is native and never returns to Java: a local reference
    // the bridge forgot would stay, and the checks would report it.
    for (int i = 0; i < 300; ++i) {
        demoClass::My_LanguageCodeIs(i);
        // Alternates true and false, so both values cross the bridge.
        demoClass::ZELPromotion_ShowHomeScreenPopup(i % 2 == 0);
        HostBridge::get()->showMessageBox("t", "x");
    }
    // Three calls a round for 300 rounds. References left behind are caught afterwards, when
    // TearDown reads the JNI problems.
    EXPECT_EQ(side_->takeCalls().size(), 900u);
}

}  // namespace
}  // namespace bbtest

// The calls between the game and its host.
#include <gtest/gtest.h>

#include <functional>

#include "Driver.h"

#include "services/AndroidJNI.h"
#include "services/HostBridge.h"
#include "services/demoClass.h"

using namespace bbtest;

// Runs the native entry points one by one and compares the single host call each produces field by
// field: method name, argument text, Java class path and JNI signature. The entry points with no
// argument to pass expect an empty arg.
TEST(Bridge, EachNativeCallReachesItsHostMethod) {
    const std::string activity = "com/lumidex/brightbeakerplayroom/Marblefern";
    const std::string returnsActivity = "()Lcom/lumidex/brightbeakerplayroom/Marblefern;";
    struct Case {
        std::function<void()> call;
        HostCall expected;
    };
    // The bool of ShowHomeScreenPopup does not travel as an argument: it picks the method,
    // mainScreenTrue or mainScreenFalse. The language code does travel, as decimal text with its
    // sign, so 13 arrives as "13" and -2 as "-2" under a String signature.
    const Case cases[] = {
        {demoClass::ZELPromotion_ShowMoreButton, {"showMore", "", activity, returnsActivity}},
        {demoClass::ZELPromotion_HideMoreButton, {"hideMore", "", activity, returnsActivity}},
        {[] { demoClass::ZELPromotion_ShowHomeScreenPopup(true); }, {"mainScreenTrue", "", activity, returnsActivity}},
        {[] { demoClass::ZELPromotion_ShowHomeScreenPopup(false); }, {"mainScreenFalse", "", activity, returnsActivity}},
        {[] { demoClass::My_LanguageCodeIs(13); }, {"call_multilang", "13", activity, "(Ljava/lang/String;)V"}},
        {[] { demoClass::My_LanguageCodeIs(-2); }, {"call_multilang", "-2", activity, "(Ljava/lang/String;)V"}},
        {demoClass::ShowIadFullScreenAd, {"showInterstitialAd", "", kEngineActivityClass, "()V"}},
        {demoClass::GetInstance, {"getInstance", "", activity, returnsActivity}},
        {AndroidJNI::resumeCallback, {"resumeCallback", "", "com/lumidex/brightbeakerplayroom/AndroidJNI", "()V"}},
    };
    for (const Case& c : cases) {
        // A new Driver for each row keeps calls of earlier rows out of the record, which is why a
        // count of one and index 0 are enough below.
        Driver d;
        c.call();
        // Has to be fatal, since the next line takes element 0. A wrong count therefore ends the
        // whole test and leaves the remaining rows unrun.
        ASSERT_EQ(d.hostCalls().size(), 1u) << c.expected.method;
        const HostCall& got = d.hostCalls()[0];
        EXPECT_EQ(got.method, c.expected.method);
        EXPECT_EQ(got.arg, c.expected.arg) << c.expected.method;
        EXPECT_EQ(got.classPath, c.expected.classPath) << c.expected.method;
        EXPECT_EQ(got.signature, c.expected.signature) << c.expected.method;
    }
}

TEST(Bridge, AdMessagesShowABoxAndStoreTheAvailability) {
    Driver d;
    AndroidJNI::isAdColonyAdAvailable();
    EXPECT_TRUE(d.settings().getBool("isAdColonyAdAvailable"));
    AndroidJNI::AdColonyVideoShown();
    EXPECT_FALSE(d.settings().getBool("isAdColonyAdAvailable"));
    // Tells a stored false from a key that was merely removed.
    EXPECT_TRUE(d.settings().has("isAdColonyAdAvailable"));
    EXPECT_TRUE(d.everyWriteFlushed());
    ASSERT_EQ(d.hostCalls().size(), 2u);
    EXPECT_EQ(d.hostCalls()[0].method, "messageBox");
    // A message box has no Java class to name, so the recorder keeps its title in classPath and
    // its text in arg.
    EXPECT_EQ(d.hostCalls()[0].classPath, "AdColony ad Available");  // the title
    EXPECT_EQ(d.hostCalls()[0].arg, "AdColony ad Available");
    EXPECT_EQ(d.hostCalls()[1].classPath, "AdColony Video Compelte");
    EXPECT_EQ(d.hostCalls()[1].arg, "AdColony Video Compelte");
}

TEST(Bridge, DefaultBridgeLogsAndTracesEveryCall) {
    Driver d;
    // Must follow the construction of the Driver, whose recorder it replaces. The last check of
    // this test relies on that: the recorder stays empty although three calls were made.
    HostBridge::set(nullptr);  // the desktop default instead of the recorder
    demoClass::My_LanguageCodeIs(10);
    demoClass::ZELPromotion_ShowMoreButton();
    AndroidJNI::AdColonyVideoShown();
    const auto host = d.events("host");
    ASSERT_EQ(host.size(), 3u);
    EXPECT_EQ(host[0].str("method"), "call_multilang");
    EXPECT_EQ(host[0].str("arg"), "10");
    EXPECT_EQ(host[1].str("method"), "showMore");
    EXPECT_EQ(host[1].str("arg"), "");
    EXPECT_EQ(host[2].str("method"), "messageBox");
    EXPECT_EQ(host[2].str("arg"), "AdColony Video Compelte");
    EXPECT_EQ(d.logLines().size(), 3u);
    EXPECT_TRUE(d.hostCalls().empty());
}

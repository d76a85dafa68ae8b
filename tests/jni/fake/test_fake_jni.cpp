// What only the fake JNI table can show: exact reference counts across load
// and unload, a host whose classes or declarations differ from the
// library's, the attach and detach of a native thread, and the text handed
// to NewStringUTF. Also that the fake's own checks catch misuse, since the
// sanitizer build relies on them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/Log.h"

#include "services/AndroidJNI.h"
#include "services/HostBridge.h"
#include "services/demoClass.h"
#include "fake/FakeSide.h"
#include "jni/JniHostBridge.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Drives the library's JNI entry points against a fake table of JNI functions, so a test can take
// classes or natives away and read back live references and recorded misuse. A test either makes a
// bare fakejni::Vm and passes it to JNI_OnLoad itself, or makes a bbtest::FakeSide and checks
// loaded() first. Calls then go out through demoClass, AndroidJNI or HostBridge, and takeCalls()
// tells which of them reached the Java side. The fixture collects log lines and takes the
// installed bridge away after each test.
const char kEngine[] = "com/lumidex/brightbeakerplayroom/engine/EngineActivity";

class FakeTable : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogCapture([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        // The capture holds a pointer to this fixture, so it has to go before log_ is destroyed.
        eng::setLogCapture(nullptr);
        // The bridge is reached through a static, so one left installed would outlive the Vm its
        // test kept on the stack.
        HostBridge::set(nullptr);
    }
    // Filled without a lock: the test that calls from a second thread joins it before going on.
    std::vector<std::string> log_;
};

TEST_F(FakeTable, LoadKeepsThreeClassesAndUnloadDropsThem) {
    fakejni::Vm vm;
    ASSERT_EQ(JNI_OnLoad(vm.javaVm(), nullptr), JNI_VERSION_1_6);
    EXPECT_EQ(vm.liveGlobals(), 3u);
    // A class reference from FindClass is a local one; load has to delete it once the global is
    // made, or it would be counted here.
    EXPECT_EQ(vm.liveLocals(), 0u);
    JNI_OnUnload(vm.javaVm(), nullptr);
    EXPECT_EQ(vm.liveGlobals(), 0u);
    EXPECT_THAT(vm.problems(), IsEmpty());
}

TEST_F(FakeTable, AHostWithoutOneOfTheClassesOrNatives) {
    struct Case {
        const char* removedClass;  // or null
        const char* undeclaredNative;
        const char* nativeSignature;
        // JNI_ERR when the engine activity or one of its natives does not fit; a host without one
        // of the other two classes still loads.
        jint load;
        const char* logged;
    };
    const Case cases[] = {
        {"com/lumidex/brightbeakerplayroom/Marblefern", nullptr, nullptr, JNI_VERSION_1_6, "Marblefern not found"},
        {"com/lumidex/brightbeakerplayroom/AndroidJNI", nullptr, nullptr, JNI_VERSION_1_6, "AndroidJNI not found"},
        {kEngine, nullptr, nullptr, JNI_ERR, "EngineActivity not found"},
        {nullptr, "nativeStep", "(D)V", JNI_ERR, "of the engine activity do not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // The fixture is shared by the rows, and the counts below are per row.
        log_.clear();
        fakejni::Vm vm;
        if (c.removedClass) vm.removeClass(c.removedClass);
        if (c.undeclaredNative) vm.undeclareNative(kEngine, c.undeclaredNative, c.nativeSignature);
        EXPECT_EQ(JNI_OnLoad(vm.javaVm(), nullptr), c.load);
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_THAT(log_[0], HasSubstr(c.logged));
        if (c.load == JNI_ERR) {
            EXPECT_EQ(vm.liveGlobals(), 0u) << "a refused load keeps nothing";
        } else {
            // The calls to the missing class are dropped, each with a line.
            demoClass::ZELPromotion_ShowMoreButton();
            AndroidJNI::resumeCallback();
            // One of the two calls gets through. Without Marblefern, showMore is dropped and
            // resumeCallback arrives; the second log line is the dropped call's, after the one
            // from load.
            EXPECT_EQ(vm.takeCalls().size(), 1u);
            EXPECT_EQ(log_.size(), 2u);
            JNI_OnUnload(vm.javaVm(), nullptr);
        }
        EXPECT_THAT(vm.problems(), IsEmpty());
    }
}

TEST_F(FakeTable, ANativeThreadIsAttachedOnceAndDetachedAtItsEnd) {
    bbtest::FakeSide side;
    ASSERT_EQ(side.loaded(), JNI_VERSION_1_6);
    // Two calls but one attach: the attachment lasts until the thread ends. The detach happens at
    // that end, so the join has to come before the counts are read.
    std::thread([] {
        demoClass::ZELPromotion_ShowMoreButton();
        demoClass::My_LanguageCodeIs(5);
    }).join();
    EXPECT_THAT(side.takeCalls(), ElementsAre("showMore", "call_multilang 5"));
    EXPECT_EQ(side.vm().attaches(), 1);
    EXPECT_EQ(side.vm().detaches(), 1);
    demoClass::ZELPromotion_HideMoreButton();
    EXPECT_EQ(side.vm().attaches(), 1) << "a thread the VM knows is not attached again";
    EXPECT_THAT(side.jniProblems(), IsEmpty());
}

TEST_F(FakeTable, TextIsHandedOverAsModifiedUtf8) {
    struct Case {
        // Each byte that cannot be handed over becomes one question mark, so a four-byte character
        // gives four of them and the text after it survives.
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"13", "13"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},              // two bytes
        {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},        // three bytes
        {"\xF0\x9F\x98\x80!", "\?\?\?\?!"},             // four bytes: Java would need surrogates
        {"a\xFF" "b", "a?b"},                        // never a lead byte
        {"\xE2\x82", "??"},                          // cut short
        {"\xC1\xBF", "??"},                          // overlong
        {"\xE0\x80\x80", "???"},                     // overlong
        {"\xC0\x80", "\xC0\x80"},                    // Java's own NUL
    };
    for (const Case& c : cases) EXPECT_EQ(bridge::JniHostBridge::toModifiedUtf8(c.in), c.out) << c.in;

    bbtest::FakeSide side;
    // The same conversion seen from the far end: the text goes through the installed bridge and is
    // read back from the recorded call.
    HostBridge::get()->showMessageBox("\xF0\x9F\x8E\x88", "ok");
    EXPECT_THAT(side.takeCalls(), ElementsAre("showMessageBox ???? | ok"));
    EXPECT_THAT(side.jniProblems(), IsEmpty());
}

// The fake must see what -Xcheck:jni sees, or the sanitizer build proves
// nothing.
TEST_F(FakeTable, TheFakeReportsMisuse) {
    struct Case {
        const char* name;
        void (*misuse)(JNIEnv*);
        const char* reported;
    };
    const Case cases[] = {
        {"no check", [](JNIEnv* e) { e->DeleteLocalRef(e->FindClass(kEngine)); e->NewStringUTF("x"); },
         "without checking"},
        {"pending", [](JNIEnv* e) { e->FindClass("no/Such"); e->ExceptionCheck(); e->NewStringUTF("x"); },
         "exception pending"},
        {"leak", [](JNIEnv* e) { e->NewStringUTF("x"); e->ExceptionCheck(); }, "never deleted"},
        {"twice", [](JNIEnv* e) {
             jstring s = e->NewStringUTF("x");
             // Checking after each call that can throw keeps the "without checking" report out of
             // this row, so the second delete is the only misuse.
             e->ExceptionCheck();
             e->DeleteLocalRef(s);
             e->DeleteLocalRef(s);
         }, "not live"},
        {"unreleased", [](JNIEnv* e) {
             jstring s = e->NewStringUTF("x");
             e->ExceptionCheck();
             e->GetStringUTFChars(s, nullptr);
             e->ExceptionCheck();
             e->DeleteLocalRef(s);
         }, "never released"},
        {"call type", [](JNIEnv* e) {
             jclass c = e->FindClass("com/lumidex/brightbeakerplayroom/Marblefern");
             e->ExceptionCheck();
             jmethodID m = e->GetStaticMethodID(c, "showMore", "()Lcom/lumidex/brightbeakerplayroom/Marblefern;");
             e->ExceptionCheck();
             // showMore is declared to return an object, so the void form of the call does not fit
             // the method ID.
             e->CallStaticVoidMethodA(c, m, nullptr);
             e->ExceptionCheck();
             e->DeleteLocalRef(c);
         }, "wrong call type"},
    };
    for (const Case& c : cases) {
        fakejni::Vm vm;
        c.misuse(vm.env());
        std::string all;
        // One misuse may give several reports, so they are joined and searched together. The Vm is
        // still alive here: a reference still held must already count as a leak.
        for (const std::string& p : vm.problems()) all += p + "\n";
        EXPECT_THAT(all, HasSubstr(c.reported)) << c.name;
    }
}

}  // namespace

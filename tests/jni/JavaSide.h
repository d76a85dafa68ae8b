// The Java side of the bridge as the tests drive it: the host's calls into
// the library's native methods and what the host's Java methods recorded.
// The scenarios (test_java_host.cpp) run against a real Java VM with
// -Xcheck:jni (jvm/) and against a fake JNI table (fake/) that checks the
// same rules more strictly and counts every reference exactly; both in the
// normal and in the sanitizer build.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace bbtest {

class JavaSide {
public:
    virtual ~JavaSide() = default;

    // The engine activity's native methods, called from the test's thread.
    virtual bool init(int width, int height, const std::string& assetDir, const std::string& settingsPath) = 0;
    virtual void step(double seconds) = 0;
    virtual void touch(int kind, int id, float x, float y) = 0;
    virtual void back() = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void shutdown() = 0;
    virtual bool getBool(const std::string& key) = 0;
    virtual int getInt(const std::string& key) = 0;
    virtual float getFloat(const std::string& key) = 0;
    virtual bool setBool(const std::string& key, bool value) = 0;
    virtual bool setInt(const std::string& key, int value) = 0;

    // A native method of AndroidJNI ("ScaleMyView", "isAdColonyAdAvailable",
    // "AdColonyVideoShown"), called from a new host thread that is joined
    // before this returns. `text` is ScaleMyView's argument (null: a null
    // string).
    virtual void callBridgeFromHostThread(const std::string& method, const char* text) = 0;

    // The calls the host's Java methods received since the last take, as
    // "method" or "method arg", in order.
    virtual std::vector<std::string> takeCalls() = 0;
    // The host's method of that name throws from now on ("" for none).
    virtual void failOn(const std::string& method) = 0;
    // Misuse of JNI seen so far: the VM's -Xcheck:jni reports, or the fake's
    // count of references and strings left behind and its rule breaks.
    virtual std::vector<std::string> jniProblems() = 0;
};

// Each test program links one backend.
std::unique_ptr<JavaSide> makeJavaSide();

}  // namespace bbtest

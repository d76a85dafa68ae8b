// The JavaSide of the scenarios on the fake JNI table.
#pragma once

#include <jni.h>

#include "JavaSide.h"
#include "fake/FakeJni.h"

// Declared here so that the tests can call the library's entry points directly, as a VM would on
// loading and unloading it.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void* reserved);

namespace bbtest {

// One object spans one load of the library: the constructor loads it, the destructor unloads it,
// and the calls between go through the same vm_. A test that loads by hand uses a bare fakejni::Vm
// instead.
class FakeSide : public JavaSide {
public:
    FakeSide();   // JNI_OnLoad
    ~FakeSide() override;  // JNI_OnUnload
    // JNI_OnLoad's result, a JNI version or JNI_ERR. The constructor doesn't act on it, so a test
    // that cares must check.
    jint loaded() const { return loaded_; }
    fakejni::Vm& vm() { return vm_; }

    bool init(int width, int height, const std::string& assetDir, const std::string& settingsPath) override;
    void step(double seconds) override;
    void touch(int kind, int id, float x, float y) override;
    void back() override { lifecycle("nativeBack"); }
    void background() override { lifecycle("nativeBackground"); }
    void foreground() override { lifecycle("nativeForeground"); }
    void shutdown() override { lifecycle("nativeShutdown"); }
    bool getBool(const std::string& key) override;
    int getInt(const std::string& key) override;
    float getFloat(const std::string& key) override;
    bool setBool(const std::string& key, bool value) override;
    bool setInt(const std::string& key, int value) override;
    void callBridgeFromHostThread(const std::string& method, const char* text) override;
    std::vector<std::string> takeCalls() override { return vm_.takeCalls(); }
    void failOn(const std::string& method) override { vm_.failOn(method); }
    std::vector<std::string> jniProblems() override { return vm_.problems(); }

private:
    void lifecycle(const char* name);
    // Still alive while the destructor body runs, which JNI_OnUnload needs.
    fakejni::Vm vm_;
    jint loaded_ = JNI_ERR;
};

}  // namespace bbtest

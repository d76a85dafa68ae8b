// The other side of the bridge: the platform host (Java activity on phones,
// the desktop program here). Fire and forget; nothing waits for an answer.
#pragma once

#include <string>

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // A static method of the host by class path, name and signature, with no
    // argument (arg == nullptr) or one string argument.
    virtual void callStaticMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature, const std::string* arg) = 0;
    // Non-blocking message box.
    virtual void showMessageBox(const std::string& title, const std::string& text) = 0;

    // The bridge in use; the default logs every call and emits the trace
    // event "host" ("method", "arg"). set(nullptr) restores the default.
    // The library a Java host loads installs its JNI bridge (jni/).
    static HostBridge* get();
    static void set(HostBridge* bridge);
};

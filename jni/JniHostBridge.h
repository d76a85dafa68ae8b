// The game's calls to its Java host over JNI. Each call finds its static
// method by name and signature and calls it with the call type its return
// type asks for; results are dropped. A missing class or method, or a method
// that throws, clears the Java exception and costs one log line, nothing
// more. A native thread the Java VM does not know is attached first (and
// detached when it ends).
#pragma once

#include <jni.h>

#include <string>

#include "services/HostBridge.h"

namespace bridge {

class JniHostBridge : public HostBridge {
public:
    // Keeps the VM and global references to the host activity, the bridge
    // class and the engine's activity base class. Must run on a thread whose
    // class loader sees them (JNI_OnLoad's). A class that cannot be found is
    // logged and its calls are dropped. False when none was found.
    bool bind(JavaVM* vm, JNIEnv* env);
    // Drops the global references.
    void unbind(JNIEnv* env);
    // The engine's activity base class (where the lifecycle natives live),
    // or null.
    jclass engineClass() const { return engine_; }
    jclass bridgeClass() const { return bridge_; }

    void callStaticMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                          const std::string* arg) override;
    // The engine activity's "showMessageBox" "(Ljava/lang/String;Ljava/lang/String;)V".
    void showMessageBox(const std::string& title, const std::string& text) override;

    // Text as JNI's modified UTF-8 accepts it: every byte that does not start
    // a well-formed sequence of one to three bytes becomes '?', and so do
    // four-byte sequences (which Java spells as two surrogates).
    static std::string toModifiedUtf8(const std::string& text);

private:
    JNIEnv* currentEnv();
    jclass classFor(const std::string& classPath) const;
    void call(const std::string& classPath, const std::string& method, const std::string& signature,
              const std::string* args, int argCount);

    JavaVM* vm_ = nullptr;
    jclass activity_ = nullptr, engine_ = nullptr, bridge_ = nullptr;
};

// The bridge the library installs.
JniHostBridge& jniHostBridge();

}  // namespace bridge

// The Java side in a real Java VM started in this process with -Xcheck:jni.
// The host's classes load the game's library with System.loadLibrary; this
// program is linked to the same library, so the tests see the game the VM
// runs. Everything the VM prints is captured: -Xcheck:jni reports misuse
// there.
#include <jni.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>

#include "JavaSide.h"

namespace bbtest {

namespace {

// Guards the two variables below, as the VM may print from threads of its own. All three are
// globals because the VM takes the hook as a bare function pointer with no place for user data.
std::mutex outputMutex;
std::vector<std::string> vmLines;
// Text printed since the last newline. It becomes an entry in vmLines once its newline arrives.
std::string vmPartial;

// The VM may print one line in several pieces, so they are joined before splitting. "a\nb"
// followed by "c\n" gives the lines "a" and "bc".
jint JNICALL captureVmOutput(FILE* stream, const char* format, va_list args) {
    char buf[4096];
    // The arguments can be read only once, so the text is formatted into buf and both uses below
    // take it from there. A piece longer than 4095 characters is cut to fit.
    const int n = vsnprintf(buf, sizeof buf, format, args);
    fputs(buf, stream ? stream : stderr);  // still shown in the test's output
    std::lock_guard<std::mutex> lock(outputMutex);
    vmPartial += buf;
    size_t nl;
    while ((nl = vmPartial.find('\n')) != std::string::npos) {
        // Empty lines are skipped, so a bare newline doesn't count as a report.
        if (nl > 0) vmLines.push_back(vmPartial.substr(0, nl));
        vmPartial.erase(0, nl + 1);
    }
    // The length, as vfprintf itself would return it.
    return n;
}

// The VM is started on the first call and kept for the process, since a process can't create a
// second one. A failed start is remembered too, and later calls return null again. The env belongs
// to the thread that made the first call, so the JvmSide objects must be used on that thread.
JNIEnv* startVm() {
    static JNIEnv* env = [] {
        // The options below point into these two strings, which must therefore live until
        // JNI_CreateJavaVM returns.
        std::string classPath = "-Djava.class.path=" BB_JAVA_CLASS_PATH;
        std::string libraryPath = "-Djava.library.path=" BB_JNI_LIBRARY_DIR;
        JavaVMOption options[] = {
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {classPath.data(), nullptr},
            {libraryPath.data(), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(captureVmOutput)},
        };
        // JNI_FALSE makes the VM refuse to start on an option it doesn't recognise, instead of
        // running without it.
        JavaVMInitArgs args{JNI_VERSION_1_6, static_cast<jint>(sizeof options / sizeof options[0]), options, JNI_FALSE};
        JavaVM* vm = nullptr;
        JNIEnv* e = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) return static_cast<JNIEnv*>(nullptr);
        return e;
    }();
    return env;
}

// One JNI call of the test's own: its local references go with the frame,
// and a Java exception fails the test.
class Frame {
public:
    // Makes room for at least 16 local references. Those made after this point belong to the new
    // frame.
    explicit Frame(JNIEnv* env) : env_(env) { env_->PushLocalFrame(16); }
    // An exception is reported and cleared here so that it can't spoil the next JNI call. The null
    // handed to PopLocalFrame means no reference is carried out of the frame.
    ~Frame() {
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe();
            env_->ExceptionClear();
            ADD_FAILURE() << "a Java exception reached the test";
        }
        env_->PopLocalFrame(nullptr);
    }
    jstring str(const std::string& s) { return env_->NewStringUTF(s.c_str()); }

private:
    JNIEnv* env_;
};

// Calls go to static methods of the engine class, except those from a host thread, which go
// through the probe. The classes are looked up once and held as global references, while method
// ids are looked up at each call. host_ is held but not called.
class JvmSide : public JavaSide {
public:
    explicit JvmSide(JNIEnv* env) : env_(env) {
        // Finding the host activity initialises it, which loads the library.
        host_ = keep("com/lumidex/brightbeakerplayroom/Marblefern");
        engine_ = keep("com/lumidex/brightbeakerplayroom/engine/EngineActivity");
        probe_ = keep("com/lumidex/brightbeakerplayroom/BridgeProbe");
    }
    ~JvmSide() override {
        // keep() returns null for a class it couldn't find, hence the check.
        for (jclass c : {host_, engine_, probe_})
            if (c) env_->DeleteGlobalRef(c);
    }

    bool init(int w, int h, const std::string& assets, const std::string& settings) override {
        Frame f(env_);
        // The frame must outlive the call, because the two Java strings belong to it.
        return env_->CallStaticBooleanMethod(engine_, id("nativeInit", "(IILjava/lang/String;Ljava/lang/String;)Z"),
                                             w, h, f.str(assets), f.str(settings)) == JNI_TRUE;
    }
    void step(double seconds) override { callVoid("nativeStep", "(D)V", seconds); }
    void touch(int kind, int tid, float x, float y) override {
        // C varargs turn a float into a double anyway. The casts make that visible, and the VM
        // narrows the values again because the signature says F.
        callVoid("nativeTouch", "(IIFF)V", kind, tid, static_cast<double>(x), static_cast<double>(y));
    }
    void back() override { callVoid("nativeBack", "()V"); }
    void background() override { callVoid("nativeBackground", "()V"); }
    void foreground() override { callVoid("nativeForeground", "()V"); }
    void shutdown() override { callVoid("nativeShutdown", "()V"); }
    bool getBool(const std::string& key) override {
        Frame f(env_);
        return env_->CallStaticBooleanMethod(engine_, id("nativeGetBool", "(Ljava/lang/String;)Z"), f.str(key));
    }
    int getInt(const std::string& key) override {
        Frame f(env_);
        return env_->CallStaticIntMethod(engine_, id("nativeGetInt", "(Ljava/lang/String;)I"), f.str(key));
    }
    float getFloat(const std::string& key) override {
        Frame f(env_);
        return env_->CallStaticFloatMethod(engine_, id("nativeGetFloat", "(Ljava/lang/String;)F"), f.str(key));
    }
    bool setBool(const std::string& key, bool value) override {
        Frame f(env_);
        return env_->CallStaticBooleanMethod(engine_, id("nativeSetBool", "(Ljava/lang/String;Z)Z"), f.str(key),
                                             static_cast<jboolean>(value));
    }
    bool setInt(const std::string& key, int value) override {
        Frame f(env_);
        return env_->CallStaticBooleanMethod(engine_, id("nativeSetInt", "(Ljava/lang/String;I)Z"), f.str(key), value);
    }

    void callBridgeFromHostThread(const std::string& method, const char* text) override {
        Frame f(env_);
        // Looked up directly, since id() searches engine_ and this method is on the probe class.
        jmethodID m = env_->GetStaticMethodID(probe_, "callFromNewThread", "(Ljava/lang/String;Ljava/lang/String;)V");
        // The method name travels as a string for the Java side to act on. A null text goes over
        // as a Java null, not as an empty string.
        env_->CallStaticVoidMethod(probe_, m, f.str(method), text ? f.str(text) : nullptr);
    }

    // The Java side returns its recorded calls as one string with a line for each, so
    // "showMore\ncall_multilang 13" becomes two entries.
    std::vector<std::string> takeCalls() override {
        Frame f(env_);
        auto s = static_cast<jstring>(env_->CallStaticObjectMethod(engine_, id("takeCalls", "()Ljava/lang/String;")));
        std::vector<std::string> out;
        // Comes before any further JNI call, which a pending exception would make invalid. The
        // exception is left for the frame's destructor to report.
        if (env_->ExceptionCheck() || !s) return out;
        const char* chars = env_->GetStringUTFChars(s, nullptr);
        // The stream keeps its own copy, so the VM's characters can be released before the
        // splitting starts.
        std::istringstream lines(chars);
        env_->ReleaseStringUTFChars(s, chars);
        for (std::string line; std::getline(lines, line);) out.push_back(line);
        return out;
    }
    void failOn(const std::string& method) override {
        Frame f(env_);
        env_->CallStaticVoidMethod(engine_, id("failOn", "(Ljava/lang/String;)V"), f.str(method));
    }
    // Any non-empty line the VM printed counts as a problem. The list is never cleared, so a line
    // printed during one test also fails the tests after it in the same process.
    std::vector<std::string> jniProblems() override {
        std::lock_guard<std::mutex> lock(outputMutex);
        return vmLines;
    }

private:
    // FindClass gives a local reference, and the constructor opens no frame to drop it. It is
    // exchanged for a global one that lasts until the destructor.
    jclass keep(const char* path) {
        jclass local = env_->FindClass(path);
        if (env_->ExceptionCheck() || !local) {
            env_->ExceptionDescribe();
            env_->ExceptionClear();
            ADD_FAILURE() << "no Java class " << path;
            return nullptr;
        }
        auto global = static_cast<jclass>(env_->NewGlobalRef(local));
        env_->DeleteLocalRef(local);
        return global;
    }
    // The exception of a failed lookup is cleared here, so the failure names the missing method.
    jmethodID id(const char* name, const char* sig) {
        jmethodID m = env_->GetStaticMethodID(engine_, name, sig);
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe();
            env_->ExceptionClear();
            ADD_FAILURE() << "no Java method " << name;
        }
        return m;
    }
    // The arguments go through C varargs, so after promotion they must fit sig: an int for I, a
    // double for D. The compiler can't check this.
    template <class... A>
    void callVoid(const char* name, const char* sig, A... args) {
        Frame f(env_);
        env_->CallStaticVoidMethod(engine_, id(name, sig), args...);
    }

    JNIEnv* env_;
    jclass host_ = nullptr, engine_ = nullptr, probe_ = nullptr;
};

}  // namespace

// Null when the VM didn't start. The caller must test for it.
std::unique_ptr<JavaSide> makeJavaSide() {
    JNIEnv* env = startVm();
    if (!env) {
        ADD_FAILURE() << "the Java VM did not start";
        return nullptr;
    }
    return std::make_unique<JvmSide>(env);
}

}  // namespace bbtest

// Under the leak checker: the VM keeps what it allocates for the life of the
// process and frees none of it at exit, all through these wrappers of its
// own. The game's and the bridge's allocations never pass through them, so
// their leaks are still reported.
extern "C" const char* __lsan_default_suppressions() {
    // One pattern to a line. A leak is ignored when a function in its allocation stack matches.
    return "leak:os::malloc\nleak:os::strdup\nleak:os::realloc\n";
}

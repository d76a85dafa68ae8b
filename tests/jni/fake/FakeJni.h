// A small Java VM stand-in behind the JNI function tables: the host's three
// classes with the methods of the Java sources (jni/java/), calls recorded
// as the Java host records them, and the rules -Xcheck:jni enforces checked
// exactly: every local and global reference counted, strings released, no
// call with an exception pending or without checking for one, the call type
// matching the method's return type, threads attached and detached. Stricter
// than the real VM's checks (which only see local references past a
// capacity and pending exceptions after calls into Java), and it can play a
// host whose classes differ from the library's.
#pragma once

#include <jni.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fakejni {

struct Object {
    enum Kind { Class, String, Instance } kind;
    std::string text;  // class path or string contents
};

struct Ref {
    Object* object;
    bool global;
    std::thread::id thread;  // locals belong to one thread
    unsigned long long seq;
};

struct Method {
    std::string cls, name, signature;
};

class Vm;

// One thread's JNIEnv and its JNI state.
struct ThreadEnv : JNIEnv {
    Vm* vm = nullptr;
    std::string pending;     // class of the pending exception, "" for none
    std::string mustCheck;   // the call after which an exception check is due
    bool attachedByNative = false;
};

class Vm {
public:
    // The creating thread is attached, as JNI_CreateJavaVM's is.
    Vm();
    ~Vm();
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    JavaVM* javaVm() { return &vm_; }
    JNIEnv* env();  // this thread's, which must be attached
    // A host thread of the "Java" side: attached for the duration of body.
    void onJavaThread(const std::function<void(JNIEnv*)>& body);

    // Leaves a class out (before JNI_OnLoad), as a host without it would.
    void removeClass(const std::string& path);
    // Drops a native method from the Java declarations (before JNI_OnLoad),
    // as a host whose sources differ from the library's would.
    void undeclareNative(const std::string& path, const std::string& name, const std::string& signature);

    // The Java side: recorded calls and the method made to throw.
    std::vector<std::string> takeCalls();
    void failOn(const std::string& method);

    // Calling a registered native as Java code would: the arguments are
    // local references made after mark() (argsMark); the call starts at a
    // second mark() (callMark). endFrame frees them as the VM does on return
    // and reports references the native code made and did not delete.
    void* nativeMethod(const std::string& cls, const std::string& name, const std::string& signature);
    jclass frameClass(const std::string& path);
    jstring frameString(const char* text);  // null stays null
    unsigned long long mark();
    void endFrame(JNIEnv* env, unsigned long long argsMark, unsigned long long callMark, const std::string& what);

    // Rule breaks so far, plus references and strings left behind.
    std::vector<std::string> problems();
    size_t liveGlobals();
    size_t liveLocals();
    int attaches() const { return attaches_; }
    int detaches() const { return detaches_; }

    // ---- the tables' side, public for the C functions in FakeJni.cpp
    static Vm& of(JNIEnv* env) { return *static_cast<ThreadEnv*>(env)->vm; }
    void enter(JNIEnv* env, const char* function, bool exceptionSafe = false);
    void mayThrow(JNIEnv* env, const char* function) { static_cast<ThreadEnv*>(env)->mustCheck = function; }
    void raise(JNIEnv* env, const std::string& cls) { static_cast<ThreadEnv*>(env)->pending = cls; }
    void problem(const std::string& what);
    jobject newRef(Object* o, bool global);
    Ref* valid(jobject ref, const char* function);
    void deleteRef(jobject ref, bool global, const char* function);
    Object* findClass(const std::string& path);
    Object* newString(const char* text);
    const Method* findMethod(const std::string& cls, const std::string& name, const std::string& signature);
    bool isDeclaredNative(const std::string& cls, const std::string& name, const std::string& signature);
    void registerNative(const std::string& cls, const std::string& name, const std::string& signature, void* fn);
    jobject invoke(JNIEnv* env, const Method& m, const jvalue* args);
    const char* openString(const std::string& s);
    bool closeString(const char* chars);
    ThreadEnv* threadEnv(bool create, bool byNative);
    void dropThread();

private:
    std::recursive_mutex mutex_;
    JNINativeInterface_ table_{};
    JNIInvokeInterface_ invoke_{};
    JavaVM vm_{};
    std::map<std::thread::id, ThreadEnv*> threads_;
    std::map<std::string, Object*> classes_;
    std::vector<Method> methods_;
    std::set<std::string> declaredNatives_;
    std::map<std::string, void*> natives_;
    Object instance_{Object::Instance, "com/lumidex/brightbeakerplayroom/Marblefern"};
    std::vector<Object*> objects_;
    std::set<Ref*> refs_;
    std::set<const char*> strings_;
    unsigned long long seq_ = 0;
    std::vector<std::string> problems_;
    std::vector<std::string> calls_;
    std::string failing_;
    int attaches_ = 0, detaches_ = 0;
};

}  // namespace fakejni

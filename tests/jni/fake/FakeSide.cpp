// The Java side on the fake JNI table: the library's JNI_OnLoad is handed
// the fake VM, and the host's calls go to the native methods it registered.
#include "fake/FakeSide.h"

namespace bbtest {

namespace {

// Both paths use slashes, the form JNI class lookup takes. The host's calls go to kEngine;
// callBridgeFromHostThread alone uses kBridge.
const char kEngine[] = "com/lumidex/brightbeakerplayroom/engine/EngineActivity";
const char kBridge[] = "com/lumidex/brightbeakerplayroom/AndroidJNI";

// One call from "Java" into a registered native method.
class Frame {
public:
    // The mark is taken here, before str() can make an argument, so the arguments' references fall
    // after argsMark_. Declare the Frame first in a method and build its strings through it.
    Frame(fakejni::Vm& vm, JNIEnv* env, std::string what)
        : vm_(vm), env_(env), argsMark_(vm.mark()), what_(std::move(what)) {}
    // callMark_ stays 0 until call() reaches the native method. With no call, argsMark_ is passed
    // twice, so the stretch between the two marks is empty.
    ~Frame() { vm_.endFrame(env_, argsMark_, callMark_ ? callMark_ : argsMark_, what_); }
    jstring str(const std::string& s) { return vm_.frameString(s.c_str()); }
    // A null text picks this overload and reaches the VM as a null pointer. Through the
    // std::string overload it would be undefined behaviour.
    jstring str(const char* s) { return vm_.frameString(s); }
    // The function pointer type is built from R and the argument types, and nothing checks it
    // against sig. Callers therefore wrap their values in the exact JNI types: "(IIFF)V" needs
    // jint, jint, jfloat, jfloat, and a plain double in place of a jfloat would compile and be
    // misread.
    template <class R, class... A>
    R call(const char* cls, const char* name, const char* sig, A... args) {
        void* fn = vm_.nativeMethod(cls, name, sig);
        jclass c = vm_.frameClass(cls);
        // Set after the arguments and the class reference exist, so references made from here on
        // come from the native method itself.
        callMark_ = vm_.mark();
        return reinterpret_cast<R (*)(JNIEnv*, jclass, A...)>(fn)(env_, c, args...);
    }

private:
    fakejni::Vm& vm_;
    JNIEnv* env_;
    unsigned long long argsMark_, callMark_ = 0;
    std::string what_;
};

}  // namespace

FakeSide::FakeSide() { loaded_ = JNI_OnLoad(vm_.javaVm(), nullptr); }

FakeSide::~FakeSide() { JNI_OnUnload(vm_.javaVm(), nullptr); }

bool FakeSide::init(int w, int h, const std::string& assets, const std::string& settings) {
    Frame f(vm_, vm_.env(), "nativeInit");
    return f.call<jboolean>(kEngine, "nativeInit", "(IILjava/lang/String;Ljava/lang/String;)Z", jint(w), jint(h),
                            f.str(assets), f.str(settings)) == JNI_TRUE;
}

void FakeSide::step(double seconds) {
    Frame f(vm_, vm_.env(), "nativeStep");
    f.call<void>(kEngine, "nativeStep", "(D)V", jdouble(seconds));
}

void FakeSide::touch(int kind, int id, float x, float y) {
    Frame f(vm_, vm_.env(), "nativeTouch");
    f.call<void>(kEngine, "nativeTouch", "(IIFF)V", jint(kind), jint(id), jfloat(x), jfloat(y));
}

// The name serves twice, as the label of the frame and as the method looked up, so it must be the
// exact name of a registered "()V" method.
void FakeSide::lifecycle(const char* name) {
    Frame f(vm_, vm_.env(), name);
    f.call<void>(kEngine, name, "()V");
}

bool FakeSide::getBool(const std::string& key) {
    Frame f(vm_, vm_.env(), "nativeGetBool");
    return f.call<jboolean>(kEngine, "nativeGetBool", "(Ljava/lang/String;)Z", f.str(key)) == JNI_TRUE;
}

int FakeSide::getInt(const std::string& key) {
    Frame f(vm_, vm_.env(), "nativeGetInt");
    return f.call<jint>(kEngine, "nativeGetInt", "(Ljava/lang/String;)I", f.str(key));
}

float FakeSide::getFloat(const std::string& key) {
    Frame f(vm_, vm_.env(), "nativeGetFloat");
    return f.call<jfloat>(kEngine, "nativeGetFloat", "(Ljava/lang/String;)F", f.str(key));
}

bool FakeSide::setBool(const std::string& key, bool value) {
    Frame f(vm_, vm_.env(), "nativeSetBool");
    return f.call<jboolean>(kEngine, "nativeSetBool", "(Ljava/lang/String;Z)Z", f.str(key),
                            jboolean(value ? JNI_TRUE : JNI_FALSE)) == JNI_TRUE;
}

bool FakeSide::setInt(const std::string& key, int value) {
    Frame f(vm_, vm_.env(), "nativeSetInt");
    return f.call<jboolean>(kEngine, "nativeSetInt", "(Ljava/lang/String;I)Z", f.str(key), jint(value)) == JNI_TRUE;
}

void FakeSide::callBridgeFromHostThread(const std::string& method, const char* text) {
    // The frame uses the env handed to the lambda, not vm_.env(), because a JNIEnv belongs to one
    // thread. The lambda captures by reference, so it must have run before this method returns.
    vm_.onJavaThread([&](JNIEnv* env) {
        Frame f(vm_, env, method);
        // This is the one bridge method here that takes a text. For other names the text is
        // ignored and the signature is "()V".
        if (method == "ScaleMyView")
            f.call<void>(kBridge, "ScaleMyView", "(Ljava/lang/String;)V", f.str(text));
        else
            f.call<void>(kBridge, method.c_str(), "()V");
    });
}

std::unique_ptr<JavaSide> makeJavaSide() { return std::make_unique<FakeSide>(); }

}  // namespace bbtest

/*
 * Turns class path, method name, signature and up to two texts into static Java calls. Binding
 * looks the classes up once and holds them with the VM pointer; callStaticMethod and
 * showMessageBox both end in call(), which gets an env for the current thread, picks the held
 * class, checks the signature and converts the texts. Until bind() has run, or after unbind(),
 * there is no VM and a call ends in a log line. The held state has no lock here, so binding must
 * not overlap calls.
 */
#include "jni/JniHostBridge.h"

#include "engine/Log.h"

#include "services/demoClass.h"

namespace bridge {

namespace {

// A thread the bridge attached leaves the VM when it ends; otherwise the VM
// would wait for it at exit and keep its local references forever.
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// Stays null on threads that were already attached, so their exit detaches nothing.
thread_local Attachment attachment;

const char kStringParam[] = "Ljava/lang/String;";

}  // namespace

JniHostBridge& jniHostBridge() {
    static JniHostBridge bridge;
    return bridge;
}

bool JniHostBridge::bind(JavaVM* vm, JNIEnv* env) {
    if (vm_) unbind(env);  // loaded again: the old references go first
    vm_ = vm;
    // FindClass gives a local reference, which dies when the native call returns to Java; the
    // global one lasts until unbind() and is valid on other threads.
    auto keep = [env](const char* path) -> jclass {
        jclass local = env->FindClass(path);
        if (env->ExceptionCheck() || !local) {
            env->ExceptionClear();
            eng::log("bridge: Java class %s not found; its calls are dropped", path);
            return nullptr;
        }
        auto global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        return global;
    };
    activity_ = keep(kHostActivityClass);
    engine_ = keep(kEngineActivityClass);
    bridge_ = keep(kBridgeClass);
    return activity_ || engine_ || bridge_;
}

void JniHostBridge::unbind(JNIEnv* env) {
    // Nulling each field makes a second unbind harmless and lets classFor() answer null.
    for (jclass* c : {&activity_, &engine_, &bridge_}) {
        if (*c) env->DeleteGlobalRef(*c);
        *c = nullptr;
    }
    vm_ = nullptr;
}

JNIEnv* JniHostBridge::currentEnv() {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("game native thread"), nullptr};
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**.
    rc = vm_->AttachCurrentThread(&env, &args);
#else
    rc = vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (rc != JNI_OK) return nullptr;
    // Set only after an attach made here: detaching a thread that Java itself started would be
    // wrong.
    attachment.vm = vm_;
    return env;
}

jclass JniHostBridge::classFor(const std::string& classPath) const {
    if (classPath == kHostActivityClass) return activity_;
    if (classPath == kEngineActivityClass) return engine_;
    if (classPath == kBridgeClass) return bridge_;
    return nullptr;
}

void JniHostBridge::callStaticMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature, const std::string* arg) {
    call(classPath, method, signature, arg, arg ? 1 : 0);
}

void JniHostBridge::showMessageBox(const std::string& title, const std::string& text) {
    const std::string args[] = {title, text};
    call(kEngineActivityClass, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V", args, 2);
}

void JniHostBridge::call(const std::string& classPath, const std::string& method, const std::string& signature,
                         const std::string* args, int argCount) {
    const char* name = method.c_str();
    JNIEnv* env = currentEnv();
    if (!env) {
        eng::log("host: no Java VM for %s; call dropped", name);
        return;
    }
    jclass cls = classFor(classPath);
    if (!cls) {
        eng::log("host: no Java class %s for %s; call dropped", classPath.c_str(), name);
        return;
    }
    // The arguments handed over must be exactly what the signature takes,
    // and the return type one this bridge knows how to drop.
    std::string params = "(";
    // With one text, "(Ljava/lang/String;)V" matches the built "(Ljava/lang/String;)" and leaves
    // "V". With none, "()" does not match, so the return type stays empty and the call is dropped,
    // as it is for a primitive return such as "I".
    for (int i = 0; i < argCount; ++i) params += kStringParam;
    params += ")";
    const std::string ret = signature.compare(0, params.size(), params) == 0 ? signature.substr(params.size()) : "";
    const bool returnsObject = ret.size() > 1 && (ret[0] == 'L' || ret[0] == '[');
    if (ret != "V" && !returnsObject) {
        eng::log("host: %s %s does not fit %d text argument(s); call dropped", name, signature.c_str(), argCount);
        return;
    }
    jmethodID id = env->GetStaticMethodID(cls, name, signature.c_str());
    if (env->ExceptionCheck() || !id) {
        env->ExceptionClear();
        eng::log("host: no Java method %s %s; call dropped", name, signature.c_str());
        return;
    }
    // Two slots, so argCount must not exceed 2.
    jvalue values[2] = {};
    jstring strings[2] = {};
    bool made = true;
    for (int i = 0; i < argCount && made; ++i) {
        strings[i] = env->NewStringUTF(toModifiedUtf8(args[i]).c_str());
        // A pending exception forbids further NewStringUTF calls, so the loop stops at the first
        // failure.
        made = !env->ExceptionCheck() && strings[i];
        values[i].l = strings[i];
    }
    if (!made) {
        env->ExceptionClear();
        eng::log("host: no memory for the text of %s; call dropped", name);
    } else if (returnsObject) {
        jobject result = env->CallStaticObjectMethodA(cls, id, values);
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            eng::log("host: Java method %s threw; ignored", name);
        } else if (result) {
            env->DeleteLocalRef(result);
        }
    } else {
        env->CallStaticVoidMethodA(cls, id, values);
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            eng::log("host: Java method %s threw; ignored", name);
        }
    }
    // Reached on failure too, freeing whichever strings were made. A thread attached from native
    // code has no return to Java that would free them.
    for (jstring s : strings)
        if (s) env->DeleteLocalRef(s);
}

std::string JniHostBridge::toModifiedUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // Length comes from the lead byte; 0 marks a stray continuation byte or a four-byte lead.
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 0;
        // Overlong two-byte forms other than Java's own C0 80 (NUL) are refused.
        if (len == 2 && c < 0xC2 && !(c == 0xC0 && i + 1 < n && s[i + 1] == 0x80)) len = 0;
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
        if (ok && len == 3 && c == 0xE0) ok = s[i + 1] >= 0xA0;  // overlong three-byte form
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out.append(text, i, len);
        i += len;
    }
    return out;
}

}  // namespace bridge

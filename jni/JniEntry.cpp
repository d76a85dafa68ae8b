// The library's JNI face: JNI_OnLoad and the native methods of the bridge
// class (the host's calls into the game) and of the engine's activity base
// class (how the host runs the game). Registered by hand in JNI_OnLoad, so
// the names below are the only place the Java declarations are matched.
#include <jni.h>

#include <string>

#include "engine/Log.h"

#include "services/AndroidJNI.h"
#include "jni/GameSession.h"
#include "jni/JniHostBridge.h"

using bridge::GameSession;

namespace {

// The text copied out of Java at once; false for a null or unreadable one.
bool copyString(JNIEnv* env, jstring text, std::string& out) {
    if (!text) return false;
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (env->ExceptionCheck() || !chars) {
        env->ExceptionClear();
        return false;
    }
    out = chars;
    env->ReleaseStringUTFChars(text, chars);
    return true;
}

// ---- AndroidJNI: queued to the game's thread, never run on the caller's

void JNICALL scaleMyView(JNIEnv* env, jclass, jstring text) {
    std::string value;
    if (!copyString(env, text, value)) {
        eng::log("bridge: ScaleMyView without a text; ignored");
        return;
    }
    GameSession::get().post([value] { AndroidJNI::ScaleMyView(value); });
}

void JNICALL adColonyAdAvailable(JNIEnv*, jclass) { GameSession::get().post(AndroidJNI::isAdColonyAdAvailable); }

void JNICALL adColonyVideoShown(JNIEnv*, jclass) { GameSession::get().post(AndroidJNI::AdColonyVideoShown); }

const JNINativeMethod kBridgeNatives[] = {
    {const_cast<char*>("ScaleMyView"), const_cast<char*>("(Ljava/lang/String;)V"), reinterpret_cast<void*>(scaleMyView)},
    {const_cast<char*>("isAdColonyAdAvailable"), const_cast<char*>("()V"), reinterpret_cast<void*>(adColonyAdAvailable)},
    {const_cast<char*>("AdColonyVideoShown"), const_cast<char*>("()V"), reinterpret_cast<void*>(adColonyVideoShown)},
};

// ---- the engine activity: the host runs the game

jboolean JNICALL nativeInit(JNIEnv* env, jclass, jint width, jint height, jstring assetDir, jstring settingsPath) {
    GameSession::Start start;
    if (width > 0 && height > 0) {
        start.width = width;
        start.height = height;
    } else {
        eng::log("bridge: a frame of %d x %d is no screen; 1024 x 768 instead", width, height);
    }
    copyString(env, assetDir, start.assetDir);
    copyString(env, settingsPath, start.settingsPath);
    return GameSession::get().init(start) ? JNI_TRUE : JNI_FALSE;
}

void JNICALL nativeStep(JNIEnv*, jclass, jdouble seconds) { GameSession::get().step(seconds); }

void JNICALL nativeTouch(JNIEnv*, jclass, jint kind, jint id, jfloat x, jfloat y) {
    GameSession::get().touch(kind, id, x, y);
}

void JNICALL nativeBack(JNIEnv*, jclass) { GameSession::get().back(); }
void JNICALL nativeBackground(JNIEnv*, jclass) { GameSession::get().background(); }
void JNICALL nativeForeground(JNIEnv*, jclass) { GameSession::get().foreground(); }
void JNICALL nativeShutdown(JNIEnv*, jclass) { GameSession::get().shutdown(); }

// The key copied out of Java; false (one log line) for a null one.
bool settingsKey(JNIEnv* env, jstring key, std::string& out) {
    if (copyString(env, key, out)) return true;
    eng::log("bridge: settings call without a key; ignored");
    return false;
}

jboolean JNICALL nativeGetBool(JNIEnv* env, jclass, jstring key) {
    std::string k;
    return settingsKey(env, key, k) && GameSession::get().getBool(k) ? JNI_TRUE : JNI_FALSE;
}
jint JNICALL nativeGetInt(JNIEnv* env, jclass, jstring key) {
    std::string k;
    return settingsKey(env, key, k) ? GameSession::get().getInt(k) : 0;
}
jfloat JNICALL nativeGetFloat(JNIEnv* env, jclass, jstring key) {
    std::string k;
    return settingsKey(env, key, k) ? GameSession::get().getFloat(k) : 0.0f;
}
jboolean JNICALL nativeSetBool(JNIEnv* env, jclass, jstring key, jboolean value) {
    std::string k;
    return settingsKey(env, key, k) && GameSession::get().setBool(k, value != JNI_FALSE) ? JNI_TRUE : JNI_FALSE;
}
jboolean JNICALL nativeSetInt(JNIEnv* env, jclass, jstring key, jint value) {
    std::string k;
    return settingsKey(env, key, k) && GameSession::get().setInt(k, value) ? JNI_TRUE : JNI_FALSE;
}

#define BB_NATIVE(name, sig) {const_cast<char*>(#name), const_cast<char*>(sig), reinterpret_cast<void*>(name)}
const JNINativeMethod kEngineNatives[] = {
    BB_NATIVE(nativeInit, "(IILjava/lang/String;Ljava/lang/String;)Z"),
    BB_NATIVE(nativeStep, "(D)V"),
    BB_NATIVE(nativeTouch, "(IIFF)V"),
    BB_NATIVE(nativeBack, "()V"),
    BB_NATIVE(nativeBackground, "()V"),
    BB_NATIVE(nativeForeground, "()V"),
    BB_NATIVE(nativeShutdown, "()V"),
    BB_NATIVE(nativeGetBool, "(Ljava/lang/String;)Z"),
    BB_NATIVE(nativeGetInt, "(Ljava/lang/String;)I"),
    BB_NATIVE(nativeGetFloat, "(Ljava/lang/String;)F"),
    BB_NATIVE(nativeSetBool, "(Ljava/lang/String;Z)Z"),
    BB_NATIVE(nativeSetInt, "(Ljava/lang/String;I)Z"),
};
#undef BB_NATIVE

template <size_t N>
bool registerNatives(JNIEnv* env, jclass cls, const JNINativeMethod (&methods)[N], const char* what) {
    const jint rc = env->RegisterNatives(cls, methods, static_cast<jint>(N));
    if (env->ExceptionCheck() || rc != JNI_OK) {
        env->ExceptionClear();
        eng::log("bridge: the native methods of %s do not match its Java declarations", what);
        return false;
    }
    return true;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    bridge::JniHostBridge& host = bridge::jniHostBridge();
    host.bind(vm, env);
    // Without the engine activity nothing can start the game: refuse the
    // load, so the host hears of it at once.
    if (!host.engineClass() || !registerNatives(env, host.engineClass(), kEngineNatives, "the engine activity")) {
        host.unbind(env);
        return JNI_ERR;
    }
    if (host.bridgeClass()) registerNatives(env, host.bridgeClass(), kBridgeNatives, "AndroidJNI");
    HostBridge::set(&host);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    GameSession::get().shutdown();
    HostBridge::set(nullptr);
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) bridge::jniHostBridge().unbind(env);
}

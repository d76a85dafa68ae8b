package com.lumidex.brightbeakerplayroom.engine;

import java.util.ArrayList;
import java.util.List;

/**
 * The engine's activity base class, desktop form: it loads the game's native
 * library, declares how a host runs the game, and records every call the game
 * makes into Java so a test can read them back.
 */
public class EngineActivity {
    static {
        System.loadLibrary("brightbeakerplayroom");
    }

    private static final List<String> calls = new ArrayList<>();
    private static String failing = "";

    /** Notes a call from the game as "method" or "method arg"; throws if asked to. */
    public static void record(String method, String arg) {
        String fail;
        synchronized (calls) {
            calls.add(arg == null ? method : method + " " + arg);
            fail = failing;
        }
        if (method.equals(fail)) throw new IllegalStateException(method + " fails on purpose");
    }

    /** The calls recorded since the last time, one a line, and forgets them. */
    public static String takeCalls() {
        synchronized (calls) {
            String out = String.join("\n", calls);
            calls.clear();
            return out;
        }
    }

    /** From now on the named method throws after recording its call ("" for none). */
    public static void failOn(String method) {
        synchronized (calls) {
            failing = method == null ? "" : method;
        }
    }

    // ---- called by the game

    public static void showInterstitialAd() {
        record("showInterstitialAd", null);
    }

    public static void showMessageBox(String title, String text) {
        record("showMessageBox", title + " | " + text);
    }

    // ---- how the host runs the game (see jni/JniEntry.cpp)

    /** Launches the game on the first call; false when it already runs. */
    public static native boolean nativeInit(int width, int height, String assetDir, String settingsPath);
    public static native void nativeStep(double seconds);
    /** Device pixels, origin top left; kind 0 down, 1 move, 2 up, 3 cancel. */
    public static native void nativeTouch(int kind, int id, float x, float y);
    public static native void nativeBack();
    public static native void nativeBackground();
    public static native void nativeForeground();
    public static native void nativeShutdown();

    /** The game's settings store; the host may write only the keys the game leaves to it. */
    public static native boolean nativeGetBool(String key);
    public static native int nativeGetInt(String key);
    public static native float nativeGetFloat(String key);
    public static native boolean nativeSetBool(String key, boolean value);
    public static native boolean nativeSetInt(String key, int value);
}

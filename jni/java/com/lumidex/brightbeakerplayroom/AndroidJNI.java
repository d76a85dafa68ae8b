package com.lumidex.brightbeakerplayroom;

import com.lumidex.brightbeakerplayroom.engine.EngineActivity;

/** The bridge class: the host's calls into the game, and the game's resumeCallback. */
public class AndroidJNI {
    static {
        System.loadLibrary("brightbeakerplayroom");
    }

    /** Starts the vertical squeeze of the current scene; the text holds a decimal number. */
    public static native void ScaleMyView(String percent);
    public static native void isAdColonyAdAvailable();
    public static native void AdColonyVideoShown();

    public static void resumeCallback() {
        EngineActivity.record("resumeCallback", null);
    }
}

package com.lumidex.brightbeakerplayroom;

/** Test helper: calls the bridge's native methods from a Java thread of its own. */
public final class BridgeProbe {
    private BridgeProbe() {}

    public static void callFromNewThread(String method, String text) throws InterruptedException {
        Thread t = new Thread(() -> {
            switch (method) {
                case "ScaleMyView": AndroidJNI.ScaleMyView(text); break;
                case "isAdColonyAdAvailable": AndroidJNI.isAdColonyAdAvailable(); break;
                case "AdColonyVideoShown": AndroidJNI.AdColonyVideoShown(); break;
                default: throw new IllegalArgumentException(method);
            }
        }, "host thread");
        t.start();
        t.join();
    }
}

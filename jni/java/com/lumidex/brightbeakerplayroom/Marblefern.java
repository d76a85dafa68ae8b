package com.lumidex.brightbeakerplayroom;

import com.lumidex.brightbeakerplayroom.engine.EngineActivity;

/**
 * The host activity, desktop form: the methods the game calls, recorded, and
 * a main that runs the game headless through its native library.
 */
public class Marblefern extends EngineActivity {
    private static final Marblefern instance = new Marblefern();

    public static Marblefern showMore() {
        record("showMore", null);
        return instance;
    }

    public static Marblefern hideMore() {
        record("hideMore", null);
        return instance;
    }

    public static Marblefern mainScreenTrue() {
        record("mainScreenTrue", null);
        return instance;
    }

    public static Marblefern mainScreenFalse() {
        record("mainScreenFalse", null);
        return instance;
    }

    public static Marblefern getInstance() {
        record("getInstance", null);
        return instance;
    }

    public static void call_multilang(String index) {
        record("call_multilang", index);
    }

    /**
     * java -Djava.library.path=DIR -cp CLASSES com.lumidex.brightbeakerplayroom.Marblefern
     *   [--size WxH] [--seconds S] [--assets DIR] [--settings FILE]
     * Runs S seconds of frames of 1/60 s, then prints every call the game made.
     */
    public static void main(String[] args) {
        int width = 1024, height = 768;
        double seconds = 3;
        String assets = "", settings = "";
        if (args.length % 2 != 0) usage("every option takes a value");
        for (int i = 0; i < args.length; i += 2) {
            try {
                switch (args[i]) {
                    case "--size": {
                        String[] wh = args[i + 1].split("x", 2);
                        width = Integer.parseInt(wh[0]);
                        height = Integer.parseInt(wh.length > 1 ? wh[1] : "");
                        break;
                    }
                    case "--seconds": seconds = Double.parseDouble(args[i + 1]); break;
                    case "--assets": assets = args[i + 1]; break;
                    case "--settings": settings = args[i + 1]; break;
                    default: usage("unknown option " + args[i]);
                }
            } catch (NumberFormatException e) {
                usage("bad value for " + args[i] + ": " + args[i + 1]);
            }
        }
        nativeInit(width, height, assets, settings);
        for (long frame = 0; frame < Math.round(seconds * 60); ++frame) nativeStep(1.0 / 60);
        nativeShutdown();
        for (String call : takeCalls().split("\n")) System.out.println("call: " + call);
    }

    private static void usage(String problem) {
        System.err.println("Marblefern: " + problem
                + " (options: --size WxH --seconds S --assets DIR --settings FILE)");
        System.exit(2);
    }
}

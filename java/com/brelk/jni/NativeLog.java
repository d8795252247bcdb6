package com.brelk.jni;

import java.util.ArrayList;
import java.util.List;

/**
 * The game's log. When this class is there as the library loads, every line the game logs comes to
 * {@link #write}, from whatever thread logged it (the GL thread, the library's loading thread,
 * worker threads), so it must be thread-safe and return quickly; it must not throw (a line that
 * throws goes to standard error instead). Without the class, lines go to standard error.
 *
 * <p>{@code level} is an Android log priority (3, DEBUG, for every line today). An app replaces
 * this class with its own of the same name that forwards to {@code android.util.Log.println(level,
 * tag, message)}.
 *
 * <p>This version writes each line to standard error as "tag: message" and records it, for tests.
 */
public final class NativeLog {
    private static final List<String> lines = new ArrayList<>();

    private NativeLog() {}

    public static synchronized void write(int level, String tag, String message) {
        final String line = tag + ": " + message;
        lines.add(level + " " + line);
        System.err.println(line);
    }

    /** The lines written since the last take, in order, each as "level tag: message". */
    public static synchronized List<String> takeLines() {
        final List<String> taken = new ArrayList<>(lines);
        lines.clear();
        return taken;
    }
}

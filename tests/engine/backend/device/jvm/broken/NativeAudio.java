package com.brelk.jni;

import java.util.ArrayList;
import java.util.List;

/**
 * A faulty app's sound class, for the device test: playEffect is missing and pauseMusic throws.
 * The game must log each fault once and go on.
 */
public final class NativeAudio {
    private static final List<String> calls = new ArrayList<>();

    private NativeAudio() {}

    public static void preloadMusic(String file) {}

    public static void playMusic(String file, boolean loop) {
        calls.add("playMusic " + file);
    }

    public static void stopMusic(boolean releaseData) {}

    public static void pauseMusic() {
        calls.add("pauseMusic");
        throw new IllegalStateException("the player is in a bad state");
    }

    public static void resumeMusic() {
        calls.add("resumeMusic");
    }

    public static boolean isMusicPlaying() {
        return true;
    }

    public static void preloadEffect(String file) {}

    public static void stopEffect(int id) {}

    public static void pauseAllEffects() {}

    public static void resumeAllEffects() {}

    public static List<String> takeCalls() {
        final List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }
}

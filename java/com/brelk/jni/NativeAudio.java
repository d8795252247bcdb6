package com.brelk.jni;

import java.util.ArrayList;
import java.util.List;

/**
 * The game's sound, played by the app. The game calls these static methods on the GL thread, the one
 * thread that runs the game, and never waits for sound: each must return at once.
 *
 * <p>File names are asset names relative to the asset root, such as {@code "sound/coin.mp3"}: the
 * APK's assets when the game was started without a folder, otherwise that folder. An app replaces
 * this class with its own of the same name and methods: music with a {@code MediaPlayer} (one at a
 * time; {@code playMusic} replaces what plays and starts the file from its beginning), effects with a
 * {@code SoundPool} ({@code playEffect} returns the stream id, never 0 for a sound that plays, and 0
 * when the file cannot be played). The game keeps the rules around them itself: it resumes only
 * music it paused, clamps pitch to 0.5 .. 2, pan to -1 .. 1 and gain to 0 .. 1, and asks nothing of
 * a missing method but one log line. A method that throws is logged once and counts as silence.
 *
 * <p>This version plays nothing: it records every call, in order, for tests.
 */
public final class NativeAudio {
    private static final List<String> calls = new ArrayList<>();
    private static int nextEffectId = 1;
    private static boolean musicPlaying = false;

    private NativeAudio() {}

    private static synchronized void record(String call) {
        calls.add(call);
    }

    public static void preloadMusic(String file) {
        record("preloadMusic " + file);
    }

    public static void playMusic(String file, boolean loop) {
        record("playMusic " + file + (loop ? " loop" : ""));
        musicPlaying = true;
    }

    public static void stopMusic(boolean releaseData) {
        record("stopMusic" + (releaseData ? " release" : ""));
        musicPlaying = false;
    }

    public static void pauseMusic() {
        record("pauseMusic");
        musicPlaying = false;
    }

    public static void resumeMusic() {
        record("resumeMusic");
        musicPlaying = true;
    }

    /** Whether music is heard: started, not stopped, not paused and not run to its end. */
    public static boolean isMusicPlaying() {
        return musicPlaying;
    }

    public static void preloadEffect(String file) {
        record("preloadEffect " + file);
    }

    /** Plays an effect; returns its id (never 0 for a sound that plays), or 0 when nothing plays. */
    public static int playEffect(String file, boolean loop, float pitch, float pan, float gain) {
        final int id = nextEffectId++;
        record("playEffect " + file + (loop ? " loop" : "") + " -> " + id);
        return id;
    }

    public static void stopEffect(int id) {
        record("stopEffect " + id);
    }

    public static void pauseAllEffects() {
        record("pauseAllEffects");
    }

    public static void resumeAllEffects() {
        record("resumeAllEffects");
    }

    /** The calls recorded since the last take, in order, such as {@code "playMusic sound/start.mp3 loop"}. */
    public static synchronized List<String> takeCalls() {
        final List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }
}

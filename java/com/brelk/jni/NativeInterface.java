package com.brelk.jni;

/**
 * The native methods of the game library ({@code libgardensiege.so}).
 *
 * <p>Load the library once, before the first call: {@code System.loadLibrary("gardensiege")}.
 * Every method must be called on the engine's thread, the one thread that runs the frame loop; the
 * game does no locking. Coordinates are design points on the 800 x 480 canvas, origin at the bottom
 * left. Before {@link #start} and after {@link #quit} every method does nothing and the read-outs
 * return neutral values ("", false, 0).
 */
public final class NativeInterface {
    private NativeInterface() {}

    /**
     * A result for the game: resumes its audio, then reaches every registered native listener with
     * {@code code}, {@code result1} and {@code result2}. {@code timeEcho} is for the Java side's own
     * bookkeeping and is not passed on.
     */
    public static native void javaResult(int code, int timeEcho, int result1, int result2);

    /**
     * Starts the game over the asset pack in {@code assetFolder}, keeping its settings in
     * {@code dataFolder}/settings.xml (the folder must exist; null keeps the settings in memory only),
     * with {@code seed} for the game's random numbers. Returns false when a game is already running
     * (call {@link #quit} first) or when the game could not start.
     */
    public static native boolean start(String assetFolder, String dataFolder, int seed);

    /** Runs {@code frames} frames of 1/60 s; input given before is handled in the first of them. */
    public static native void step(int frames);

    public static native void touchDown(float x, float y);

    public static native void touchMove(float x, float y);

    public static native void touchUp(float x, float y);

    /** The device's back key (its release), handled in the next frame. */
    public static native void backKey();

    /** The app leaves the foreground: the game saves everything and pauses itself and its music. */
    public static native void background();

    /** The app is back in the foreground. */
    public static native void foreground();

    /** The game's own exit: saves everything, ends the game and releases it. */
    public static native void quit();

    /** False before start, after quit, and once the game has ended itself (the player exited). */
    public static native boolean isRunning();

    /** "logo", "title" or "play"; "" when no game runs. */
    public static native String screenName();

    /** Whether the play field is paused (a dialog such as the pause dialog is open). */
    public static native boolean isPaused();

    /** The file of the current background music (playing or paused), or "". */
    public static native String currentMusic();

    public static native boolean isMusicPaused();

    /** How many times the game has asked for an advertisement since the process started. */
    public static native int showAdRequests();
}

package com.brelk.jni;

/**
 * The native methods of the game library ({@code libgardensiege.so}).
 *
 * <p>Load the library once, before the first call: {@code System.loadLibrary("gardensiege")}.
 * Every method must be called on the engine's thread, the one thread that runs the frame loop; the
 * game does no locking. On a surface, {@link #touch} takes surface pixels with the origin at the top
 * left of the surface and y downwards (as MotionEvent gives them); the headless touch methods take
 * design points on the 800 x 480 canvas, origin at the bottom left. Before {@link #start} and after
 * {@link #quit} every method does nothing and the read-outs return neutral values ("", false, 0). A
 * call that cannot be right (before the start or after quit, a second start, from another thread
 * than the one that started the game, arguments no caller could mean) is ignored, and each kind is
 * logged once.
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

    // --- On a GL surface (a phone's GLSurfaceView): every call on the GL thread ---

    /** MotionEvent's masked actions, as {@link #touch} takes them. */
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;

    /**
     * Starts the game to be drawn on a GL surface, its sound played through {@link NativeAudio}, its
     * files read from {@code assetFolder}, or, when that is null, through {@link NativeAssets} (an
     * APK's assets), its settings in {@code dataFolder}/settings.xml (null keeps them in memory).
     * Call it on the GL thread, before {@link #surfaceCreated}. Returns false when a game runs
     * already (call {@link #quit} first) or the game could not start.
     */
    public static native boolean startOnSurface(String assetFolder, String dataFolder, int seed);

    /**
     * A new GL context is current (GLSurfaceView.Renderer.onSurfaceCreated): the first, or a new one
     * after the old was lost; every GPU resource is made again. The next frame steps 0.
     */
    public static native void surfaceCreated();

    /** The surface's size in pixels (onSurfaceChanged): the 800 x 480 design is fitted to it. */
    public static native void surfaceChanged(int width, int height);

    /**
     * Runs and draws one frame (onDrawFrame). {@code nanoseconds} is a monotonic clock such as
     * System.nanoTime(): the game advances by the time since the previous frame, at most 0.1 s, and by
     * 0 in the first frame after a start, a pause or a new surface.
     */
    public static native void drawFrame(long nanoseconds);

    /**
     * One MotionEvent: its masked action ({@code getActionMasked()}), its action index
     * ({@code getActionIndex()}) and every pointer's id and position in surface pixels, origin at the
     * top left, y downwards ({@code getPointerId(i)}, {@code getX(i)}, {@code getY(i)}). Handled at
     * the next frame.
     */
    public static native void touch(int action, int actionIndex, int[] ids, float[] xs, float[] ys);

    /** The activity pauses (onPause): the game saves, pauses and pauses its music and effects; fingers end. */
    public static native void pause();

    /** The activity resumes (onResume): the game, its music and the effects that the pause paused go on. */
    public static native void resume();

    // --- Headless (tools and tests): virtual time, no window, no sound ---

    /** Runs {@code frames} frames of 1/60 s; input given before is handled in the first of them. */
    public static native void step(int frames);

    public static native void touchDown(float x, float y);

    public static native void touchMove(float x, float y);

    public static native void touchUp(float x, float y);

    /** The device's back key (its release), handled in the next frame; on a surface or headless. */
    public static native void backKey();

    /** The app leaves the foreground: the game saves everything and pauses itself and its music. */
    public static native void background();

    /** The app is back in the foreground. */
    public static native void foreground();

    /**
     * The game's own exit: saves everything, ends the game and releases it. Call it when
     * {@link #isRunning} turns false and in the activity's onDestroy (on the GL thread, through
     * queueEvent), so that no game is still running when the process ends.
     */
    public static native void quit();

    /** False before start, after quit, and once the game has ended itself (the player exited). */
    public static native boolean isRunning();

    /** "logo", "title" or "play"; "" when no game runs. */
    public static native String screenName();

    /** Whether the play field is paused (a dialog such as the pause dialog is open). */
    public static native boolean isPaused();

    /** The bet multiplier in play (1, 2, 5, 10, 20 or 50); 0 outside play. */
    public static native int betMultiplier();

    /** The file of the current background music (playing or paused), or "". */
    public static native String currentMusic();

    public static native boolean isMusicPaused();

    /** How many times the game has asked for an advertisement since the process started. */
    public static native int showAdRequests();

    // --- Grants from the app (its shop, a reward): on a surface or headless ---

    /**
     * Gives the player {@code amount} gold at once, in play too (the gold label shows it in the next
     * frame), and saves it. False, granting nothing, when {@code amount} is 0 or less or no game runs.
     */
    public static native boolean grantGold(int amount);

    /**
     * Adds {@code shots} to the stock of gun {@code gunType} (1 to 5; gun 0 has no stock) at once, in
     * play too (its button pops as after a refill), and saves it. False, granting nothing, for
     * another gun, {@code shots} of 0 or less, or when no game runs.
     */
    public static native boolean grantShots(int gunType, int shots);

    /** The player's gold now (in play, the field's); 0 when no game runs. */
    public static native int gold();

    /** The stock of gun {@code gunType} (1 to 5) now; 0 for another gun or when no game runs. */
    public static native int shots(int gunType);
}

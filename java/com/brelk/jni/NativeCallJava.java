package com.brelk.jni;

/**
 * The class the game calls into. The game calls {@link #showAd} (static, no arguments, on the
 * engine's thread) each time the pause dialog opens; it does not wait for anything. An app replaces
 * this class with its own that shows an advertisement and returns at once. This one only counts.
 */
public final class NativeCallJava {
    private static int showAdCalls = 0;

    private NativeCallJava() {}

    public static void showAd() {
        showAdCalls++;
    }

    /** How many times {@link #showAd} ran. */
    public static int showAdCalls() {
        return showAdCalls;
    }
}

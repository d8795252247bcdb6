// The test-only native listeners on the game's bridge (ListenerProbe.cpp). Load libgardensiege first.
final class ListenerProbe {
    private ListenerProbe() {}

    static native void addListeners(int count, int selfRemoving);

    static native void removeListeners();

    static native int registered();

    static native String takeHeard();
}

// What GLSurfaceView does for its renderer on a phone, done by a small native test helper: an
// OpenGL ES 2.0 context with a pbuffer surface, current on the calling thread.
final class EglSurface {
    static {
        System.loadLibrary("gs_jvm_egl_surface");
    }

    private EglSurface() {}

    /** Makes a new context with a width x height surface current here (destroying the old one). */
    static native boolean create(int width, int height);

    /** Destroys the context and its surface, as a phone does when the app leaves the screen. */
    static native void destroy();

    /** The surface's pixels, RGBA, top row first; null without a context. */
    static native byte[] readPixels(int width, int height);

    static native String renderer();
}

// Test-only native methods of EglSurface.java: what a GL surface view does for its renderer on a
// phone, here on Mesa through EGL without a display: make an OpenGL ES 2.0 context with a pbuffer
// surface current on the calling thread, destroy it (as a phone does when the app leaves the
// screen), and read the pixels back.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <cstdio>
#include <jni.h>
#include <vector>

namespace {

EGLDisplay gDisplay = EGL_NO_DISPLAY;
EGLSurface gSurface = EGL_NO_SURFACE;
EGLContext gContext = EGL_NO_CONTEXT;

bool initialise() {
    if (gDisplay != EGL_NO_DISPLAY) {
        return true;
    }
    // The surfaceless platform needs no display server; any other EGL display will do where it has none.
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = EGL_NO_DISPLAY;
    if (getPlatformDisplay != nullptr) {
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (display == EGL_NO_DISPLAY) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
        std::fprintf(stderr, "EglSurface: no EGL display (0x%x)\n", eglGetError());
        return false;
    }
    gDisplay = display;
    return true;
}

void destroy() {
    if (gDisplay == EGL_NO_DISPLAY) {
        return;
    }
    eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (gContext != EGL_NO_CONTEXT) {
        eglDestroyContext(gDisplay, gContext);
        gContext = EGL_NO_CONTEXT;
    }
    if (gSurface != EGL_NO_SURFACE) {
        eglDestroySurface(gDisplay, gSurface);
        gSurface = EGL_NO_SURFACE;
    }
}

} // namespace

extern "C" {

// Makes a new ES 2.0 context with a width x height pbuffer current on this thread (the old one, if
// any, is destroyed first). False, with a line on standard error, when EGL cannot.
JNIEXPORT jboolean JNICALL Java_EglSurface_create(JNIEnv*, jclass, jint width, jint height) {
    destroy();
    if (!initialise()) {
        return JNI_FALSE;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(gDisplay, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1) {
        std::fprintf(stderr, "EglSurface: no ES 2.0 pbuffer configuration (0x%x)\n", eglGetError());
        return JNI_FALSE;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    gSurface = eglCreatePbufferSurface(gDisplay, config, surfaceAttributes);
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    gContext = eglCreateContext(gDisplay, config, EGL_NO_CONTEXT, contextAttributes);
    if (gSurface == EGL_NO_SURFACE || gContext == EGL_NO_CONTEXT ||
        eglMakeCurrent(gDisplay, gSurface, gSurface, gContext) != EGL_TRUE) {
        std::fprintf(stderr, "EglSurface: cannot make the context current (0x%x)\n", eglGetError());
        destroy();
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

// Destroys the context and its surface: every GL object in it is gone.
JNIEXPORT void JNICALL Java_EglSurface_destroy(JNIEnv*, jclass) {
    destroy();
}

// The surface's pixels as RGBA bytes, top row first; null without a current context.
JNIEXPORT jbyteArray JNICALL Java_EglSurface_readPixels(JNIEnv* env, jclass, jint width, jint height) {
    if (gContext == EGL_NO_CONTEXT || width <= 0 || height <= 0) {
        return nullptr;
    }
    const size_t row = size_t(width) * 4;
    std::vector<unsigned char> pixels(row * size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    jbyteArray out = env->NewByteArray(jsize(pixels.size()));
    if (out == nullptr) {
        return nullptr;
    }
    // GL's first row is the bottom one.
    for (jint y = 0; y < height; ++y) {
        env->SetByteArrayRegion(out, jsize(size_t(y) * row), jsize(row),
                                reinterpret_cast<const jbyte*>(pixels.data() + size_t(height - 1 - y) * row));
    }
    return out;
}

// The GL renderer's name ("llvmpipe ..."), for the test's report.
JNIEXPORT jstring JNICALL Java_EglSurface_renderer(JNIEnv* env, jclass) {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return env->NewStringUTF(name != nullptr ? name : "");
}

} // extern "C"

/*
 * Builds an ES 2.0 context and a pbuffer for it on one EGL display that the whole process shares.
 * create() checks the size, picks a configuration and makes the context, then leaves the first
 * pbuffer to resize(), so first use and later size changes take the same path. Failures come back
 * as text through the optional error pointer. The destructor undoes the context and pbuffer but
 * leaves the shared display initialised.
 */
#include "engine/backend/gles/EglOffscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

// Call this straight after the failing EGL call: eglGetError() reports the latest call on this
// thread and resets the code as it is read.
std::string eglErrorText(const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04x)", what, unsigned(eglGetError()));
    return text;
}

// Matches whole names in a space-separated list. A hit inside a longer name, such as
// "EGL_EXT_platform_base" followed by "_x", fails the end test and the search goes on one
// character later. A null list, which EGL gives when it has no client extensions, counts as empty.
bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string error;
};

// The process's one display, initialised on first use.
const Display& display() {
    // Never deleted, so destructors that run late in the process can still use it. A failure is
    // kept too: call_once does not try again, and later callers get the same error.
    static Display* shared = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        shared = new Display();
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        EGLDisplay display = EGL_NO_DISPLAY;
        if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") &&
            hasExtension(clientExtensions, "EGL_EXT_platform_base")) {
            auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                eglGetProcAddress("eglGetPlatformDisplayEXT"));
            if (getPlatformDisplay != nullptr) {
                display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            }
        }
        if (display == EGL_NO_DISPLAY) {
            display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        }
        EGLint major = 0;
        EGLint minor = 0;
        if (display == EGL_NO_DISPLAY) {
            shared->error = "no EGL display";
        } else if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
            shared->error = eglErrorText("eglInitialize");
        } else {
            // Stored only once initialised, so EGL_NO_DISPLAY is the one test for failure that
            // callers need.
            shared->display = display;
        }
    });
    return *shared;
}

} // namespace

std::unique_ptr<EglOffscreen> EglOffscreen::create(int width, int height, std::string* error) {
    auto fail = [error](const std::string& reason) {
        if (error != nullptr) {
            *error = reason;
        }
        return nullptr;
    };
    if (width <= 0 || height <= 0) {
        return fail("offscreen surface size must be positive");
    }
    const Display& shared = display();
    if (shared.display == EGL_NO_DISPLAY) {
        return fail(shared.error);
    }
    // The bound API is per-thread state and decides which kind of context eglCreateContext makes,
    // so it is set before each one.
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        return fail(eglErrorText("eglBindAPI(OpenGL ES)"));
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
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
    // eglChooseConfig succeeds even when nothing matches, hence the check on count.
    if (eglChooseConfig(shared.display, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1) {
        return fail("no EGL configuration for an ES 2.0 pbuffer with 8-bit RGBA");
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(shared.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        return fail(eglErrorText("eglCreateContext(ES 2.0)"));
    }
    std::unique_ptr<EglOffscreen> offscreen(new EglOffscreen());
    // resize() reads both fields, so they are set before it is called.
    offscreen->context_ = context;
    offscreen->config_ = config;
    std::string reason;
    if (!offscreen->resize(width, height, &reason)) {
        return fail(reason); // the destructor destroys the context
    }
    return offscreen;
}

EglOffscreen::~EglOffscreen() {
    const EGLDisplay d = display().display;
    // EGL puts off destroying a context or surface that is still current, so both are unbound
    // first.
    if (eglGetCurrentContext() == context_) {
        eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface_ != nullptr) {
        eglDestroySurface(d, surface_);
    }
    if (context_ != nullptr) {
        eglDestroyContext(d, context_);
    }
    // The thread's EGL state goes too, unless another context is current on it.
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
        eglReleaseThread();
    }
}

bool EglOffscreen::makeCurrent() {
    return eglMakeCurrent(display().display, surface_, surface_, context_) == EGL_TRUE;
}

bool EglOffscreen::resize(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error != nullptr) {
            *error = "offscreen surface size must be positive";
        }
        return false;
    }
    const EGLDisplay d = display().display;
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    // The new pbuffer is made and current before the old one goes, so a failure at either step
    // leaves surface_, width_ and height_ as they were.
    EGLSurface surface = eglCreatePbufferSurface(d, config_, attributes);
    if (surface == EGL_NO_SURFACE) {
        if (error != nullptr) {
            *error = eglErrorText("eglCreatePbufferSurface");
        }
        return false;
    }
    if (eglMakeCurrent(d, surface, surface, context_) != EGL_TRUE) {
        if (error != nullptr) {
            *error = eglErrorText("eglMakeCurrent");
        }
        // The error text is read before this call, which would replace the code.
        eglDestroySurface(d, surface);
        return false;
    }
    if (surface_ != nullptr) {
        eglDestroySurface(d, surface_);
    }
    surface_ = surface;
    width_ = width;
    height_ = height;
    return true;
}

// Answers for the context current on the calling thread; with none current, glGetString gives null
// and the name is empty.
std::string EglOffscreen::getRendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr ? name : "";
}

} // namespace engine

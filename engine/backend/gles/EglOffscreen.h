// EglOffscreen: an OpenGL ES 2.0 context drawing into an offscreen pbuffer, with no display and no
// window system: Mesa's surfaceless platform where EGL offers it (tests and CI, on llvmpipe), else
// EGL's default display. For tests, benchmarks and headless screenshots through the GLES renderer.
//
// create() makes the context and its pbuffer and makes them current on the calling thread; the
// object is then used on that thread only. resize() gives the same context a pbuffer of another
// size (the context, and every GL object in it, stays). Destroying the object releases and destroys
// the context: every GL object made in it dies with it (a renderer must be told, contextLost()).
//
// The EGL display is initialised once per process and never terminated: terminating it unloads the
// driver, which costs the next context a reload, and Mesa leaves allocations behind when it does.
#pragma once

#include <memory>
#include <string>

namespace engine {

class EglOffscreen {
public:
    // Null (and `error` set) when no ES 2.0 context can be made.
    static std::unique_ptr<EglOffscreen> create(int width, int height, std::string* error = nullptr);
    ~EglOffscreen();
    EglOffscreen(const EglOffscreen&) = delete;
    EglOffscreen& operator=(const EglOffscreen&) = delete;

    bool makeCurrent();
    // A new pbuffer of width x height for the same context, made current; false (the old one kept)
    // when it cannot be made.
    bool resize(int width, int height, std::string* error = nullptr);
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // The GL renderer's name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string getRendererName() const;

private:
    EglOffscreen() = default;

    void* context_ = nullptr;
    void* surface_ = nullptr;
    void* config_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace engine

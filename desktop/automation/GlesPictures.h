// GlesPictures: screenshots drawn by the OpenGL ES 2.0 renderer on an offscreen EGL context of the
// design size (Mesa's surfaceless platform: no display needed), for `--headless --renderer gles`.
//
// create() makes the context and the renderer at once, so that a machine without ES 2.0 is told at
// start and the program falls back to the software renderer. The context stays current on the
// calling (main) thread for the object's life; nothing else draws with GL in a headless run.
// Test hooks: Fault::Context fails as if no context could be made, Fault::Shader breaks the shader.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RenderQueue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class EglOffscreen;
class GlesRenderer;
} // namespace engine

class GlesPictures {
public:
    enum class Fault { None, Context, Shader };

    // Null with `error` set (one line) when no ES 2.0 context or no working renderer can be made.
    static std::unique_ptr<GlesPictures> create(engine::Size design, Fault fault, std::string& error);
    ~GlesPictures();
    GlesPictures(const GlesPictures&) = delete;
    GlesPictures& operator=(const GlesPictures&) = delete;

    // The running scene, drawn now: straight RGBA8, top row first. False with `error` set.
    bool draw(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error);
    // The running scene, drawn now as a frame of the game (nothing read back).
    void drawFrame();
    const engine::GlesRenderer* getRenderer() const { return renderer_.get(); }

private:
    GlesPictures() = default;

    std::unique_ptr<engine::EglOffscreen> offscreen_;
    std::unique_ptr<engine::GlesRenderer> renderer_;
    engine::RenderQueue queue_;
};

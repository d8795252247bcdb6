// GlesSurfaceRenderer: the device host's renderer, the OpenGL ES 2.0 renderer on the GL context of a
// phone's surface, told of the surface's life as the host hears of it: a new surface is a new
// context (every GPU object made again, textures uploaded again from their sources in the next
// frame, the old context's names forgotten, never deleted), a changed surface is a new size for the
// fit. The design size follows the running view's. GL thread only, with the context current.
#pragma once

#include "engine/backend/device/SurfaceRenderer.h"
#include "engine/backend/gles/GlesRenderer.h"

namespace engine {

class GlesSurfaceRenderer : public SurfaceRenderer {
public:
    GlesSurfaceRenderer() = default;
    // Deletes the GPU objects on the current context, unless surfaceLost() said it has gone.
    ~GlesSurfaceRenderer() override;

    bool surfaceCreated() override;
    void surfaceChanged(int width, int height) override;
    void surfaceLost() override;
    void render(const RenderQueue& queue) override;

    GlesRenderer& getRenderer() { return renderer_; }

private:
    GlesRenderer renderer_;
};

} // namespace engine

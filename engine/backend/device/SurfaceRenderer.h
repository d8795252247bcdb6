// SurfaceRenderer: a renderer that draws onto a device's GL surface and lives through the surface's
// life cycle as the device host reports it. The GL context is current on the calling thread for
// every call, and every call comes from that one thread.
#pragma once

#include "engine/core/Director.h"

namespace engine {

class SurfaceRenderer : public Renderer {
public:
    // A new GL context is current (the first, or one made after the old one was lost with every GPU
    // resource in it): make the renderer's resources again; textures are uploaded again from their
    // sources as they are drawn. False when the renderer cannot draw on this context (logged); the
    // host then draws nothing until the next surfaceCreated.
    virtual bool surfaceCreated() = 0;
    // The surface's size in pixels.
    virtual void surfaceChanged(int width, int height) = 0;
    // The context may have gone without a word (the app was paused and is quitting): make no GL call
    // for the old context's objects from now on.
    virtual void surfaceLost() {}
};

} // namespace engine

#include "engine/backend/device/GlesSurfaceRenderer.h"

#include "engine/core/Director.h"
#include "engine/core/View.h"

namespace engine {

GlesSurfaceRenderer::~GlesSurfaceRenderer() {
    if (renderer_.hasContext()) {
        renderer_.releaseGpuObjects();
    }
}

bool GlesSurfaceRenderer::surfaceCreated() {
    // The objects of the old context died with it: contextCreated forgets them and makes new ones.
    return renderer_.contextCreated();
}

void GlesSurfaceRenderer::surfaceChanged(int width, int height) {
    renderer_.setSurfaceSize(width, height);
}

void GlesSurfaceRenderer::surfaceLost() {
    if (renderer_.hasContext()) {
        renderer_.contextLost();
    }
}

void GlesSurfaceRenderer::render(const RenderQueue& queue) {
    if (const View* view = Director::instance().getView(); view != nullptr && view->hasDesignResolution()) {
        renderer_.setDesignSize(view->getDesignSize());
    }
    renderer_.render(queue);
}

} // namespace engine

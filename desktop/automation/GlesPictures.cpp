/*
 * Renders the director's scene with the OpenGL ES 2.0 renderer on an offscreen EGL surface and
 * reads the pixels back. create sets up the context before the renderer that needs it, and returns
 * either a working object or null with the reason in error. draw renders a fresh frame through
 * drawFrame each time, then copies it out.
 */
#include "desktop/automation/GlesPictures.h"

#include "engine/backend/gles/EglOffscreen.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/core/Director.h"
#include "engine/core/RenderQueue.h"

std::unique_ptr<GlesPictures> GlesPictures::create(engine::Size design, Fault fault, std::string& error) {
    if (fault == Fault::Context) {
        error = "no OpenGL ES 2.0 context (an injected failure)";
        return nullptr;
    }
    std::unique_ptr<GlesPictures> pictures(new GlesPictures());
    std::string why;
    pictures->offscreen_ =
        engine::EglOffscreen::create(static_cast<int>(design.width), static_cast<int>(design.height), &why);
    if (!pictures->offscreen_) {
        error = "no OpenGL ES 2.0 context (" + why + ")";
        return nullptr;
    }
    pictures->renderer_ = std::make_unique<engine::GlesRenderer>();
    pictures->renderer_->setDesignSize(design);
    pictures->renderer_->setSurfaceSize(pictures->offscreen_->getWidth(), pictures->offscreen_->getHeight());
    if (fault == Fault::Shader) {
        // Has to be set before contextCreated, whose result is checked next.
        pictures->renderer_->injectFault(engine::GlesRenderer::Fault::ShaderCompile);
    }
    if (!pictures->renderer_->contextCreated()) {
        error = "the OpenGL ES 2.0 renderer failed (" + pictures->renderer_->getFirstFailure() + ")";
        // The destructor calls this again when pictures goes out of scope, so releaseGpuObjects
        // must tolerate a second call.
        pictures->renderer_->releaseGpuObjects();
        return nullptr;
    }
    return pictures;
}

GlesPictures::~GlesPictures() {
    // Runs before the members are destroyed, while the offscreen context still exists. The
    // renderer is null when create failed at the context.
    if (renderer_) {
        renderer_->releaseGpuObjects();
    }
}

void GlesPictures::drawFrame() {
    // The queue is reused, so the previous frame's content is dropped first.
    queue_.clear();
    engine::Director::instance().buildRenderQueue(queue_);
    renderer_->render(queue_);
}

bool GlesPictures::draw(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
    drawFrame();
    // Checked after drawing, so that a failure during this frame is reported instead of its pixels
    // being read.
    if (renderer_->isBroken()) {
        error = "the OpenGL ES 2.0 renderer failed (" + renderer_->getFirstFailure() + ")";
        return false;
    }
    return renderer_->readPixels(rgba, width, height, &error);
}

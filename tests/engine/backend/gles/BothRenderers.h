// BothRenderers: the whole game on a headless host (GameFixture) with the two renderers that draw
// its queue at 800 x 480: the software renderer offscreen and the GLES renderer on an offscreen EGL
// context. The caches are emptied after each test.
#pragma once

#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/TextureCache.h"
#include "engine/backend/gles/EglOffscreen.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/AutoreleasePool.h"
#include "support/GameFixture.h"

#include <memory>
#include <string>

namespace glestest {

class BothRenderers : public GameFixture {
protected:
    void SetUp() override {
        std::string error;
        software_ = engine::SdlRenderer::createOffscreen(800, 480, &error);
        ASSERT_NE(software_, nullptr) << error;
        offscreen_ = engine::EglOffscreen::create(800, 480, &error);
        ASSERT_NE(offscreen_, nullptr) << "no offscreen ES 2.0 context: " << error;
        gles_ = std::make_unique<engine::GlesRenderer>();
        gles_->setSurfaceSize(800, 480);
        ASSERT_TRUE(gles_->contextCreated()) << gles_->getFirstFailure();
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::SpriteFrameCache::instance().clear();
        engine::TextureCache::instance().clear();
        engine::AutoreleasePool::instance().drain();
        software_.reset();
        gles_.reset();
        offscreen_.reset();
    }

    std::unique_ptr<engine::SdlRenderer> software_;
    std::unique_ptr<engine::EglOffscreen> offscreen_;
    std::unique_ptr<engine::GlesRenderer> gles_;
};

} // namespace glestest

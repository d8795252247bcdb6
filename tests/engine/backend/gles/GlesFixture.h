// GlesFixture: a GLES renderer on an offscreen EGL context (800 x 480 unless told otherwise) and a
// root node to draw, for the renderer's tests. The caches are emptied after each test.
#pragma once

#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/TextureCache.h"
#include "engine/backend/gles/EglOffscreen.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Node.h"
#include "engine/core/RenderQueue.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace glestest {

class GlesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        openContext(800, 480);
        root_ = engine::Node::create();
        root_->retain();
    }
    void TearDown() override {
        if (root_ != nullptr) {
            root_->release();
        }
        engine::SpriteFrameCache::instance().clear();
        engine::TextureCache::instance().clear();
        engine::TextureCache::instance().setPixelsWanted(true);
        engine::AutoreleasePool::instance().drain();
        renderer_.reset();
        offscreen_.reset();
    }

    // A new context of that size (the old one, if any, is destroyed first) and a renderer told of it.
    void openContext(int width, int height) {
        if (renderer_ != nullptr) {
            renderer_->contextLost();
        }
        offscreen_.reset();
        std::string error;
        offscreen_ = engine::EglOffscreen::create(width, height, &error);
        ASSERT_NE(offscreen_, nullptr) << "no offscreen ES 2.0 context: " << error;
        if (renderer_ == nullptr) {
            renderer_ = std::make_unique<engine::GlesRenderer>();
        }
        renderer_->setSurfaceSize(width, height);
        ASSERT_TRUE(renderer_->contextCreated()) << renderer_->getFirstFailure();
    }

    // Draws the root's tree and reads the surface back into pixels_.
    void draw() {
        queue_.clear();
        root_->visit(queue_, engine::Transform::identity(), 255, engine::kWhite);
        renderer_->render(queue_);
        ASSERT_TRUE(renderer_->readPixels(pixels_, width_, height_));
    }

    // The pixel at surface column x, row y counted up from the bottom edge.
    const uint8_t* at(int x, int y) const {
        return &pixels_[(size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4];
    }

    std::unique_ptr<engine::EglOffscreen> offscreen_;
    std::unique_ptr<engine::GlesRenderer> renderer_;
    engine::Node* root_ = nullptr;
    engine::RenderQueue queue_;
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace glestest

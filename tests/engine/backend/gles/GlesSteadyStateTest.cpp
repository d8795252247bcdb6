// A steady scene costs the GLES renderer no heap allocation per frame: once its buffers have grown
// to the scene, render() only refills them. Counted by replacing this test program's global
// allocation functions (the GPU driver's own allocations do not go through them).
#include "GlesFixture.h"
#include "engine/2d/ColorLayer.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/Texture.h"
#include "support/CountingAllocator.h"

namespace {

engine::Texture* plain(int side, uint8_t shade) {
    std::vector<uint8_t> pixels(size_t(side) * size_t(side) * 4, shade);
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;
    }
    return engine::Texture::createWithPixels("plain", side, side, std::move(pixels));
}

class GlesSteadyStateTest : public glestest::GlesFixture {};

TEST_F(GlesSteadyStateTest, AFrameOfASteadySceneAllocatesNothing) {
    engine::Texture* textures[] = {plain(16, 80), plain(32, 160)};
    for (int i = 0; i < 300; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(textures[(i / 7) % 2]);
        sprite->setPosition(float(i % 40) * 20, float(i / 40) * 60);
        sprite->setRotation(float(i % 5) * 17);
        sprite->setBlendMode(i % 11 == 0 ? engine::BlendMode::Additive : engine::BlendMode::Normal);
        root_->addChild(sprite);
    }
    root_->addChild(engine::ColorLayer::create({0, 0, 0, 100}, 800, 480));
    for (int i = 0; i < 5; ++i) { // warm up: textures uploaded, buffers grown
        queue_.clear();
        root_->visit(queue_, engine::Transform::identity(), 255, engine::kWhite);
        renderer_->render(queue_);
    }
    const long before = counting_allocator::allocations.load();
    ASSERT_GT(before, 0); // the counter sees this program's allocations
    for (int i = 0; i < 100; ++i) {
        queue_.clear();
        root_->visit(queue_, engine::Transform::identity(), 255, engine::kWhite);
        renderer_->render(queue_);
    }
    EXPECT_EQ(counting_allocator::allocations.load() - before, 0);
    EXPECT_EQ(renderer_->getFrameStats().quads, 301);
    EXPECT_EQ(renderer_->getFirstFailure(), "");
}

} // namespace

// EngineFixture: a fresh director with one running scene for each engine test, and helpers for
// stepping frames and making pictures without files.
#pragma once

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/Texture.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace enginetest {

inline constexpr float kFrame = 1.0f / 60.0f;

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        scene_ = engine::Scene::create();
        engine::Director::instance().runScene(scene_);
    }
    void TearDown() override { engine::Director::instance().reset(); }

    static engine::Director& director() { return engine::Director::instance(); }
    engine::Scene* scene() const { return scene_; }
    static void step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            engine::Director::instance().stepFrame(dt);
        }
    }

    // A texture of the given size with transparent pixels, and a frame of it.
    static engine::Texture* makeTexture(int width, int height) {
        return engine::Texture::createWithPixels("memory", width, height,
                                                 std::vector<uint8_t>(size_t(width) * size_t(height) * 4));
    }
    static engine::SpriteFrame* makeFrame(engine::Texture* t, engine::Rect rect, bool rotated = false,
                                          engine::Vec2 offset = {}, engine::Size original = {}) {
        if (original == engine::Size()) {
            original = rect.size;
        }
        return engine::SpriteFrame::create(t, rect, rotated, offset, original);
    }

private:
    engine::Scene* scene_ = nullptr;
};

// Counts destructions, to prove that a node died (or did not) at a given moment.
template <class Base> class Counted : public Base {
public:
    static inline int deaths = 0;
    ~Counted() override { ++deaths; }
};

} // namespace enginetest

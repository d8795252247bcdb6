// FrameScene: the steady-state scene that the frame benchmark measures and that the steady-state
// test checks: sprites that each move, play a looping frame animation and tint inside a sequence,
// all for longer than a run lasts. With `pulse` the tint sequence is short and repeats forever, so
// that restarts happen in the steady state too. Built on the running scene of the director.
#pragma once

#include "engine/2d/Animate.h"
#include "engine/2d/Animation.h"
#include "engine/2d/IntervalActions.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/Texture.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <vector>

namespace enginetest {

struct FrameSceneSpec {
    int sprites = 100;
    int frames = 6;
    float frameDelay = 0.1f;
    int cell = 32;         // frame size in the sheet, pixels
    float moveTime = 1e5f; // long enough never to end in a run
    engine::Vec2 move{50, 20};
    // Each of the sequence's two tints; with pulse, 0.5 s and repeated forever.
    float tintTime = 1e5f;
    bool pulse = false;
};

// Builds the sprites on `scene`; returns the sprites (held by the scene).
inline std::vector<engine::Sprite*> buildFrameScene(engine::Scene* scene, const FrameSceneSpec& spec = {}) {
    using namespace engine;
    const int width = spec.cell * spec.frames;
    Texture* sheet = Texture::createWithPixels(
        "frame-scene", width, spec.cell, std::vector<uint8_t>(size_t(width) * size_t(spec.cell) * 4, 255));
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < spec.frames; ++i) {
        const float c = float(spec.cell);
        frames.push_back(SpriteFrame::create(sheet, Rect(float(i) * c, 0, c, c), false, Vec2(), Size(c, c)));
    }
    std::vector<Sprite*> sprites;
    for (int i = 0; i < spec.sprites; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrame(frames[0]);
        sprite->setPosition(float(i % 20) * 40.0f, float(i / 20) * 60.0f);
        scene->addChild(sprite, i % 3);
        sprite->runAction(MoveBy::create(spec.moveTime, spec.move));
        sprite->runAction(RepeatForever::create(Animate::create(Animation::create(frames, spec.frameDelay))));
        if (spec.pulse) {
            sprite->runAction(RepeatForever::create(
                Sequence::create({TintTo::create(0.5f, 255, 128, 64), TintTo::create(0.5f, 255, 255, 255)})));
        } else {
            sprite->runAction(Sequence::create(
                {TintTo::create(spec.tintTime, 255, 128, 64), TintTo::create(spec.tintTime, 255, 255, 255)}));
        }
        sprites.push_back(sprite);
    }
    return sprites;
}

// A renderer that takes the queue and draws nothing, so that a frame builds its render queue.
class NullRenderer : public engine::Renderer {
public:
    void render(const engine::RenderQueue& queue) override { quads += queue.size(); }
    uint64_t quads = 0;
};

} // namespace enginetest

// The engine's overhead per frame: BM_EngineFrame runs one frame of a steady scene (sprites that
// each have a move, a looping 6-frame animation and a tint inside a sequence, drawn into a render
// queue); BM_BaselineFrame does the same arithmetic by hand on plain structs. Their ratio is what
// the scene graph, the actions and the frame loop cost on top of the work itself. The argument is
// the number of sprites: 100 is the measure; 10 (everything in the first-level cache) and 1000 show
// how much of the ratio is memory.
#include "engine/core/Director.h"
#include "engine/core/RenderQueue.h"
#include "tests/engine/core/support/FrameScene.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

using enginetest::FrameSceneSpec;

void BM_EngineFrame(benchmark::State& state) {
    using namespace engine;
    Director& director = Director::instance();
    director.reset();
    enginetest::NullRenderer renderer;
    director.setRenderer(&renderer);
    Scene* scene = Scene::create();
    director.runScene(scene);
    FrameSceneSpec spec;
    spec.sprites = int(state.range(0));
    enginetest::buildFrameScene(scene, spec);
    for (int i = 0; i < 120; ++i) {
        director.stepFrame(1.0f / 60);
    }
    for (auto _ : state) {
        director.stepFrame(1.0f / 60);
    }
    benchmark::DoNotOptimize(renderer.quads);
    director.reset();
}
BENCHMARK(BM_EngineFrame)->Arg(10)->Arg(100)->Arg(1000);

// The same scene as plain data, updated and drawn by hand with the engine's arithmetic: the
// additive move (start, previous), the animation index from the exact elapsed time, the tint
// lerp, the node-to-parent transform from position, anchor and scale, the product with the parent
// (the scene: identity) and the colour multiplied by the parent's (white). What the ratio leaves is
// the engine's own cost: dispatch, bookkeeping, lifetime, the walk of the tree.
struct PlainSprite {
    engine::Vec2 position, start, previous;
    double moveElapsed = 0;
    double animElapsed = 0;
    int frame = 0;
    double tintElapsed = 0;
    engine::Color3 from, color;
    uint8_t opacity = 255;
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Size size;
};

struct PlainFrame {
    float u0, v0, u1, v1;
};

uint8_t lerp(uint8_t from, uint8_t to, float t) {
    const float v = float(from) + (float(to) - float(from)) * t;
    return static_cast<uint8_t>(std::max(0.0f, std::min(v, 255.0f)) + 0.5f);
}

uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((unsigned(a) * unsigned(b) + 127u) / 255u);
}

void BM_BaselineFrame(benchmark::State& state) {
    using namespace engine;
    FrameSceneSpec spec;
    spec.sprites = int(state.range(0));
    std::vector<PlainFrame> frames;
    const float sheetWidth = float(spec.cell * spec.frames);
    for (int i = 0; i < spec.frames; ++i) {
        frames.push_back({float(i * spec.cell) / sheetWidth, 0, float((i + 1) * spec.cell) / sheetWidth, 1});
    }
    std::vector<PlainSprite> sprites(size_t(spec.sprites));
    for (size_t i = 0; i < sprites.size(); ++i) {
        PlainSprite& s = sprites[i];
        s.position = s.start = s.previous = Vec2(float(i % 20) * 40.0f, float(i / 20) * 60.0f);
        s.from = s.color = kWhite;
        s.size = Size(float(spec.cell), float(spec.cell));
    }
    std::vector<RenderQuad> queue;
    queue.reserve(sprites.size());
    const float dt = 1.0f / 60;
    const Color3 tint{255, 128, 64};
    const double moveInverse = 1.0 / double(spec.moveTime);
    const double tintInverse = 1.0 / double(spec.tintTime);
    const double delay = spec.frameDelay;
    const double inverseDelay = 1.0 / delay;
    const double animDuration = delay * spec.frames;
    const Transform parent = Transform::identity();
    const Color3 parentColor = kWhite;
    const uint8_t parentOpacity = 255;
    for (auto _ : state) {
        for (PlainSprite& s : sprites) {
            // move by
            s.moveElapsed += double(dt);
            const float tm = float(std::min(1.0, s.moveElapsed * moveInverse));
            s.start += s.position - s.previous;
            s.position = s.start + spec.move * tm;
            s.previous = s.position;
            // the looping animation
            s.animElapsed += double(dt);
            if (s.animElapsed >= animDuration) {
                s.animElapsed -= animDuration;
            }
            s.frame = std::min(spec.frames - 1, int(s.animElapsed * inverseDelay));
            // the tint: the first part of its sequence
            s.tintElapsed += double(dt);
            const float tt = float(std::min(1.0, s.tintElapsed * tintInverse));
            s.color = {lerp(s.from.r, tint.r, tt), lerp(s.from.g, tint.g, tt), lerp(s.from.b, tint.b, tt)};
        }
        // drawing: transforms, colours and one quad per sprite
        queue.clear();
        for (const PlainSprite& s : sprites) {
            Transform local;
            const Vec2 ap(s.anchor.x * s.size.width, s.anchor.y * s.size.height);
            local.tx = s.position.x - (local.a * ap.x + local.c * ap.y);
            local.ty = s.position.y - (local.b * ap.x + local.d * ap.y);
            const Transform world = parent * local;
            const Color4 color{multiply(s.color.r, parentColor.r), multiply(s.color.g, parentColor.g),
                               multiply(s.color.b, parentColor.b), multiply(s.opacity, parentOpacity)};
            const PlainFrame& f = frames[size_t(s.frame)];
            const Vec2 corners[4] = {
                {0, 0}, {s.size.width, 0}, {0, s.size.height}, {s.size.width, s.size.height}};
            const float us[4] = {f.u0, f.u1, f.u0, f.u1};
            const float vs[4] = {f.v1, f.v1, f.v0, f.v0};
            RenderQuad quad;
            for (int i = 0; i < 4; ++i) {
                const Vec2 p = world.apply(corners[i]);
                quad.vertices[i] = {p.x, p.y, us[i], vs[i], color};
            }
            quad.simple = world.b == 0 && world.c == 0 && world.a > 0 && world.d > 0 &&
                          color == Color4{255, 255, 255, 255};
            queue.push_back(quad);
        }
        benchmark::DoNotOptimize(queue.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineFrame)->Arg(10)->Arg(100)->Arg(1000);

} // namespace

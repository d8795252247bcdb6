// The engine's overhead per frame: BM_EngineFrame runs one frame of a steady scene (100 sprites,
// each with a move, a looping 6-frame animation and a tint pulse in a sequence, drawn into a render
// queue); BM_BaselineFrame does the same arithmetic by hand on plain structs. Their ratio is what
// the scene graph, the actions and the frame loop cost on top of the work itself.
#include "engine/2d/RenderQueue.h"
#include "engine/core/Director.h"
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
    enginetest::buildFrameScene(scene);
    for (int i = 0; i < 120; ++i) {
        director.stepFrame(1.0f / 60);
    }
    for (auto _ : state) {
        director.stepFrame(1.0f / 60);
    }
    benchmark::DoNotOptimize(renderer.quads);
    director.reset();
}
BENCHMARK(BM_EngineFrame);

// The same scene as plain data, updated and drawn by one loop.
struct PlainSprite {
    float startX, startY, x, y;
    double moveElapsed;
    double animElapsed;
    int frame;
    double tintElapsed;
    int tintPart;
    uint8_t fromR, fromG, fromB, r, g, b;
    float width, height;
};

struct PlainFrame {
    float u0, v0, u1, v1;
};

uint8_t lerp(uint8_t from, uint8_t to, float t) {
    const float v = float(from) + (float(to) - float(from)) * t;
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

void BM_BaselineFrame(benchmark::State& state) {
    using namespace engine;
    const FrameSceneSpec spec;
    std::vector<PlainFrame> frames;
    const float sheetWidth = float(spec.cell * spec.frames);
    for (int i = 0; i < spec.frames; ++i) {
        frames.push_back({float(i * spec.cell) / sheetWidth, 0, float((i + 1) * spec.cell) / sheetWidth, 1});
    }
    std::vector<PlainSprite> sprites;
    for (int i = 0; i < spec.sprites; ++i) {
        const float x = float(i % 20) * 40.0f;
        const float y = float(i / 20) * 60.0f;
        sprites.push_back(
            {x, y, x, y, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, float(spec.cell), float(spec.cell)});
    }
    std::vector<RenderQuad> queue;
    queue.reserve(sprites.size());
    const float dt = 1.0f / 60;
    const uint8_t tints[2][3] = {{255, 128, 64}, {255, 255, 255}};
    const double animDuration = double(spec.frameDelay) * spec.frames;
    for (auto _ : state) {
        for (PlainSprite& s : sprites) {
            // move by
            s.moveElapsed += dt;
            const float tm = float(std::min(1.0, s.moveElapsed / double(spec.moveTime)));
            s.x = s.startX + spec.move.x * tm;
            s.y = s.startY + spec.move.y * tm;
            // looping animation
            s.animElapsed += dt;
            if (s.animElapsed >= animDuration) {
                s.animElapsed -= animDuration;
            }
            s.frame = std::min(spec.frames - 1, int(std::floor(s.animElapsed / double(spec.frameDelay))));
            // tint pulse: two tints in a sequence, repeated
            s.tintElapsed += dt;
            if (s.tintElapsed >= double(spec.tintTime)) {
                s.tintElapsed -= double(spec.tintTime);
                s.fromR = s.r;
                s.fromG = s.g;
                s.fromB = s.b;
                s.tintPart ^= 1;
            }
            const float tt = float(s.tintElapsed / double(spec.tintTime));
            s.r = lerp(s.fromR, tints[s.tintPart][0], tt);
            s.g = lerp(s.fromG, tints[s.tintPart][1], tt);
            s.b = lerp(s.fromB, tints[s.tintPart][2], tt);
        }
        // drawing: the transform (anchor at the centre) and one quad per sprite
        queue.clear();
        for (const PlainSprite& s : sprites) {
            const PlainFrame& f = frames[size_t(s.frame)];
            Transform t;
            t.tx = s.x - s.width * 0.5f;
            t.ty = s.y - s.height * 0.5f;
            const Vec2 corners[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                                     t.apply({s.width, s.height})};
            RenderQuad quad;
            quad.texture = nullptr;
            const Color4 color{s.r, s.g, s.b, 255};
            quad.vertices[0] = {corners[0].x, corners[0].y, f.u0, f.v1, color};
            quad.vertices[1] = {corners[1].x, corners[1].y, f.u1, f.v1, color};
            quad.vertices[2] = {corners[2].x, corners[2].y, f.u0, f.v0, color};
            quad.vertices[3] = {corners[3].x, corners[3].y, f.u1, f.v0, color};
            quad.simple = color == Color4{255, 255, 255, 255};
            queue.push_back(quad);
        }
        benchmark::DoNotOptimize(queue.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineFrame);

} // namespace

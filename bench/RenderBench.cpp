// Drawing a frame offscreen (800 x 480, SDL's software renderer): 300 sprites from one atlas, some
// turned, tinted or mirrored, through the scene graph and SdlRenderer, against the baseline of the
// same quads handed to SDL_RenderGeometry directly. BM_RenderScene reports x_raw: its time per frame
// divided by the baseline's, measured in the same run.
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/Texture.h"
#include "engine/2d/TextureCache.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/AutoreleasePool.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kSprites = 300;
constexpr int kCell = 64;

// A 256 x 256 atlas of 16 round pictures with soft edges (straight alpha before premultiplying).
engine::Texture* makeAtlas() {
    const int side = kCell * 4;
    std::vector<uint8_t> pixels(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Cells count from 0 to 15 row by row: the pixel x = 130, y = 70 lies in column 2 of
            // row 1, so in cell 1 * 4 + 2 = 6. makeScene cuts its frames by the same numbering.
            const int cell = (y / kCell) * 4 + x / kCell;
            const float dx = float(x % kCell) - kCell / 2.0f;
            const float dy = float(y % kCell) - kCell / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy) / (kCell / 2.0f);
            uint8_t* p = &pixels[(size_t(y) * side + x) * 4];
            // Opaque up to 0.8, then a linear fall that reaches 0 at the circle touching the
            // cell's sides: d = 0.9 gives (1 - 0.9) * 5 = 0.5.
            const float alpha = d < 0.8f ? 1.0f : d < 1.0f ? (1.0f - d) * 5.0f : 0.0f;
            p[3] = uint8_t(std::lround(alpha * 255));
            // The colours are scaled by alpha because the texture holds premultiplied pixels.
            // Unscaled they still fit a byte: red ends at 40 + 15 * 13 = 235 and blue stays at or
            // below 90 + 159 = 249.
            p[0] = uint8_t(std::lround(float(40 + cell * 13) * alpha));
            p[1] = uint8_t(std::lround(float(200 - cell * 9) * alpha));
            p[2] = uint8_t(std::lround(float(90 + (cell * 37) % 160) * alpha));
        }
    }
    return engine::Texture::createWithPixels("bench/atlas", side, side, std::move(pixels));
}

// 300 sprites: every fifth turned, every seventh tinted, every eleventh mirrored, the rest plain.
engine::Node* makeScene(engine::Texture* atlas) {
    engine::Node* root = engine::Node::create();
    // The fixed seed gives both benchmarks the same scene, without which their ratio would mean
    // little. The draws skip the low 8 bits, which repeat after short periods in a generator of
    // this kind.
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < kSprites; ++i) {
        const int cell = i % 16;
        const engine::Rect rect(float((cell % 4) * kCell), float((cell / 4) * kCell), kCell, kCell);
        engine::SpriteFrame* frame =
            engine::SpriteFrame::create(atlas, rect, false, engine::Vec2(), engine::Size(kCell, kCell));
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
        sprite->setPosition(float(next(kWidth)), float(next(kHeight)));
        // The three tests are independent: sprite 0 is turned, tinted and mirrored, sprite 35
        // turned and tinted. Turning and tinting draw extra numbers, so changing either condition
        // also moves the sprites that follow.
        if (i % 5 == 0) {
            sprite->setRotation(float(15 + next(60)));
        }
        if (i % 7 == 0) {
            sprite->setColor({255, uint8_t(100 + next(100)), 80});
        }
        if (i % 11 == 0) {
            sprite->setScaleX(-1);
        }
        root->addChild(sprite);
    }
    // Holds the root for the caller, who must release it before draining the pool.
    root->retain();
    return root;
}

engine::RenderQueue buildQueue(engine::Node* root) {
    engine::RenderQueue queue;
    root->visit(queue, engine::Transform::identity(), 255, engine::kWhite);
    return queue;
}

// Seconds per frame of the baseline, for the ratio of BM_RenderScene.
double rawSeconds = 0;

void BM_RenderRaw(benchmark::State& state) {
    engine::Texture* atlas = makeAtlas();
    atlas->retain();
    engine::Node* root = makeScene(atlas);
    // Built once, before the loop, so the baseline leaves out the walk through the scene graph
    // that BM_RenderScene times in each frame.
    const engine::RenderQueue queue = buildQueue(root);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        state.SkipWithError("no software renderer");
        return;
    }
    // The atlas as SDL wants it: straight alpha, ARGB8888.
    const uint8_t* premultiplied = atlas->getPixels();
    std::vector<uint32_t> argb(size_t(atlas->getWidth()) * atlas->getHeight());
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = premultiplied + i * 4;
        const uint32_t a = p[3];
        // Undoes the premultiplication, with a / 2 added to round to the nearest: c = 100 at a =
        // 128 gives (25500 + 64) / 128 = 199. Zero alpha would divide by zero, and rounding could
        // pass 255, hence the two guards.
        auto straight = [a](uint32_t c) {
            return a == 0 ? 0u : std::min<uint32_t>(255, (c * 255 + a / 2) / a);
        };
        argb[i] = (a << 24) | (straight(p[0]) << 16) | (straight(p[1]) << 8) | straight(p[2]);
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             atlas->getWidth(), atlas->getHeight());
    SDL_UpdateTexture(texture, nullptr, argb.data(), atlas->getWidth() * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const engine::RenderQuad& quad : queue.getQuads()) {
        const int base = int(vertices.size());
        for (const engine::RenderVertex& v : quad.vertices) {
            // The queue's y grows upwards and SDL's downwards, so y = 100 becomes 480 - 100 = 380.
            vertices.push_back(
                {{v.x, float(kHeight) - v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}});
        }
        // Two triangles share the edge between corners 1 and 2. The second quad starts at base 4
        // and so adds 4, 5, 6, 6, 5, 7.
        for (const int corner : {0, 1, 2, 2, 1, 3}) {
            indices.push_back(base + corner);
        }
    }

    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        // SDL may queue its drawing commands; flushing makes the work happen before the clock is
        // read.
        SDL_RenderFlush(renderer);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // The library may call this function several times with growing iteration counts; the last
    // call's mean is the one that stays.
    rawSeconds = seconds / double(state.iterations());

    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    root->release();
    atlas->release();
    engine::AutoreleasePool::instance().drain();
}

void BM_RenderScene(benchmark::State& state) {
    engine::Texture* atlas = makeAtlas();
    atlas->retain();
    engine::Node* root = makeScene(atlas);
    {
        // The inner block destroys the renderer before the atlas is released below.
        auto renderer = engine::SdlRenderer::createOffscreen(kWidth, kHeight);
        if (renderer == nullptr) {
            state.SkipWithError("no software renderer");
            return;
        }
        renderer->render(buildQueue(root)); // uploads the atlas once, outside the timing
        SDL_RenderFlush(renderer->getTarget());
        double seconds = 0;
        engine::RenderQueue queue;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            queue.clear();
            root->visit(queue, engine::Transform::identity(), 255, engine::kWhite);
            renderer->render(queue);
            SDL_RenderFlush(renderer->getTarget());
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        // Still zero when a filter left the baseline out; the counter is then omitted instead of
        // dividing by zero.
        if (rawSeconds > 0) {
            state.counters["x_raw"] = seconds / double(state.iterations()) / rawSeconds;
        }
    }
    root->release();
    atlas->release();
    engine::AutoreleasePool::instance().drain();
}

} // namespace

// The baseline first, so that the scene can divide by it.
BENCHMARK(BM_RenderRaw)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RenderScene)->Unit(benchmark::kMicrosecond)->UseRealTime();

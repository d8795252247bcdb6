// The two renderers on the game's own pictures, at 800 x 480 (Release build):
//
// BM_RenderSceneSoftware: the busiest play field (100 zombies walking, 50 bullets, sparks, coins;
//   tests/game/play/support/CrowdedField.h) drawn by the software renderer (SDL's, offscreen):
//   building the render queue from the scene and drawing it. The baseline of the next one.
// BM_RenderSceneGles: the same field through the OpenGL ES 2.0 renderer on an offscreen EGL context,
//   waiting for the GPU each frame (glFinish; on Mesa's llvmpipe the "GPU" is the CPU's other cores).
//   x_software is its time per frame over the baseline's, measured in the same run.
// BM_RenderTitleGles: the title screen through the GLES renderer.
// Counters per frame: quads, draw_calls, gl_calls, binds (texture binds), uploaded (bytes of texels
// sent; 0 in a steady frame), blended and opaque (surface pixels drawn with blending on and off, in
// screens), hidden (quads skipped under a full-screen opaque picture), and texture_runs (runs of one
// picture in drawing order: the fewest draw calls that drawing in order allowed without pages).
#include "bench/BenchHost.h"
#include "engine/Engine.h"
#include "engine/backend/gles/EglOffscreen.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/headless/HeadlessHost.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/platform/Startup.h"
#include "game/play/Play.h"
#include "tests/game/play/support/CrowdedField.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

using bench::DataDir;

// The host's options with the pictures' pixels decoded: the renderers draw them.
engine::HeadlessHost::Options pixelHostOptions(const DataDir& folder) {
    engine::HeadlessHost::Options options = bench::hostOptions(folder);
    options.pixels = true;
    return options;
}

// The crowded field, stepped into its steady state (deaths, coins and sparks under way).
bool makeBusyField(engine::HeadlessHost& host) {
    Play* play = crowded_field::makeField(host);
    if (play == nullptr) {
        return false;
    }
    for (int i = 0; i < 120; ++i) {
        crowded_field::topUp(play);
        host.step();
    }
    return true;
}

int textureRuns(const engine::RenderQueue& queue) {
    int runs = 0;
    const engine::Texture* last = nullptr;
    bool first = true;
    for (const engine::RenderQuad& quad : queue.getQuads()) {
        if (first || quad.texture != last) {
            ++runs;
        }
        first = false;
        last = quad.texture;
    }
    return runs;
}

// Seconds per frame of the software baseline, for the ratio of BM_RenderSceneGles.
double softwareSeconds = 0;

void BM_RenderSceneSoftware(benchmark::State& state) {
    const DataDir folder;
    engine::HeadlessHost host(pixelHostOptions(folder));
    if (!makeBusyField(host)) {
        state.SkipWithError("no play field");
        return;
    }
    auto renderer = engine::SdlRenderer::createOffscreen(800, 480);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    engine::RenderQueue queue;
    engine::Director::instance().buildRenderQueue(queue);
    renderer->render(queue); // uploads every texture once, outside the timing
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        queue.clear();
        engine::Director::instance().buildRenderQueue(queue);
        renderer->render(queue);
        SDL_RenderFlush(renderer->getTarget());
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    softwareSeconds = seconds / double(state.iterations());
    state.counters["quads"] = double(queue.size());
    state.counters["texture_runs"] = textureRuns(queue);
}

// Draws the running scene through the GLES renderer, frame after frame.
void renderGles(benchmark::State& state, bool compareWithSoftware) {
    std::string error;
    auto offscreen = engine::EglOffscreen::create(800, 480, &error);
    if (!offscreen) {
        state.SkipWithError(("no ES 2.0 context: " + error).c_str());
        return;
    }
    {
        engine::GlesRenderer renderer;
        renderer.setSurfaceSize(800, 480);
        if (!renderer.contextCreated()) {
            state.SkipWithError(renderer.getFirstFailure().c_str());
            return;
        }
        engine::RenderQueue queue;
        engine::Director::instance().buildRenderQueue(queue);
        // Every texture goes up outside the timing (over a few frames: the renderer spreads them).
        do {
            renderer.render(queue);
        } while (renderer.getFrameStats().bytesUploaded > 0);
        glFinish();
        double seconds = 0;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            queue.clear();
            engine::Director::instance().buildRenderQueue(queue);
            renderer.render(queue);
            glFinish();
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        const engine::GlesRenderer::FrameStats stats = renderer.getFrameStats();
        const double screen = 800.0 * 480.0;
        state.counters["quads"] = stats.quads;
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["gl_calls"] = stats.glCalls;
        state.counters["binds"] = stats.textureBinds;
        state.counters["uploaded"] = double(stats.bytesUploaded);
        state.counters["blended"] = double(stats.blendedPixels) / screen;
        state.counters["opaque"] = double(stats.opaquePixels) / screen;
        state.counters["hidden"] = stats.hiddenQuads;
        state.counters["texture_runs"] = textureRuns(queue);
        if (compareWithSoftware && softwareSeconds > 0) {
            state.counters["x_software"] = seconds / double(state.iterations()) / softwareSeconds;
        }
        if (!renderer.getFirstFailure().empty()) {
            state.SkipWithError(renderer.getFirstFailure().c_str());
        }
        renderer.releaseGpuObjects();
    }
}

void BM_RenderSceneGles(benchmark::State& state) {
    const DataDir folder;
    engine::HeadlessHost host(pixelHostOptions(folder));
    if (!makeBusyField(host)) {
        state.SkipWithError("no play field");
        return;
    }
    renderGles(state, true);
}

void BM_RenderTitleGles(benchmark::State& state) {
    const DataDir folder;
    engine::HeadlessHost host(pixelHostOptions(folder));
    engine::setAppStartup(&engine_app_startup); // links the game's hook in
    if (!host.launch()) {
        state.SkipWithError("the game did not start");
        return;
    }
    host.step(90); // logo, loading, the title screen
    renderGles(state, false);
}

} // namespace

// The baseline first, so that the GLES run can divide by it.
BENCHMARK(BM_RenderSceneSoftware)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RenderSceneGles)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RenderTitleGles)->Unit(benchmark::kMicrosecond)->UseRealTime();

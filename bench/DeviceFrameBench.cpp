// The device host's frame on an OpenGL ES 2.0 context (Release build): the native twin of the web
// page's frame (bench/web/page-frames.js measures the page), with the same host, game and renderer
// driven the same way, so the two can be set side by side.
//
// BM_DeviceFrameGles/0: the title at 1/60 s a frame. /1: a play field under fire: the start button,
// 30 s of play with a tap every 6 frames, then the measured frames with the same taps.
// Time per frame: drawFrame on this thread (input, the game's step, building the queue, issuing the
// GL calls). The GPU's own work (glFinish, outside the timing; on Mesa's llvmpipe other cores) is left
// out, as the page's measure leaves out the browser's GPU process.
// Counters per frame: draw_calls and quads of the last frame.
#include "bench/BenchHost.h"
#include "engine/backend/device/DeviceHost.h"
#include "engine/backend/device/GlesSurfaceRenderer.h"
#include "engine/backend/gles/EglOffscreen.h"
#include "engine/platform/Startup.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int64_t kFrameNanoseconds = 1'000'000'000 / 60;

class Driver {
public:
    explicit Driver(engine::DeviceHost& host) : host_(host) {}

    // One frame of 1/60 s. With `taps`, frame i puts a finger down when i % 6 is 0, at a spread of
    // points over the field, and lifts it in the next (the page's measure taps the same way).
    void frame(bool taps = false) {
        if (taps && i_ % 6 <= 1) {
            const engine::DeviceHost::Pointer finger[1] = {
                {1, float(200 + (i_ * 37) % 400), float(80 + (i_ * 53) % 250)}};
            host_.touch(i_ % 6 == 0 ? engine::DeviceHost::kActionDown : engine::DeviceHost::kActionUp, 0,
                        finger);
        }
        host_.drawFrame(now_);
        now_ += kFrameNanoseconds;
        i_ = taps ? i_ + 1 : 0;
    }
    // The start button's down and up, one frame apart.
    void pressStart() {
        const engine::DeviceHost::Pointer finger[1] = {{1, 400, 405}};
        host_.touch(engine::DeviceHost::kActionDown, 0, finger);
        host_.touch(engine::DeviceHost::kActionUp, 0, finger);
        frame();
    }

private:
    engine::DeviceHost& host_;
    int64_t now_ = 0;
    int i_ = 0;
};

void BM_DeviceFrameGles(benchmark::State& state) {
    std::string error;
    auto offscreen = engine::EglOffscreen::create(800, 480, &error);
    if (!offscreen) {
        state.SkipWithError(("no ES 2.0 context: " + error).c_str());
        return;
    }
    const bench::DataDir folder;
    engine::DeviceHost::Options options;
    options.assetRoot = GS_ASSET_DIR;
    options.dataDir = folder.path();
    options.seed = 1;
    auto renderer = std::make_unique<engine::GlesSurfaceRenderer>();
    engine::GlesSurfaceRenderer* gles = renderer.get();
    options.renderer = std::move(renderer);
    engine::setAppStartup(&engine_app_startup); // links the game's hook in
    engine::DeviceHost host(std::move(options));
    if (!host.launch()) {
        state.SkipWithError("the game did not start");
        return;
    }
    host.surfaceCreated();
    host.surfaceChanged(800, 480);
    Driver driver(host);
    for (int i = 0; i < 121; ++i) {
        driver.frame(); // logo, loading, the title
    }
    const bool play = state.range(0) == 1;
    if (play) {
        driver.pressStart();
        for (int i = 0; i < 120; ++i) {
            driver.frame();
        }
        for (int i = 0; i < 1800; ++i) {
            driver.frame(true);
        }
    }
    glFinish();
    for (auto _ : state) {
        driver.frame(play);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    const engine::GlesRenderer::FrameStats stats = gles->getRenderer().getFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
}

} // namespace

BENCHMARK(BM_DeviceFrameGles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

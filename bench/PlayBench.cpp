// The play field's cost, on the headless host over the real asset pack (Release build):
//
// BM_PlayFrameWorstCase: one frame of the busiest field the game makes (100 zombies walking, 50
//   piercing bullets in flight, sparks, deaths and coins): input, the hit test of every bullet against
//   every zombie, every action. Reported as frame_fraction, the share of a 60 Hz frame (16.67 ms)
//   that it takes; the crowd is topped up between frames, outside the measured time.
// BM_PlaySimulation: ordinary play from the start of a field, the spawning timers running, a tap at
//   a zombie every 150 ms. One iteration is one second of game time (60 frames); speed_x_realtime is
//   game time over the time it took.
#include "bench/BenchHost.h"
#include "engine/Engine.h"
#include "engine/backend/headless/HeadlessHost.h"
#include "game/actors/Enemy.h"
#include "game/app/AppManager.h"
#include "game/play/Play.h"
#include "tests/game/play/support/CrowdedField.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60.0;

using bench::DataDir;
using bench::hostOptions;

void BM_PlayFrameWorstCase(benchmark::State& state) {
    const DataDir dir;
    engine::HeadlessHost host(hostOptions(dir));
    AppManager::resetForTests();
    Play* play = crowded_field::makeField(host);
    if (play == nullptr) {
        state.SkipWithError("no play field");
        return;
    }
    for (int i = 0; i < 120; ++i) { // into a steady state: deaths, coins and sparks under way
        crowded_field::topUp(play);
        host.step();
    }
    double measured = 0;
    for (auto _ : state) {
        crowded_field::topUp(play);
        const Clock::time_point start = Clock::now();
        host.step();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        measured += seconds;
    }
    state.counters["frame_fraction"] = measured / static_cast<double>(state.iterations()) / kFrameSeconds;
    state.counters["zombies"] = static_cast<double>(play->enemyArray->count());
    state.counters["bullets"] = static_cast<double>(play->bulletArray->count());
}
BENCHMARK(BM_PlayFrameWorstCase)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PlaySimulation(benchmark::State& state) {
    const DataDir dir;
    engine::HeadlessHost host(hostOptions(dir));
    Play* play = bench::startPlaying(1'000'000);
    if (play == nullptr) {
        state.SkipWithError("no play field");
        return;
    }
    int frame = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i, ++frame) {
            if (frame % 9 == 0) { // 150 ms
                host.touchDown(bench::aimPoint(play));
            } else if (frame % 9 == 1) {
                host.touchUp({400, 10});
            }
            host.step();
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["speed_x_realtime"] = static_cast<double>(state.iterations()) / seconds;
    state.counters["zombies"] = static_cast<double>(play->enemyArray->count());
    state.counters["gold"] = static_cast<double>(play->goldNum);
}
BENCHMARK(BM_PlaySimulation)->Unit(benchmark::kMillisecond);

} // namespace

// A long headless session stays flat: ordinary play (a tap at a zombie every 150 ms, every shot a
// sound) for the given game minutes, with the `state` command's answer read along the way as a
// control session reads it.
//
// BM_LongSession/<game minutes>: the baseline is the session itself after its first ten game minutes
// (by then the field and the sound record are in their steady state), in the same run. Counters:
//   heap_mb_first, heap_mb_last  heap bytes in use (malloc's own count) after the first ten minutes
//                                and at the end; heap_x_first is their ratio
//   rss_mb_first, rss_mb_last    the process's resident memory at the same two moments
//   state_ms_first, state_ms_last  the time of one `state` answer; state_x_first is their ratio
// Flat means both ratios stay near 1 however many game hours are played.
#include "bench/BenchHost.h"
#include "desktop/automation/GameState.h"
#include "desktop/automation/HeadlessDriver.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFramesPerMinute = 60 * 60;
constexpr int kBaselineMinutes = 10;
constexpr double kMegabyte = 1024.0 * 1024.0;

double heapMegabytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / kMegabyte;
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / kMegabyte;
}

// Milliseconds per `state` answer, over a few answers.
double stateMilliseconds(const HeadlessDriver& driver) {
    constexpr int kReads = 20;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kReads; ++i) {
        benchmark::DoNotOptimize(GameState::read(driver).size());
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kReads;
}

void BM_LongSession(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const bench::DataDir dir;
        engine::HeadlessHost host(bench::hostOptions(dir));
        const HeadlessDriver driver(host);
        Play* play = bench::startPlaying(2'000'000'000);
        if (play == nullptr) {
            state.SkipWithError("no play field");
            return;
        }
        double heapFirst = 0;
        double rssFirst = 0;
        double stateFirst = 0;
        for (int frame = 0; frame < minutes * kFramesPerMinute; ++frame) {
            if (frame % 9 == 0) { // 150 ms
                host.touchDown(bench::aimPoint(play));
            } else if (frame % 9 == 1) {
                host.touchUp({400, 10});
            }
            host.step();
            // A control session asks for the state now and then; its answers go nowhere here.
            if (frame % (10 * 60) == 0) {
                benchmark::DoNotOptimize(GameState::read(driver).size());
            }
            if (frame + 1 == kBaselineMinutes * kFramesPerMinute) {
                heapFirst = heapMegabytes();
                rssFirst = residentMegabytes();
                stateFirst = stateMilliseconds(driver);
            }
        }
        const double heapLast = heapMegabytes();
        const double stateLast = stateMilliseconds(driver);
        state.counters["heap_mb_first"] = heapFirst;
        state.counters["heap_mb_last"] = heapLast;
        state.counters["heap_x_first"] = heapLast / heapFirst;
        state.counters["rss_mb_first"] = rssFirst;
        state.counters["rss_mb_last"] = residentMegabytes();
        state.counters["state_ms_first"] = stateFirst;
        state.counters["state_ms_last"] = stateLast;
        state.counters["state_x_first"] = stateLast / stateFirst;
        state.counters["sounds"] = static_cast<double>(host.getAudio().callCount());
        state.counters["gold_spent"] = 2'000'000'000.0 - play->goldNum;
    }
}
// One game hour, and four: the longer session must look like the shorter.
BENCHMARK(BM_LongSession)->Arg(60)->Arg(240)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

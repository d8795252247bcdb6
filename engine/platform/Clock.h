// WallClock: the wall-clock time (seconds and microseconds) that gameplay may read, such as the
// cannon's rate-of-fire test.
//
// By default it reads the system's real-time clock. A host can point it at another source: the
// headless host follows its virtual clock, so a scripted run sees the same times on every run, and
// tests set the time they need. Gameplay timing otherwise comes from actions, never from here.
// Used on the main thread; change the source only when no frame is running.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// A point in time since the Unix epoch; `microseconds` lies in [0, 1000000) for the system clock.
struct WallTime {
    int64_t seconds;
    int64_t microseconds;
};

// Where a virtual clock starts (hosts that run on frames rather than on the system clock: the
// headless host, and the window while it records), so that their runs see the same times.
inline constexpr int64_t kVirtualClockEpochSeconds = 1'700'000'000;

// The wall time `microseconds` (not negative) after a virtual clock's start.
inline WallTime virtualWallTime(int64_t microseconds) {
    return WallTime{kVirtualClockEpochSeconds + microseconds / 1'000'000, microseconds % 1'000'000};
}

class WallClock {
public:
    static WallTime now();
    // Every later now() returns source(); an empty function is the same as useSystemClock().
    static void setSource(std::function<WallTime()> source);
    static void useSystemClock();
};

} // namespace engine

/*
 * Checks that the wall clock follows system time, then a replaceable source, then system time
 * again.
 */
#include "engine/platform/Clock.h"

#include <ctime>
#include <gtest/gtest.h>

namespace {

TEST(WallClockTest, FollowsTheSystemClockUntilGivenAnotherSource) {
    const auto before = static_cast<int64_t>(::time(nullptr));
    const engine::WallTime now = engine::WallClock::now();
    EXPECT_GE(now.seconds, before);
    // Allows for a second boundary between the two readings.
    EXPECT_LE(now.seconds, before + 1);
    EXPECT_GE(now.microseconds, 0);
    EXPECT_LT(now.microseconds, 1000000);

    int64_t virtualMicros = 1500000;
    // The source refers to a local variable, so it must be replaced before the test ends.
    engine::WallClock::setSource([&] {
        return engine::WallTime{virtualMicros / 1000000, virtualMicros % 1000000};
    });
    EXPECT_EQ(engine::WallClock::now().seconds, 1);
    EXPECT_EQ(engine::WallClock::now().microseconds, 500000);
    // 1500000 + 16667 is 1516667, so the microseconds become 516667.
    virtualMicros += 16667;
    EXPECT_EQ(engine::WallClock::now().microseconds, 516667);

    engine::WallClock::useSystemClock();
    EXPECT_GE(engine::WallClock::now().seconds, before);
    engine::WallClock::setSource([] { return engine::WallTime{5, 0}; });
    // A null source means the system clock.
    engine::WallClock::setSource(nullptr);
    EXPECT_GE(engine::WallClock::now().seconds, before);
}

} // namespace

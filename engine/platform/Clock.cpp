#include "engine/platform/Clock.h"

#include <ctime>
#include <utility>

namespace engine {

namespace {

std::function<WallTime()>& source() {
    // Never destroyed, so a reading from a late static destructor still works.
    static auto* value = new std::function<WallTime()>();
    return *value;
}

WallTime systemTime() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return WallTime{static_cast<int64_t>(now.tv_sec), static_cast<int64_t>(now.tv_nsec / 1000)};
}

} // namespace

WallTime WallClock::now() {
    return source() ? source()() : systemTime();
}

void WallClock::setSource(std::function<WallTime()> newSource) {
    source() = std::move(newSource);
}

void WallClock::useSystemClock() {
    source() = nullptr;
}

} // namespace engine

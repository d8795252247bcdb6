/*
 * Keeps one process-wide thread id and compares each caller's id with it; a default-constructed
 * id, which no running thread has, means that no thread is claimed.
 */
#include "engine/platform/GameThread.h"

#include "engine/platform/Log.h"

#include <atomic>
#include <thread>

namespace engine {

namespace {

// The thread that runs the game; none when no thread is claimed.
std::atomic<std::thread::id> gClaimed{};
std::atomic<bool> gReported{false};

} // namespace

void GameThread::claim() {
    gClaimed = std::this_thread::get_id();
}

void GameThread::release() {
    gClaimed = std::thread::id();
}

bool GameThread::admits(const char* entry) {
    const std::thread::id claimed = gClaimed;
    if (claimed == std::thread::id() || claimed == std::this_thread::get_id()) {
        return true;
    }
    // exchange returns the old value, so of several threads refused at once only one logs.
    if (!gReported.exchange(true)) {
        logDebug("native", "%s: called on a thread other than the game's (the one that started it); ignored",
                 entry);
    }
    return false;
}

} // namespace engine

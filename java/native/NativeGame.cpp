#include "java/native/NativeGame.h"

#include "engine/platform/Log.h"
#include "engine/platform/MisuseLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <thread>

namespace {

// Never destroyed: the entry points may be called, and misuse reported, from a late exit path.
engine::MisuseLog& misuseLog() {
    static auto* log = new engine::MisuseLog();
    return *log;
}

// The thread that started the running game; none while no game runs.
std::atomic<std::thread::id> gGameThread{};
// Whether a game has quit since the process started: a call then comes after quit, not before start.
std::atomic<bool> gQuit{false};

} // namespace

namespace native {

void reportMisuse(Misuse kind, const char* format, ...) {
    if (!misuseLog().first(kind)) {
        return;
    }
    char message[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    engine::logDebug("native", "%s", message);
}

void resetMisuseForTests() {
    misuseLog().clear();
    gQuit = false;
}

void gameStarted() {
    gGameThread = std::this_thread::get_id();
}

void gameQuit() {
    gGameThread = std::thread::id();
    gQuit = true;
}

bool onGameThread(const char* entry) {
    const std::thread::id game = gGameThread;
    if (game == std::thread::id() || game == std::this_thread::get_id()) {
        return true;
    }
    reportMisuse(Misuse::OtherThread,
                 "%s: called on a thread other than the game's (the one that started it); ignored", entry);
    return false;
}

bool admit(const char* entry, bool hosted) {
    if (!onGameThread(entry)) {
        return false;
    }
    if (hosted) {
        return true;
    }
    if (gQuit) {
        reportMisuse(Misuse::AfterQuit, "%s: the game has quit; ignored", entry);
    } else {
        reportMisuse(Misuse::NoGame, "%s: no game that takes this call runs (start one first); ignored", entry);
    }
    return false;
}

} // namespace native

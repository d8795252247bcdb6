#include "java/native/NativeGame.h"

#include "engine/platform/GameThread.h"
#include "engine/platform/Log.h"
#include "engine/platform/MisuseLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

// Never destroyed: the entry points may be called, and misuse reported, from a late exit path.
engine::MisuseLog& misuseLog() {
    static auto* log = new engine::MisuseLog();
    return *log;
}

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

void gameStarted() {
    engine::GameThread::claim();
}

void gameQuit() {
    engine::GameThread::release();
    gQuit = true;
}

bool onGameThread(const char* entry) {
    return engine::GameThread::admits(entry);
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
        reportMisuse(Misuse::NoGame, "%s: no game that takes this call runs (start one first); ignored",
                     entry);
    }
    return false;
}

} // namespace native

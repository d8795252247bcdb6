#include "engine/platform/Startup.h"

// Weak here only: an engine without a game links, and the hook's address is then null.
extern "C" void engine_app_startup(void) __attribute__((weak));

namespace engine {

namespace {

void (*gSetHook)(void) = nullptr;

} // namespace

void setAppStartup(void (*hook)(void)) {
    gSetHook = hook;
}

bool runAppStartup() {
    if (gSetHook != nullptr) {
        gSetHook();
        return true;
    }
    // The address of an undefined weak function is null.
    if (engine_app_startup == nullptr) {
        return false;
    }
    engine_app_startup();
    return true;
}

} // namespace engine

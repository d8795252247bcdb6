// The game's start-up hook: the engine calls it once when the library is loaded (or when a host
// starts), before the frame loop runs.
#include "engine/platform/Log.h"
#include "engine/platform/Startup.h"
#include "game/app/AppDelegate.h"

extern "C" void engine_app_startup(void) {
    engine::logDebug("main", "engine_app_startup");
    AppDelegate::create();
}

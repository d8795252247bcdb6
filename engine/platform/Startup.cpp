#include "engine/platform/Startup.h"

namespace engine {

bool runAppStartup() {
    // The address of an undefined weak function is null.
    if (engine_app_startup == nullptr) {
        return false;
    }
    engine_app_startup();
    return true;
}

} // namespace engine

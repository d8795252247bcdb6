/*
 * Holds the latest constructed application in a non-owning pointer.
 */
#include "engine/core/Application.h"

namespace engine {

namespace {
Application* registered = nullptr;
}

Application* Application::getInstance() {
    return registered;
}

Application::Application() {
    registered = this;
}

Application::~Application() {
    // A replaced instance must not unregister its successor.
    if (registered == this) {
        registered = nullptr;
    }
}

} // namespace engine

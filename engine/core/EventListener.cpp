/*
 * Switches listeners on and off and creates both kinds as autoreleased objects.
 */
#include "engine/core/EventListener.h"

#include "engine/core/EventDispatcher.h"

namespace engine {

void EventListener::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Stored before the cancel, so the handlers it runs already see the listener disabled.
    enabled_ = enabled;
    if (!enabled && dispatcher_ != nullptr) {
        dispatcher_->cancelTouchesForListener(this);
    }
}

TouchListener* TouchListener::create() {
    return createAutoreleased<TouchListener>();
}

KeyListener* KeyListener::create() {
    return createAutoreleased<KeyListener>();
}

} // namespace engine

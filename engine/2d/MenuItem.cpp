#include "engine/2d/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    return createAutoreleased<MenuItem>(std::move(callback));
}

bool MenuItem::init(Callback callback) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) {
        return;
    }
    // The callback may remove this item (or its menu) and may replace the callback: run a copy,
    // with the item held.
    KeepAlive keep(this);
    const Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

} // namespace engine

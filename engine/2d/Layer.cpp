/*
 * Builds a node that covers the design size from its own origin, with default touch handlers that
 * decline the touch and do nothing more, so a subclass overrides just what it needs.
 */
#include "engine/2d/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
    return true;
}

bool Layer::onTouchBegan(Touch*, InputEvent*) {
    return false;
}

void Layer::onTouchMoved(Touch*, InputEvent*) {}

void Layer::onTouchEnded(Touch*, InputEvent*) {}

void Layer::onTouchCancelled(Touch*, InputEvent*) {}

} // namespace engine

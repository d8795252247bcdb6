/*
 * Performs one effect on the target node per update: a callback, removal from the parent, or a
 * change of visibility. The progress value is ignored, and without a target nothing happens.
 */
#include "engine/2d/InstantActions.h"

#include "engine/core/Node.h"

namespace engine {

CallFunc* CallFunc::create(Function function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(Function function) {
    function_ = std::move(function);
    return true;
}

void CallFunc::update(float) {
    // Calling an empty std::function would throw, so a CallFunc without a function does nothing.
    if (function_ && target_ != nullptr) {
        function_(target_);
    }
}

RemoveSelf* RemoveSelf::create() {
    return createAutoreleased<RemoveSelf>();
}

void RemoveSelf::update(float) {
    if (target_ != nullptr) {
        // The manager keeps the target alive until this step returns.
        target_->removeFromParent(true);
    }
}

Show* Show::create() {
    return createAutoreleased<Show>();
}

void Show::update(float) {
    if (target_ != nullptr) {
        target_->setVisible(true);
    }
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

void Hide::update(float) {
    if (target_ != nullptr) {
        target_->setVisible(false);
    }
}

} // namespace engine

// The play field's own touch listener (separate from the menus of its buttons) and the pause that
// every dialog puts the field in.
//
// Fire line: touches below y = 69 never fire; the gun buttons, the bet button and the gold panel lie
// in that strip. On touch began the fire line is tested before the cooldown; on moves and on lifting
// the finger the cooldown is taken first, so a drag along the strip keeps spending it.
#include "engine/Engine.h"
#include "game/actors/Gun.h"
#include "game/dialogs/BuyKuang.h"
#include "game/dialogs/DialogFrame.h"
#include "game/play/Play.h"

#include <vector>

namespace {

constexpr float kFireLine = 69;

// Runs `visit` on `node` and every descendant, parents first. Each child list is copied, with a
// reference to every child, so that a visit may change the tree.
template <class Visit> void walkTree(engine::Node* node, const Visit& visit) {
    visit(node);
    std::vector<engine::Node*> children = node->getChildren();
    for (engine::Node* child : children) {
        child->retain();
    }
    for (engine::Node* child : children) {
        walkTree(child, visit);
    }
    for (engine::Node* child : children) {
        child->release();
    }
}

} // namespace

void Play::setAliksTouchEnabled(bool enable) {
    if (dialog_frame::switchTouch(enable, aliksTouchEnabled, touchListener)) {
        createTouch();
    }
}

void Play::createTouch() {
    // The field follows its touches to the end: drags fire, and moves go on to an open confirmation.
    touchListener = dialog_frame::installTouch(this, dialog_frame::kMoved | dialog_frame::kEnded |
                                                         dialog_frame::kCancelled);
}

bool Play::onTouchBegan(engine::Touch* touch, engine::InputEvent* /*event*/) {
    // Claimed in every case, so that the moves and the end of this touch follow.
    if (isPaused) {
        return true;
    }
    const engine::Vec2 at = touch->getLocation();
    if (at.y < kFireLine) {
        return true;
    }
    if (gun != nullptr && gun->satisfiedFire()) {
        gun->fire(at.x, at.y);
    }
    return true;
}

void Play::onTouchMoved(engine::Touch* touch, engine::InputEvent* event) {
    if (openKuang != nullptr) {
        openKuang->onTouchMoved(touch, event);
        return;
    }
    fireOnDrag(touch);
}

void Play::onTouchEnded(engine::Touch* touch, engine::InputEvent* /*event*/) {
    fireOnDrag(touch);
}

void Play::onTouchCancelled(engine::Touch* /*touch*/, engine::InputEvent* /*event*/) {}

void Play::fireOnDrag(engine::Touch* touch) {
    if (isPaused || gun == nullptr || !gun->satisfiedFire()) {
        return;
    }
    const engine::Vec2 at = touch->getLocation();
    if (at.y < kFireLine) {
        return; // the cooldown is spent all the same
    }
    gun->fire(at.x, at.y);
}

void Play::tunPauseLayer(engine::Node* node) {
    if (node == nullptr) {
        return;
    }
    walkTree(node, [](engine::Node* each) { each->pause(); });
    isPaused = true;
}

void Play::tunResumeLayer(engine::Node* node) {
    if (node == nullptr) {
        return;
    }
    walkTree(node, [](engine::Node* each) { each->resume(); });
    isPaused = false;
}

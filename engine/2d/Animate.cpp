/*
 * Prepares an Animation for playing on a sprite and cleans up afterwards. init() copies the frame
 * list's address, counts and delay, so a step need not read the Animation. Each start looks up the
 * sprite and the frame to restore, and stop() puts that frame back.
 */
#include "engine/2d/Animate.h"

#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (animation == nullptr || !initWithDuration(animation->getDuration())) {
        return false;
    }
    // The reference also keeps frames_ valid, which points into the animation's own vector.
    animation->retain();
    animation_ = animation;
    frameCount_ = static_cast<int>(animation->getFrames().size());
    // Six frames with two loops give 12. Zero loops count as one here, so the last index is 5 and
    // not -1.
    totalFrames_ = frameCount_ * static_cast<int>(std::max(1u, animation->getLoops()));
    frames_ = animation->getFrames().data();
    delay_ = animation->getDelayPerFrame();
    inverseDelay_ = delay_ > 0 ? 1.0 / delay_ : 0;
    mayRunUserCode_ = false;
    leaf_ = Leaf::Animate;
    return true;
}

Animate::~Animate() {
    if (originalFrame_ != nullptr) {
        originalFrame_->release();
    }
    if (animation_ != nullptr) {
        animation_->release();
    }
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    sprite_ = target != nullptr && target->isSprite_ ? static_cast<Sprite*>(target) : nullptr;
    lastFrameIndex_ = -1;
    SpriteFrame* original = nullptr;
    if (sprite_ != nullptr && animation_->getRestoreOriginalFrame()) {
        original = sprite_->getSpriteFrame();
    }
    // Retained before the old one is released, because on a restart both may be the same frame.
    if (original != nullptr) {
        original->retain();
    }
    if (originalFrame_ != nullptr) {
        originalFrame_->release();
    }
    originalFrame_ = original;
}

void Animate::stop() {
    if (sprite_ != nullptr && originalFrame_ != nullptr) {
        sprite_->setSpriteFrame(originalFrame_);
    }
    if (originalFrame_ != nullptr) {
        originalFrame_->release();
        originalFrame_ = nullptr;
    }
    sprite_ = nullptr;
    IntervalAction::stop();
}

} // namespace engine

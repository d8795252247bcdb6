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
    animation->retain();
    animation_ = animation;
    frameCount_ = static_cast<int>(animation->getFrames().size());
    totalFrames_ = frameCount_ * static_cast<int>(std::max(1u, animation->getLoops()));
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
    if (original != nullptr) {
        original->retain();
    }
    if (originalFrame_ != nullptr) {
        originalFrame_->release();
    }
    originalFrame_ = original;
}

void Animate::update(float t) {
    if (sprite_ == nullptr || frameCount_ == 0) {
        return;
    }
    int index = totalFrames_ - 1;
    if (t < 1.0f && delay_ > 0) {
        index = std::min(index, static_cast<int>(elapsed_ * inverseDelay_));
    }
    if (index != lastFrameIndex_) {
        lastFrameIndex_ = index;
        sprite_->setSpriteFrame(animation_->getFrames()[static_cast<size_t>(index % frameCount_)]);
    }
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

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
    sprite_ = dynamic_cast<Sprite*>(target);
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
    const auto& frames = animation_->getFrames();
    if (sprite_ == nullptr || frames.empty()) {
        return;
    }
    const int count = static_cast<int>(frames.size());
    const int total = count * static_cast<int>(std::max(1u, animation_->getLoops()));
    int index = total - 1;
    const double delay = animation_->getDelayPerFrame();
    if (t < 1.0f && delay > 0) {
        index = std::min(index, static_cast<int>(std::floor(elapsed_ / delay)));
    }
    if (index != lastFrameIndex_) {
        lastFrameIndex_ = index;
        sprite_->setSpriteFrame(frames[static_cast<size_t>(index % count)]);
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

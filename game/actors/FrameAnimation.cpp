/*
 * Turns a list of frames into a one-shot action, returning null as soon as a step leaves nothing
 * to play.
 */
#include "game/actors/FrameAnimation.h"

#include "engine/2d/Animate.h"
#include "engine/2d/Animation.h"

engine::Animate* restoringAnimate(const std::vector<engine::SpriteFrame*>& frames, float delay) {
    if (frames.empty()) {
        return nullptr;
    }
    engine::Animation* animation = engine::Animation::create(frames, delay);
    if (animation == nullptr) {
        return nullptr;
    }
    animation->setRestoreOriginalFrame(true);
    return engine::Animate::create(animation);
}

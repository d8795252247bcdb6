// Animate: plays an Animation on a Sprite target: each frame for the animation's delay, the whole
// list `loops` times; when it ends (or is stopped) it restores the frame shown before it started
// if the animation says so. On a target that is not a Sprite it only takes its time.
// Frame i of the list shows from i x delay of elapsed time on (measured on the exact elapsed time,
// so a frame changes on the same frame of the game as a delay of the same length would end).
//
// Implemented in Animate.cpp (engine core).
#pragma once

#include "engine/2d/Sprite.h"
#include "engine/core/Action.h"

#include <algorithm>

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public IntervalAction {
public:
    // Null when the animation is null.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    float step(float dt) final { return stepLeaf<Animate>(dt); }
    // Inline, so that a step that shows the same frame costs no call.
    void update(float t) final {
        if (sprite_ == nullptr || frameCount_ == 0) {
            return;
        }
        int index = totalFrames_ - 1;
        if (t < 1.0f && delay_ > 0) {
            index = std::min(index, static_cast<int>(elapsed_ * inverseDelay_));
        }
        if (index != lastFrameIndex_) {
            lastFrameIndex_ = index;
            // Past the first loop only when the animation loops: no division on the common path.
            sprite_->setSpriteFrame(frames_[index < frameCount_ ? index : index % frameCount_]);
        }
    }
    void stop() override;
    Animation* getAnimation() const { return animation_; }

public:
    // Use the create factories; public only so that they can allocate.
    Animate() = default;

protected:
    Animation* animation_ = nullptr;
    // The target when it is a Sprite (null otherwise), found once per start.
    Sprite* sprite_ = nullptr;
    // From the animation (which never changes its frames), so a step need not read it.
    SpriteFrame* const* frames_ = nullptr;
    int frameCount_ = 0;
    int totalFrames_ = 0;
    double delay_ = 0;
    double inverseDelay_ = 0;
    SpriteFrame* originalFrame_ = nullptr;
    int lastFrameIndex_ = -1;
};

} // namespace engine

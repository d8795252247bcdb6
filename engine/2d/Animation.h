// Animation: a list of sprite frames shown one after another, a delay per frame and a loop count.
// Played on a sprite by the Animate action. Frames are retained.
//
// Implemented in Animation.cpp (engine core).
#pragma once

#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {

class SpriteFrame;

class Animation : public Object {
public:
    // Null frames are skipped.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                             unsigned loops = 1);
    // Frames named by a printf pattern with one integer conversion, for first..last inclusive
    // ("zombie_yzjs_move_%d.png", 1, 6), looked up in the SpriteFrameCache; missing ones skipped.
    static Animation* createWithFrameNames(const char* pattern, int first, int last, float delayPerFrame,
                                           unsigned loops = 1);
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops);
    ~Animation() override;

    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    float getDelayPerFrame() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    // frames x delay x loops.
    float getDuration() const;
    // Whether the sprite shows again, when the animation ends, the frame it showed before.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

public:
    // Use the create factories; public only so that they can allocate.
    Animation() = default;

private:
    std::vector<SpriteFrame*> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

} // namespace engine

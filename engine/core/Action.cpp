/*
 * Interval and instant starts rearm done_, their steps pass progress to the virtual update() and
 * return unused time, and stop() only unbinds the target.
 */
#include "engine/core/Action.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

float Action::step(float dt) {
    done_ = true;
    return dt;
}

void Action::update(float) {}

Action* Action::findByTag(int tag) {
    return tag != kInvalidTag && tag_ == tag ? this : nullptr;
}

// --- IntervalAction ---

bool IntervalAction::initWithDuration(float duration) {
    // NaN would slip past the < 0 test alone.
    if (!std::isfinite(duration) || duration < 0) {
        return false;
    }
    setDuration(duration);
    return true;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

float IntervalAction::step(float dt) {
    if (done_) {
        return dt;
    }
    float left;
    // With 0.4 of 0.5 s elapsed, a dt of 0.3 sets done_, applies 1 and returns about 0.2.
    const float t = advance(dt, left);
    update(t);
    return left;
}

// --- InstantAction ---

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

float InstantAction::step(float dt) {
    if (!done_) {
        // Set first, so a step made from within update() cannot run it again.
        done_ = true;
        update(1.0f);
    }
    return dt;
}

} // namespace engine

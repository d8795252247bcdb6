// Actions: timed changes of a node, run by the ActionManager (Node::runAction).
//
// Interval actions have a duration d >= 0 and map elapsed time to progress t = min(1, elapsed / d)
// (t = 1 at once for d = 0). Instant actions run at their point in a sequence.
// Time is never lost or invented at the joints: step(dt) returns the part of dt that the action
// did not need, and sequences and repeats hand it to the next part, so
// repeat forever (wait 0.7, call f) calls f at exactly 0.7, 1.4, 2.1 ... s of unpaused time.
// Restarting an action (repeat, repeat forever) reuses it: no allocation in the steady state.
// An action can carry a tag (default -1). Stopping an action that runs inside a sequence stops the
// sequence. An action whose target was removed with clean-up never steps again.
//
// Implemented in Action.cpp, IntervalActions.cpp, InstantActions.cpp, Animate.cpp (engine core).
#pragma once

#include "engine/core/Object.h"

namespace engine {

class Node;

class Action : public Object {
public:
    static constexpr int kInvalidTag = -1;

    // Binds the action to its target and resets its progress; called by the manager and by
    // composite actions each time the action (re)starts.
    virtual void startWithTarget(Node* target);
    // Called once when the action finishes or is stopped; leaves the target as it stands.
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt; returns the time not used (> 0 only when the action finished inside dt).
    virtual float step(float dt);
    // Applies progress t in [0, 1] (interval actions).
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

public:
    // Use the create factories; public only so that they can allocate.
    Action() = default;

protected:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a known duration (instant actions: 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

public:
    // Use the create factories; public only so that they can allocate.
    FiniteTimeAction() = default;

protected:
    float duration_ = 0;
};

class IntervalAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    float step(float dt) override;
    float getElapsed() const { return elapsed_; }

public:
    // Use the create factories; public only so that they can allocate.
    IntervalAction() = default;

protected:
    bool initWithDuration(float duration);
    float elapsed_ = 0;
    bool done_ = false;
};

class InstantAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    // Runs update(1) once and returns all of dt.
    float step(float dt) override;

public:
    // Use the create factories; public only so that they can allocate.
    InstantAction() = default;

protected:
    bool done_ = false;
};

} // namespace engine

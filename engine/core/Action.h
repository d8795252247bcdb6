// Actions: timed changes of a node, run by the ActionManager (Node::runAction).
//
// Interval actions have a duration d >= 0 and map elapsed time to progress t = min(1, elapsed / d)
// (t = 1 at once for d = 0). Instant actions run at their point in a sequence.
// Time is never lost or invented at the joints: step(dt) returns the part of dt that the action
// did not need, and sequences and repeats hand it to the next part, so
// repeat forever (wait 0.7, call f) calls f at exactly 0.7, 1.4, 2.1 ... s of unpaused time.
// The rule that keeps this exact over long runs: an interval action accumulates its elapsed time
// in double precision from the float dt it is given, and compares it with its float duration; the
// leftover it hands on is that exact difference (a small number, so it survives the trip through
// float). Float rounding therefore never accumulates across the restarts of a repeat: each cycle
// ends on the first frame at which the summed dt reaches the summed durations.
// A part that ends with leftover 0 (exactly at the end of a frame) still lets the next instant parts
// run in that frame. Repeat forever restarts its action within one step only while the action uses
// up time, so an action of duration 0 repeated forever runs once per frame.
// Restarting an action (repeat, repeat forever) reuses it: no allocation in the steady state.
// An action can carry a tag (default -1). Stopping an action that runs inside a sequence stops the
// sequence: the manager looks a tag up in the running actions and all their parts, and stops the
// running action that holds it. An action whose target was removed with clean-up never steps again.
// While an action runs, getTarget() is its target; it is null before start and after stop.
// The engine's property actions (moves, scales, fades, tints, blinks, delays, frame animations,
// show and hide, and composites made only of them) run no code but the target's setters: their
// steps never add, stop or remove actions, pause the target or take it out of the scene, so the
// manager steps them without keeping the target alive or re-checking its state after each step.
// Every other action (calls, remove self, any other kind) may run such code.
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
    // Whether the action has finished. Every action keeps done_ up to date (set when it finishes,
    // cleared by startWithTarget); not virtual, because the manager and the composites ask it after
    // every step.
    bool isDone() const { return done_; }
    // Advances by dt; returns the time not used (> 0 only when the action finished inside dt).
    virtual float step(float dt);
    // Applies progress t in [0, 1] (interval actions).
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // This action or one of its parts (depth first) that carries the tag, or null.
    virtual Action* findByTag(int tag);
    // Whether `action` is this action or one of its parts.
    virtual bool contains(const Action* action) const { return action == this; }

public:
    // Use the create factories; public only so that they can allocate.
    Action() = default;

protected:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
    bool done_ = false;
    // Whether stepping or stopping may run code other than the target's setters (see above).
    bool mayRunUserCode_ = true;
    // Which of the common leaf actions this is (their step() is final), so that the manager and the
    // composites can step it with a direct call: see stepAction() in engine/2d/ActionStep.h.
    enum class Leaf : uint8_t { None, MoveBy, TintTo, Animate };
    Leaf leaf_ = Leaf::None;
    // For composites, which read it from their parts.
    static bool mayRunUserCode(const Action* action) { return action->mayRunUserCode_; }

private:
    // The manager detaches the actions of a node that is being destroyed without stopping them.
    friend class ActionManager;
    friend float stepAction(Action* action, float dt);
};

// Steps an action as stepAction() does: the common leaf actions through a direct call instead of the
// virtual table. The leaf actions live a floor above this one, so it is defined beside them
// (engine/2d/ActionStep.cpp); with link-time optimisation the call is inlined into the manager.
float stepActionDirect(Action* action, float dt);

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
    float step(float dt) override;
    float getElapsed() const { return static_cast<float>(elapsed_); }

public:
    // Use the create factories; public only so that they can allocate.
    IntervalAction() = default;

protected:
    // step() for a leaf action whose update() is Self::update (declared final there), called
    // directly instead of through the virtual table. A frame steps a few leaf actions per node,
    // and each saved indirect call shows.
    template <class Self> float stepLeaf(float dt) {
        if (done_) {
            return dt;
        }
        float left;
        const float t = advance(dt, left);
        static_cast<Self*>(this)->Self::update(t);
        return left;
    }

    // False for a negative or non-finite duration.
    bool initWithDuration(float duration);
    // Sets the duration and the inverse that a step's progress multiplies by (a division's latency
    // per step was a large share of a frame).
    void setDuration(float duration) {
        duration_ = duration;
        inverse_ = duration > 0 ? 1.0 / double(duration) : 0.0;
    }
    double elapsed_ = 0;

private:
    // The arithmetic of every step of a running action: adds dt to the elapsed time and returns the
    // progress to apply, min(1, elapsed / duration); `left` gets the time the action did not need
    // (> 0 only when it ends inside dt, which also sets done_).
    float advance(float dt, float& left) {
        elapsed_ += double(dt);
        const double duration = duration_;
        if (elapsed_ < duration) {
            left = 0.0f;
            const double t = elapsed_ * inverse_;
            return static_cast<float>(t < 1.0 ? t : 1.0);
        }
        done_ = true;
        left = static_cast<float>(elapsed_ - duration);
        return 1.0f;
    }

    // 1 / duration for a positive duration, else 0; kept by setDuration().
    double inverse_ = 0;
};

class InstantAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    // Runs update(1) once and returns all of dt.
    float step(float dt) override;

public:
    // Use the create factories; public only so that they can allocate.
    InstantAction() = default;
};

} // namespace engine

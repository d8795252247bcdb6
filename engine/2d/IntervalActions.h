// The interval actions: moves, scales, fades, tints, blinks, delays and the composites
// (sequence, spawn, repeat, repeat forever). Every factory returns an autoreleased action, or null
// on bad arguments. Composites skip null parts, so a missing piece never breaks the rest.
//
// Implemented in IntervalActions.cpp (engine core).
#pragma once

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

#include <initializer_list>
#include <vector>

namespace engine {

// Relative to where the node stands when the action starts; several move-bys on one node add up
// (each applies its own change since its last step).
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    bool init(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    float step(float dt) final { return stepLeaf<MoveBy>(dt); }
    void update(float t) final;

public:
    // Use the create factories; public only so that they can allocate.
    MoveBy() = default;

protected:
    Vec2 delta_;
    // Where the move started, shifted by whatever else moved the node meanwhile, and where this
    // action last put it.
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, Vec2 destination);
    bool init(float duration, Vec2 destination);
    void startWithTarget(Node* target) override;

public:
    // Use the create factories; public only so that they can allocate.
    MoveTo() = default;

protected:
    Vec2 destination_;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    float step(float dt) override { return stepLeaf<ScaleTo>(dt); }
    void update(float t) final;

public:
    // Use the create factories; public only so that they can allocate.
    ScaleTo() = default;

protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    float step(float dt) override { return stepLeaf<FadeTo>(dt); }
    void update(float t) final;

public:
    // Use the create factories; public only so that they can allocate.
    FadeTo() = default;

protected:
    uint8_t from_ = 255;
    uint8_t to_ = 255;
};

// Fades to full opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

public:
    // Use the create factories; public only so that they can allocate.
    FadeIn() = default;
};

// Fades to opacity 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

public:
    // Use the create factories; public only so that they can allocate.
    FadeOut() = default;
};

class TintTo : public IntervalAction {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool init(float duration, Color3 color);
    void startWithTarget(Node* target) override;
    float step(float dt) final { return stepLeaf<TintTo>(dt); }
    // Inline, so that a step inside the colour's current range costs no call but the setter.
    void update(float t) final {
        if (target_ == nullptr) {
            return;
        }
        if (!(t >= currentFrom_ && t <= currentTo_)) {
            recompute(t);
        }
        // Most steps of a tint leave the colour as it is: then the (virtual) setter is not called.
        if (target_->getColor() != current_) {
            target_->setColor(current_);
        }
    }

public:
    // Use the create factories; public only so that they can allocate.
    TintTo() = default;

protected:
    Color3 from_;
    Color3 to_;

private:
    // Computes the colour for t and the widest range [t, hi] over which it stays the same.
    void recompute(float t);
    // The colour last computed and the progress range over which it holds (empty after a start).
    Color3 current_;
    float currentFrom_ = 1;
    float currentTo_ = 0;
};

// Toggles visibility `times` times over the duration; the visibility at the start is restored
// when the blink ends or is stopped.
class Blink : public IntervalAction {
public:
    static Blink* create(float duration, unsigned times);
    bool init(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    float step(float dt) override { return stepLeaf<Blink>(dt); }
    void update(float t) final;
    void stop() override;

public:
    // Use the create factories; public only so that they can allocate.
    Blink() = default;

protected:
    unsigned times_ = 1;
    bool originalVisible_ = true;
};

class Delay : public IntervalAction {
public:
    static Delay* create(float duration);
    bool init(float duration) {
        mayRunUserCode_ = false;
        return initWithDuration(duration);
    }
    float step(float dt) override { return stepLeaf<Delay>(dt); }
    void update(float) final {}

public:
    // Use the create factories; public only so that they can allocate.
    Delay() = default;
};

// The common part of the actions made of parts (sequence, spawn): the parts, retained for the
// composite's life and searched by tag and for membership along with the composite itself.
class CompositeAction : public IntervalAction {
public:
    ~CompositeAction() override;
    Action* findByTag(int tag) override;
    bool contains(const Action* action) const override;

protected:
    // Retains the non-null parts (in order); gives the sum of their durations and the longest, and
    // marks the composite as running user code when any part does.
    void adoptParts(const std::vector<FiniteTimeAction*>& parts, double& sum, float& longest);

    std::vector<FiniteTimeAction*> parts_;
};

// Parts one after another; the leftover time of a part that ends inside a frame goes to the next.
class Sequence : public CompositeAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> parts);
    static Sequence* create(const std::vector<FiniteTimeAction*>& parts);
    bool init(const std::vector<FiniteTimeAction*>& parts);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;

public:
    // Use the create factories; public only so that they can allocate.
    Sequence() = default;

protected:
    size_t current_ = 0;
    // parts_[current_] while the sequence runs, else null.
    FiniteTimeAction* part_ = nullptr;
};

// Parts together; lasts as long as the longest.
class Spawn : public CompositeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> parts);
    static Spawn* create(const std::vector<FiniteTimeAction*>& parts);
    bool init(const std::vector<FiniteTimeAction*>& parts);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;

public:
    // Use the create factories; public only so that they can allocate.
    Spawn() = default;
};

class Repeat : public IntervalAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    Action* findByTag(int tag) override;
    bool contains(const Action* action) const override;

public:
    // Use the create factories; public only so that they can allocate.
    Repeat() = default;

protected:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1;
    unsigned count_ = 0;
};

// Restarts its action forever; never done. Not a FiniteTimeAction: it cannot be part of a sequence.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    Action* findByTag(int tag) override;
    bool contains(const Action* action) const override;

public:
    // Use the create factories; public only so that they can allocate.
    RepeatForever() = default;

protected:
    FiniteTimeAction* inner_ = nullptr;
};

} // namespace engine

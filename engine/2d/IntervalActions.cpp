/*
 * Implements the actions that change a node over time, and the composites that run other actions.
 * A simple action checks its values in init, captures the node's state in startWithTarget and
 * computes each update from that state and the progress t. A composite retains its parts, starts
 * and stops them itself, and passes each step's time down to them. What a finished part did not
 * use comes back as leftover time, for the next part or the caller. Because a part may run a
 * callback that stops the composite, target_ is checked again after each part's step.
 */
#include "engine/2d/IntervalActions.h"

#include "engine/2d/ActionStep.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Rounded to the nearest step; t in [0, 1] keeps the value in 0..255.
uint8_t lerp(uint8_t from, uint8_t to, float t) {
    // From 10 to 20 at t = 0.26, v is 12.6 and the added half makes it 13 after truncation. The
    // clamp keeps the cast within range for a t outside [0, 1].
    const float v = float(from) + (float(to) - float(from)) * t;
    return static_cast<uint8_t>(std::max(0.0f, std::min(v, 255.0f)) + 0.5f);
}

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Retains the non-null parts and returns the total and the longest duration.
// A part that has started and not yet stopped.
bool isRunning(const Action* action) {
    return action->getTarget() != nullptr;
}

} // namespace

// --- MoveBy / MoveTo ---

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, Vec2 delta) {
    if (!initWithDuration(duration) || !finite(delta)) {
        return false;
    }
    delta_ = delta;
    mayRunUserCode_ = false;
    // MoveTo gets the same leaf value, since its init goes through this one.
    leaf_ = Leaf::MoveBy;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Both start equal, so the first update sees a shift only if something else moved the node
    // after the start.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    // Whatever else moved the node since the last step (another move-by) is kept: it shifts the
    // start, so several moves add up.
    const Vec2 current = target_->getPosition();
    // With a start at x = 0, a delta of 10 and t = 0.5, the node stands at 5. If another action
    // then moves it to 8, start_ becomes 3 and the move ends at 13.
    start_ += current - previous_;
    const Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, Vec2 destination) {
    return createAutoreleased<MoveTo>(duration, destination);
}

bool MoveTo::init(float duration, Vec2 destination) {
    // The zero delta is a placeholder: the distance is known only once there is a target.
    if (!MoveBy::init(duration, Vec2()) || !finite(destination)) {
        return false;
    }
    destination_ = destination;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Measured at every start, so a repeated MoveTo heads for the same destination from wherever
    // the node then is.
    delta_ = destination_ - target->getPosition();
}

// --- ScaleTo ---

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    // Non-finite scales are refused here because update would pass them straight to the node.
    if (!initWithDuration(duration) || !std::isfinite(scaleX) || !std::isfinite(scaleY)) {
        return false;
    }
    endX_ = scaleX;
    endY_ = scaleY;
    mayRunUserCode_ = false;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_ != nullptr) {
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }
}

// --- FadeTo / FadeIn / FadeOut ---

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    if (!initWithDuration(duration)) {
        return false;
    }
    to_ = opacity;
    mayRunUserCode_ = false;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The fade runs from the node's opacity at the start, whatever it is, so FadeIn does not first
    // jump to 0.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_ != nullptr) {
        target_->setOpacity(lerp(from_, to_, t));
    }
}

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration, uint8_t(255));
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration, uint8_t(0));
}

// --- TintTo ---

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createAutoreleased<TintTo>(duration, Color3{red, green, blue});
}

bool TintTo::init(float duration, Color3 color) {
    if (!initWithDuration(duration)) {
        return false;
    }
    to_ = color;
    mayRunUserCode_ = false;
    leaf_ = Leaf::TintTo;
    return true;
}

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getColor();
    // An empty range, from 1 to 0, holds no progress value, so no colour left from an earlier run
    // counts as current.
    currentFrom_ = 1;
    currentTo_ = 0;
}

// Each channel's lerp is a non-decreasing or non-increasing function of t (every float operation
// in it is monotonic), so the set of t that give one colour is an interval: once the colour is
// known at t and at hi, it holds for every progress in between, and most steps of a slow tint
// need no arithmetic at all.
void TintTo::recompute(float t) {
    const uint8_t from[3] = {from_.r, from_.g, from_.b};
    const uint8_t to[3] = {to_.r, to_.g, to_.b};
    uint8_t out[3];
    // Channels that do not change set no limit; if none changes, the colour holds until the end.
    double hi = 1.0;
    for (int i = 0; i < 3; ++i) {
        out[i] = lerp(from[i], to[i], t);
        const int delta = int(to[i]) - int(from[i]);
        if (delta != 0) {
            // Just short of where the rounded value moves on to the next step.
            const double edge = delta > 0 ? double(out[i]) + 0.499 : double(out[i]) - 0.499;
            // Solves the lerp for the progress at which the channel reaches the edge. From 0 to
            // 100 at t = 0.1 the value is 10, the edge 10.499 and the limit 0.10499. The smallest
            // limit of the three channels wins.
            hi = std::min(hi, (edge - double(from[i])) / double(delta));
        }
    }
    current_ = {out[0], out[1], out[2]};
    float end = static_cast<float>(hi);
    // Narrowing to float can bring the end down to t or below; the range then covers t alone.
    if (!(end > t)) {
        end = t;
    }
    // Checked, not trusted: narrowed until the colour at the end is the same.
    for (int tries = 0; end > t; ++tries) {
        if (lerp(from[0], to[0], end) == out[0] && lerp(from[1], to[1], end) == out[1] &&
            lerp(from[2], to[2], end) == out[2]) {
            break;
        }
        // Halves the range towards t, and after 16 attempts gives up and takes t itself, which
        // ends the loop.
        end = tries < 16 ? t + (end - t) * 0.5f : t;
    }
    currentFrom_ = t;
    currentTo_ = end;
}

// --- Blink ---

Blink* Blink::create(float duration, unsigned times) {
    return createAutoreleased<Blink>(duration, times);
}

bool Blink::init(float duration, unsigned times) {
    // Zero blinks are refused, since update divides by the count.
    if (!initWithDuration(duration) || times == 0) {
        return false;
    }
    times_ = times;
    mayRunUserCode_ = false;
    return true;
}

void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    // Each of the `times` slices is hidden in its first half and shown in its second.
    const float slice = 1.0f / float(times_);
    // With two blinks a slice is 0.5 long: t = 0.2 is below 0.25 and hides the node, t = 0.3 shows
    // it. At t = 1 the node gets back the visibility it had at the start.
    const float within = std::fmod(t, slice);
    target_->setVisible(t >= 1.0f ? originalVisible_ : within > slice / 2);
}

// Restores the visibility when the action is cut short in a hidden half; this has to happen while
// target_ is still set.
void Blink::stop() {
    if (target_ != nullptr) {
        target_->setVisible(originalVisible_);
    }
    IntervalAction::stop();
}

// --- Delay ---

Delay* Delay::create(float duration) {
    return createAutoreleased<Delay>(duration);
}

// --- parts of composites ---

CompositeAction::~CompositeAction() {
    for (FiniteTimeAction* part : parts_) {
        part->release();
    }
}

// Null parts are skipped, so an empty list or one of nulls gives a composite without parts. The
// sum is a double to lose less precision over many parts. The composite may run user code as soon
// as one of its parts may.
void CompositeAction::adoptParts(const std::vector<FiniteTimeAction*>& parts, double& sum, float& longest) {
    sum = 0;
    longest = 0;
    parts_.reserve(parts.size());
    for (FiniteTimeAction* part : parts) {
        if (part != nullptr) {
            part->retain();
            parts_.push_back(part);
            sum += part->getDuration();
            longest = std::max(longest, part->getDuration());
        }
    }
    mayRunUserCode_ =
        std::any_of(parts_.begin(), parts_.end(), [](const Action* p) { return mayRunUserCode(p); });
}

// Depth first: the composite's own tag wins over its parts, and earlier parts win over later ones.
Action* CompositeAction::findByTag(int tag) {
    if (Action* self = Action::findByTag(tag)) {
        return self;
    }
    for (FiniteTimeAction* part : parts_) {
        if (Action* found = part->findByTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

bool CompositeAction::contains(const Action* action) const {
    return action == this || std::any_of(parts_.begin(), parts_.end(),
                                         [&](const FiniteTimeAction* p) { return p->contains(action); });
}

// --- Sequence ---

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> parts) {
    return createAutoreleased<Sequence>(std::vector<FiniteTimeAction*>(parts));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& parts) {
    return createAutoreleased<Sequence>(parts);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& parts) {
    double sum = 0;
    float longest = 0;
    adoptParts(parts, sum, longest);
    setDuration(static_cast<float>(sum));
    return true;
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    current_ = 0;
    part_ = nullptr;
    if (parts_.empty()) {
        // Nothing to run, so the sequence is finished at once and step hands back its whole time.
        done_ = true;
    } else {
        part_ = parts_[0];
        part_->startWithTarget(target);
    }
}

// Runs as many parts as fit into dt. With 0.2 left in the current part and dt = 0.5, that part is
// stopped, elapsed_ grows by 0.2 and the next part starts and gets the remaining 0.3. Parts of
// duration 0 therefore all run within one step. The return value is the time left after the last
// part.
float Sequence::step(float dt) {
    if (done_ || target_ == nullptr || part_ == nullptr) {
        return dt;
    }
    float remaining = dt;
    // The current part from the pointer kept beside its index: one load fewer on every step.
    FiniteTimeAction* part = part_;
    for (;;) {
        const float left = stepAction(part, remaining);
        // A part's callback may have stopped this sequence (stop by tag, removal with clean-up).
        if (target_ == nullptr) {
            return 0;
        }
        if (!part->isDone()) {
            elapsed_ += double(remaining);
            return 0;
        }
        // Stopped before the next part starts, so at most one part of the sequence has a target.
        part->stop();
        elapsed_ += double(remaining - left);
        remaining = left;
        if (++current_ >= parts_.size()) {
            break;
        }
        part = part_ = parts_[current_];
        part->startWithTarget(target_);
    }
    part_ = nullptr;
    done_ = true;
    return remaining;
}

void Sequence::stop() {
    // After the last part current_ equals the number of parts, and a part that has already stopped
    // itself must not be stopped twice.
    if (!done_ && current_ < parts_.size() && isRunning(parts_[current_])) {
        parts_[current_]->stop();
    }
    done_ = true;
    IntervalAction::stop();
}

// --- Spawn ---

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> parts) {
    return createAutoreleased<Spawn>(std::vector<FiniteTimeAction*>(parts));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& parts) {
    return createAutoreleased<Spawn>(parts);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& parts) {
    double sum = 0;
    float longest = 0;
    adoptParts(parts, sum, longest);
    // Parts run side by side, so the longest one sets the duration, where a sequence uses the sum.
    setDuration(longest);
    return true;
}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    for (FiniteTimeAction* part : parts_) {
        part->startWithTarget(target);
    }
    done_ = parts_.empty();
}

float Spawn::step(float dt) {
    if (done_ || target_ == nullptr) {
        return dt;
    }
    // The spawn ends with its longest part: its leftover is the smallest leftover of the parts
    // that were still running in this step.
    float leftover = dt;
    bool allDone = true;
    for (FiniteTimeAction* part : parts_) {
        // Parts that finished in an earlier step were stopped then and no longer have a target.
        if (!isRunning(part)) {
            continue;
        }
        const float left = part->step(dt);
        // The spawn was stopped from within the part, and its stop has already dealt with the
        // other parts.
        if (target_ == nullptr) {
            return 0;
        }
        if (part->isDone()) {
            part->stop();
            // If two parts finish in this step with 0.3 and 0.1 left of dt = 0.5, the spawn used
            // 0.4 and returns 0.1. A part still running forces the leftover to 0.
            leftover = std::min(leftover, left);
        } else {
            allDone = false;
            leftover = 0;
        }
    }
    elapsed_ += double(dt - leftover);
    if (!allDone) {
        return 0;
    }
    done_ = true;
    return leftover;
}

void Spawn::stop() {
    for (FiniteTimeAction* part : parts_) {
        if (isRunning(part)) {
            part->stop();
        }
    }
    done_ = true;
    IntervalAction::stop();
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (action == nullptr) {
        return false;
    }
    // Retained here and released in the destructor; a null action is refused before inner_ is set,
    // which is why the destructor tests it.
    action->retain();
    inner_ = action;
    mayRunUserCode_ = mayRunUserCode(action);
    times_ = times;
    setDuration(static_cast<float>(double(action->getDuration()) * times));
    return true;
}

Repeat::~Repeat() {
    if (inner_ != nullptr) {
        inner_->release();
    }
}

void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    count_ = 0;
    // Zero repeats finish at once, and the inner action is never started.
    if (times_ == 0) {
        done_ = true;
    } else {
        inner_->startWithTarget(target);
    }
}

// Works as Sequence::step does, with the same action started again in place of a next part. Time
// left over from one round goes into the following one, so rounds do not drift against the frame
// rate.
float Repeat::step(float dt) {
    if (done_ || target_ == nullptr) {
        return dt;
    }
    float remaining = dt;
    for (;;) {
        const float left = stepAction(inner_, remaining);
        if (target_ == nullptr) {
            return 0;
        }
        if (!inner_->isDone()) {
            elapsed_ += double(remaining);
            return 0;
        }
        inner_->stop();
        elapsed_ += double(remaining - left);
        remaining = left;
        if (++count_ >= times_) {
            done_ = true;
            return remaining;
        }
        inner_->startWithTarget(target_);
    }
}

void Repeat::stop() {
    // Between rounds, or after the last one, the inner action is already stopped.
    if (isRunning(inner_)) {
        inner_->stop();
    }
    done_ = true;
    IntervalAction::stop();
}

Action* Repeat::findByTag(int tag) {
    if (Action* self = Action::findByTag(tag)) {
        return self;
    }
    return inner_->findByTag(tag);
}

bool Repeat::contains(const Action* action) const {
    return action == this || inner_->contains(action);
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (action == nullptr) {
        return false;
    }
    action->retain();
    inner_ = action;
    mayRunUserCode_ = mayRunUserCode(action);
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_ != nullptr) {
        inner_->release();
    }
}

void RepeatForever::startWithTarget(Node* target) {
    // Goes straight to Action: an endless repeat has no duration to measure progress against.
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

float RepeatForever::step(float dt) {
    // Returns no leftover, unlike the finite composites: an endless action never hands time on.
    if (target_ == nullptr) {
        return 0;
    }
    float remaining = dt;
    for (;;) {
        const float left = stepAction(inner_, remaining);
        if (target_ == nullptr || !inner_->isDone()) {
            return 0;
        }
        inner_->stop();
        // Restarting captures the node's state afresh, so a repeated MoveBy carries on from where
        // the last round ended.
        inner_->startWithTarget(target_);
        // Go round again within this step only while the action used up time: an action of
        // duration 0 runs once per frame instead of forever.
        if (!(left < remaining)) {
            return 0;
        }
        // An inner action of 0.2 with dt = 0.5 completes two rounds and enters a third with the
        // last 0.1.
        remaining = left;
    }
}

// Stops the inner action first, while this action still has its target.
void RepeatForever::stop() {
    if (isRunning(inner_)) {
        inner_->stop();
    }
    Action::stop();
}

Action* RepeatForever::findByTag(int tag) {
    if (Action* self = Action::findByTag(tag)) {
        return self;
    }
    return inner_->findByTag(tag);
}

// Searches down through nested composites, so an action counts as containing itself and whatever
// it wraps at any depth.
bool RepeatForever::contains(const Action* action) const {
    return action == this || inner_->contains(action);
}

} // namespace engine

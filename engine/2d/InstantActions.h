// The instant actions: call, remove self, show and hide.
//
// Implemented in InstantActions.cpp (engine core).
#pragma once

#include "engine/core/Action.h"

#include <functional>

namespace engine {

// Calls a function with the action's target node. The object whose member is called is not
// retained: it must outlive the action (normally it is the target or an ancestor of it).
class CallFunc : public InstantAction {
public:
    using Function = std::function<void(Node* target)>;

    static CallFunc* create(Function function);
    template <class T> static CallFunc* create(T* object, void (T::*method)(Node*)) {
        return create([object, method](Node* target) { (object->*method)(target); });
    }
    template <class T> static CallFunc* create(T* object, void (T::*method)()) {
        return create([object, method](Node*) { (object->*method)(); });
    }
    bool init(Function function);
    void update(float t) override;

public:
    // Use the create factories; public only so that they can allocate.
    CallFunc() = default;

protected:
    Function function_;
};

// Removes the target from its parent, with clean-up.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    void update(float t) override;

public:
    // Use the create factories; public only so that they can allocate.
    RemoveSelf() = default;
};

class Show : public InstantAction {
public:
    static Show* create();
    bool init() {
        mayRunUserCode_ = false;
        return true;
    }
    void update(float t) override;

public:
    // Use the create factories; public only so that they can allocate.
    Show() = default;
};

class Hide : public InstantAction {
public:
    static Hide* create();
    bool init() {
        mayRunUserCode_ = false;
        return true;
    }
    void update(float t) override;

public:
    // Use the create factories; public only so that they can allocate.
    Hide() = default;
};

} // namespace engine

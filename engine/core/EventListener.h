// Input listeners: one-by-one touch listeners and the keyboard listener.
//
// A listener is registered with the EventDispatcher, bound to a node ("scene-graph priority"): it is
// asked in the node's drawing order, front to back, and only while that node is in the running scene
// and not paused. The dispatcher retains registered listeners; a listener never owns its node.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Touch.h"

#include <functional>

namespace engine {

class EventDispatcher;
class Node;

class EventListener : public Object {
public:
    enum class Type { Touch, Keyboard };

    Type getType() const { return type_; }

    // A disabled listener receives nothing; disabling one that holds claimed touches cancels them.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    Node* getNode() const { return node_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    EventDispatcher* dispatcher_ = nullptr;
};

class TouchListener : public EventListener {
public:
    static TouchListener* create();

    // Returns whether the listener claims the touch. Only claiming listeners see the touch's later
    // moved/ended/cancelled; a claiming listener that swallows hides the touch from all after it.
    std::function<bool(Touch*, InputEvent*)> onTouchBegan;
    std::function<void(Touch*, InputEvent*)> onTouchMoved;
    std::function<void(Touch*, InputEvent*)> onTouchEnded;
    std::function<void(Touch*, InputEvent*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    // Whether pausing the listener's node cancels the touches it holds (menus: a paused menu drops
    // its selection). Off by default: the listener keeps its claimed touches through a pause, is
    // skipped by their events while paused and gets their later moves and their end after the
    // resume (a finger held across a dialog drags on).
    void setCancelledByPause(bool cancelled) { cancelledByPause_ = cancelled; }
    bool isCancelledByPause() const { return cancelledByPause_; }

    TouchListener() : EventListener(Type::Touch) {}
    bool init() { return true; }

private:
    bool swallowTouches_ = false;
    bool cancelledByPause_ = false;
};

class KeyListener : public EventListener {
public:
    static KeyListener* create();

    std::function<void(KeyCode, InputEvent*)> onKeyPressed;
    std::function<void(KeyCode, InputEvent*)> onKeyReleased;

    KeyListener() : EventListener(Type::Keyboard) {}
    bool init() { return true; }
};

} // namespace engine

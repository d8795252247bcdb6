// EventDispatcher: delivers touches and keys to registered listeners.
//
// Order: listeners bound to nodes are asked front to back in drawing order (the node drawn last is
// asked first; two listeners of one node: the one registered last first). Listeners of paused nodes,
// of hidden nodes' menus (see Menu) or of nodes outside the running scene are skipped.
// Registering or removing listeners during a dispatch is safe and takes effect after it: a listener
// registered during a dispatch is not asked in it; one removed, disabled or paused during it (or
// whose node left the running scene) is not asked any more. The listener and its node are kept
// alive while their handler runs. Key events go to every keyboard listener, in the same order.
// Every touch that began ends (ended or cancelled) at most once for each listener that claimed it.
// A listener that holds a claimed touch and is disabled or removed gets that touch cancelled at that
// moment; the touch's later events do not reach it. Pausing the node cancels only the touches of
// listeners that ask for it (TouchListener::setCancelledByPause: menus); any other listener keeps
// its claim: while its node is paused the touch's moves and its end skip it (an end met while paused
// ends the claim without a call), and after the resume its later moves and its end reach it again.
//
// Hosts feed input in design points (see View::toDesignPoint), before the frame's step.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Touch.h"

#include <memory>

namespace engine {

class EventListener;
class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener. A listener can be registered once.
    void addListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Releases the listener (after the current dispatch, if any); cancels its claimed touches.
    void removeListener(EventListener* listener);
    // Removes every listener bound to the node (and, if recursive, to its descendants).
    void removeListenersForNode(Node* node, bool recursive = false);
    // Called by Node::pause: cancels the touches claimed by the node's listeners that are cancelled
    // by a pause (menus); the others keep theirs.
    void cancelTouchesForNode(Node* node);
    // Called when a listener is disabled: cancels the touches it claimed.
    void cancelTouchesForListener(EventListener* listener);

    void dispatchTouchBegan(int id, Vec2 location);
    void dispatchTouchMoved(int id, Vec2 location);
    void dispatchTouchEnded(int id, Vec2 location);
    void dispatchTouchCancelled(int id, Vec2 location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

    bool isDispatching() const;
    size_t getListenerCount() const;
    // Drops every listener and touch (host shutdown, tests).
    void clear();

private:
    struct State;
    class DispatchScope;
    void endTouch(int id, Vec2 location, bool cancelled);
    void dispatchKey(KeyCode key, bool pressed);

    std::unique_ptr<State> state_;
};

} // namespace engine

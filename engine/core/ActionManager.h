// ActionManager: runs the actions of all nodes. Each frame, targets advance in the order in which
// they first ran an action, and a target's actions in the order they were started. A target whose
// actions have all ended gives up its place; its next action puts it at the end of the order.
// An action started during frame k (input, actions, updates: anything before the director's
// endFrame() call) takes its first step in frame k+1, advancing by that frame's dt.
// The manager retains running actions and keeps a target alive while its actions step.
// A target's actions advance only while it is running (in the running scene) and not paused.
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActions(const Node* target) const;
    size_t getTotalActionCount() const;

    void update(float dt);
    // Marks the end of a frame: actions added so far take part in the next update.
    void endFrame();
    // Drops the node's actions without stopping them: the node is being destroyed, and stopping
    // would touch it.
    void detachTarget(Node* target);
    void clear();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine

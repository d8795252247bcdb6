// ActionManager: runs the actions of all nodes. Each frame, targets advance in the order in which
// they first ran an action, and a target's actions in the order they were started.
// An action started during frame k takes its first step in frame k+1, advancing by that frame's dt.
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
    void clear();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine

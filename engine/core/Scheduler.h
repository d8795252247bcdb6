// Scheduler: the per-frame update(dt) of nodes that asked for it with Node::scheduleUpdate.
// Updates run in the order in which they were scheduled, once per frame, after the actions, and
// only for nodes that are running (in the running scene) and not paused. Scheduling or
// unscheduling during the pass is safe: a node scheduled during the pass first updates next frame.
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class Node;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Scheduling a node twice keeps its first place. Does not retain the node: a node unschedules
    // itself in cleanup and in its destructor.
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    bool isScheduled(const Node* node) const;
    size_t getScheduledCount() const;

    void update(float dt);
    void clear();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine

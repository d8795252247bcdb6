#include "engine/core/Scheduler.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace engine {

// Flat list in scheduling order. Unscheduling during a pass leaves a hole (null) that the pass
// skips and that is swept out once the pass is over, so the order of the others never changes.
struct Scheduler::State {
    std::vector<Node*> nodes;
    std::unordered_set<const Node*> members;
    bool updating = false;
    bool holes = false;
};

Scheduler::Scheduler() : state_(std::make_unique<State>()) {}

Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Node* node) {
    if (node == nullptr || !state_->members.insert(node).second) {
        return;
    }
    state_->nodes.push_back(node);
}

void Scheduler::unscheduleUpdate(Node* node) {
    State& s = *state_;
    if (node == nullptr || s.members.erase(node) == 0) {
        return;
    }
    auto it = std::find(s.nodes.begin(), s.nodes.end(), node);
    if (it == s.nodes.end()) {
        return;
    }
    if (s.updating) {
        *it = nullptr;
        s.holes = true;
    } else {
        s.nodes.erase(it);
    }
}

bool Scheduler::isScheduled(const Node* node) const {
    return state_->members.count(node) != 0;
}

size_t Scheduler::getScheduledCount() const {
    return state_->members.size();
}

void Scheduler::update(float dt) {
    State& s = *state_;
    if (s.updating) {
        return;
    }
    s.updating = true;
    // Nodes scheduled during the pass are appended and wait for the next frame.
    const size_t count = s.nodes.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = s.nodes[i];
        if (node == nullptr || !node->isRunning() || node->isPaused()) {
            continue;
        }
        KeepAlive keep(node);
        node->update(dt);
    }
    s.updating = false;
    if (s.holes) {
        s.nodes.erase(std::remove(s.nodes.begin(), s.nodes.end(), nullptr), s.nodes.end());
        s.holes = false;
    }
}

void Scheduler::clear() {
    State& s = *state_;
    if (s.updating) {
        std::fill(s.nodes.begin(), s.nodes.end(), nullptr);
        s.holes = true;
    } else {
        s.nodes.clear();
    }
    s.members.clear();
}

} // namespace engine

#include "engine/core/ActionManager.h"

#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

// Flat vectors in a stable order. Removal during an update only marks a slot (action = null) and
// the sweep after the update compacts; outside an update slots are erased at once.
struct ActionManager::State {
    struct Slot {
        Action* action = nullptr;
        // The frame in which the action was added; it steps from the next frame on.
        uint64_t frame = 0;
    };
    struct Target {
        Node* node = nullptr;
        std::vector<Slot> slots;
        size_t live = 0;
        // How many of the live actions may run user code when they step or stop.
        size_t unsafe = 0;
        // The frame of the latest action added: when it is before the current frame, every
        // slot may step.
        uint64_t newest = 0;
    };

    std::vector<Target> targets;
    std::unordered_map<const Node*, size_t> index;
    uint64_t frame = 0;
    bool updating = false;
    // While positive, removals only mark: someone up the stack is walking the vectors by index.
    int busy = 0;
    bool holes = false;
    // Changes whenever a slot or target is added, taken out or moved: the update re-reads its
    // entries only then.
    uint64_t version = 0;

    Target* find(const Node* node) {
        auto it = index.find(node);
        return it == index.end() ? nullptr : &targets[it->second];
    }
    const Target* find(const Node* node) const {
        auto it = index.find(node);
        return it == index.end() ? nullptr : &targets[it->second];
    }

    // Actions removed during an update: released once the update is over, so that an action
    // stepping right now (or any other that a callback removed) stays valid without each step
    // holding a reference of its own.
    std::vector<Action*> doomed;

    void drop(Action* action) {
        if (updating) {
            doomed.push_back(action);
        } else {
            action->release();
        }
    }

    // Takes the slot's action out (marks or erases) and returns it; the caller stops and drops.
    Action* take(Target& target, size_t slot) {
        Action* action = target.slots[slot].action;
        target.slots[slot].action = nullptr;
        --target.live;
        target.unsafe -= action->mayRunUserCode_ ? 1 : 0;
        holes = true;
        ++version;
        return action;
    }

    // Takes out, stops and dooms a finished action. Out of line: rare, and kept out of the loop
    // that steps every action of every frame.
    [[gnu::noinline]] void finish(Target& target, size_t slot) {
        Action* action = take(target, slot);
        action->stop();
        doomed.push_back(action);
    }

    void sweep() {
        if (!holes || busy > 0) {
            return;
        }
        holes = false;
        ++version;
        bool targetRemoved = false;
        size_t out = 0;
        for (size_t i = 0; i < targets.size(); ++i) {
            Target& t = targets[i];
            if (t.live == 0 || t.node == nullptr) {
                targetRemoved = true;
                continue;
            }
            auto& slots = t.slots;
            slots.erase(
                std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return s.action == nullptr; }),
                slots.end());
            if (out != i) {
                targets[out] = std::move(t);
            }
            ++out;
        }
        targets.resize(out);
        if (targetRemoved) {
            index.clear();
            for (size_t i = 0; i < targets.size(); ++i) {
                index.emplace(targets[i].node, i);
            }
        }
    }
};

ActionManager::ActionManager() : state_(std::make_unique<State>()) {}

ActionManager::~ActionManager() {
    clear();
}

void ActionManager::addAction(Action* action, Node* target) {
    if (action == nullptr || target == nullptr) {
        return;
    }
    if (action->getTarget() != nullptr) {
        logDebug("engine", "an action that is already running was run again; ignored");
        return;
    }
    State& s = *state_;
    State::Target* t = s.find(target);
    if (t == nullptr) {
        s.index.emplace(target, s.targets.size());
        s.targets.push_back(State::Target{target, {}, 0, 0, 0});
        t = &s.targets.back();
    }
    action->retain();
    t->slots.push_back(State::Slot{action, s.frame});
    ++t->live;
    t->unsafe += action->mayRunUserCode_ ? 1 : 0;
    t->newest = s.frame;
    ++s.version;
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) {
        return;
    }
    State& s = *state_;
    // A running action knows its target; a part that has not started yet does not, so then every
    // target is searched.
    for (auto& t : s.targets) {
        if (t.node == nullptr || (action->getTarget() != nullptr && t.node != action->getTarget())) {
            continue;
        }
        for (size_t i = 0; i < t.slots.size(); ++i) {
            Action* a = t.slots[i].action;
            if (a != nullptr && a->contains(action)) {
                s.take(t, i);
                ++s.busy;
                a->stop();
                s.drop(a);
                --s.busy;
                s.sweep();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    State& s = *state_;
    State::Target* t = s.find(target);
    if (t == nullptr || tag == Action::kInvalidTag) {
        return;
    }
    for (size_t i = 0; i < t->slots.size(); ++i) {
        Action* a = t->slots[i].action;
        if (a != nullptr && a->findByTag(tag) != nullptr) {
            s.take(*t, i);
            ++s.busy;
            a->stop();
            s.drop(a);
            --s.busy;
            s.sweep();
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    State& s = *state_;
    State::Target* t = s.find(target);
    if (t == nullptr) {
        return;
    }
    // Stopping may run code (restoring a frame, a visibility) that touches this manager: go by
    // index, re-read the target each time, and sweep only at the end.
    ++s.busy;
    const size_t ti = static_cast<size_t>(t - s.targets.data());
    for (size_t i = 0; ti < s.targets.size() && i < s.targets[ti].slots.size(); ++i) {
        State::Target& cur = s.targets[ti];
        Action* a = cur.slots[i].action;
        if (a != nullptr) {
            s.take(cur, i);
            a->stop();
            s.drop(a);
        }
    }
    --s.busy;
    s.sweep();
}

void ActionManager::detachTarget(Node* target) {
    State& s = *state_;
    auto it = s.index.find(target);
    if (it == s.index.end()) {
        return;
    }
    State::Target& t = s.targets[it->second];
    for (auto& slot : t.slots) {
        if (slot.action != nullptr) {
            Action* a = slot.action;
            slot.action = nullptr;
            a->target_ = nullptr;
            s.drop(a);
        }
    }
    t.live = 0;
    t.unsafe = 0;
    t.node = nullptr;
    s.index.erase(it);
    s.holes = true;
    ++s.version;
    s.sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const State::Target* t = state_->find(target);
    if (t == nullptr || tag == Action::kInvalidTag) {
        return nullptr;
    }
    for (const auto& slot : t->slots) {
        if (slot.action != nullptr) {
            if (Action* found = slot.action->findByTag(tag)) {
                return found;
            }
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActions(const Node* target) const {
    const State::Target* t = state_->find(target);
    return t == nullptr ? 0 : t->live;
}

size_t ActionManager::getTotalActionCount() const {
    size_t total = 0;
    for (const auto& t : state_->targets) {
        total += t.live;
    }
    return total;
}

void ActionManager::update(float dt) {
    State& s = *state_;
    if (s.updating) {
        return;
    }
    s.updating = true;
    ++s.busy;
    // Targets and slots appended during the pass belong to this frame and do not step in it, so
    // iterating up to the sizes at the start is enough. Indices stay valid because nothing is
    // erased (and the vectors never shrink) before the sweep; only their storage may move, so
    // entries are looked up again after every step.
    const uint64_t frame = s.frame;
    const size_t targetCount = s.targets.size();
    for (size_t ti = 0; ti < targetCount; ++ti) {
        // The actions of the targets a little ahead are asked for now, in two stages (the slot
        // lists four targets ahead, the actions they name two ahead): the actions are objects of
        // their own, and each one's first read would otherwise wait for memory.
        if (ti + 4 < targetCount) {
            __builtin_prefetch(s.targets[ti + 4].slots.data());
            __builtin_prefetch(s.targets[ti + 4].node);
        }
        if (ti + 2 < targetCount) {
            for (const State::Slot& slot : s.targets[ti + 2].slots) {
                // An empty slot asks for address 0 and 64: harmless, and cheaper than a branch.
                const uintptr_t address = reinterpret_cast<uintptr_t>(slot.action);
                __builtin_prefetch(reinterpret_cast<const void*>(address));
                __builtin_prefetch(reinterpret_cast<const void*>(address + 64));
            }
        }
        State::Target* t = &s.targets[ti];
        Node* node = t->node;
        if (node == nullptr || t->live == 0 || !node->isRunning() || node->isPaused()) {
            continue;
        }
        if (t->unsafe == 0 && t->newest < frame) {
            // Only actions that run no user code, all started before this frame: nothing can
            // add or remove actions, destroy the node or change its state while they step, so
            // the slots stay where they are and only the one that finishes needs taking out.
            State::Slot* slots = t->slots.data();
            const size_t slotCount = t->slots.size();
            for (size_t si = 0; si < slotCount; ++si) {
                Action* action = slots[si].action;
                if (action == nullptr) {
                    continue;
                }
                stepActionDirect(action, dt);
                if (action->isDone()) {
                    s.finish(*t, si);
                }
            }
            continue;
        }
        KeepAlive keepNode(node);
        const size_t slotCount = t->slots.size();
        State::Slot* slots = t->slots.data();
        uint64_t version = s.version;
        for (size_t si = 0; si < slotCount; ++si) {
            Action* action = slots[si].action;
            if (action == nullptr || slots[si].frame >= frame) {
                continue;
            }
            action->step(dt);
            if (s.version != version) {
                // A callback added or removed actions: the entries may have moved.
                version = s.version;
                t = &s.targets[ti];
                slots = t->slots.data();
                if (t->node == nullptr) {
                    break; // destroyed
                }
            }
            if (slots[si].action == action && action->isDone()) {
                s.take(*t, si);
                action->stop();
                s.doomed.push_back(action);
                version = ++s.version;
                t = &s.targets[ti];
                slots = t->slots.data();
            }
            // A callback may have paused the target or taken it out of the scene.
            if (!node->isRunning() || node->isPaused()) {
                break;
            }
        }
    }
    --s.busy;
    s.updating = false;
    s.sweep();
    // Releasing may destroy actions (and whatever they hold); nothing above looks at them again.
    for (size_t i = 0; i < s.doomed.size(); ++i) {
        s.doomed[i]->release();
    }
    s.doomed.clear();
}

void ActionManager::endFrame() {
    ++state_->frame;
}

void ActionManager::clear() {
    State& s = *state_;
    if (s.updating) {
        // Called from inside a step: empty every entry in place; the sweep after the update drops
        // them and the doomed list releases the actions.
        for (auto& t : s.targets) {
            for (auto& slot : t.slots) {
                if (slot.action != nullptr) {
                    slot.action->target_ = nullptr;
                    s.doomed.push_back(slot.action);
                    slot.action = nullptr;
                }
            }
            t.live = 0;
            t.unsafe = 0;
            t.node = nullptr;
        }
        s.index.clear();
        s.holes = true;
        ++s.version;
        return;
    }
    std::vector<State::Target> old;
    old.swap(s.targets);
    s.index.clear();
    for (auto& t : old) {
        for (auto& slot : t.slots) {
            if (slot.action != nullptr) {
                slot.action->target_ = nullptr;
                slot.action->release();
            }
        }
    }
    s.frame = 0;
    s.holes = false;
}

} // namespace engine

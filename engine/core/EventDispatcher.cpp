/*
 * Routes touches and keys from the host to listeners bound to nodes of the running scene, and
 * remembers for each finger which listeners claimed it. A touch begin or a key event numbers the
 * scene's nodes in drawing order, sorts the matching listeners front to back and calls them; moves
 * and ends go straight to the claimers stored in the touch's record. Handlers may call back into
 * the dispatcher, so the dispatch loops work on copies or recheck the state after a call, and
 * DispatchScope puts off list changes until the outermost dispatch ends.
 */
#include "engine/core/EventDispatcher.h"

#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// The listener is retained for as long as it is registered. The node is not, so it may be read
// only while the listener is still registered.
struct Entry {
    EventListener* listener = nullptr;
    Node* node = nullptr;
    uint64_t sequence = 0;
};

struct TouchRecord {
    int id = 0;
    Touch* touch = nullptr;
    // In the order they claimed the touch.
    std::vector<TouchListener*> claimers;
    // Set while its ended/cancelled handlers run: the id is free for a new touch then.
    bool ending = false;
    // Set while its began or ended/cancelled handlers run: the record stays even with no claimer.
    bool busy = false;
};

} // namespace

struct EventDispatcher::State {
    // Registration order. A listener removed during a dispatch leaves a null entry until the end.
    std::vector<Entry> entries;
    // Registered during a dispatch; joins `entries` after it.
    std::vector<Entry> added;
    // Removed during a dispatch; released after it.
    std::vector<EventListener*> removed;
    // Held by pointer so that a record keeps its address when a handler begins another touch and
    // the vector grows; the dispatch methods keep a TouchRecord* across handler calls.
    std::vector<std::unique_ptr<TouchRecord>> touches;
    // Number of open DispatchScopes. Above 0, registrations go to `added` and removed listeners
    // wait in `removed`.
    int depth = 0;
    uint64_t sequence = 0;
    uint64_t stamp = 0;
    uint32_t order = 0;

    TouchRecord* active(int id) {
        for (auto& r : touches) {
            if (r->id == id && !r->ending) {
                return r.get();
            }
        }
        return nullptr;
    }
    // Compares addresses only and never reads through the argument, because the record may already
    // be destroyed when a handler returns.
    bool alive(const TouchRecord* record) const {
        return std::any_of(touches.begin(), touches.end(), [&](const auto& r) { return r.get() == record; });
    }
    void erase(TouchRecord* record) {
        auto it =
            std::find_if(touches.begin(), touches.end(), [&](const auto& r) { return r.get() == record; });
        if (it != touches.end()) {
            // Taken out first: erasing the entry destroys the record that holds the pointer.
            Touch* touch = (*it)->touch;
            touches.erase(it);
            touch->release();
        }
    }

    // Numbers the nodes of the running scene in drawing order.
    void walk(Node* node) {
        // The loops below need drawOrder_ sorted with negative z orders first, so the sort has to
        // come before them.
        node->sortChildrenIfNeeded();
        size_t i = 0;
        const auto& children = node->drawOrder_;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
            walk(children[i]);
        }
        // A node is drawn after its children with negative z order and before the rest. With
        // children at z -1 and 2, the first child gets 0, the node 1 and the second child 2, so
        // touches ask them in the order 2, 1, 0.
        node->eventOrder_ = order++;
        node->eventStamp_ = stamp;
        for (; i < children.size(); ++i) {
            walk(children[i]);
        }
    }

    // The registration test must stay first: a listener removed during the dispatch may have lost
    // its node, and the short circuit then keeps the node from being read.
    bool eligible(const EventListener* listener, const Node* node) const {
        return listener->isRegistered() && listener->isEnabled() && node->isRunning() && !node->isPaused();
    }
    // Whether a listener that has just claimed a touch may keep the claim: as eligible, except that
    // a pause keeps it unless the listener is cancelled by pauses.
    bool keepsClaim(const TouchListener* listener, const Node* node) const {
        return listener->isRegistered() && listener->isEnabled() && node->isRunning() &&
               (!node->isPaused() || !listener->isCancelledByPause());
    }
    // A claimer that the touch's events skip for now: its node is paused.
    static bool skipped(const TouchListener* listener) {
        const Node* node = listener->getNode();
        return node != nullptr && node->isPaused();
    }

    // The listeners of one type that may be asked now, front to back.
    std::vector<Entry> candidates(EventListener::Type type) {
        std::vector<Entry> out;
        Scene* scene = Director::instance().getRunningScene();
        if (scene == nullptr) {
            return out;
        }
        // A new stamp for each walk marks the nodes reached by it. Nodes outside the running scene
        // keep an older stamp and fail the comparison below, with no need to reset them.
        ++stamp;
        order = 0;
        walk(scene);
        for (const Entry& e : entries) {
            if (e.listener != nullptr && e.listener->getType() == type && e.node->eventStamp_ == stamp &&
                eligible(e.listener, e.node)) {
                out.push_back(e);
            }
        }
        // Highest drawing number first, so the front node leads. On a tie the later registration
        // wins: of sequences 4 and 9 on one node, 9 is asked first.
        std::sort(out.begin(), out.end(), [](const Entry& x, const Entry& y) {
            if (x.node->eventOrder_ != y.node->eventOrder_) {
                return x.node->eventOrder_ > y.node->eventOrder_;
            }
            return x.sequence > y.sequence;
        });
        return out;
    }
};

// Counts nested dispatches; the outermost one applies the registrations and removals made in it.
class EventDispatcher::DispatchScope {
public:
    explicit DispatchScope(EventDispatcher& dispatcher) : dispatcher_(dispatcher) {
        ++dispatcher_.state_->depth;
    }
    ~DispatchScope() {
        State& s = *dispatcher_.state_;
        // A cancel started inside a handler raises the depth from 1 to 2 and back to 1, which
        // applies nothing; only the drop to 0 does.
        if (--s.depth > 0) {
            return;
        }
        s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(),
                                       [](const Entry& e) { return e.listener == nullptr; }),
                        s.entries.end());
        s.entries.insert(s.entries.end(), s.added.begin(), s.added.end());
        s.added.clear();
        // Swapped into a local list because a release may destroy a listener, and with it whatever
        // its handlers captured; that can call the dispatcher again and change s.removed.
        std::vector<EventListener*> removed;
        removed.swap(s.removed);
        for (EventListener* listener : removed) {
            listener->release();
        }
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    EventDispatcher& dispatcher_;
};

EventDispatcher::EventDispatcher() : state_(std::make_unique<State>()) {}

EventDispatcher::~EventDispatcher() {
    clear();
}

void EventDispatcher::addListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (listener == nullptr || node == nullptr) {
        logDebug("engine", "listener or node missing; not registered");
        return;
    }
    if (listener->registered_) {
        logDebug("engine", "listener registered twice; ignored");
        return;
    }
    State& s = *state_;
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    listener->dispatcher_ = this;
    // Counts registrations still waiting in `added` too, so removeListenersForNode does not pass
    // over a node whose only listener was registered in this dispatch.
    ++node->listenerCount_;
    const Entry entry{listener, node, ++s.sequence};
    if (s.depth > 0) {
        s.added.push_back(entry);
    } else {
        s.entries.push_back(entry);
    }
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (listener == nullptr || !listener->registered_ || listener->dispatcher_ != this) {
        return;
    }
    State& s = *state_;
    KeepAlive keep(listener);
    // Cleared before any handler runs: a cancel handler that removes the same listener again
    // returns at the check above, and a running dispatch no longer finds it eligible.
    listener->registered_ = false;
    Node* node = listener->node_;
    --node->listenerCount_;
    // Must run while node_ is still set, since it uses the node to keep it alive during the
    // handler. The list searches come afterwards because handlers may change both lists.
    cancelTouchesForListener(listener);
    listener->node_ = nullptr;
    listener->dispatcher_ = nullptr;

    auto matches = [&](const Entry& e) {
        return e.listener == listener;
    };
    // Never reached `entries`, so it is simply taken out of `added`; its reference is still given
    // back only when the dispatch ends.
    auto pending = std::find_if(s.added.begin(), s.added.end(), matches);
    if (pending != s.added.end()) {
        s.added.erase(pending);
        s.removed.push_back(listener);
        return;
    }
    auto it = std::find_if(s.entries.begin(), s.entries.end(), matches);
    if (it == s.entries.end()) {
        return;
    }
    if (s.depth > 0) {
        // Running dispatches hold plain copies of this pointer. Moving the reference to `removed`
        // keeps the listener valid for them until the outermost scope closes.
        it->listener = nullptr;
        s.removed.push_back(listener);
    } else {
        s.entries.erase(it);
        listener->release();
    }
}

void EventDispatcher::removeListenersForNode(Node* node, bool recursive) {
    if (node == nullptr) {
        return;
    }
    if (node->listenerCount_ > 0) {
        State& s = *state_;
        // Collected first, because removeListener changes the very lists being searched.
        std::vector<EventListener*> bound;
        for (const Entry& e : s.entries) {
            if (e.listener != nullptr && e.node == node) {
                bound.push_back(e.listener);
            }
        }
        for (const Entry& e : s.added) {
            if (e.node == node) {
                bound.push_back(e.listener);
            }
        }
        for (EventListener* listener : bound) {
            removeListener(listener);
        }
    }
    if (recursive) {
        // The list may change under removal handlers; go by index.
        for (size_t i = 0; i < node->getChildren().size(); ++i) {
            removeListenersForNode(node->getChildren()[i], true);
        }
    }
}

void EventDispatcher::cancelTouchesForNode(Node* node) {
    if (node == nullptr || node->listenerCount_ == 0) {
        return;
    }
    std::vector<EventListener*> bound;
    // `added` need not be searched: a listener waiting there has not been asked for any touch yet
    // and so holds no claim.
    for (const Entry& e : state_->entries) {
        if (e.listener != nullptr && e.node == node && e.listener->getType() == EventListener::Type::Touch &&
            static_cast<const TouchListener*>(e.listener)->isCancelledByPause()) {
            bound.push_back(e.listener);
        }
    }
    for (EventListener* listener : bound) {
        KeepAlive keep(listener);
        cancelTouchesForListener(listener);
    }
}

void EventDispatcher::cancelTouchesForListener(EventListener* listener) {
    if (listener == nullptr || listener->getType() != EventListener::Type::Touch) {
        return;
    }
    auto* touchListener = static_cast<TouchListener*>(listener);
    State& s = *state_;
    // One claim at a time: the handler may end or begin other touches.
    for (;;) {
        // The search starts from the beginning in each round, as the previous handler may have
        // changed the touches. It ends because every round removes one claim, and a listener
        // without claims returns at once.
        TouchRecord* record = nullptr;
        for (auto& r : s.touches) {
            auto& c = r->claimers;
            auto it = std::find(c.begin(), c.end(), touchListener);
            if (it != c.end()) {
                c.erase(it);
                record = r.get();
                break;
            }
        }
        if (record == nullptr) {
            return;
        }
        DispatchScope scope(*this);
        Touch* touch = record->touch;
        KeepAlive keepTouch(touch);
        KeepAlive keepListener(touchListener);
        // A node whose destructor removes its listener is not held (it is already going).
        Node* node = touchListener->node_;
        KeepAlive keepNode(node != nullptr && node->getReferenceCount() > 0 ? node : nullptr);
        // The last claimer is gone, so the finger's later events have no one to reach. A busy
        // record is left for dispatchTouchBegan or endTouch, which is still using it and erases it
        // itself.
        if (!record->busy && record->claimers.empty()) {
            s.erase(record);
        }
        if (touchListener->onTouchCancelled) {
            InputEvent event(InputEvent::Kind::Touch);
            touchListener->onTouchCancelled(touch, &event);
        }
    }
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 location) {
    State& s = *state_;
    if (s.active(id) != nullptr) {
        // A begin without an end for this finger: the old touch is over.
        dispatchTouchCancelled(id, location);
    }
    // Opened before the candidates are gathered, so that listeners removed by a handler stay
    // allocated while the loop still holds pointers to them.
    DispatchScope scope(*this);
    auto* touch = new Touch();
    // The record takes over this first reference; State::erase or clear gives it back. keepTouch
    // holds a second one, so the touch outlives its record if a handler ends it.
    touch->init(id, location);
    s.touches.push_back(std::make_unique<TouchRecord>());
    TouchRecord* record = s.touches.back().get();
    record->id = id;
    record->touch = touch;
    record->busy = true;
    KeepAlive keepTouch(touch);

    InputEvent event(InputEvent::Kind::Touch);
    for (const Entry& e : s.candidates(EventListener::Type::Touch)) {
        auto* listener = static_cast<TouchListener*>(e.listener);
        // Checked again although candidates did so, because an earlier handler may have removed,
        // disabled or paused this one. Without onTouchBegan a listener can never claim a touch.
        if (!s.eligible(listener, e.node) || !listener->onTouchBegan) {
            continue;
        }
        KeepAlive keepListener(listener);
        KeepAlive keepNode(e.node);
        const bool claimed = listener->onTouchBegan(touch, &event);
        // A handler may have ended this touch, which erases the record; there is then nothing to
        // store the claim in.
        if (!claimed || !s.alive(record)) {
            continue;
        }
        if (!s.keepsClaim(listener, e.node)) {
            // Removed or disabled (or, for a menu, paused) by its own handler: the claim ends at once.
            if (listener->onTouchCancelled) {
                listener->onTouchCancelled(touch, &event);
            }
            continue;
        }
        // Claimers are stored front to back, which is also the order of their later moves and
        // ends.
        record->claimers.push_back(listener);
        if (listener->isSwallowTouches()) {
            break;
        }
    }
    // With no claimers, for example when no scene is running, the record goes at once and the
    // finger's later moves and end are ignored.
    if (s.alive(record)) {
        record->busy = false;
        if (record->claimers.empty()) {
            s.erase(record);
        }
    }
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 location) {
    State& s = *state_;
    TouchRecord* record = s.active(id);
    if (record == nullptr) {
        return;
    }
    DispatchScope scope(*this);
    Touch* touch = record->touch;
    KeepAlive keepTouch(touch);
    touch->moveTo(location);
    // A copy, because handlers may take claimers out of the record while the loop runs. Membership
    // is therefore checked again before each call.
    const std::vector<TouchListener*> claimers = record->claimers;
    InputEvent event(InputEvent::Kind::Touch);
    for (TouchListener* listener : claimers) {
        // An earlier handler may have ended the touch or cancelled this listener's claim.
        if (!s.alive(record)) {
            return;
        }
        auto& c = record->claimers;
        if (std::find(c.begin(), c.end(), listener) == c.end() || !listener->onTouchMoved ||
            State::skipped(listener)) {
            continue;
        }
        KeepAlive keepListener(listener);
        KeepAlive keepNode(listener->getNode());
        listener->onTouchMoved(touch, &event);
    }
}

void EventDispatcher::endTouch(int id, Vec2 location, bool cancelled) {
    State& s = *state_;
    TouchRecord* record = s.active(id);
    if (record == nullptr) {
        return;
    }
    DispatchScope scope(*this);
    Touch* touch = record->touch;
    KeepAlive keepTouch(touch);
    if (touch->getLocation() != location) {
        touch->moveTo(location);
    }
    // From here active() no longer finds the record, so a handler may begin a new touch with the
    // same id, or end this one again without effect.
    record->ending = true;
    record->busy = true;
    InputEvent event(InputEvent::Kind::Touch);
    // Each claimer leaves the list before its handler runs, so it ends exactly once even when a
    // handler removes it (or another claimer, which then gets its cancel at that moment).
    while (s.alive(record) && !record->claimers.empty()) {
        TouchListener* listener = record->claimers.front();
        record->claimers.erase(record->claimers.begin());
        // The claim was already dropped above, so resuming the node later does not bring this
        // touch back to the listener.
        if (State::skipped(listener)) {
            continue; // paused: the touch is over without reaching it
        }
        KeepAlive keepListener(listener);
        KeepAlive keepNode(listener->getNode());
        const auto& handler = cancelled ? listener->onTouchCancelled : listener->onTouchEnded;
        if (handler) {
            handler(touch, &event);
        }
    }
    if (s.alive(record)) {
        s.erase(record);
    }
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 location) {
    endTouch(id, location, false);
}

void EventDispatcher::dispatchTouchCancelled(int id, Vec2 location) {
    endTouch(id, location, true);
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    State& s = *state_;
    DispatchScope scope(*this);
    InputEvent event(InputEvent::Kind::Key);
    // Keys have no claims and no swallowing: a handler cannot stop the rest from being asked,
    // except by making them ineligible.
    for (const Entry& e : s.candidates(EventListener::Type::Keyboard)) {
        auto* listener = static_cast<KeyListener*>(e.listener);
        if (!s.eligible(listener, e.node)) {
            continue;
        }
        const auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler) {
            KeepAlive keepListener(listener);
            KeepAlive keepNode(e.node);
            handler(key, &event);
        }
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    dispatchKey(key, true);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    dispatchKey(key, false);
}

bool EventDispatcher::isDispatching() const {
    return state_->depth > 0;
}

size_t EventDispatcher::getListenerCount() const {
    const State& s = *state_;
    const auto live = std::count_if(s.entries.begin(), s.entries.end(),
                                    [](const Entry& e) { return e.listener != nullptr; });
    // Leaves out entries emptied during a dispatch and adds those still waiting: three entries
    // with one removed, plus two added, give 2 + 2 = 4.
    return static_cast<size_t>(live) + s.added.size();
}

// Detaches everything first and releases the listeners last, so a listener destroyed here finds
// both lists and the touches already empty. Claimed touches disappear without a cancel call.
void EventDispatcher::clear() {
    State& s = *state_;
    std::vector<EventListener*> all;
    for (auto* list : {&s.entries, &s.added}) {
        for (const Entry& e : *list) {
            if (e.listener != nullptr) {
                --e.node->listenerCount_;
                e.listener->registered_ = false;
                e.listener->node_ = nullptr;
                e.listener->dispatcher_ = nullptr;
                all.push_back(e.listener);
            }
        }
        list->clear();
    }
    std::vector<std::unique_ptr<TouchRecord>> touches;
    touches.swap(s.touches);
    for (auto& r : touches) {
        r->touch->release();
    }
    // During a dispatch the removed listeners are left to the outermost DispatchScope, which
    // releases them when it closes.
    if (s.depth == 0) {
        std::vector<EventListener*> removed;
        removed.swap(s.removed);
        all.insert(all.end(), removed.begin(), removed.end());
    }
    for (EventListener* listener : all) {
        listener->release();
    }
}

} // namespace engine

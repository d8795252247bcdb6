// EventSender: the sending half of the reporting mechanism. A class that reports to its owner
// derives from it (after its engine base); the owner wires it right after creating it:
//
//     child->setListener(this, &Play::onEvent_Gun);
//
// Sending fills an Event (sender, the sender's tag, type, data, value), drops it when nobody listens,
// and otherwise calls the handler and waits for it. The handler may destroy the sender, so a sender
// sends as its last action, or touches none of its own members afterwards.
#pragma once

#include "game/events/IEventListener.h"

class EventSender {
public:
    IEventListener* listener = nullptr; // not owned
    EventCallback callback;

    template <class T>
    void setListener(T* owner,
                     void (T::*handler)(const IEventListener::Event&, const IEventListener::EventResult*)) {
        listener = owner;
        callback = EventCallback(handler);
    }
    void clearListener() {
        listener = nullptr;
        callback = nullptr;
    }

protected:
    // Sends an event with the given fields (all others zero); nothing happens when no listener or no
    // callback is set. `self` is the sending object and `tag` its node tag (0 when not a node).
    void sendEvent(void* self, int32_t tag, int32_t type, void* data = nullptr, int32_t value = 0) const {
        IEventListener::Event event;
        event.sender = self;
        event.senderTag = tag;
        event.type = type;
        event.data = data;
        event.value = value;
        // Copy first: the handler may destroy this sender.
        IEventListener* target = listener;
        EventCallback handler = callback;
        if (target == nullptr || !handler) {
            return;
        }
        handler(target, event, nullptr);
    }
};

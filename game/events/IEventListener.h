// IEventListener: the common base of every object that receives reports from the objects it owns.
//
// A sender (EventSender) holds one listener and one handler of that listener; it calls the handler
// synchronously with an Event. The handler is an ordinary member function of the listener's own
// class, e.g. `void Play::onEvent_Gun(const Event&, const EventResult*)`. It is stored as an
// EventCallback, which remembers the listener's class, so calling it needs no cast of member
// function pointers to another class: the stored trampoline turns the IEventListener back into the
// class the handler belongs to. Use EventSender::setListener(listener, &Class::handler) to wire
// both at once; the pair is then checked by the compiler.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

class IEventListener {
public:
    struct Event {
        void* sender = nullptr; // the sending object
        int32_t senderTag = 0;  // the sender's node tag when it is a node, else 0
        int32_t type = 0;       // the event code, fixed per sender class
        void* data = nullptr;   // extra payload or null; form and owner fixed per sender class
        int32_t value = 0;      // integer payload; 0 unless the sender class defines it
    };

    // Carried as the handlers' second argument; no sender supplies one.
    struct EventResult {};
};

// A handler of some listener class T, callable on the IEventListener part of a T.
class EventCallback {
public:
    EventCallback() = default;
    EventCallback(std::nullptr_t) {}

    template <class T>
    EventCallback(void (T::*handler)(const IEventListener::Event&, const IEventListener::EventResult*)) {
        static_assert(std::is_base_of_v<IEventListener, T>, "a handler must belong to an IEventListener");
        using Handler = decltype(handler);
        static_assert(sizeof(Handler) <= sizeof(storage_), "member function pointer too large");
        if (handler == nullptr) {
            return;
        }
        std::memcpy(storage_, &handler, sizeof(Handler));
        trampoline_ = [](const unsigned char* storage, IEventListener* listener,
                         const IEventListener::Event& event, const IEventListener::EventResult* result) {
            Handler stored;
            std::memcpy(&stored, storage, sizeof(Handler));
            (static_cast<T*>(listener)->*stored)(event, result);
        };
    }

    explicit operator bool() const { return trampoline_ != nullptr; }

    void operator()(IEventListener* listener, const IEventListener::Event& event,
                    const IEventListener::EventResult* result) const {
        if (trampoline_ != nullptr && listener != nullptr) {
            trampoline_(storage_, listener, event, result);
        }
    }

    // Two callbacks are equal when they hold the same handler of the same class (or are both null).
    bool operator==(const EventCallback& other) const {
        return trampoline_ == other.trampoline_ &&
               std::memcmp(storage_, other.storage_, sizeof(storage_)) == 0;
    }
    bool operator==(std::nullptr_t) const { return trampoline_ == nullptr; }

private:
    using Trampoline = void (*)(const unsigned char*, IEventListener*, const IEventListener::Event&,
                                const IEventListener::EventResult*);
    alignas(void*) unsigned char storage_[2 * sizeof(void*)] = {};
    Trampoline trampoline_ = nullptr;
};

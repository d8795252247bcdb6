// CallJava: the native side of the bridge to the app's Java part.
//
// Outwards it calls the static method "showAd" "()V" of "com/brelk/jni/NativeCallJava" (when the
// pause dialog opens). Inwards the Java part calls the exported entry
// Java_com_brelk_jni_NativeInterface_javaResult, which hands the result to every registered
// listener as an event of type 0 whose data points to three int32 values (code, result1, result2),
// valid only during the call.
//
// One bridge per process, made on first use and never destroyed. `listeners` holds the only
// reference to each Item. Main thread only: the Java part calls javaResult on the engine's thread.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/RetainedArray.h"
#include "game/events/EventSender.h"
#include "game/events/IEventListener.h"

#include <cstdint>

class CallJava : public engine::Object {
public:
    // One registered (listener, callback) pair.
    class Item : public engine::Object, public EventSender {
    public:
        static Item* create(IEventListener* owner, EventCallback handler);
        bool init(IEventListener* owner, EventCallback handler);
        // Sends one result event to the pair (nothing when either half is null).
        void send(void* bridge, int32_t* values) const;
    };

    static CallJava* sharedInstace();

    // Asks the Java part to show an advertisement; nothing happens when it cannot be reached.
    void showAd();

    // Appends a pair; a pair added twice is called twice per result.
    template <class T>
    void addListener(T* owner,
                     void (T::*handler)(const IEventListener::Event&, const IEventListener::EventResult*)) {
        addListener(static_cast<IEventListener*>(owner), EventCallback(handler));
    }
    void addListener(IEventListener* owner, EventCallback handler);
    // With a null callback: removes every pair of `owner`; otherwise the pairs equal to both.
    template <class T>
    void removeListener(T* owner, void (T::*handler)(const IEventListener::Event&,
                                                     const IEventListener::EventResult*)) {
        removeListener(static_cast<IEventListener*>(owner), EventCallback(handler));
    }
    void removeListener(IEventListener* owner, EventCallback handler);

    // A result from the Java part: resumes the audio, then reaches every listener registered when
    // the result arrived, in order of registration.
    void javaBack(int32_t code, int32_t timeEcho, int32_t result1, int32_t result2);

    engine::RetainedArray<Item>* listeners = nullptr;

    // Times showAd was asked for since the process started, whether or not Java answered.
    int showAdRequests = 0;

    bool init();
    ~CallJava() override;
};

#include "game/bridge/CallJava.h"

#include "engine/platform/GameThread.h"
#include "engine/platform/JavaBridge.h"
#include "game/app/AppManager.h"

#include <jni.h>
#include <vector>

namespace {
// Both names are looked up at run time: after a rename on the Java side this still compiles, but
// showAd() no longer reaches anything.
constexpr const char* kBridgeClass = "com/brelk/jni/NativeCallJava";
constexpr const char* kShowAdMethod = "showAd";
} // namespace

CallJava::Item* CallJava::Item::create(IEventListener* owner, EventCallback handler) {
    return engine::createAutoreleased<Item>(owner, handler);
}

bool CallJava::Item::init(IEventListener* owner, EventCallback handler) {
    listener = owner;
    callback = handler;
    return true;
}

void CallJava::Item::send(void* bridge, int32_t* values) const {
    sendEvent(bridge, 0, 0, values, 0);
}

CallJava* CallJava::sharedInstace() {
    // Never destroyed: the Java part may call in until the process ends.
    static CallJava* instance = [] {
        auto* bridge = new CallJava();
        bridge->init();
        return bridge;
    }();
    return instance;
}

bool CallJava::init() {
    listeners = engine::RetainedArray<Item>::create();
    if (listeners == nullptr) {
        return false;
    }
    // Balanced by the release() in the destructor; it keeps the array alive for as long as the
    // bridge.
    listeners->retain();
    return true;
}

CallJava::~CallJava() {
    if (listeners != nullptr) {
        listeners->release();
    }
}

void CallJava::showAd() {
    ++showAdRequests;
    engine::JavaBridge::callStaticVoidMethod(kBridgeClass, kShowAdMethod);
}

void CallJava::addListener(IEventListener* owner, EventCallback handler) {
    if (Item* item = Item::create(owner, handler)) {
        listeners->append(item);
    }
}

void CallJava::removeListener(IEventListener* owner, EventCallback handler) {
    // Walks backwards because removeAt() shifts later items down: going forwards, removing index 1
    // would skip the item that moves from 2 to 1.
    for (size_t i = listeners->count(); i-- > 0;) {
        const Item* item = listeners->at(i);
        if (item->listener == owner && (!handler || item->callback == handler)) {
            listeners->removeAt(i);
        }
    }
}

void CallJava::javaBack(int32_t code, int32_t timeEcho, int32_t result1, int32_t result2) {
    (void)timeEcho; // echoed by the Java part for its own bookkeeping; not passed on
    // Comes before the empty check, so the audio resumes even when nobody listens.
    AppManager::sharedInstance()->resumeAudio();
    if (listeners->count() == 0) {
        return;
    }
    int32_t values[3] = {code, result1, result2};
    // The snapshot holds every item for the whole dispatch: handlers may add or remove listeners
    // (themselves included) without changing who hears this result.
    const std::vector<Item*> snapshot = listeners->snapshot();
    for (Item* item : snapshot) {
        item->retain();
    }
    // If the first handler removes the second pair, that pair is still called this time, so its
    // owner must live until the dispatch ends.
    for (Item* item : snapshot) {
        item->send(this, values);
    }
    for (Item* item : snapshot) {
        item->release();
    }
}

extern "C" JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_javaResult(JNIEnv* env, jclass clazz,
                                                                                jint a, jint b, jint c,
                                                                                jint d) {
    (void)env;
    (void)clazz;
    // An app may hand a result over from its UI thread or a library's callback: it must post it to
    // the game's thread first.
    if (engine::GameThread::admits("javaResult")) {
        CallJava::sharedInstace()->javaBack(a, b, c, d);
    }
}

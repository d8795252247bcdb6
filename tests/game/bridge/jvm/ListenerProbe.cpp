// Test-only native methods of ListenerProbe.java: listeners on the game's Java bridge, so that a
// Java program can see which listeners a result from javaResult reaches, in which order and with
// which values. The library links against libgardensiege and uses its one bridge; it carries no
// game code of its own.
#include "game/bridge/CallJava.h"
#include "game/events/IEventListener.h"

#include <array>
#include <jni.h>
#include <string>

namespace {

class ProbeListener : public IEventListener {
public:
    int id = 0;
    bool removesItself = false;

    void onResult(const IEventListener::Event& event, const IEventListener::EventResult*);
};

std::array<ProbeListener, 4> gListeners;
std::string gHeard;

void ProbeListener::onResult(const IEventListener::Event& event, const IEventListener::EventResult*) {
    const auto* values = static_cast<const int32_t*>(event.data);
    if (!gHeard.empty()) {
        gHeard += ' ';
    }
    gHeard += std::to_string(id) + ':' + std::to_string(event.type) + ':' + std::to_string(values[0]) + ':' +
              std::to_string(values[1]) + ':' + std::to_string(values[2]);
    if (event.sender != CallJava::sharedInstace()) {
        gHeard += ":wrong-sender";
    }
    if (removesItself) {
        CallJava::sharedInstace()->removeListener(this, &ProbeListener::onResult);
    }
}

} // namespace

extern "C" {

// Without a load routine of its own, the VM would find libgardensiege's (a dependency of this
// library) and run the game's start-up hook a second time.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    return JNI_VERSION_1_6;
}

// Registers listeners 0 .. count-1 in that order; the one numbered `selfRemoving` removes itself
// while it handles its first result (-1: none does).
JNIEXPORT void JNICALL Java_ListenerProbe_addListeners(JNIEnv*, jclass, jint count, jint selfRemoving) {
    for (int i = 0; i < count && i < static_cast<int>(gListeners.size()); ++i) {
        gListeners[i].id = i;
        gListeners[i].removesItself = i == selfRemoving;
        CallJava::sharedInstace()->addListener(&gListeners[i], &ProbeListener::onResult);
    }
}

JNIEXPORT void JNICALL Java_ListenerProbe_removeListeners(JNIEnv*, jclass) {
    for (ProbeListener& listener : gListeners) {
        CallJava::sharedInstace()->removeListener(&listener, nullptr);
    }
}

JNIEXPORT jint JNICALL Java_ListenerProbe_registered(JNIEnv*, jclass) {
    return static_cast<jint>(CallJava::sharedInstace()->listeners->count());
}

// What the listeners heard since the last call, "id:type:code:result1:result2" separated by spaces.
JNIEXPORT jstring JNICALL Java_ListenerProbe_takeHeard(JNIEnv* env, jclass) {
    jstring heard = env->NewStringUTF(gHeard.c_str());
    gHeard.clear();
    return heard;
}

} // extern "C"

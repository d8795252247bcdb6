// The native half of the Java bridge test: a start-up hook that notes when it ran, and native
// methods through which JavaBridgeProbe.java drives engine::JavaBridge.
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Startup.h"

#include <atomic>
#include <jni.h>
#include <string>
#include <thread>

namespace {

std::atomic<int> startupRuns{0};
std::atomic<bool> vmKeptBeforeStartup{false};

std::string text(JNIEnv* env, jstring value) {
    const char* chars = env->GetStringUTFChars(value, nullptr);
    std::string copy = chars != nullptr ? chars : "";
    env->ReleaseStringUTFChars(value, chars);
    return copy;
}

} // namespace

extern "C" void engine_app_startup(void) {
    vmKeptBeforeStartup = engine::JavaBridge::getJavaVM() != nullptr;
    ++startupRuns;
}

extern "C" JNIEXPORT jint JNICALL Java_JavaBridgeProbe_startupRuns(JNIEnv*, jclass) {
    return startupRuns;
}

extern "C" JNIEXPORT jboolean JNICALL Java_JavaBridgeProbe_vmKeptBeforeStartup(JNIEnv*, jclass) {
    return vmKeptBeforeStartup ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jint JNICALL Java_JavaBridgeProbe_call(JNIEnv* env, jclass, jstring className,
                                                            jstring methodName) {
    const bool called =
        engine::JavaBridge::callStaticVoidMethod(text(env, className).c_str(), text(env, methodName).c_str());
    const bool pending = env->ExceptionCheck() == JNI_TRUE;
    // Clear it so that the Java side sees the result instead of a thrown exception.
    env->ExceptionClear();
    return (called ? 1 : 0) | (pending ? 2 : 0);
}

extern "C" JNIEXPORT jint JNICALL Java_JavaBridgeProbe_callFromNewThread(JNIEnv* env, jclass,
                                                                         jstring className,
                                                                         jstring methodName) {
    const std::string classText = text(env, className);
    const std::string methodText = text(env, methodName);
    bool called = false;
    std::thread worker(
        [&] { called = engine::JavaBridge::callStaticVoidMethod(classText.c_str(), methodText.c_str()); });
    worker.join();
    return called ? 1 : 0;
}

#include "engine/platform/JavaBridge.h"

#include "engine/platform/JavaLog.h"
#include "engine/platform/JniEnv.h"
#include "engine/platform/Log.h"
#include "engine/platform/Startup.h"

#include <atomic>
#include <jni.h>
#include <mutex>
#include <set>
#include <string>

namespace engine {

namespace {

std::atomic<JavaVM*> keptVM{nullptr};

// A missing class or method is a packaging fault worth one line, not one line per call.
void logOnce(const std::string& line) {
    static std::mutex mutex;
    static std::set<std::string> logged;
    std::lock_guard<std::mutex> lock(mutex);
    if (logged.insert(line).second) {
        logDebug("JavaBridge", "%s", line.c_str());
    }
}

} // namespace

void JavaBridge::setJavaVM(void* vm) {
    keptVM.store(static_cast<JavaVM*>(vm));
}

void* JavaBridge::getJavaVM() {
    return keptVM.load();
}

bool JavaBridge::callStaticVoidMethod(const char* className, const char* methodName) {
    if (className == nullptr || methodName == nullptr) {
        return false;
    }
    ScopedJniEnv env; // null without a VM, or when the thread cannot be attached
    if (!env) {
        return false;
    }
    bool called = false;
    jclass javaClass = env->FindClass(className);
    if (ScopedJniEnv::clearException(env.get()) || javaClass == nullptr) {
        logOnce(std::string("cannot find the Java class ") + className);
    } else {
        const jmethodID method = env->GetStaticMethodID(javaClass, methodName, "()V");
        if (ScopedJniEnv::clearException(env.get()) || method == nullptr) {
            logOnce(std::string("cannot find the Java method ") + className + "." + methodName + "()V");
        } else {
            env->CallStaticVoidMethod(javaClass, method);
            called = !ScopedJniEnv::clearException(env.get());
            if (!called) {
                logOnce(std::string(className) + "." + methodName + "()V threw an exception");
            }
        }
        env->DeleteLocalRef(javaClass);
    }
    return called;
}

} // namespace engine

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JavaBridge::setJavaVM(vm);
    // The app's log class, if it has one, hears everything from here on, the start-up hook's line too.
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
        engine::JavaLog::install(env);
    }
    engine::runAppStartup();
    return JNI_VERSION_1_6;
}

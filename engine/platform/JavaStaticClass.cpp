/*
 * Resolves a Java class and its static methods and remembers the outcome. find() must succeed
 * before method() can give an ID; callers then make the JNI call themselves with get() and finish
 * with threw(). mutex_ guards the method cache and the set of logged lines. It is not recursive,
 * so logOnce() may be called only where it is not held.
 */
#include "engine/platform/JavaStaticClass.h"

#include "engine/platform/JniEnv.h"
#include "engine/platform/Log.h"

#include <utility>

namespace engine {

JavaStaticClass::JavaStaticClass(std::string className) : name_(std::move(className)) {}

void JavaStaticClass::logOnce(const std::string& line) {
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        first = logged_.insert(line).second;
    }
    // Logging waits until the lock is gone, so the sink never runs under mutex_.
    if (first) {
        logDebug("JavaBridge", "%s", line.c_str());
    }
}

bool JavaStaticClass::find(JNIEnv* env, bool quiet) {
    release(env);
    jclass local = env->FindClass(name_.c_str());
    if (ScopedJniEnv::clearException(env) || local == nullptr) {
        if (!quiet) {
            logOnce("cannot find the Java class " + name_);
        }
        return false;
    }
    // FindClass gives a local reference, which ends with the native call; the global one lasts
    // until release().
    auto* global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (ScopedJniEnv::clearException(env) || global == nullptr) {
        logOnce("cannot keep the Java class " + name_);
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    class_ = global;
    return true;
}

void JavaStaticClass::release(JNIEnv* env) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (class_ != nullptr && env != nullptr) {
        env->DeleteGlobalRef(class_);
    }
    class_ = nullptr;
    // Method IDs belong to the class just dropped, so a later find() must start with an empty
    // cache.
    methods_.clear();
}

jmethodID JavaStaticClass::method(JNIEnv* env, const char* name, const char* signature) {
    if (env == nullptr || class_ == nullptr) {
        return nullptr;
    }
    jmethodID found = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto byName = methods_.find(std::string_view(name));
        if (byName == methods_.end()) {
            byName = methods_.emplace(name, std::map<std::string, jmethodID, std::less<>>()).first;
        } else if (const auto cached = byName->second.find(std::string_view(signature));
                   cached != byName->second.end()) {
            return cached->second;
        }
        found = env->GetStaticMethodID(class_, name, signature);
        if (ScopedJniEnv::clearException(env)) {
            found = nullptr;
        }
        // Null is cached too: a missing method is searched for once, and later calls get the
        // stored null until release().
        byName->second.emplace(signature, found);
    }
    if (found == nullptr) {
        logOnce("cannot find the Java method " + name_ + "." + name + signature);
    }
    return found;
}

bool JavaStaticClass::threw(JNIEnv* env, const char* methodName) {
    if (!ScopedJniEnv::clearException(env)) {
        return false;
    }
    logOnce(name_ + "." + methodName + " threw an exception");
    return true;
}

} // namespace engine

// JniEnv: the calling thread's JNIEnv for the engine's calls into Java, and the conversions those
// calls need. For JNI code of the platform layer and the device back end only (it needs jni.h).
//
// A thread that the VM does not know is attached for the life of the ScopedJniEnv and detached after
// it. Strings cross as UTF-16 converted by TextEncoding (bytes that are not valid UTF-8 become
// U+FFFD), never through NewStringUTF, which takes only well-formed modified UTF-8 and may abort the
// VM on anything else: asset names come from data files.
#pragma once

#include <jni.h>
#include <string>

namespace engine {

class ScopedJniEnv {
public:
    // Uses the VM kept by JavaBridge; get() is null when there is none or attaching failed.
    ScopedJniEnv();
    ~ScopedJniEnv();
    ScopedJniEnv(const ScopedJniEnv&) = delete;
    ScopedJniEnv& operator=(const ScopedJniEnv&) = delete;

    JNIEnv* get() const { return env_; }
    explicit operator bool() const { return env_ != nullptr; }
    JNIEnv* operator->() const { return env_; }

    // A new local reference to a Java string holding `utf8`; null when out of memory (the pending
    // exception is cleared).
    static jstring newString(JNIEnv* env, const std::string& utf8);
    // The Java string's text as UTF-8; "" for null.
    static std::string toUtf8(JNIEnv* env, jstring text);
    // Clears a pending exception; returns whether there was one.
    static bool clearException(JNIEnv* env);

private:
    JNIEnv* env_ = nullptr;
    bool attachedHere_ = false;
};

} // namespace engine

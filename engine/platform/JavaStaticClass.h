// JavaStaticClass: a Java class of the app whose static methods the engine calls (NativeAudio,
// NativeAssets, NativeLog), found once and kept by a global reference, so that any thread can call
// it later: on Android only a thread that Java started finds the app's classes by name.
//
// find() must run on such a thread (inside a native method that Java called, or JNI_OnLoad).
// A class or method that cannot be found, or a call that throws, is logged once per name and the
// caller carries on without it; no Java exception is ever left pending. Method look-ups are cached
// (found or not) under a lock, so calls may come from several threads.
#pragma once

#include <jni.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class JavaStaticClass {
public:
    // `className` in slashed form ("com/brelk/jni/NativeAudio").
    explicit JavaStaticClass(std::string className);
    JavaStaticClass(const JavaStaticClass&) = delete;
    JavaStaticClass& operator=(const JavaStaticClass&) = delete;
    // Global references are dropped by release(): at process exit the VM may be gone already.
    ~JavaStaticClass() = default;

    // Looks the class up (again, if it was found before); false, with one log line unless `quiet`,
    // when it is missing.
    bool find(JNIEnv* env, bool quiet = false);
    // Drops the global reference and the cached methods.
    void release(JNIEnv* env);

    jclass get() const { return class_; }
    bool isFound() const { return class_ != nullptr; }
    const std::string& getName() const { return name_; }

    // The static method, looked up on first use; null (logged once) when the class or method is missing.
    jmethodID method(JNIEnv* env, const char* name, const char* signature);
    // To be called after every call into Java: clears an exception the method threw and logs it once.
    // Returns whether there was one.
    bool threw(JNIEnv* env, const char* methodName);

private:
    void logOnce(const std::string& line);

    std::string name_;
    jclass class_ = nullptr;
    std::mutex mutex_;
    // Name -> signature -> method; looked up by string_view, so a call makes no string.
    std::map<std::string, std::map<std::string, jmethodID, std::less<>>, std::less<>> methods_;
    std::set<std::string> logged_;
};

} // namespace engine

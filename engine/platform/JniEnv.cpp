/*
 * Gives the current thread a JNIEnv for one scope and moves strings between UTF-8 and Java's
 * UTF-16. The constructor takes the env the thread already has or attaches the thread, and the
 * destructor undoes only an attachment made by the same object. The string helpers report failure
 * as null or empty text after clearException().
 */
#include "engine/platform/JniEnv.h"

#include "engine/platform/JavaBridge.h"
#include "engine/platform/TextEncoding.h"

namespace engine {

ScopedJniEnv::ScopedJniEnv() {
    auto* vm = static_cast<JavaVM*>(JavaBridge::getJavaVM());
    if (vm == nullptr) {
        return;
    }
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6);
    if (state == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) != JNI_OK) {
            env_ = nullptr;
            return;
        }
        // A nested ScopedJniEnv finds the thread attached and leaves this false, so only the one
        // that attached it detaches.
        attachedHere_ = true;
    } else if (state != JNI_OK) {
        env_ = nullptr;
    }
}

ScopedJniEnv::~ScopedJniEnv() {
    if (attachedHere_) {
        if (auto* vm = static_cast<JavaVM*>(JavaBridge::getJavaVM())) {
            vm->DetachCurrentThread();
        }
    }
}

jstring ScopedJniEnv::newString(JNIEnv* env, const std::string& utf8) {
    const std::u16string units = TextEncoding::utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
    if (clearException(env)) {
        return nullptr;
    }
    return text;
}

std::string ScopedJniEnv::toUtf8(JNIEnv* env, jstring text) {
    if (text == nullptr) {
        return {};
    }
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (units == nullptr) {
        clearException(env);
        return {};
    }
    // JNI does not promise a terminating NUL, so the length is passed, and the copy must be made
    // before the release below.
    const std::u16string copy(reinterpret_cast<const char16_t*>(units), size_t(length));
    env->ReleaseStringChars(text, units);
    return TextEncoding::utf16ToUtf8(copy);
}

bool ScopedJniEnv::clearException(JNIEnv* env) {
    if (env->ExceptionCheck() == JNI_FALSE) {
        return false;
    }
    env->ExceptionClear();
    return true;
}

} // namespace engine

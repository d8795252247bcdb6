/*
 * Reads assets by calling a static Java method that returns a byte array and copying the result
 * into a native vector. The factory looks up the class and method early, while each read obtains
 * its own environment and turns a failure at any step into an empty optional.
 */
#include "engine/platform/JavaAssetSource.h"

#include "engine/platform/JniEnv.h"

#include <new>

namespace engine {

namespace {
constexpr const char* kRead = "read";
constexpr const char* kReadSignature = "(Ljava/lang/String;)[B";
} // namespace

JavaAssetSource::JavaAssetSource() = default;

JavaAssetSource::~JavaAssetSource() {
    ScopedJniEnv env;
    class_.release(env.get());
}

std::shared_ptr<JavaAssetSource> JavaAssetSource::create() {
    ScopedJniEnv env;
    if (!env) {
        return nullptr;
    }
    auto source = std::make_shared<JavaAssetSource>();
    // The source is returned even when this lookup fails; its reads then come back empty.
    if (source->class_.find(env.get())) {
        source->class_.method(env.get(), kRead, kReadSignature); // a missing method is logged now
    }
    return source;
}

std::optional<std::vector<uint8_t>> JavaAssetSource::read(const std::string& name) {
    ScopedJniEnv env;
    if (!env || name.empty()) {
        return std::nullopt;
    }
    const jmethodID method = class_.method(env.get(), kRead, kReadSignature);
    if (method == nullptr) {
        return std::nullopt;
    }
    jstring path = ScopedJniEnv::newString(env.get(), name);
    if (path == nullptr) {
        return std::nullopt;
    }
    auto* array = static_cast<jbyteArray>(env->CallStaticObjectMethod(class_.get(), method, path));
    // JNI allows this call while an exception is pending, so the path can be freed before the
    // check below.
    env->DeleteLocalRef(path);
    // The exception test comes first because the returned reference means nothing after a throw.
    if (class_.threw(env.get(), kRead) || array == nullptr) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes;
    try {
        const jsize length = env->GetArrayLength(array);
        // If memory runs out here, the catch below lets the array reference still be released and
        // the file counts as absent.
        bytes.emplace(size_t(length));
        if (length > 0) {
            env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(bytes->data()));
        }
    } catch (const std::bad_alloc&) {
        bytes.reset();
    }
    // An exception left by the array calls means the copy may be incomplete, so the bytes are
    // dropped.
    if (ScopedJniEnv::clearException(env.get())) {
        bytes.reset();
    }
    env->DeleteLocalRef(array);
    return bytes;
}

} // namespace engine

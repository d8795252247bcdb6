#include "engine/platform/JniEnv.h"

#include "engine/platform/JavaBridge.h"

#include <vector>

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

namespace {

// Decodes one UTF-8 sequence at text[i]; returns the code point (U+FFFD for a malformed, overlong or
// surrogate sequence) and advances i past what it consumed (at least one byte).
char32_t nextCodePoint(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) {
        return static_cast<unsigned char>(text[k]);
    };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        ++i;
        return U'\uFFFD';
    }
    for (int k = 1; k < length; ++k) {
        if (i + size_t(k) >= text.size() || (byte(i + size_t(k)) & 0xC0) != 0x80) {
            i += size_t(k);
            return U'\uFFFD';
        }
        value = (value << 6) | (byte(i + size_t(k)) & 0x3F);
    }
    i += size_t(length);
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return U'\uFFFD';
    }
    return value;
}

} // namespace

jstring ScopedJniEnv::newString(JNIEnv* env, const std::string& utf8) {
    std::vector<jchar> units;
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t code = nextCodePoint(utf8, i);
        if (code >= 0x10000) {
            units.push_back(jchar(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(jchar(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(jchar(code));
        }
    }
    jstring text = env->NewString(units.data(), jsize(units.size()));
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
    std::string out;
    out.reserve(size_t(length));
    const auto put = [&](char32_t code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    };
    for (jsize i = 0; i < length; ++i) {
        const char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            put(0x10000 + ((unit - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            put(0xFFFD); // a lone surrogate
        } else {
            put(unit);
        }
    }
    env->ReleaseStringChars(text, units);
    return out;
}

bool ScopedJniEnv::clearException(JNIEnv* env) {
    if (env->ExceptionCheck() == JNI_FALSE) {
        return false;
    }
    env->ExceptionClear();
    return true;
}

} // namespace engine

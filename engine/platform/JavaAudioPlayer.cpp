/*
 * Turns the engine's audio calls into calls of static Java methods and keeps the music and effect
 * state that decides which of them go through. A call that does opens a ScopedJniEnv, gets its
 * method ID from class_, calls Java and lets threw() clear any exception. Void calls share
 * callVoid() or, with a file name, callWithFile(); the two that return a value do the steps
 * themselves. State changes before Java is called and stays changed if that call fails.
 */
#include "engine/platform/JavaAudioPlayer.h"

#include "engine/platform/JniEnv.h"

#include <algorithm>
#include <cstdarg>

namespace engine {

namespace {
constexpr const char* kFileSignature = "(Ljava/lang/String;)V";
} // namespace

JavaAudioPlayer::JavaAudioPlayer() = default;

// class_ holds its global reference until release() is called, so it has to be dropped here.
JavaAudioPlayer::~JavaAudioPlayer() {
    ScopedJniEnv env;
    class_.release(env.get());
}

std::unique_ptr<JavaAudioPlayer> JavaAudioPlayer::create() {
    ScopedJniEnv env;
    if (!env) {
        return nullptr;
    }
    auto player = std::make_unique<JavaAudioPlayer>();
    // A failed find() still gives a player: method() then returns null and calls return before
    // reaching Java.
    player->class_.find(env.get());
    return player;
}

void JavaAudioPlayer::callVoid(const char* name, const char* signature, ...) {
    ScopedJniEnv env;
    if (!env) {
        return;
    }
    const jmethodID method = class_.method(env.get(), name, signature);
    if (method == nullptr) {
        return;
    }
    va_list arguments;
    va_start(arguments, signature);
    env->CallStaticVoidMethodV(class_.get(), method, arguments);
    va_end(arguments);
    class_.threw(env.get(), name);
}

// One env spans the whole call because text is a local reference, valid only on this thread and
// only while it stays attached.
template <typename... Rest>
void JavaAudioPlayer::callWithFile(const char* name, const char* signature, const std::string& file,
                                   Rest... rest) {
    ScopedJniEnv env;
    if (!env) {
        return;
    }
    const jmethodID method = class_.method(env.get(), name, signature);
    if (method == nullptr) {
        return;
    }
    jstring text = ScopedJniEnv::newString(env.get(), file);
    if (text == nullptr) {
        return;
    }
    env->CallStaticVoidMethod(class_.get(), method, text, rest...);
    class_.threw(env.get(), name);
    env->DeleteLocalRef(text);
}

void JavaAudioPlayer::preloadMusic(const std::string& file) {
    callWithFile("preloadMusic", kFileSignature, file);
}

void JavaAudioPlayer::playMusic(const std::string& file, bool loop) {
    music_ = MusicState::Playing;
    currentMusic_ = file;
    callWithFile("playMusic", "(Ljava/lang/String;Z)V", file, jboolean(loop ? JNI_TRUE : JNI_FALSE));
}

void JavaAudioPlayer::stopMusic(bool releaseData) {
    // Only None returns early: after stopMusic(false), a later stopMusic(true) still reaches Java,
    // so the data can be released then.
    if (music_ == MusicState::None) {
        return; // nothing was ever played
    }
    music_ = MusicState::Stopped;
    currentMusic_.clear();
    callVoid("stopMusic", "(Z)V", jboolean(releaseData ? JNI_TRUE : JNI_FALSE));
}

void JavaAudioPlayer::pauseMusic() {
    if (music_ != MusicState::Playing) {
        return;
    }
    music_ = MusicState::Paused;
    callVoid("pauseMusic", "()V");
}

void JavaAudioPlayer::resumeMusic() {
    // Only what a pause stopped: never music that was stopped or never played.
    if (music_ != MusicState::Paused) {
        return;
    }
    music_ = MusicState::Playing;
    callVoid("resumeMusic", "()V");
}

bool JavaAudioPlayer::isMusicPlaying() const {
    if (music_ != MusicState::Playing) {
        return false;
    }
    ScopedJniEnv env;
    if (!env) {
        return false;
    }
    // Java knows whether music that does not loop has run to its end.
    const jmethodID method = class_.method(env.get(), "isMusicPlaying", "()Z");
    if (method == nullptr) {
        return false;
    }
    const jboolean playing = env->CallStaticBooleanMethod(class_.get(), method);
    // After an exception the returned value means nothing, so threw() is evaluated first.
    return !class_.threw(env.get(), "isMusicPlaying") && playing == JNI_TRUE;
}

void JavaAudioPlayer::preloadEffect(const std::string& file) {
    callWithFile("preloadEffect", kFileSignature, file);
}

uint32_t JavaAudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    ScopedJniEnv env;
    if (!env || file.empty()) {
        return 0;
    }
    const jmethodID method = class_.method(env.get(), "playEffect", "(Ljava/lang/String;ZFFF)I");
    if (method == nullptr) {
        return 0;
    }
    jstring text = ScopedJniEnv::newString(env.get(), file);
    if (text == nullptr) {
        return 0;
    }
    // NaN counts as the neutral value.
    const auto clamp = [](float value, float low, float high, float neutral) {
        // std::clamp would pass NaN through, since comparisons with NaN are false. A pitch of 3.0
        // becomes 2.0, a NaN pan 0.0.
        return value != value ? neutral : std::clamp(value, low, high);
    };
    const jint id = env->CallStaticIntMethod(
        class_.get(), method, text, jboolean(loop ? JNI_TRUE : JNI_FALSE),
        jfloat(clamp(pitch, 0.5f, 2.0f, 1.0f)), jfloat(clamp(pan, -1.0f, 1.0f, 0.0f)),
        jfloat(clamp(gain, 0.0f, 1.0f, 1.0f)));
    // JNI allows DeleteLocalRef while an exception is pending, so it may come before threw().
    env->DeleteLocalRef(text);
    if (class_.threw(env.get(), "playEffect") || id < 1) {
        return 0;
    }
    return uint32_t(id);
}

void JavaAudioPlayer::stopEffect(uint32_t effectId) {
    // Ids from playEffect() fit a positive jint; 2147483648 would turn negative in the cast below.
    if (effectId == 0 || effectId > uint32_t(INT32_MAX)) {
        return; // never an id Java gave
    }
    callVoid("stopEffect", "(I)V", jint(effectId));
}

void JavaAudioPlayer::pauseAllEffects() {
    // A flag, not a count: two pauses are undone by one resume.
    if (effectsPaused_) {
        return;
    }
    effectsPaused_ = true;
    callVoid("pauseAllEffects", "()V");
}

void JavaAudioPlayer::resumeAllEffects() {
    if (!effectsPaused_) {
        return;
    }
    effectsPaused_ = false;
    callVoid("resumeAllEffects", "()V");
}

} // namespace engine

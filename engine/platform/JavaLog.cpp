#include "engine/platform/JavaLog.h"

#include "engine/platform/JavaStaticClass.h"
#include "engine/platform/JniEnv.h"
#include "engine/platform/Log.h"

#include <cstdio>
#include <string>

namespace engine {

namespace {

struct JavaLogTarget {
    JavaStaticClass javaClass{JavaLog::kClassName};
    jmethodID write = nullptr;
};

JavaLogTarget& target() {
    // Never destroyed: lines may be logged during process exit.
    static JavaLogTarget* value = new JavaLogTarget();
    return *value;
}

void toStandardError(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Runs under the log's lock: it must not log itself.
void writeToJava(const std::string& tag, const std::string& line) {
    JavaLogTarget& log = target();
    ScopedJniEnv env;
    // A pending exception forbids calling Java until it is handled; the line goes to stderr.
    if (!env || log.write == nullptr || env->ExceptionCheck() == JNI_TRUE) {
        toStandardError(line);
        return;
    }
    // The sink gets "tag: message"; Java gets the two apart.
    const std::string prefix = tag + ": ";
    const std::string message =
        line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : line;
    jstring javaTag = ScopedJniEnv::newString(env.get(), tag);
    jstring javaMessage = ScopedJniEnv::newString(env.get(), message);
    bool written = false;
    if (javaTag != nullptr && javaMessage != nullptr) {
        env->CallStaticVoidMethod(log.javaClass.get(), log.write, jint(JavaLog::kDebugLevel), javaTag,
                                  javaMessage);
        written = !ScopedJniEnv::clearException(env.get());
    }
    if (javaTag != nullptr) {
        env->DeleteLocalRef(javaTag);
    }
    if (javaMessage != nullptr) {
        env->DeleteLocalRef(javaMessage);
    }
    if (!written) {
        toStandardError(line);
    }
}

} // namespace

bool JavaLog::install(JNIEnv* env) {
    JavaLogTarget& log = target();
    setLogSink({});
    log.write = nullptr;
    if (env == nullptr || !log.javaClass.find(env, /*quiet=*/true)) {
        return false; // no class: standard error, as without Java
    }
    log.write = log.javaClass.method(env, "write", "(ILjava/lang/String;Ljava/lang/String;)V");
    if (log.write == nullptr) {
        return false;
    }
    setLogSink(writeToJava);
    return true;
}

void JavaLog::uninstall() {
    setLogSink({});
}

} // namespace engine

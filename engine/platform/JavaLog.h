// JavaLog: the engine's log through the app's Java part. When the class com.brelk.jni.NativeLog
// with a static `void write(int level, String tag, String message)` exists, every log line goes to
// it (an app forwards it to its platform log); otherwise lines go to standard error as before.
//
// The library's load routine installs it (JNI_OnLoad: the thread that loads the library finds the
// app's classes), before the game's start-up hook and before any other thread logs, so the hook's
// own line reaches Java too. Lines
// from any thread reach Java (threads the VM does not know are attached for the call). A line that
// cannot go to Java (the method threw, an exception is pending on that thread, the VM cannot attach
// the thread) goes to standard error instead: no line is lost and the log never calls itself.
#pragma once

#include <jni.h>

namespace engine {

class JavaLog {
public:
    static constexpr const char* kClassName = "com/brelk/jni/NativeLog";
    // The level of every line the engine writes: Android's DEBUG priority.
    static constexpr int kDebugLevel = 3;

    // Installs the Java sink when the class and method exist; returns whether it did. A missing
    // class is not an error (standard error stays); a class without the method is logged once.
    static bool install(JNIEnv* env);
    // Puts the standard error sink back.
    static void uninstall();
};

} // namespace engine

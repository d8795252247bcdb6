// JavaBridge: the engine's door to the Java VM that loaded the library (the Android app's Java part,
// or a Java test program): it keeps the VM and calls static void Java methods by class and name.
//
// The library's load routine, JNI_OnLoad, is defined in JavaBridge.cpp: it keeps the VM, runs the
// game's start-up hook (Startup.h) and asks for JNI 1.6. Outside a Java VM (desktop, headless, tests)
// there is no VM, and every call does nothing and returns false, so game code can call Java
// unconditionally.
//
// The VM pointer is a JavaVM* held as void*, so that this header does not need the JDK's headers.
// Calls may come from any thread: one that the VM does not know is attached for the call and detached
// after it. Classes are looked up with the class loader of the calling thread; on Android that finds
// the app's own classes only on a thread that Java started, such as the main thread.
#pragma once

namespace engine {

class JavaBridge {
public:
    // `vm` is a JavaVM*; null forgets it. The VM outlives the library, so nothing is owned.
    static void setJavaVM(void* vm);
    static void* getJavaVM();

    // Calls the static method `methodName` with signature "()V" of `className` (slashed form,
    // "com/example/Ads"). Returns true when the method ran and returned normally. With no VM, with a
    // class or method that cannot be found, or when the method throws, it returns false and leaves no
    // Java exception pending; a class or method that cannot be found, or a method that throws, is
    // logged once.
    static bool callStaticVoidMethod(const char* className, const char* methodName);
};

} // namespace engine

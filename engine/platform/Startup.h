// Startup: the game's start-up hook, the one function through which the engine hands control to the
// game when the library is loaded.
//
// The game defines engine_app_startup; the engine refers to it only weakly (in Startup.cpp), so that
// an engine built without a game (tools, engine tests) still links and simply has no hook. Because a
// weak reference does not pull a definition out of a static library, the object that defines the hook
// must be linked in directly or as a whole archive (the game's shared library does that), or named
// by the program: a program that takes the game from its static library (tests, benchmarks) hands
// the hook to setAppStartup before its host starts. That call is a strong reference no compiler or
// linker can leave out, where a pointer that nothing reads may be dropped and the hook with it.
//
// Who calls it: on Android, the library's load routine (JNI_OnLoad, see JavaBridge.h), once, on the
// thread that loads the library, after the Java VM has been kept; on the desktop and in headless runs,
// the host, once, before its frame loop starts.
#pragma once

// The hook, declared here as the game defines it (a strong definition).
extern "C" void engine_app_startup(void);

namespace engine {

// The hook that runAppStartup runs from now on; null goes back to the weakly declared one.
void setAppStartup(void (*hook)(void));

// Runs the game's start-up hook (the one set, else engine_app_startup if the game defines it);
// returns whether there was one.
bool runAppStartup();

} // namespace engine

// Startup: the game's start-up hook, the one function through which the engine hands control to the
// game when the library is loaded.
//
// The game defines engine_app_startup; the engine only declares it, weakly, so that an engine built
// without a game (tools, engine tests) still links and simply has no hook. Because a weak reference
// does not pull a definition out of a static library, the object that defines the hook must be linked
// in directly or as a whole archive (the game's shared library does that).
//
// Who calls it: on Android, the library's load routine (JNI_OnLoad, see JavaBridge.h), once, on the
// thread that loads the library, after the Java VM has been kept; on the desktop and in headless runs,
// the host, once, before its frame loop starts.
#pragma once

extern "C" void engine_app_startup(void) __attribute__((weak));

namespace engine {

// Runs the game's start-up hook if the game defines one; returns whether it did.
bool runAppStartup();

} // namespace engine

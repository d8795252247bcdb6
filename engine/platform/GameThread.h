// GameThread: the one thread that runs the game. The engine and the game do no locking, so every
// call into them must come from that thread. A host whose calls may come from anywhere (the Java
// entry points: an app may call from its UI thread, or a library's callback from its own) claims the
// thread that starts the game and lets a call through only from it; hosts that drive the game from
// their own loop claim nothing, and then every thread is let through.
//
// admits() may be called from any thread; claim() and release() from the thread that starts and
// ends the game.
#pragma once

namespace engine {

class GameThread {
public:
    // The calling thread runs the game from now on.
    static void claim();
    // No thread runs the game any more.
    static void release();
    // Whether a call made now may touch the game: no thread is claimed, or this is the claimed one.
    // Otherwise logs "<entry>: called on a thread other than the game's ..." (once per process, for
    // whatever entry comes first) and returns false; the caller ignores the call.
    static bool admits(const char* entry);
};

} // namespace engine

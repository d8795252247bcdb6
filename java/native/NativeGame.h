// NativeGame: what the entry points of java/native/ share about the one game a Java program hosts.
// A game runs either on the headless host (NativeInterface.start: tools and tests, virtual time) or on
// the device host (NativeInterface.startOnSurface: a phone's GL surface); never both at once.
#pragma once

namespace engine {
class DeviceHost;
class JavaAudioPlayer;
} // namespace engine

namespace native {

// The device game's host, or null when none runs.
engine::DeviceHost* deviceHost();
// The device game's sound player, or null when none runs (or no Java VM gave one).
engine::JavaAudioPlayer* deviceAudio();
// Takes the game's own exit (save, end) and drops the device host. Does nothing without one.
void quitDeviceGame();
// Whether a headless game runs (started, not quit).
bool headlessGameRunning();
// The game's own exit: the root layer's close when the game has one, else the director's end.
void exitGame();

// Calls that cannot be right are ignored, and each kind is logged once per process, the first time
// (tag "native"); the game goes on.
// (A call from another thread than the game's is engine::GameThread's to report.)
enum class Misuse { NoGame, AfterQuit, SecondStart, BadArgument, BadPointers };
// Logs the line (printf-style) if `kind` was not reported before.
void reportMisuse(Misuse kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A game started on this thread, which every later call must come from (engine::GameThread); and
// the game quit.
void gameStarted();
void gameQuit();
// Whether `entry` comes from the game's thread, or no game runs; reports the misuse otherwise.
bool onGameThread(const char* entry);
// Whether `entry`, which acts on the game, may go on: a game runs (`hosted`) and this is its
// thread. Reports the misuse otherwise (before start, after quit, another thread).
bool admit(const char* entry, bool hosted);

} // namespace native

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

} // namespace native

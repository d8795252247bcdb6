// SoundBank: the sounds of the pack, each a short synthesized piece (mono, 22050 Hz).
// Every gun has its own shot and its own hit, so that the six guns sound apart; the two music
// pieces are seamless loops of 48 s, each a theme with its variations.
#pragma once

#include "tools/Synth.h"

namespace gsassets {

Samples cannonShot(int gunType); // "sound/pao<gunType + 1>.mp3"
Samples hitSound(int gunType);   // "sound/zhongdan<gunType + 1>.mp3"; 5 doubles as the stomp and rocket boom
Samples coinDrop();              // "sound/coin.mp3": the coins burst out of a zombie
Samples coinCollect();           // "sound/coin1.mp3": the coins reach the gold panel
Samples buttonClick();           // "button.mp3"
Samples titleMusic();            // "sound/start.mp3"
Samples playMusic();             // "sound/changjing1.mp3"

} // namespace gsassets

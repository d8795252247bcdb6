// AppGrants: gold and shots that the app hands out from outside the game (its shop, a reward), and
// what the player holds, for the Java bridge's entry points. A grant acts at once: in play on the
// field itself (the gold on goldNum and its label, the shots on the gun's button, which pops as a
// refill does), also under an open dialog; elsewhere on the settings object. Every grant is saved at
// once. Sums stay within the int32 range.
//
// Bad input (an amount or a number of shots of 0 or less, a gun other than 1 to 5) grants nothing
// and reports false. Main thread only, like the whole game.
#pragma once

#include <cstdint>

namespace app_grants {

// Adds `amount` gold; false (and nothing changes) when amount <= 0.
bool grantGold(int32_t amount);
// Adds `shots` to the stock of gun `gunType` (1..5); false (and nothing changes) otherwise.
bool grantShots(int32_t gunType, int32_t shots);
// The player's gold now: the field's in play, else the saved value in memory.
int32_t gold();
// The stock of gun `gunType` (1..5) now; 0 for any other gun.
int32_t shots(int32_t gunType);

} // namespace app_grants

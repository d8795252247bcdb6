// InvariantChecker: the rules of the play field that must hold after every frame, whatever the
// player does. check() returns the first broken rule as a message, or an empty string:
//   - enemyCount equals the zombies in enemyArray, and those are the zombies on the layer;
//   - once play has started, exactly one gun button has the focus;
//   - no bullet stock is negative (the settings object and the buttons), except a negative stock
//     that the store held at the start of play, which may never go lower;
//   - every bullet in bulletArray rides its carrier on the play layer and is still flying;
//   - goldNum equals the ledger's account (start, less shots and stomps, plus coins and flowers),
//     both saturating at the limits of int32;
//   - the layer stands at (0, 0) whenever no shake runs;
//   - the ledger's rows (by gun and bet, and by feature) add up to its totals of shots, gold spent
//     on them and gold won by kills, shot by shot.
// Reads only.
#pragma once

#include <string>

class Play;
class PlayLedger;

class InvariantChecker {
public:
    static std::string check(const Play* play, const PlayLedger& ledger);
};

// RandomFraction: the game's one random number: r = n x 2^-31 for the next draw n of the engine's
// generator (the same numbers as the C library's rand() of a GNU system), formed in single
// precision, so it can reach 1.0. Every random draw of the game goes through it, in the order each
// formula gives, so that a seeded generator replays a game exactly.
#pragma once

#include "engine/platform/Random.h"

inline float randomFraction() {
    return static_cast<float>(engine::Random::instance().next()) * 0x1p-31f;
}

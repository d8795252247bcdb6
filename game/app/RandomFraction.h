// RandomFraction: the game's one random number: r = rand() x 2^-31 from the C library's rand(),
// formed in single precision, so it can reach 1.0. Every random draw of the game goes through it, in
// the order each formula gives, so that a seeded rand() replays a game exactly.
#pragma once

#include <cstdlib>

inline float randomFraction() {
    return static_cast<float>(std::rand()) * 0x1p-31f;
}

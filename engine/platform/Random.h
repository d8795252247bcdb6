// Random: the engine's one source of random numbers, an additive lagged-Fibonacci generator of 31
// words that draws the same sequence, bit for bit, as the GNU C library's rand() for the same seed
// (srand's seeding included: a seed of 0 counts as 1). Recordings and seeded runs made when the game
// drew from rand() replay unchanged, and every platform, whatever its C library, draws the same
// numbers.
//
// Seeding fills the 31 words from the seed with a multiplicative congruential step (16807 mod
// 2^31 - 1) and throws away the first 310 outputs; each draw adds the word three places back to the
// word 31 places back (modulo 2^32) and returns the sum without its lowest bit, in [0, kMax].
//
// The game and the particles draw from the process-wide generator (instance()); the hosts seed it at
// start-up (their seed option). It is not thread-safe: draw on the game's thread. Tests and tools may
// keep generators of their own.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

class Random {
public:
    // The largest draw, 2^31 - 1 (the same as glibc's RAND_MAX).
    static constexpr int32_t kMax = 2147483647;

    explicit Random(uint32_t value = 1);

    // Starts the sequence of the seed `value` again (0 counts as 1).
    void seed(uint32_t value);
    // The next number of the sequence, in [0, kMax].
    int32_t next();

    // The generator that the game and the engine draw from.
    static Random& instance();

private:
    static constexpr int kWords = 31;
    // The second tap lies this many words ahead of the first.
    static constexpr int kSeparation = 3;

    std::array<uint32_t, kWords> words_{};
    int front_ = kSeparation;
    int rear_ = 0;
};

} // namespace engine

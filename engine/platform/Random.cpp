#include "engine/platform/Random.h"

#include <cstddef>

namespace engine {

Random::Random(uint32_t value) {
    seed(value);
}

void Random::seed(uint32_t value) {
    const uint32_t seed = value == 0 ? 1 : value;
    words_[0] = seed;
    // 16807 x word mod (2^31 - 1) without overflow (Schrage's method). The word starts as the seed
    // read as a signed 32-bit number: a seed of 2^31 or more steps from a negative word, and
    // division truncates towards zero, as the C library's does.
    int64_t word = static_cast<int32_t>(seed);
    for (int i = 1; i < kWords; ++i) {
        const int64_t hi = word / 127773;
        const int64_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) {
            word += 2147483647;
        }
        words_[static_cast<std::size_t>(i)] = static_cast<uint32_t>(word);
    }
    front_ = kSeparation;
    rear_ = 0;
    for (int i = 0; i < kWords * 10; ++i) {
        next();
    }
}

int32_t Random::next() {
    uint32_t& word = words_[static_cast<std::size_t>(front_)];
    word += words_[static_cast<std::size_t>(rear_)];
    front_ = front_ + 1 == kWords ? 0 : front_ + 1;
    rear_ = rear_ + 1 == kWords ? 0 : rear_ + 1;
    return static_cast<int32_t>(word >> 1);
}

Random& Random::instance() {
    static Random random;
    return random;
}

} // namespace engine

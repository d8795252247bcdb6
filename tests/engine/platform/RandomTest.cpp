#include "engine/platform/Random.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using engine::Random;

// The generator must draw what this machine's rand() draws after srand(seed): seeds at the edges of
// the seeding arithmetic (0 counts as 1; 2^31 - 1 is the modulus; 2^31 and above are negative as
// signed words) and ordinary ones, over many draws each.
TEST(RandomTest, DrawsWhatTheCLibraryDrawsForEverySeed) {
    constexpr uint32_t kSeeds[] = {
        0u,          1u,          2u,          3u,          7u,          42u,
        127773u,     127774u,     16807u,      123456789u,  2147483646u, 2147483647u,
        2147483648u, 2147483649u, 3000000000u, 4294967294u, 4294967295u, static_cast<uint32_t>(-12345)};
    constexpr int kDraws = 100000;
    static_assert(Random::kMax == RAND_MAX);
    for (uint32_t seed : kSeeds) {
        Random random(seed);
        std::srand(seed);
        int mismatches = 0;
        int first = -1;
        for (int i = 0; i < kDraws; ++i) {
            if (random.next() != std::rand() && mismatches++ == 0) {
                first = i;
            }
        }
        EXPECT_EQ(mismatches, 0) << "seed " << seed << ", first difference at draw " << first;
    }
}

TEST(RandomTest, SeedingAgainRestartsTheSequenceAndZeroIsOne) {
    Random random(5);
    const int32_t a = random.next();
    const int32_t b = random.next();
    random.seed(5);
    EXPECT_EQ(random.next(), a);
    EXPECT_EQ(random.next(), b);

    Random zero(0);
    Random one(1);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(zero.next(), one.next());
    }
}

} // namespace

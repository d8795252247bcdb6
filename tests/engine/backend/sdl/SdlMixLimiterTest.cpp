// The last stage of the desktop mix, driven by hand: below the ceiling it only restores the level
// the sources were mixed at, a sum that would pass full scale is held at the ceiling with no clipped
// sample, and the gain comes back once the burst has passed.
#include "engine/backend/sdl/SdlMixLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using engine::SdlMixLimiter;

namespace {

constexpr int kRate = 44100;

// `seconds` of a stereo sine of `amplitude` (a fraction of full scale) as the mixer's sum holds it.
std::vector<int16_t> sine(double amplitude, double seconds, double hz = 440) {
    std::vector<int16_t> out;
    for (int f = 0; f < int(seconds * kRate); ++f) {
        const auto v = int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * f / kRate)));
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

int peak(const std::vector<int16_t>& samples, size_t from = 0, size_t to = SIZE_MAX) {
    int top = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) {
        top = std::max(top, std::abs(int(samples[i])));
    }
    return top;
}

TEST(SdlMixLimiterTest, BelowTheCeilingItOnlyRestoresTheLevel) {
    SdlMixLimiter limiter;
    limiter.reset(kRate, 2);
    const std::vector<int16_t> in = sine(0.4 * SdlMixLimiter::kHeadroom, 0.1);
    std::vector<int16_t> out = in;
    limiter.process(out.data(), out.size() / 2);
    for (size_t i = 0; i < in.size(); ++i) {
        ASSERT_EQ(out[i], int16_t(std::lround(in[i] / SdlMixLimiter::kHeadroom))) << i;
    }
}

TEST(SdlMixLimiterTest, ASumPastFullScaleIsHeldAtTheCeilingAndTheGainComesBack) {
    const double ceiling = SdlMixLimiter::kCeiling * 32768;
    // Sums that would reach 1.2, 1.6 and 2 times full scale (the last at the mixer's own clamp).
    for (const double level : {0.6, 0.8, 1.0}) {
        SdlMixLimiter limiter;
        limiter.reset(kRate, 2);
        std::vector<int16_t> mix = sine(0.3 * SdlMixLimiter::kHeadroom, 0.2);
        const size_t burstStart = mix.size();
        const std::vector<int16_t> burst = sine(level, 0.05, 97);
        mix.insert(mix.end(), burst.begin(), burst.end());
        const size_t burstEnd = mix.size();
        const std::vector<int16_t> after = sine(0.3 * SdlMixLimiter::kHeadroom, 1.0);
        mix.insert(mix.end(), after.begin(), after.end());
        limiter.process(mix.data(), mix.size() / 2);

        EXPECT_LE(peak(mix), int(std::ceil(ceiling))) << level;
        EXPECT_GT(peak(mix, burstStart, burstEnd), int(0.9 * ceiling)) << level << ": limited, not muted";
        EXPECT_EQ(
            std::count(mix.begin(), mix.end(), INT16_MAX) + std::count(mix.begin(), mix.end(), INT16_MIN), 0);
        // Half a second after the burst, the quiet tone is back at its own level.
        const int restored = peak(mix, burstEnd + kRate, mix.size());
        EXPECT_NEAR(restored, 0.3 * 32767, 0.3 * 32767 * 0.01) << level;
    }
}

} // namespace

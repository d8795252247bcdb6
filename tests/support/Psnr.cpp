/*
 * Measures picture difference as the mean squared error of the red, green and blue bytes, in
 * decibels against a peak of 255.
 */
#include "support/Psnr.h"

#include <cmath>

namespace test {

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double squares = 0;
    // The size comes from `a` alone, so `b` must be at least as long.
    const size_t pixels = a.size() / 4;
    for (size_t i = 0; i < pixels; ++i) {
        for (size_t c = 0; c < 3; ++c) {
            const double d = double(a[i * 4 + c]) - double(b[i * 4 + c]);
            squares += d * d;
        }
    }
    const double mse = squares / double(pixels * 3);
    // A difference of 1 in every channel gives an error of 1 and about 48.1 dB.
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : INFINITY;
}

} // namespace test

// Psnr: how close two pictures are, for tests that hold one renderer's picture against another's.
#pragma once

#include <cstdint>
#include <vector>

namespace test {

// Peak signal-to-noise ratio in dB of two RGBA pictures of the same size over their colour channels
// (alpha left out); infinite when they are equal.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

} // namespace test

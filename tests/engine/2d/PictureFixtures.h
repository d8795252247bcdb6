// Picture fixtures for the 2d tests: tiny PNG and JPEG files made on the spot with libpng and
// libjpeg, so that no binary is ever committed, and a reference premultiplication to check against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

enum class PngLayout { Rgba, Rgb, Gray, GrayAlpha, Palette, Rgba16 };

// Straight-alpha RGBA pixels, w * h * 4 bytes; each pixel differs and alpha runs through 0..255.
std::vector<uint8_t> makePattern(int width, int height, uint32_t seed = 1);

// `rgba` is straight alpha. Layouts without alpha drop it; Gray takes the red channel; Palette keeps
// alpha through a tRNS chunk (at most 256 distinct colours); Rgba16 repeats each byte.
std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba,
                      PngLayout layout = PngLayout::Rgba, bool interlaced = false);

// How the encoder writes: which row filters it may choose from (libpng's PNG_FILTER_* bits; 0 leaves
// the choice to libpng), how many bytes of compressed data go in one IDAT chunk at most (0: libpng's
// default), and a text chunk before the image data.
struct PngWriting {
    int filters = 0;
    size_t chunkBytes = 0;
    bool text = false;
};
std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba, PngLayout layout,
                      bool interlaced, const PngWriting& writing);

// `rgba` alpha is ignored. `commentBytes` adds a comment segment of that size before the frame
// header, as cameras put their metadata there.
std::string encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, bool gray = false,
                       bool progressive = false, size_t commentBytes = 0);

// What a correct decoder returns for straight-alpha pixels: round(c * a / 255).
std::vector<uint8_t> premultiplied(std::vector<uint8_t> rgba);

// The same pixels as they come out of a PngLayout (alpha dropped, grey, 16-bit round trip).
std::vector<uint8_t> asLayout(std::vector<uint8_t> rgba, PngLayout layout);

} // namespace test

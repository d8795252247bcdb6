// ImageDecoder: turns the bytes of a PNG or JPEG file into premultiplied RGBA8 pixels.
//
// The format is recognised by content (the file's magic bytes), never by name: some texture names
// carry no extension. readInfo() reads only the header (PNG's IHDR chunk, JPEG's start-of-frame
// marker), which is all a headless run needs; decode() produces the pixels with libpng or
// libjpeg-turbo. Broken input (truncated, garbage, absurd sizes) fails with a short reason, never a
// crash: the decoders' errors are caught inside this module.
//
// Pure functions on caller-owned buffers: safe to call from several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class ImageFormat : uint8_t { Unknown, Png, Jpeg };

struct ImageInfo {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;
    int height = 0;
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes, RGBA, premultiplied alpha, rows top to bottom.
    std::vector<uint8_t> pixels;
};

class ImageDecoder {
public:
    // Larger pictures are refused: no phone can show them, and a forged header must not make us
    // allocate gigabytes.
    static constexpr int kMaxSide = 8192;

    static ImageFormat detectFormat(const uint8_t* data, size_t size);

    // Size from the header alone. False (and `error` set) when the bytes are not a PNG or JPEG
    // header we accept. A JPEG's size may sit after large metadata segments: pass the bytes up to
    // its start-of-frame marker (the whole file always works).
    static bool readInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string* error = nullptr);

    // What the caller has verified of the bytes already. Structure: ImageStructure::check() passed
    // on them, so every critical PNG chunk's checksum is good and is not computed again.
    enum class Checked : uint8_t { Nothing, Structure };

    // Full decode. On failure `image` is left empty and `error` says why.
    static bool decode(const uint8_t* data, size_t size, DecodedImage& image, std::string* error = nullptr,
                       Checked checked = Checked::Nothing);

    // In place, over width * height RGBA pixels.
    static void premultiply(uint8_t* rgba, size_t pixelCount);
};

} // namespace engine

/*
 * Makes PNG and JPEG files in memory from straight-alpha RGBA pixels, and computes the pixels a
 * decoder should give back. A test usually starts from makePattern, passes the pixels to encodePng
 * or encodeJpeg, and compares what it loads with asLayout and premultiplied applied to the same
 * pixels. The PNG encoder first rearranges the pixels into the byte rows of the chosen layout,
 * then lets libpng write them piece by piece into a string. The JPEG encoder feeds libjpeg one row
 * at a time into a buffer that libjpeg allocates. The functions share no state, so equal arguments
 * give equal results within one build.
 */
#include "PictureFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

// clang-format off
#include <png.h>
#include <jpeglib.h>
// clang-format on

namespace test {

namespace {

// libpng calls this with one piece of the file after another; the io pointer is the string that
// encodePng registered, so the pieces are simply joined.
void appendPng(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but a null flush function would make libpng fall back on its own,
// which treats the io pointer as a FILE.
void flushPng(png_structp) {}

} // namespace

std::vector<uint8_t> makePattern(int width, int height, uint32_t seed) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    // Unsigned arithmetic wraps by definition, so a seed gives the same bytes on any platform,
    // which std::rand does not promise.
    uint32_t state = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < pixels.size(); ++i) {
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after very few
        // steps.
        pixels[i] = uint8_t(state >> 16);
    }
    // Make sure the extremes of alpha are there.
    if (pixels.size() >= 8) {
        // Bytes 3 and 7 are the alphas of the first two pixels. A picture of a single pixel keeps
        // whatever alpha it drew.
        pixels[3] = 0;
        pixels[7] = 255;
    }
    return pixels;
}

std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba, PngLayout layout,
                      bool interlaced) {
    // A default PngWriting asks for nothing special, so both overloads go through the same
    // encoder.
    return encodePng(width, height, rgba, layout, interlaced, PngWriting());
}

std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba, PngLayout layout,
                      bool interlaced, const PngWriting& writing) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error handler: libpng aborts on a write error, which a fixture never meets.
    png_set_write_fn(png, &out, appendPng, flushPng);
    const int interlace = interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    // Counts bytes per pixel rather than colour channels: Rgba16 sets it to 8. The row pointers
    // below are spaced by it.
    size_t channels = 4;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    std::vector<uint8_t> rows;
    // The cast comes first so that the product is computed in size_t and not in int.
    const size_t count = size_t(width) * height;
    switch (layout) {
    case PngLayout::Rgba:
        rows = rgba;
        break;
    case PngLayout::Rgb:
        colorType = PNG_COLOR_TYPE_RGB;
        channels = 3;
        for (size_t i = 0; i < count; ++i) {
            rows.insert(rows.end(), rgba.begin() + i * 4, rgba.begin() + i * 4 + 3);
        }
        break;
    case PngLayout::Gray:
        colorType = PNG_COLOR_TYPE_GRAY;
        channels = 1;
        for (size_t i = 0; i < count; ++i) {
            rows.push_back(rgba[i * 4]);
        }
        break;
    case PngLayout::GrayAlpha:
        colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        channels = 2;
        for (size_t i = 0; i < count; ++i) {
            rows.push_back(rgba[i * 4]);
            rows.push_back(rgba[i * 4 + 3]);
        }
        break;
    case PngLayout::Palette: {
        colorType = PNG_COLOR_TYPE_PALETTE;
        channels = 1;
        std::map<uint32_t, uint8_t> index;
        for (size_t i = 0; i < count; ++i) {
            uint32_t key = 0;
            // The four bytes are copied into one integer, alpha included, so one colour with two
            // alphas takes two entries. The byte order of the machine does not matter, since the
            // key is only compared.
            std::memcpy(&key, &rgba[i * 4], 4);
            auto found = index.find(key);
            if (found == index.end()) {
                // Checked before a new colour is added: 256 colours fit the indices 0 to 255, and
                // the 257th throws instead of wrapping to 0.
                if (index.size() == 256) {
                    throw std::runtime_error("too many colours for a palette");
                }
                // The size is read before the insertion, so the first colour gets index 0, the
                // same place its entries take in palette and alphas.
                found = index.emplace(key, uint8_t(index.size())).first;
                palette.push_back({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]});
                alphas.push_back(rgba[i * 4 + 3]);
            }
            rows.push_back(found->second);
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
        break;
    }
    case PngLayout::Rgba16:
        depth = 16;
        channels = 8;
        for (const uint8_t byte : rgba) {
            // A byte b written twice is the 16-bit value b * 257, so scaling back to 8 bits gives
            // exactly b, and the order of the two bytes cannot matter.
            rows.push_back(byte);
            rows.push_back(byte);
        }
        break;
    }
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colorType, interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (writing.filters != 0) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, writing.filters);
    }
    if (writing.chunkBytes != 0) {
        png_set_compression_buffer_size(png, writing.chunkBytes);
    }
    if (writing.text) {
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        // The png_text fields are plain char pointers, hence the casts; libpng copies the strings,
        // so the local structure may go out of scope.
        text.key = const_cast<char*>("Comment");
        text.text = const_cast<char*>("made for a test");
        png_set_text(png, info, &text, 1);
    }
    // libpng keeps these pointers without copying the rows, so both vectors must live until
    // png_write_png returns. For Rgba16 at width 4 the rows start 32 bytes apart.
    std::vector<png_bytep> pointers(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        pointers[size_t(y)] = rows.data() + size_t(y) * width * channels;
    }
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, bool gray, bool progressive,
                       size_t commentBytes) {
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one and enlarges it as needed; it belongs to the
    // caller afterwards.
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = JDIMENSION(width);
    encoder.image_height = JDIMENSION(height);
    encoder.input_components = gray ? 1 : 3;
    encoder.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space set above and overwrite earlier settings, so
    // quality and progression come after.
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, 95, TRUE);
    if (progressive) {
        jpeg_simple_progression(&encoder);
    }
    jpeg_start_compress(&encoder, TRUE);
    // Comment segments hold at most 65533 bytes each.
    for (size_t left = commentBytes; left > 0;) {
        // Markers may only be written between the start and the first row. 70000 bytes become two
        // segments, of 65533 and 4467.
        const size_t part = std::min<size_t>(left, 65533);
        const std::string text(part, 'c');
        jpeg_write_marker(&encoder, JPEG_COM, reinterpret_cast<const JOCTET*>(text.data()), unsigned(part));
        left -= part;
    }
    // Three bytes per pixel are enough for both forms; grey uses only the first third.
    std::vector<uint8_t> row(size_t(width) * 3);
    while (encoder.next_scanline < encoder.image_height) {
        const size_t y = encoder.next_scanline;
        for (size_t x = 0; x < size_t(width); ++x) {
            const uint8_t* p = &rgba[(y * width + x) * 4];
            if (gray) {
                row[x] = p[0];
            } else {
                std::memcpy(&row[x * 3], p, 3);
            }
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&encoder, &pointer, 1);
    }
    // Finishing writes the rest of the data and sets the final buffer and size, so they are read
    // only after it.
    jpeg_finish_compress(&encoder);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&encoder);
    // jpeg_destroy_compress leaves the memory destination's buffer alone, and it came from malloc.
    std::free(buffer);
    return out;
}

std::vector<uint8_t> premultiplied(std::vector<uint8_t> rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const double a = rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            // Alpha itself stays as it is. For 200 with alpha 128 this is 100.39, so 100; alpha 0
            // turns the colour black.
            rgba[i + c] = uint8_t(std::lround(rgba[i + c] * a / 255.0));
        }
    }
    return rgba;
}

std::vector<uint8_t> asLayout(std::vector<uint8_t> rgba, PngLayout layout) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (layout == PngLayout::Gray || layout == PngLayout::GrayAlpha) {
            // Copies red over green and blue, as encodePng keeps only red: (10, 20, 30, 40)
            // becomes (10, 10, 10, 40) for GrayAlpha, and Gray also sets alpha to 255 below. Rgba,
            // Palette and Rgba16 pass through unchanged.
            rgba[i + 1] = rgba[i + 2] = rgba[i];
        }
        if (layout == PngLayout::Rgb || layout == PngLayout::Gray) {
            rgba[i + 3] = 255;
        }
    }
    return rgba;
}

} // namespace test

/*
 * Turns painted surfaces into PNG or JPEG bytes in memory and writes byte buffers to disk. Both
 * encoders deliver their output in pieces through a callback that appends to a vector passed as an
 * untyped pointer. Encoding and writing are separate steps, so a caller can count or collect the
 * bytes before they reach a file.
 */
#include "tools/FileWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stb_image_write.h>

namespace gsassets {

namespace {

// Cairo may call this many times for one picture; the closure must point to the output vector.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void appendStb(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

std::vector<uint8_t> encodePng(const Surface& surface) {
    std::vector<uint8_t> out;
    cairo_surface_flush(surface.get());
    cairo_surface_write_to_png_stream(surface.get(), appendBytes, &out);
    return out;
}

std::vector<uint8_t> encodeJpeg(const Surface& surface, int quality, Rgb background) {
    const int w = surface.width();
    const int h = surface.height();
    const uint8_t* data = surface.data();
    const int stride = surface.stride();
    const int bgR = int(background.r * 255 + 0.5), bgG = int(background.g * 255 + 0.5),
              bgB = int(background.b * 255 + 0.5);
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by the stride in bytes, since cairo may pad them beyond w * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            // The colour is already multiplied by alpha, so only the background is weighted, by
            // 255 - a. With a = 128, red 100 and background 255: 100 + (255 * 127 + 127) / 255 =
            // 227.
            const int a = int(p >> 24);
            // Premultiplied source over an opaque background.
            const int r = int((p >> 16) & 255u) + (bgR * (255 - a) + 127) / 255;
            const int g = int((p >> 8) & 255u) + (bgG * (255 - a) + 127) / 255;
            const int b = int(p & 255u) + (bgB * (255 - a) + 127) / 255;
            uint8_t* o = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            o[0] = uint8_t(std::min(r, 255));
            o[1] = uint8_t(std::min(g, 255));
            o[2] = uint8_t(std::min(b, 255));
        }
    }
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(appendStb, &out, w, h, 3, rgb.data(), quality);
    return out;
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // An error here is not reported by itself; if the folder is missing, opening the file fails
    // below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "garden-siege-assets: cannot write %s\n", path.string().c_str());
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so the check after it also catches errors that only show
    // up then, such as a full disk.
    out.close();
    if (!out) {
        std::fprintf(stderr, "garden-siege-assets: writing %s failed\n", path.string().c_str());
        return false;
    }
    return true;
}

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    return writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace gsassets

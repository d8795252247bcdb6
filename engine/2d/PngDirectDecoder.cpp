#include "engine/2d/PngDirectDecoder.h"

#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <new>
#include <vector>

namespace engine {

namespace {

using Result = PngDirectDecoder::Result;

// Signature (8 bytes), then the IHDR chunk: length, type, 13 bytes of data, CRC.
constexpr size_t kHeaderEnd = 8 + 8 + 13 + 4;
// A chunk's length may not exceed 2^31 - 1.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool isLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isType(const uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

// The CRC stored after a chunk's data covers its type and data.
bool crcMatches(const uint8_t* type, uint32_t length) {
    return libdeflate_crc32(0, type, size_t(length) + 4) == bigEndian32(type + 4 + length);
}

Result failed(DecodedImage& image, std::string* error, const char* reason) {
    image = DecodedImage();
    if (error != nullptr) {
        *error = reason;
    }
    return Result::Failed;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

inline uint8_t paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) {
        return uint8_t(a);
    }
    return uint8_t(pb <= pc ? b : c);
}

// Undoes one row's filter. `in` is the filtered row, `out` where the row goes (it may be `in`
// shifted down by a byte or more: every byte is read before anything lands on it), `prior` the
// previous unfiltered row or null for the first. Bpp: bytes per pixel; `length` is a whole number
// of pixels. The left and upper left pixels are carried in locals: going through memory for them
// would chain every byte to the store of the one before.
template <int Bpp>
bool unfilterRow(uint8_t filter, const uint8_t* in, uint8_t* out, const uint8_t* prior, size_t length) {
    if (prior == nullptr) {
        // With no row above, Up copies, Average halves the left neighbour and Paeth predicts
        // from the left neighbour (the Sub filter).
        if (filter == 2) {
            filter = 0;
        } else if (filter == 4) {
            filter = 1;
        }
    }
    uint8_t left[Bpp] = {};
    uint8_t upperLeft[Bpp] = {};
    switch (filter) {
    case 0:
        std::memmove(out, in, length);
        return true;
    case 1:
        for (size_t x = 0; x < length; x += Bpp) {
            for (int k = 0; k < Bpp; ++k) {
                left[k] = uint8_t(in[x + k] + left[k]);
                out[x + k] = left[k];
            }
        }
        return true;
    case 2:
        for (size_t i = 0; i < length; ++i) {
            out[i] = uint8_t(in[i] + prior[i]);
        }
        return true;
    case 3:
        for (size_t x = 0; x < length; x += Bpp) {
            for (int k = 0; k < Bpp; ++k) {
                const unsigned up = prior != nullptr ? prior[x + k] : 0u;
                left[k] = uint8_t(in[x + k] + ((unsigned(left[k]) + up) >> 1));
                out[x + k] = left[k];
            }
        }
        return true;
    case 4:
        for (size_t x = 0; x < length; x += Bpp) {
            for (int k = 0; k < Bpp; ++k) {
                const uint8_t up = prior[x + k];
                left[k] = uint8_t(in[x + k] + paeth(left[k], up, upperLeft[k]));
                upperLeft[k] = up;
                out[x + k] = left[k];
            }
        }
        return true;
    default:
        return false;
    }
}

// RGBA: unfiltered in place, row y moving from (stride + 1) * y + 1 down to stride * y.
bool unfilterRgba(uint8_t* base, size_t width, size_t height) {
    const size_t stride = width * 4;
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* in = base + y * (stride + 1);
        uint8_t* out = base + y * stride;
        const uint8_t* prior = y > 0 ? out - stride : nullptr;
        if (!unfilterRow<4>(in[0], in + 1, out, prior, stride)) {
            return false;
        }
        // The row above is needed no more: premultiply it while it is still in the cache.
        if (y > 0) {
            ImageDecoder::premultiply(out - stride, width);
        }
    }
    ImageDecoder::premultiply(base + (height - 1) * stride, width);
    return true;
}

// RGB: unfiltered in place inside the raw rows, then spread to opaque RGBA.
bool unfilterRgb(uint8_t* raw, size_t width, size_t height, uint8_t* pixels) {
    const size_t rowBytes = width * 3;
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = raw + y * (rowBytes + 1);
        const uint8_t* prior = y > 0 ? row - (rowBytes + 1) : nullptr;
        // Unfiltered one byte down, over the filter byte, so that the row above stays whole.
        if (!unfilterRow<3>(row[0], row + 1, row, prior, rowBytes)) {
            return false;
        }
        uint8_t* out = pixels + y * width * 4;
        for (size_t x = 0; x < width; ++x) {
            out[x * 4] = row[x * 3];
            out[x * 4 + 1] = row[x * 3 + 1];
            out[x * 4 + 2] = row[x * 3 + 2];
            out[x * 4 + 3] = 255;
        }
    }
    return true;
}

} // namespace

Result PngDirectDecoder::decode(const uint8_t* data, size_t size, DecodedImage& image, std::string* error,
                                ImageDecoder::Checked checked) {
    image = DecodedImage();
    if (data == nullptr || size < kHeaderEnd || bigEndian32(data + 8) != 13 || !isType(data + 12, "IHDR")) {
        return Result::NotHandled; // the general decoder names what is wrong
    }
    const uint8_t* ihdr = data + 16;
    const uint32_t width = bigEndian32(ihdr);
    const uint32_t height = bigEndian32(ihdr + 4);
    const uint8_t depth = ihdr[8];
    const uint8_t colorType = ihdr[9];
    if (width < 1 || height < 1 || width > uint32_t(ImageDecoder::kMaxSide) ||
        height > uint32_t(ImageDecoder::kMaxSide) || depth != 8 || (colorType != 2 && colorType != 6) ||
        ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0) {
        return Result::NotHandled;
    }
    const bool checkCrcs = checked != ImageDecoder::Checked::Structure;
    if (checkCrcs && !crcMatches(data + 12, 13)) {
        return failed(image, error, "PNG header damaged");
    }

    // The chunks up to the end of the image data: consecutive IDAT chunks, whose payloads together
    // are one zlib stream.
    const uint8_t* firstData = nullptr;
    size_t dataChunks = 0;
    size_t dataBytes = 0;
    size_t at = kHeaderEnd;
    bool inData = false;
    while (true) {
        if (size - at < 8) {
            if (inData) {
                break; // cut after the image data: it is all there
            }
            return failed(image, error, "file truncated");
        }
        const uint32_t length = bigEndian32(data + at);
        const uint8_t* type = data + at + 4;
        if (length > kMaxChunkLength || !isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) ||
            !isLetter(type[3])) {
            return failed(image, error, "PNG chunk damaged");
        }
        const bool isData = isType(type, "IDAT");
        if (inData && !isData) {
            break; // the image data has ended; nothing after it is needed
        }
        if (size - at - 8 < size_t(length) + 4) {
            return failed(image, error, "file truncated");
        }
        if (isData) {
            if (checkCrcs && !crcMatches(type, length)) {
                return failed(image, error, "PNG image data damaged");
            }
            if (firstData == nullptr) {
                firstData = type + 4;
            }
            ++dataChunks;
            dataBytes += length;
            inData = true;
        } else if (isType(type, "IEND")) {
            return failed(image, error, "PNG without image data");
        } else if ((type[0] & 0x20) == 0 || isType(type, "tRNS")) {
            // Critical chunks other than the image data (a palette, or one unknown to us), and
            // transparency: the general decoder knows what they mean.
            return Result::NotHandled;
        }
        // Ancillary chunks (text, gamma, ...) are skipped, as the general decoder does.
        at += 12 + size_t(length);
    }

    try {
        // The zlib stream in one piece: the payload itself when there is one chunk.
        std::vector<uint8_t> joined;
        const uint8_t* stream = firstData;
        if (dataChunks > 1) {
            joined.reserve(dataBytes);
            for (size_t p = size_t(firstData - 8 - data), n = 0; n < dataChunks; ++n) {
                const uint32_t length = bigEndian32(data + p);
                joined.insert(joined.end(), data + p + 8, data + p + 8 + length);
                p += 12 + size_t(length);
            }
            stream = joined.data();
        }

        const size_t channels = colorType == 6 ? 4 : 3;
        const size_t rawBytes = (size_t(width) * channels + 1) * height;
        std::vector<uint8_t> raw;
        std::vector<uint8_t>& target = channels == 4 ? image.pixels : raw;
        target.resize(rawBytes);

        std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(
            libdeflate_alloc_decompressor());
        if (inflater == nullptr) {
            throw std::bad_alloc();
        }
        size_t produced = 0;
        const libdeflate_result inflated =
            libdeflate_zlib_decompress(inflater.get(), stream, dataBytes, target.data(), rawBytes, &produced);
        if (inflated == LIBDEFLATE_INSUFFICIENT_SPACE) {
            image = DecodedImage();
            return Result::NotHandled; // more data than the picture holds: let the general decoder judge
        }
        if (inflated != LIBDEFLATE_SUCCESS) {
            return failed(image, error, "PNG image data damaged");
        }
        if (produced != rawBytes) {
            return failed(image, error, "PNG image data too short");
        }

        if (channels == 4) {
            if (!unfilterRgba(image.pixels.data(), width, height)) {
                return failed(image, error, "PNG row filter invalid");
            }
            image.pixels.resize(size_t(width) * 4 * height);
        } else {
            image.pixels.resize(size_t(width) * 4 * height);
            if (!unfilterRgb(raw.data(), width, height, image.pixels.data())) {
                return failed(image, error, "PNG row filter invalid");
            }
        }
    } catch (const std::bad_alloc&) {
        return failed(image, error, "out of memory");
    }
    image.width = int(width);
    image.height = int(height);
    return Result::Decoded;
}

} // namespace engine

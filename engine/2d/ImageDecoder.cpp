/*
 * Identifies a picture by its leading bytes, then either parses just enough of the header for its
 * size or decodes it to premultiplied RGBA. A PNG goes to PngDirectDecoder first and to libpng
 * only if that declines it; a JPEG goes to libjpeg. Both libraries report errors by longjmp into a
 * small function that holds the setjmp. The function around it owns the library's structures,
 * frees them on success and failure alike, and turns the outcome into a bool and a reason.
 */
#include "engine/2d/ImageDecoder.h"

#include "engine/2d/PngDirectDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// clang-format off: jpeglib.h needs the C headers before it.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
// clang-format on

namespace engine {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Each byte is widened before the shift: as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit. The bytes 00 00 01 00 give 256.
uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t bigEndian16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

// Returns false so that a caller can report and leave in one statement; a null error means that
// the caller wants no reason.
bool fail(std::string* error, const char* reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

// Compares unsigned, so a header value of 2^31 or more is refused here and the later casts to int
// cannot turn negative.
bool sideAccepted(uint32_t side) {
    return side >= 1 && side <= uint32_t(ImageDecoder::kMaxSide);
}

// --- PNG ---

bool readPngInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string* error) {
    // Signature (8), chunk length (4), "IHDR" (4), width, height, bit depth, colour type.
    if (size < 26 || bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        return fail(error, "PNG header missing");
    }
    const uint32_t width = bigEndian32(data + 16);
    const uint32_t height = bigEndian32(data + 20);
    if (!sideAccepted(width) || !sideAccepted(height)) {
        return fail(error, "PNG size out of range");
    }
    const uint8_t depth = data[24];
    const uint8_t colorType = data[25];
    // The bit depths that PNG allows depend on the colour type: palette indices stop at 8 bits,
    // grey alone may use 1 to 16, and the types with several channels take 8 or 16.
    const bool depthValid =
        colorType == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
        : colorType == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
        : (colorType == 2 || colorType == 4 || colorType == 6) ? (depth == 8 || depth == 16)
                                                               : false;
    if (!depthValid) {
        return fail(error, "PNG colour type or bit depth invalid");
    }
    info = {ImageFormat::Png, int(width), int(height)};
    return true;
}

// The reading position and the error text of one decode. libpng gets a pointer to it both for
// reading and for errors, so it must outlive the png struct. The offset never passes size.
struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
    char message[160];
};

// Compares with the bytes left instead of adding length to the offset, which could wrap. png_error
// does not return, so the copy runs only when all the bytes are there.
void pngRead(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->size - source->offset < length) {
        png_error(png, "file truncated");
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// libpng requires that an error handler does not return. The text is copied before the jump
// because it may lie in a stack frame that the jump discards; text too long for the buffer is cut.
void pngError(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on; libpng's default handler would print them.
void pngWarning(png_structp, png_const_charp) {}

// Every libpng call that can fail runs in here, under the setjmp. This function's own locals are
// trivial and what it fills lives in the caller, so the longjmp of an error skips no destructor and
// leaves nothing indeterminate behind.
bool readPngPixels(png_structp png, png_infop info, DecodedImage& image, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Makes libpng itself refuse a larger header, before any pixel memory is requested for it.
    png_set_user_limits(png, ImageDecoder::kMaxSide, ImageDecoder::kMaxSide);
    png_set_read_fn(png, png_get_io_ptr(png), pngRead);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // From here on the transforms bring every colour type to four 8-bit channels. A 16-bit grey
    // picture without tRNS, for example, is scaled to 8 bits, spread to RGB and then given a
    // filler byte of 255 as alpha.
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (hasTransparency) {
        png_set_tRNS_to_alpha(png);
    }
    if (depth == 16) {
        png_set_scale_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    // The filler is only for pictures with no alpha of their own; with a tRNS chunk the alpha
    // channel has already been requested above.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    const int passes = png_set_interlace_handling(png);
    // Must follow the transform requests: only then does png_get_rowbytes report the size of the
    // converted rows.
    png_read_update_info(png, info);
    const size_t stride = size_t(width) * 4;
    // libpng writes rows straight into a buffer laid out at this stride, so a longer row would run
    // over its end.
    if (png_get_rowbytes(png, info) != stride) {
        png_error(png, "unexpected row layout");
    }

    // May throw bad_alloc, which decodePng catches. The largest accepted picture, 8192 by 8192,
    // takes 268435456 bytes.
    image.pixels.resize(stride * height);
    image.width = int(width);
    image.height = int(height);
    uint8_t* base = image.pixels.data();
    if (passes == 1) {
        // Row by row, so each row is premultiplied while it is still in the cache.
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, base + y * stride, nullptr);
            ImageDecoder::premultiply(base + y * stride, width);
        }
    } else {
        // An interlaced picture is built up in several passes over the same rows, so its pixels
        // are final, and can be premultiplied, only after the last pass.
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            rows[y] = base + y * stride;
        }
        png_read_image(png, rows.data());
        ImageDecoder::premultiply(base, size_t(width) * height);
    }
    return true;
}

bool decodePng(const uint8_t* data, size_t size, DecodedImage& image, std::string* error) {
    PngSource source{data, size, 0, "out of memory"};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngError, pngWarning);
    if (png == nullptr) {
        return fail(error, "out of memory");
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail(error, "out of memory");
    }
    png_set_read_fn(png, &source, pngRead);
    std::vector<png_bytep> rows;
    bool ok = false;
    try {
        ok = readPngPixels(png, info, image, rows);
    } catch (const std::bad_alloc&) {
        std::snprintf(source.message, sizeof source.message, "out of memory");
    }
    // Reached after success, a libpng error and a bad_alloc alike, so the structs are freed
    // exactly once.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        image = DecodedImage();
        return fail(error, source.message);
    }
    return true;
}

// --- JPEG ---

bool isStartOfFrame(uint8_t marker) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments until a start-of-frame marker gives the size. A segment's length counts its
// own two bytes but not the marker: with FF E0 at offset 2 and a length of 16, the length field is
// at 4 and the next marker is expected at 20. The offset never passes size, so size - at cannot
// wrap.
bool readJpegInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string* error) {
    size_t at = 2; // after SOI
    while (true) {
        // A marker: one or more 0xFF fill bytes, then its code.
        if (at >= size || data[at] != 0xFF) {
            return fail(error, "JPEG marker expected");
        }
        while (at < size && data[at] == 0xFF) {
            ++at;
        }
        if (at >= size) {
            return fail(error, "JPEG truncated before its frame header");
        }
        const uint8_t marker = data[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue; // no length field
        }
        // A second start, an end, the start of scan data or a zero code: no frame header can be
        // expected after these.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || marker == 0x00) {
            return fail(error, "JPEG without a frame header");
        }
        if (size - at < 2) {
            return fail(error, "JPEG truncated before its frame header");
        }
        const size_t length = bigEndian16(data + at);
        // A length below 2 would not even cover the length field, and the walk would go on from
        // inside it.
        if (length < 2) {
            return fail(error, "JPEG segment length invalid");
        }
        if (isStartOfFrame(marker)) {
            // length, precision, height, width, components
            if (length < 8 || size - at < 7) {
                return fail(error, "JPEG frame header truncated");
            }
            // JPEG stores the height before the width. A height of 0, which the format permits
            // when the line count comes later, is refused by sideAccepted.
            const uint16_t height = bigEndian16(data + at + 3);
            const uint16_t width = bigEndian16(data + at + 5);
            if (!sideAccepted(width) || !sideAccepted(height)) {
                return fail(error, "JPEG size out of range");
            }
            info = {ImageFormat::Jpeg, int(width), int(height)};
            return true;
        }
        if (size - at < length) {
            return fail(error, "JPEG truncated before its frame header");
        }
        at += length;
    }
}

// The manager must stay the first member: the callbacks get a pointer to it from libjpeg and cast
// that to the whole struct.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool truncated;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default, which ends the process. The message is formatted first, while the
// decoder still holds the error's code and parameters.
[[noreturn]] void jpegErrorExit(j_common_ptr decoder) {
    auto* errors = reinterpret_cast<JpegErrors*>(decoder->err);
    decoder->err->format_message(decoder, errors->message);
    std::longjmp(errors->jump, 1);
}

// A negative level is a warning, the others are trace output and are ignored. Warnings other than
// the early end are only counted, so slightly damaged data still decodes.
void jpegEmitMessage(j_common_ptr decoder, int level) {
    if (level < 0) {
        // libjpeg pads a truncated file with grey and carries on; a cut-off picture is a broken one.
        if (decoder->err->msg_code == JWRN_JPEG_EOF) {
            reinterpret_cast<JpegErrors*>(decoder->err)->truncated = true;
        }
        decoder->err->num_warnings++;
    }
}

void jpegOutputMessage(j_common_ptr) {}

// Gives a * b / 255 rounded to nearest without a division, for a and b up to 255. For 200 and 100,
// t is 20128, t >> 8 is 78, and (20128 + 78) >> 8 is 78, where the exact quotient is 78.43.
uint8_t mul255(unsigned a, unsigned b) {
    const unsigned t = a * b + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

// Converts in place, four bytes to four bytes, reading k before alpha overwrites it. The product
// needs values where 255 means no ink, which inverted data already has. Plain data with c = 0 and
// k = 0 becomes 255 and 255, so red is 255.
void cmykToRgba(uint8_t* pixels, size_t count, bool inverted) {
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = pixels + i * 4;
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        p[0] = mul255(c, k);
        p[1] = mul255(m, k);
        p[2] = mul255(y, k);
        p[3] = 255;
    }
}

// As readPngPixels: the setjmp function keeps only trivial locals.
bool readJpegPixels(jpeg_decompress_struct& decoder, JpegErrors& errors, const uint8_t* data, size_t size,
                    DecodedImage& image) {
    if (setjmp(errors.jump)) {
        return false;
    }
    // Comes after the setjmp because creating the decoder can already raise an error.
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, data, static_cast<unsigned long>(size));
    jpeg_read_header(&decoder, TRUE);
    if (!sideAccepted(decoder.image_width) || !sideAccepted(decoder.image_height)) {
        std::snprintf(errors.message, sizeof errors.message, "JPEG size out of range");
        return false;
    }
    const bool cmyk = decoder.jpeg_color_space == JCS_CMYK || decoder.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but neither into RGB, so those two are finished by cmykToRgba.
    // For the rest, libjpeg-turbo's RGBA output fills alpha with 255.
    decoder.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&decoder);
    if (decoder.output_components != 4) {
        std::snprintf(errors.message, sizeof errors.message, "JPEG colour layout unsupported");
        return false;
    }
    const size_t width = decoder.output_width;
    const size_t height = decoder.output_height;
    const size_t stride = width * 4;
    image.pixels.resize(stride * height);
    image.width = int(width);
    image.height = int(height);
    // libjpeg advances output_scanline by the rows it really delivered, which may be fewer than
    // asked for, so each round starts from its value. A height of 10 asks for at most 4, 4 and 2
    // rows.
    while (decoder.output_scanline < height) {
        JSAMPROW rows[4];
        const size_t first = decoder.output_scanline;
        const size_t count = std::min<size_t>(4, height - first);
        for (size_t i = 0; i < count; ++i) {
            rows[i] = image.pixels.data() + (first + i) * stride;
        }
        if (jpeg_read_scanlines(&decoder, rows, JDIMENSION(count)) == 0) {
            std::snprintf(errors.message, sizeof errors.message, "JPEG data ends early");
            return false;
        }
    }
    // A cut-off file gets through the loop above with padded rows; only the flag set by
    // jpegEmitMessage tells it apart.
    if (errors.truncated) {
        std::snprintf(errors.message, sizeof errors.message, "file truncated");
        return false;
    }
    if (cmyk) {
        cmykToRgba(image.pixels.data(), width * height, decoder.saw_Adobe_marker != 0);
    }
    // Baseline JPEG has no alpha: the pixels are already premultiplied.
    return true;
}

bool decodeJpeg(const uint8_t* data, size_t size, DecodedImage& image, std::string* error) {
    jpeg_decompress_struct decoder;
    // Zeroed so that jpeg_destroy_decompress finds no memory manager, and does nothing, if
    // creating the decoder fails early.
    std::memset(&decoder, 0, sizeof decoder);
    JpegErrors errors;
    std::memset(&errors, 0, sizeof errors);
    decoder.err = jpeg_std_error(&errors.manager);
    // The handlers are replaced after jpeg_std_error, which fills the manager with its defaults.
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.emit_message = jpegEmitMessage;
    errors.manager.output_message = jpegOutputMessage;
    std::snprintf(errors.message, sizeof errors.message, "out of memory");
    bool ok = false;
    try {
        ok = readJpegPixels(decoder, errors, data, size, image);
    } catch (const std::bad_alloc&) {
        std::snprintf(errors.message, sizeof errors.message, "out of memory");
    }
    // Also releases a decode that was not finished, so every path ends here without
    // jpeg_finish_decompress.
    jpeg_destroy_decompress(&decoder);
    if (!ok) {
        image = DecodedImage();
        return fail(error, errors.message);
    }
    return true;
}

} // namespace

ImageFormat ImageDecoder::detectFormat(const uint8_t* data, size_t size) {
    if (data == nullptr) {
        return ImageFormat::Unknown;
    }
    if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
        return ImageFormat::Png;
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return ImageFormat::Jpeg;
    }
    return ImageFormat::Unknown;
}

bool ImageDecoder::readInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string* error) {
    switch (detectFormat(data, size)) {
    case ImageFormat::Png:
        return readPngInfo(data, size, info, error);
    case ImageFormat::Jpeg:
        return readJpegInfo(data, size, info, error);
    case ImageFormat::Unknown:
        break;
    }
    return fail(error, "not a PNG or JPEG file");
}

bool ImageDecoder::decode(const uint8_t* data, size_t size, DecodedImage& image, std::string* error,
                          Checked checked) {
    // Cleared first, so that a caller's reused image keeps no old pixels when the format is
    // unknown.
    image = DecodedImage();
    switch (detectFormat(data, size)) {
    case ImageFormat::Png:
        switch (PngDirectDecoder::decode(data, size, image, error, checked)) {
        case PngDirectDecoder::Result::Decoded:
            return true;
        // A failure of the direct decoder is final; only NotHandled passes the file on to libpng.
        case PngDirectDecoder::Result::Failed:
            return false;
        case PngDirectDecoder::Result::NotHandled:
            break;
        }
        return decodePng(data, size, image, error);
    case ImageFormat::Jpeg:
        return decodeJpeg(data, size, image, error);
    case ImageFormat::Unknown:
        break;
    }
    return fail(error, "not a PNG or JPEG file");
}

// Must run once per pixel: with alpha 128, a channel of 200 becomes 100, and a second run would
// make it 50.
void ImageDecoder::premultiply(uint8_t* rgba, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i) {
        uint8_t* p = rgba + i * 4;
        const unsigned a = p[3];
        // Sprite art is mostly opaque or fully clear: both cost no arithmetic.
        if (a == 255) {
            continue;
        }
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        p[0] = mul255(p[0], a);
        p[1] = mul255(p[1], a);
        p[2] = mul255(p[2], a);
    }
}

} // namespace engine

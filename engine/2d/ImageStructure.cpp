/*
 * Checks that a picture file is complete without producing any pixels. The format found by
 * ImageDecoder selects the test: a PNG is walked chunk by chunk from the signature to IEND, while
 * a JPEG is handed to libjpeg for its header only. Both tests fill a local reason, which reaches
 * the caller only on failure.
 */
#include "engine/2d/ImageStructure.h"

#include "engine/2d/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
// The CRC-32 of the PNG format, several times faster than zlib's.
#include <libdeflate.h>

namespace engine {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length, type and checksum around each chunk's data.
constexpr size_t kChunkFrame = 12;

uint32_t bigEndian(const uint8_t* at) {
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | uint32_t{at[3]};
}

// The manager must come first, because jpegErrorExit casts libjpeg's pointer to it back to this
// struct.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegErrorExit(j_common_ptr common) {
    auto* errors = reinterpret_cast<JpegErrors*>(common->err);
    (*common->err->format_message)(common, errors->message);
    std::longjmp(errors->jump, 1);
}

// Swallows warnings and trace output, so only errors that reach jpegErrorExit, or an unexpected
// header result, fail the check.
void jpegQuiet(j_common_ptr, int) {}

// Under the setjmp, with only trivial locals of its own: the longjmp of an error skips no
// destructor.
bool readJpegHeader(jpeg_decompress_struct& decoder, JpegErrors& errors, const uint8_t* data, size_t size) {
    if (setjmp(errors.jump)) {
        return false;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, data, static_cast<unsigned long>(size));
    return jpeg_read_header(&decoder, TRUE) == JPEG_HEADER_OK;
}

} // namespace

bool ImageStructure::check(const uint8_t* data, size_t size, std::string* error) {
    std::string reason;
    bool whole = false;
    switch (ImageDecoder::detectFormat(data, size)) {
    case ImageFormat::Png:
        whole = checkPng(data, size, reason);
        break;
    case ImageFormat::Jpeg:
        whole = checkJpeg(data, size, reason);
        break;
    case ImageFormat::Unknown:
        reason = "not a PNG or JPEG file";
        break;
    }
    if (!whole && error != nullptr) {
        *error = reason;
    }
    return whole;
}

bool ImageStructure::checkPng(const uint8_t* data, size_t size, std::string& error) {
    if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) {
        error = "not a PNG file";
        return false;
    }
    bool sawData = false;
    for (size_t at = sizeof kPngSignature, index = 0;; ++index) {
        // The offset never passes size, so the subtraction cannot wrap. Even an empty chunk needs
        // its 12 frame bytes.
        if (size - at < kChunkFrame) {
            error = "PNG cut short before its end chunk";
            return false;
        }
        const uint32_t length = bigEndian(data + at);
        // The format caps a chunk at 2^31 - 1 bytes.
        if (length > 0x7FFFFFFFu || length > size - at - kChunkFrame) {
            error = "PNG chunk longer than the file";
            return false;
        }
        const uint8_t* type = data + at + 4;
        for (int i = 0; i < 4; ++i) {
            const uint8_t c = type[i];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
                error = "PNG chunk with a bad type";
                return false;
            }
        }
        // Bit 0x20 is the lower-case bit of an ASCII letter, and PNG marks a critical chunk by a
        // capital first letter: IDAT is critical, tEXt is not.
        const bool critical = (type[0] & 0x20) == 0;
        // libpng refuses a critical chunk whose checksum is wrong; it only warns for the others.
        if (critical) {
            // The checksum follows the data and covers type and data but not the length field,
            // hence length + 4 bytes from the type on.
            const uint32_t stored = bigEndian(data + at + 8 + length);
            const uint32_t computed = libdeflate_crc32(0, type, size_t(length) + 4);
            if (stored != computed) {
                error = "PNG chunk with a bad checksum";
                return false;
            }
        }
        if (index == 0 && std::memcmp(type, "IHDR", 4) != 0) {
            error = "PNG without its header chunk first";
            return false;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) {
            sawData = true;
        }
        // The walk ends here, so bytes after IEND are not looked at.
        if (std::memcmp(type, "IEND", 4) == 0) {
            if (!sawData) {
                error = "PNG without image data";
                return false;
            }
            return true;
        }
        // The IHDR chunk at offset 8 has 13 data bytes, so the next chunk starts at 8 + 12 + 13 =
        // 33.
        at += kChunkFrame + length;
    }
}

bool ImageStructure::checkJpeg(const uint8_t* data, size_t size, std::string& error) {
    // Zeroed so that destroying the decoder is harmless even if its creation failed.
    jpeg_decompress_struct decoder{};
    JpegErrors errors{};
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.emit_message = jpegQuiet;
    const bool whole = readJpegHeader(decoder, errors, data, size);
    jpeg_destroy_decompress(&decoder);
    if (!whole) {
        error = std::string("JPEG header not readable: ") +
                (errors.message[0] != '\0' ? errors.message : "cut short");
    }
    return whole;
}

} // namespace engine

// DamagedPng: a PNG whose chunk structure is whole but whose compressed image data is not, for tests
// of pictures that load by their structure and fail only when their pixels are decoded.
#pragma once

#include <cstdint>
#include <string>
#include <zlib.h>

namespace test {

// `png` with the first byte of its first image data chunk flipped and that chunk's checksum
// recomputed.
inline std::string withDamagedImageData(std::string png) {
    const size_t type = png.find("IDAT");
    if (type == std::string::npos || type < 4) {
        return png;
    }
    const auto byteAt = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(png[at]));
    };
    const uint32_t length =
        byteAt(type - 4) << 24 | byteAt(type - 3) << 16 | byteAt(type - 2) << 8 | byteAt(type - 1);
    if (type + 8 + length > png.size() || length == 0) {
        return png;
    }
    png[type + 4] = static_cast<char>(png[type + 4] ^ 0xFF);
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(png.data() + type), static_cast<uInt>(length + 4)));
    for (size_t i = 0; i < 4; ++i) {
        png[type + 4 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
    }
    return png;
}

} // namespace test

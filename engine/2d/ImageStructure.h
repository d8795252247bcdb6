// ImageStructure: a cheap check that a picture file is whole, for runs that never decode its pixels
// (headless). A PNG must be its signature and a chain of chunks, each within the file and its
// critical chunks with a good checksum, from IHDR through IDAT to IEND; a JPEG's header must be one
// that libjpeg reads. A file that fails here would fail to decode in a window too, so both show the
// same: nothing.
//
// Pure functions on caller-owned buffers: safe to call from several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class ImageStructure {
public:
    // True when the bytes of a PNG or JPEG file are whole as above; false, with `error` set, when
    // they are cut short or damaged, or are of neither format.
    static bool check(const uint8_t* data, size_t size, std::string* error = nullptr);

private:
    static bool checkPng(const uint8_t* data, size_t size, std::string& error);
    static bool checkJpeg(const uint8_t* data, size_t size, std::string& error);
};

} // namespace engine

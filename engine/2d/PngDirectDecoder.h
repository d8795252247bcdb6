// PngDirectDecoder: the short way through the PNG layout that sprite sheets use (8 bits per channel,
// RGB or RGBA, not interlaced, no transparency or palette chunk). The image data is inflated in one
// call (libdeflate: about twice the speed of the streaming inflater) straight into the picture's own
// buffer, and each row is unfiltered in place; a row is premultiplied once the next row no longer
// needs it. No second buffer for RGBA: the pixels are written where they stay.
//
// Any other layout, and anything this reader does not know (an unknown critical chunk, more data
// than the picture holds), is left to the general decoder (NotHandled). Damaged files fail here as
// they do there: the critical chunks' CRCs and the stream's checksum are checked, a file cut before
// its image data ends fails, ImageDecoder's size cap holds. As there, nothing after the image data
// is needed: a file cut in its end marker still gives the whole picture.
//
// Pure function on caller-owned buffers: safe to call from several threads at once.
#pragma once

#include "engine/2d/ImageDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class PngDirectDecoder {
public:
    enum class Result : uint8_t { Decoded, Failed, NotHandled };

    // `data` starts with the PNG signature. Decoded: `image` holds premultiplied RGBA. Failed:
    // `image` is empty and `error` says why. NotHandled: `image` is empty; use the general decoder.
    // With `checked` Structure the header's and the image data's CRCs were verified by the caller
    // (ImageStructure::check) and are not computed a second time.
    static Result decode(const uint8_t* data, size_t size, DecodedImage& image, std::string* error,
                         ImageDecoder::Checked checked = ImageDecoder::Checked::Nothing);
};

} // namespace engine

// PNG and JPEG decoding: every PNG layout to premultiplied RGBA, JPEG by content, sizes from the
// header alone, and broken files of every kind failing cleanly (ASan watches for the rest).
#include "engine/2d/ImageDecoder.h"

#include "PictureFixtures.h"
#include "engine/2d/ImageStructure.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

namespace {

using engine::DecodedImage;
using engine::ImageDecoder;
using engine::ImageFormat;
using engine::ImageInfo;
using test::PngLayout;

// A view of the string's own bytes, not a copy: it is valid only while the string lives and is not
// changed.
const uint8_t* bytesOf(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Decodes with the default level of checking, so chunk CRCs are verified; the last test passes its
// own level and calls ImageDecoder directly.
bool decode(const std::string& file, DecodedImage& image, std::string* error = nullptr) {
    return ImageDecoder::decode(bytesOf(file), file.size(), image, error);
}

TEST(ImageDecoder, EveryPngLayoutGivesPremultipliedRgba) {
    struct Case {
        const char* name;
        PngLayout layout;
        bool interlaced;
    };
    const Case cases[] = {
        {"rgba", PngLayout::Rgba, false},
        {"rgba interlaced", PngLayout::Rgba, true},
        {"rgb", PngLayout::Rgb, false},
        {"gray", PngLayout::Gray, false},
        {"gray alpha", PngLayout::GrayAlpha, false},
        {"palette with tRNS", PngLayout::Palette, false},
        {"16 bit", PngLayout::Rgba16, true},
    };
    // Small, yet big enough for every one of the seven passes of an interlaced PNG to hold a
    // pixel: the second pass starts at column 4 and the third at row 4.
    const int width = 7;
    const int height = 5;
    const std::vector<uint8_t> pattern = test::makePattern(width, height);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = test::encodePng(width, height, pattern, c.layout, c.interlaced);
        EXPECT_EQ(ImageDecoder::detectFormat(bytesOf(file), file.size()), ImageFormat::Png);
        DecodedImage image;
        ASSERT_TRUE(decode(file, image));
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        // asLayout first reduces the pattern to what the layout can store, so a layout without
        // alpha or colour is not expected to give back what it never held.
        EXPECT_EQ(image.pixels, test::premultiplied(test::asLayout(pattern, c.layout)));
    }
}

TEST(ImageDecoder, JpegIsDecodedToOpaqueRgba) {
    // Four flat quadrants, so that compression leaves the centres close to their colours.
    const int side = 32;
    const uint8_t colours[4][3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {240, 240, 240}};
    // Every byte starts at 255 and only three of each four are overwritten below, which leaves
    // alpha opaque.
    std::vector<uint8_t> pixels(side * side * 4, 255);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Quadrants are numbered row by row: x = 20, y = 5 gives 0 * 2 + 1 = 1, the green one
            // at the top right.
            const uint8_t* c = colours[(y / 16) * 2 + x / 16];
            std::copy(c, c + 3, &pixels[(y * side + x) * 4]);
        }
    }
    struct Case {
        const char* name;
        bool gray;
        bool progressive;
    };
    for (const Case& c :
         {Case{"baseline", false, false}, Case{"progressive", false, true}, Case{"grey", true, false}}) {
        SCOPED_TRACE(c.name);
        const std::string file = test::encodeJpeg(side, side, pixels, c.gray, c.progressive);
        EXPECT_EQ(ImageDecoder::detectFormat(bytesOf(file), file.size()), ImageFormat::Jpeg);
        DecodedImage image;
        ASSERT_TRUE(decode(file, image));
        ASSERT_EQ(image.width, side);
        ASSERT_EQ(image.height, side);
        for (int q = 0; q < 4; ++q) {
            // The byte offset of the quadrant's centre, away from the edges where compression
            // mixes colours. For q = 3 that is x = 24, y = 24: (24 * 32 + 24) * 4 = 3168.
            const size_t at = (size_t(8 + (q / 2) * 16) * side + 8 + (q % 2) * 16) * 4;
            for (int channel = 0; channel < 3; ++channel) {
                // The grey file is expected to carry the red values, repeated in all three
                // channels: 200, 30, 30 and 240 for the four quadrants.
                const int expected = c.gray ? colours[q][0] : colours[q][channel];
                EXPECT_NEAR(image.pixels[at + channel], expected, 6) << "quadrant " << q;
            }
            EXPECT_EQ(image.pixels[at + 3], 255);
        }
    }
}

TEST(ImageDecoder, HeaderAloneGivesTheSize) {
    // A width of 300 is 0x012C, so it takes two bytes of the header field and a wrong byte order
    // would show.
    const std::vector<uint8_t> pixels = test::makePattern(300, 7);
    const std::string png = test::encodePng(300, 7, pixels);
    ImageInfo info;
    // IHDR ends 26 bytes in: nothing after it is needed.
    ASSERT_TRUE(ImageDecoder::readInfo(bytesOf(png), 26, info));
    EXPECT_EQ(info.format, ImageFormat::Png);
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.height, 7);

    // Metadata in front of the frame header: the size is found past it, and only with it.
    const std::string jpeg = test::encodeJpeg(33, 17, test::makePattern(33, 17), false, false, 70000);
    // 70000 bytes of metadata do not fit into one JPEG segment, whose 16-bit length stops at
    // 65535, so the reader has to step over more than one to reach the frame header.
    ASSERT_TRUE(ImageDecoder::readInfo(bytesOf(jpeg), jpeg.size(), info));
    EXPECT_EQ(info.format, ImageFormat::Jpeg);
    EXPECT_EQ(info.width, 33);
    EXPECT_EQ(info.height, 17);
    // The cut falls inside the metadata, before the frame header, so there is no size to find yet.
    EXPECT_FALSE(ImageDecoder::readInfo(bytesOf(jpeg), 60000, info));
}

// A valid 16 x 16 PNG with one byte of it replaced.
std::string pngWithByte(size_t at, uint8_t value) {
    // Same size and pattern as the PNG in BrokenFilesFailCleanly, so an offset found in that file
    // is good here too. The CRC of the changed chunk is not computed again and no longer matches.
    std::string file = test::encodePng(16, 16, test::makePattern(16, 16));
    file[at] = char(value);
    return file;
}

std::string jpegWithFrameSize(uint16_t width, uint16_t height) {
    std::string file = test::encodeJpeg(16, 16, test::makePattern(16, 16));
    // Finds the baseline frame header, FF C0. After the marker come two length bytes and one for
    // the precision, so the height starts at +5 and the width at +7, both high byte first: 20000
    // is written as 4E 20.
    const size_t sof = file.find("\xFF\xC0");
    file[sof + 5] = char(height >> 8);
    file[sof + 6] = char(height & 0xFF);
    file[sof + 7] = char(width >> 8);
    file[sof + 8] = char(width & 0xFF);
    return file;
}

TEST(ImageDecoder, BrokenFilesFailCleanly) {
    const std::string png = test::encodePng(16, 16, test::makePattern(16, 16));
    const std::string jpeg = test::encodeJpeg(16, 16, test::makePattern(16, 16));
    // Points at the chunk's type, so its data starts 4 bytes on: a cut at idat + 20 keeps 16 bytes
    // of data, and idat + 10 is the seventh.
    const size_t idat = png.find("IDAT");
    struct Case {
        const char* name;
        std::string bytes;
        // What readInfo has to answer. It is true for files whose damage comes after the header;
        // decode must fail for every row.
        bool headerReadable;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"text", "<plist>not a picture</plist>", false},
        {"PNG signature only", png.substr(0, 8), false},
        {"PNG cut after its header", png.substr(0, 33), true},
        {"PNG cut inside its data", png.substr(0, idat + 20), true},
        {"PNG data damaged", pngWithByte(idat + 10, uint8_t(png[idat + 10] ^ 0x55)), true},
        {"PNG 100000 pixels wide", pngWithByte(17, 0x01), false},
        {"PNG zero height",
         [] {
             // The height is bytes 20 to 23, high byte first. A height of 16 sits in byte 23
             // alone, so clearing that one is what makes it zero.
             std::string f = pngWithByte(22, 0);
             f[23] = 0;
             f[21] = 0;
             f[20] = 0;
             return f;
         }(),
         false},
        {"PNG colour type 5", pngWithByte(25, 5), false},
        {"JPEG start marker only", jpeg.substr(0, 3), false},
        {"JPEG cut after its frame header", jpeg.substr(0, jpeg.find("\xFF\xC0") + 19), true},
        {"JPEG cut inside its scan", jpeg.substr(0, jpeg.size() - 40), true},
        {"JPEG zero width", jpegWithFrameSize(0, 16), false},
        {"JPEG 20000 x 20000", jpegWithFrameSize(20000, 20000), false},
        {"JPEG segment length 0", std::string("\xFF\xD8\xFF\xE0\x00\x00rest", 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageInfo info;
        EXPECT_EQ(ImageDecoder::readInfo(bytesOf(c.bytes), c.bytes.size(), info), c.headerReadable);
        DecodedImage image;
        // A leftover from an earlier use: a failed decode must reset the image, not just leave it
        // as it was.
        image.width = 99;
        std::string error;
        EXPECT_FALSE(decode(c.bytes, image, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(image.width, 0);
    }
}

TEST(ImageDecoder, EveryTruncationFailsOrGivesTheWholePicture) {
    const std::vector<uint8_t> pattern = test::makePattern(16, 16);
    struct Case {
        const char* name;
        std::string file;
        size_t trailerBytes; // the end marker, which the pixels do not need
    };
    // An IEND chunk has no body: 4 bytes of length, 4 of type and 4 of CRC make 12. A JPEG ends
    // with a two-byte marker.
    const Case cases[] = {
        {"PNG", test::encodePng(16, 16, pattern), 12},
        {"interlaced PNG", test::encodePng(16, 16, pattern, PngLayout::Rgba, true), 12},
        {"JPEG", test::encodeJpeg(16, 16, pattern), 2},
        {"progressive JPEG", test::encodeJpeg(16, 16, pattern, false, true), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage whole;
        ASSERT_TRUE(decode(c.file, whole));
        for (size_t length = 0; length < c.file.size(); ++length) {
            DecodedImage image;
            // Each cut is a string of its own, not the whole file with a smaller size, so a reader
            // that runs past the cut also leaves the string's data.
            const bool ok = decode(c.file.substr(0, length), image);
            if (length < c.file.size() - c.trailerBytes) {
                ASSERT_FALSE(ok) << "cut at " << length;
            } else if (ok) {
                ASSERT_EQ(image.pixels, whole.pixels) << "cut at " << length;
            }
        }
    }
}

TEST(ImageDecoder, EveryRowFilterAndChunkingOfSheetLayouts) {
    // Odd sizes, so that rows are not a multiple of any vector width.
    const int width = 33;
    const int height = 9;
    const std::vector<uint8_t> pattern = test::makePattern(width, height, 5);
    // The three values are the row filters, the size of the data chunks in bytes and whether text
    // comes before the data. They change the file but not the picture, so all eight rows expect
    // the same pixels.
    struct Writing {
        const char* name;
        test::PngWriting writing;
    };
    const Writing writings[] = {
        {"no filter", {PNG_FILTER_NONE, 0, false}}, {"sub", {PNG_FILTER_SUB, 0, false}},
        {"up", {PNG_FILTER_UP, 0, false}},          {"average", {PNG_FILTER_AVG, 0, false}},
        {"paeth", {PNG_FILTER_PAETH, 0, false}},    {"any filter", {PNG_ALL_FILTERS, 0, false}},
        {"data in 64-byte chunks", {0, 64, false}}, {"text before the data", {0, 0, true}},
    };
    // A row takes 33 x 4 = 132 bytes as RGBA and 33 x 3 = 99 as RGB; steps of 16 bytes leave 4 and
    // 3 over. The filters also look back by a whole pixel, 4 bytes in one layout and 3 in the
    // other.
    for (const PngLayout layout : {PngLayout::Rgba, PngLayout::Rgb}) {
        for (const Writing& w : writings) {
            SCOPED_TRACE(std::string(layout == PngLayout::Rgba ? "rgba, " : "rgb, ") + w.name);
            const std::string file = test::encodePng(width, height, pattern, layout, false, w.writing);
            DecodedImage image;
            ASSERT_TRUE(decode(file, image));
            EXPECT_EQ(image.width, width);
            EXPECT_EQ(image.height, height);
            EXPECT_EQ(image.pixels, test::premultiplied(test::asLayout(pattern, layout)));
        }
    }
}

// A PNG put together by hand: RGBA rows of `width` pixels, each row led by its filter byte, as
// given in `rows`, compressed whole into one IDAT chunk.
std::string handmadePng(uint32_t width, uint32_t height, const std::string& rows) {
    // Length, type, body and CRC, in that order. The length counts the body alone, while the CRC
    // covers type and body; an empty body, as for IEND, gives length 0.
    auto chunk = [](const char* type, const std::string& body) {
        std::string out;
        const uint32_t length = uint32_t(body.size());
        // PNG numbers go high byte first: a length of 13 becomes 00 00 00 0D.
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += char((length >> shift) & 0xFF);
        }
        const std::string typed = std::string(type, 4) + body;
        uint32_t crc = uint32_t(crc32(0, bytesOf(typed), uInt(typed.size())));
        out += typed;
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += char((crc >> shift) & 0xFF);
        }
        return out;
    };
    std::string header;
    for (const uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header += char((v >> shift) & 0xFF);
        }
    }
    // Bit depth 8, colour type 6 (RGBA), then the standard compression and filter methods and no
    // interlacing. The explicit 5 is needed because a plain C string would end at the first zero
    // byte.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    // Holds the room available on the way into compress and the size used on the way out. The
    // resize below cuts off the rest, which would otherwise end up in the chunk.
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, bytesOf(rows), uLong(rows.size()));
    packed.resize(packedSize);
    // `rows` is never compared with `height`, which lets a test ask for a picture with a row too
    // few or too many.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) +
           chunk("IEND", "");
}

TEST(ImageDecoder, DamagedSheetLayoutsFailAndHarmlessDamageDoesNot) {
    const std::vector<uint8_t> pattern = test::makePattern(8, 8, 3);
    const std::string chunked = test::encodePng(8, 8, pattern, PngLayout::Rgba, false, {0, 16, false});
    const std::string withText = test::encodePng(8, 8, pattern, PngLayout::Rgba, false, {0, 0, true});
    // The search starts after the first IDAT's type, so it finds the next chunk, and with it
    // proves that the data was split.
    const size_t secondData = chunked.find("IDAT", chunked.find("IDAT") + 4);
    const size_t text = withText.find("tEXt");
    ASSERT_NE(secondData, std::string::npos);
    ASSERT_NE(text, std::string::npos);
    // Takes the file by value, so each case damages a fresh copy. A single changed bit always
    // changes a CRC-32.
    auto flipped = [](std::string file, size_t at) {
        file[at] = char(file[at] ^ 0x01);
        return file;
    };
    // One filter byte and 2 x 4 colour bytes: a single row of a picture two pixels wide. A picture
    // two pixels high therefore needs this string twice.
    const std::string twoRows = std::string(1, '\0') + std::string(8, '\x40');
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
    };
    // Offset 29 is the first CRC byte of IHDR: 8 of signature, 4 of length, 4 of type and 13 of
    // body come before it. In the same way secondData + 4 + 16 is the CRC after a full 16-byte
    // body, and text + 6 is the third byte of the text chunk's body.
    const Case cases[] = {
        {"header CRC damaged", flipped(chunked, 29), false},
        {"second data chunk damaged", flipped(chunked, secondData + 5), false},
        {"data chunk CRC damaged", flipped(chunked, secondData + 4 + 16), false},
        {"text chunk damaged (ancillary: skipped)", flipped(withText, text + 6), true},
        {"a row filter of 5", handmadePng(2, 2, twoRows + std::string(1, '\x05') + std::string(8, '\x40')),
         false},
        {"one row missing", handmadePng(2, 2, twoRows), false},
        {"two rows as expected", handmadePng(2, 2, twoRows + twoRows), true},
        {"a row too many (ignored, as before)", handmadePng(2, 2, twoRows + twoRows + twoRows), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        std::string error;
        EXPECT_EQ(decode(c.bytes, image, &error), c.decodes) << error;
        if (c.decodes) {
            EXPECT_EQ(image.pixels.size(), size_t(image.width) * size_t(image.height) * 4);
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(image.pixels.empty());
        }
    }
}

TEST(ImageDecoder, EveryByteOfASheetReplacedFailsCleanlyOrDecodesWhole) {
    // A small fuzzing pass, with the sanitizers watching: each byte of a file that takes the short
    // way (several data chunks, every filter) replaced by a few values.
    const std::string file = test::encodePng(6, 5, test::makePattern(6, 5, 9), PngLayout::Rgba, false,
                                             {PNG_ALL_FILTERS, 24, true});
    size_t decoded = 0;
    for (size_t at = 0; at < file.size(); ++at) {
        // A byte that is already 0x00 or 0xFF stays the same for one of these values, and that
        // file must simply decode; the third value always differs from the original by one bit.
        for (const uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(file[at] ^ 0x10)}) {
            std::string damaged = file;
            damaged[at] = char(value);
            DecodedImage image;
            if (decode(damaged, image)) {
                ++decoded;
                // The picture may differ from the original, so only its consistency is checked:
                // four bytes for every pixel of the size it reports.
                ASSERT_EQ(image.pixels.size(), size_t(image.width) * size_t(image.height) * 4)
                    << "byte " << at;
            } else {
                ASSERT_TRUE(image.pixels.empty()) << "byte " << at;
            }
        }
    }
    EXPECT_GT(decoded, 0u); // the text chunk's bytes, at least, are harmless
}

TEST(ImageDecoder, AStructureCheckedFileDecodesAsWithItsChecksumsComputedAgain) {
    // The loader checks a file's structure (every critical chunk's CRC) and then decodes it without
    // those CRCs: for every byte of a sheet replaced, the pair gives what check and full decode give.
    const std::string file = test::encodePng(6, 5, test::makePattern(6, 5, 9), PngLayout::Rgba, false,
                                             {PNG_ALL_FILTERS, 24, true});
    for (size_t at = 0; at < file.size(); ++at) {
        for (const uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(file[at] ^ 0x10)}) {
            std::string damaged = file;
            damaged[at] = char(value);
            // Passing this check is the condition for decoding with Checked::Structure, so files
            // that fail it are left out of the comparison.
            if (!engine::ImageStructure::check(bytesOf(damaged), damaged.size())) {
                continue;
            }
            DecodedImage full;
            DecodedImage checked;
            const bool fullOk = ImageDecoder::decode(bytesOf(damaged), damaged.size(), full);
            const bool checkedOk = ImageDecoder::decode(bytesOf(damaged), damaged.size(), checked, nullptr,
                                                        ImageDecoder::Checked::Structure);
            // Both may fail, for example on image data that cannot be unpacked although the chunks
            // are in order. The size and pixels are compared then too, so a failure has to leave
            // the same result either way.
            ASSERT_EQ(checkedOk, fullOk) << "byte " << at;
            ASSERT_EQ(checked.width, full.width) << "byte " << at;
            ASSERT_EQ(checked.height, full.height) << "byte " << at;
            ASSERT_EQ(checked.pixels, full.pixels) << "byte " << at;
        }
    }
}

} // namespace

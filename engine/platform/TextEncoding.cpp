/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, so each direction is a decoder
 * feeding an encoder. Malformed input is replaced while decoding, which leaves the encoders only
 * valid code points to write. Bad text therefore never makes a conversion fail, and an empty
 * string gives an empty one.
 */
#include "engine/platform/TextEncoding.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one sequence at text[i] and advances i past what it consumed (at least one byte).
char32_t nextCodePoint(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) {
        return static_cast<unsigned char>(text[k]);
    };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length = 0;
    char32_t value = 0;
    // The lowest code point that needs this length. C0 80 decodes to 0, which is below 0x80, so it
    // is rejected as overlong.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        ++i; // a continuation byte without a lead, or a byte UTF-8 never uses
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
            // E2 82 41 breaks at k = 2: two bytes become one U+FFFD, and the 41 is read next as a
            // plain A.
            i += k; // the bytes up to the break are one malformed sequence
            return kReplacement;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return kReplacement;
    }
    return value;
}

// Expects a valid code point: surrogates and values past U+10FFFF are not checked here.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

std::u16string TextEncoding::utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // Enough for any input, since a sequence never yields more units than it has bytes.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t code = nextCodePoint(utf8, i);
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
            out += char16_t(0xD800 + ((code - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += char16_t(code);
        }
    }
    return out;
}

std::string TextEncoding::utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char32_t unit = utf16[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Only this one unit is consumed, so whatever follows an unpaired high surrogate is
            // still decoded by itself.
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace engine

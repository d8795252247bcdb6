/*
 * Checks and repairs UTF-8 by walking the text one character at a time. Both public methods rely
 * on the same measuring step, which gives a character's byte length or 0 for a malformed start, so
 * they agree on what is well formed.
 */
#include "desktop/automation/Utf8.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte) {
    // Continuation bytes have 10 as their top two bits, 0x80 to 0xBF.
    return (byte & 0xC0) == 0x80;
}

} // namespace

// `at` must lie inside the text, because the first byte is read before any length check.
size_t Utf8::characterLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) {
        return static_cast<unsigned char>(text[at + i]);
    };
    const unsigned char first = byte(0);
    if (first < 0x80) {
        return 1;
    }
    size_t length = 0;
    // The second byte's range excludes overlong forms, surrogates and values above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test comes first, so a character cut off at the end is never read past it.
    if (at + length > text.size() || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (!isContinuation(byte(i))) {
            return 0;
        }
    }
    return length;
}

bool Utf8::isValid(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = characterLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string Utf8::repaired(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = characterLength(text, at);
        if (length == 0) {
            out += kReplacement;
            // Only one byte is skipped, so a good character right after a broken one survives: E2
            // 82 41 becomes two replacements and then the letter A.
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

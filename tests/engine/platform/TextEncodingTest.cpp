// Text crossing into Java: well-formed UTF-8 round-trips through UTF-16 exactly; malformed bytes
// become U+FFFD and never swallow the text after them.
#include "engine/platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

using engine::TextEncoding;

TEST(TextEncodingTest, WellFormedTextRoundTrips) {
    const std::string cases[] = {
        "",
        "play/Bg_GameScen.jpg",
        "caf\xC3\xA9",
        "\xE6\xB8\xB8\xE6\x88\x8F",
        "\xF0\x9F\x8C\xB1 sprout",
        std::string("a\0b", 3),
    };
    // The last case has an explicit length, so its NUL byte has to survive both directions.
    for (const std::string& text : cases) {
        EXPECT_EQ(TextEncoding::utf16ToUtf8(TextEncoding::utf8ToUtf16(text)), text) << text;
    }
    // U+1F331 less 0x10000 is 0xF331: its upper ten bits, 0x3C, give 0xD83C and its lower ten,
    // 0x331, give 0xDF31.
    EXPECT_EQ(TextEncoding::utf8ToUtf16("\xF0\x9F\x8C\xB1"), (std::u16string{0xD83C, 0xDF31}))
        << "a surrogate pair";
}

TEST(TextEncodingTest, MalformedBytesBecomeReplacementCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    };
    // A broken sequence yields one U+FFFD, not one for each byte: the four bytes past U+10FFFF
    // give a single character. The z after a bad byte must survive.
    const Case cases[] = {
        {"a stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"a byte UTF-8 never uses", "a\xFFz", u"a\uFFFDz"},
        {"a truncated sequence at the end", "ab\xE6\xB8", u"ab\uFFFD"},
        {"a sequence broken by ASCII", "\xE6z", u"\uFFFDz"},
        {"an overlong slash", "\xC0\xAF", u"\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextEncoding::utf8ToUtf16(c.utf8), c.utf16) << c.what;
    }
    // The bytes EF BF BD are U+FFFD in UTF-8, so both directions use the same replacement.
    EXPECT_EQ(TextEncoding::utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy") << "a lone surrogate";
    EXPECT_EQ(TextEncoding::utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

} // namespace

// Decimal text to float and double: the same numbers, the same stopping point and the same errors
// whatever C++ library the program is built with. Where the library has std::from_chars for floating
// point, the results must match it on every input.
#include "engine/platform/DecimalText.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::DecimalText;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kUnread = 7; // what the value holds before the call: kept on every error

enum class Outcome { Number, Invalid, OutOfRange };

struct Case {
    const char* text;
    Outcome asDouble;
    double doubleValue;
    Outcome asFloat;
    float floatValue;
    size_t read; // characters read (0 when no number starts)
};

constexpr Outcome kOk = Outcome::Number;
constexpr Outcome kBad = Outcome::Invalid;
constexpr Outcome kRange = Outcome::OutOfRange;

const Case kCases[] = {
    {"1", kOk, 1, kOk, 1, 1},
    {"-1.5", kOk, -1.5, kOk, -1.5f, 4},
    {"00012.250", kOk, 12.25, kOk, 12.25f, 9},
    {".5", kOk, 0.5, kOk, 0.5f, 2},
    {"5.", kOk, 5, kOk, 5, 2},
    {"-0", kOk, -0.0, kOk, -0.0f, 2},
    {"1e5", kOk, 1e5, kOk, 1e5f, 3},
    {"1E-2", kOk, 0.01, kOk, 0.01f, 4},
    {"0.1", kOk, 0.1, kOk, 0.1f, 3},
    // Correct rounding: halfway between two doubles goes to the even one.
    {"9007199254740993", kOk, 9007199254740992.0, kOk, 9007199254740992.0f, 16},
    {"2.2250738585072011e-308", kOk, 2.2250738585072011e-308, kRange, 0, 23},
    // An exponent without digits is not part of the number.
    {"1e", kOk, 1, kOk, 1, 1},
    {"1e+", kOk, 1, kOk, 1, 1},
    {"2e+5", kOk, 2e5, kOk, 2e5f, 4},
    // No leading '+', no white space, no hexadecimal form, no locale's decimal comma.
    {"+1", kBad, 0, kBad, 0, 0},
    {"+inf", kBad, 0, kBad, 0, 0},
    {" 1", kBad, 0, kBad, 0, 0},
    {"1 ", kOk, 1, kOk, 1, 1},
    {"0x10", kOk, 0, kOk, 0, 1},
    {"0x1p3", kOk, 0, kOk, 0, 1},
    {"1,5", kOk, 1, kOk, 1, 1},
    {"", kBad, 0, kBad, 0, 0},
    {"-", kBad, 0, kBad, 0, 0},
    {".", kBad, 0, kBad, 0, 0},
    {"e5", kBad, 0, kBad, 0, 0},
    {"--1", kBad, 0, kBad, 0, 0},
    // Beyond the range: too large for the type, or non-zero and too small.
    {"1e400", kRange, 0, kRange, 0, 5},
    {"-1e400", kRange, 0, kRange, 0, 6},
    {"1e2147483648", kRange, 0, kRange, 0, 12},
    {"1e39", kOk, 1e39, kRange, 0, 4},
    {"3.4028235e38", kOk, 3.4028235e38, kOk, 3.4028235e38f, 12},
    {"3.5e38", kOk, 3.5e38, kRange, 0, 6},
    {"1e-400", kRange, 0, kRange, 0, 6},
    {"-1e-400", kRange, 0, kRange, 0, 7},
    {"1e-2147483649", kRange, 0, kRange, 0, 13},
    {"1e-50", kOk, 1e-50, kRange, 0, 5},
    {"1e-320", kOk, 1e-320, kRange, 0, 6}, // a subnormal double
    {"1e-45", kOk, 1e-45, kOk, 1e-45f, 5}, // a subnormal float
    // Zero written small or large is zero, not out of range.
    {"0e-400", kOk, 0, kOk, 0, 6},
    {"0.000e999", kOk, 0, kOk, 0, 9},
    // Infinity and NaN by name are read (callers that want finite values refuse them).
    {"inf", kOk, kInf, kOk, float(kInf), 3},
    {"-Infinity", kOk, -kInf, kOk, -float(kInf), 9},
    {"INF", kOk, kInf, kOk, float(kInf), 3},
    {"infinit", kOk, kInf, kOk, float(kInf), 3},
    {"nan", kOk, kNaN, kOk, float(kNaN), 3},
    {"nan(12ab)", kOk, kNaN, kOk, float(kNaN), 9},
    {"nan(", kOk, kNaN, kOk, float(kNaN), 3},
};

template <class Number> void expectCase(const Case& c, Outcome outcome, Number expected) {
    const char* first = c.text;
    const char* last = first + std::strlen(first);
    Number value = Number(kUnread);
    const std::from_chars_result result = DecimalText::parse(first, last, value);
    EXPECT_EQ(result.ptr - first, outcome == Outcome::Invalid ? 0 : std::ptrdiff_t(c.read));
    switch (outcome) {
    case Outcome::Number:
        EXPECT_EQ(result.ec, std::errc());
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(value));
        } else {
            EXPECT_EQ(value, expected);
            EXPECT_EQ(std::signbit(value), std::signbit(expected));
        }
        break;
    case Outcome::Invalid:
        EXPECT_EQ(result.ec, std::errc::invalid_argument);
        EXPECT_EQ(value, Number(kUnread));
        break;
    case Outcome::OutOfRange:
        EXPECT_EQ(result.ec, std::errc::result_out_of_range);
        EXPECT_EQ(value, Number(kUnread));
        break;
    }
}

TEST(DecimalTextTest, ReadsDecimalTextByTheTable) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        {
            SCOPED_TRACE("double");
            expectCase<double>(c, c.asDouble, c.doubleValue);
        }
        {
            SCOPED_TRACE("float");
            expectCase<float>(c, c.asFloat, c.floatValue);
        }
    }
}

TEST(DecimalTextTest, ReadsOnlyTheGivenRange) {
    const std::string text = "12.5e3";
    double value = 0;
    const std::from_chars_result result = DecimalText::parse(text.data(), text.data() + 3, value);
    EXPECT_EQ(result.ec, std::errc());
    EXPECT_EQ(result.ptr, text.data() + 3);
    EXPECT_EQ(value, 12.0);
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Texts built at random from the characters numbers are made of, the table's texts, and every
// double printed at full precision: each must give the standard library's pointer, error and value.
template <class Number> void expectSameAsStandard(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    Number ours = Number(kUnread);
    Number standard = Number(kUnread);
    const std::from_chars_result a = DecimalText::parse(first, last, ours);
    const std::from_chars_result b = std::from_chars(first, last, standard);
    ASSERT_EQ(a.ptr, b.ptr) << "'" << text << "'";
    ASSERT_EQ(a.ec, b.ec) << "'" << text << "'";
    ASSERT_TRUE(std::memcmp(&ours, &standard, sizeof ours) == 0 || (std::isnan(ours) && std::isnan(standard)))
        << "'" << text << "': " << ours << " vs " << standard;
}

TEST(DecimalTextTest, MatchesTheStandardLibrary) {
    std::vector<std::string> texts;
    for (const Case& c : kCases) {
        texts.emplace_back(c.text);
    }
    std::mt19937 random(23);
    const std::string alphabet = "0123456789012345678901234567890123456789..eE-+infatyINFATY(_)x ";
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 24, ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        texts.push_back(text);
    }
    std::uniform_int_distribution<int> exponent(-330, 310);
    for (int i = 0; i < 5000; ++i) {
        char buffer[64];
        const double mantissa = std::ldexp(double(random()), -32);
        std::snprintf(buffer, sizeof buffer, "%.*ge%d", int(random() % 20) + 1, mantissa, exponent(random));
        texts.emplace_back(buffer);
    }
    for (const std::string& text : texts) {
        expectSameAsStandard<double>(text);
        expectSameAsStandard<float>(text);
    }
}
#endif

} // namespace

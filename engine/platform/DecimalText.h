// DecimalText: decimal text to float or double, the same on every platform. The standard
// library's std::from_chars for floating point is missing from some C++ libraries and their
// versions, and strtod follows the locale; this reads "[-]digits[.digits][e[+-]digits]" as well as
// "inf", "infinity" and "nan" (any case) in the C locale, with no leading '+', no white space and no
// hexadecimal form, and rounds to nearest.
//
// The result is std::from_chars's: ptr is one past the last character read (first, with
// std::errc::invalid_argument, when no number starts there); a number beyond the type's range (a
// finite text that would round to infinity, or a non-zero one that would round to zero) gives
// std::errc::result_out_of_range. The value is written only on success.
#pragma once

#include <charconv>

namespace engine {

class DecimalText {
public:
    static std::from_chars_result parse(const char* first, const char* last, float& value);
    static std::from_chars_result parse(const char* first, const char* last, double& value);
};

} // namespace engine

#include "engine/platform/DecimalText.h"

#include <cmath>
#include <fast_float/fast_float.h>

namespace engine {

namespace {

// Whether the text that was read names infinity rather than a number too large for the type.
bool namesInfinity(const char* first, const char* end) {
    if (first != end && *first == '-') {
        ++first;
    }
    return first != end && (*first == 'i' || *first == 'I');
}

// Whether the digits before the exponent are not all zeros.
bool hasNonZeroDigit(const char* first, const char* end) {
    for (; first != end && *first != 'e' && *first != 'E'; ++first) {
        if (*first >= '1' && *first <= '9') {
            return true;
        }
    }
    return false;
}

template <class Number>
std::from_chars_result parseNumber(const char* first, const char* last, Number& value) {
    Number parsed = 0;
    // Some versions of the library report a range error themselves; others return the rounded
    // infinity or zero, which is told apart here.
    const fast_float::from_chars_result result = fast_float::from_chars(first, last, parsed);
    if (result.ec != std::errc()) {
        return {result.ptr, result.ec};
    }
    const bool overflow = std::isinf(parsed) && !namesInfinity(first, result.ptr);
    const bool underflow = parsed == 0 && hasNonZeroDigit(first, result.ptr);
    if (overflow || underflow) {
        return {result.ptr, std::errc::result_out_of_range};
    }
    value = parsed;
    return {result.ptr, std::errc()};
}

} // namespace

std::from_chars_result DecimalText::parse(const char* first, const char* last, float& value) {
    return parseNumber(first, last, value);
}

std::from_chars_result DecimalText::parse(const char* first, const char* last, double& value) {
    return parseNumber(first, last, value);
}

} // namespace engine

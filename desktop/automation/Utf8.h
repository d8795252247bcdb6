// Utf8: checking text that arrives from outside (command lines, store keys) before it goes into a
// JSON answer, which must be valid UTF-8.
#pragma once

#include <string>
#include <string_view>

class Utf8 {
public:
    // Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
    // nothing above U+10FFFF.
    static bool isValid(std::string_view text);
    // `text` with every byte that is not part of a well-formed character replaced by U+FFFD.
    static std::string repaired(std::string_view text);

private:
    // The length of the well-formed character at `at`, or 0 when its first byte starts none.
    static size_t characterLength(std::string_view text, size_t at);
};

// TextEncoding: UTF-8 to UTF-16 and back, for text that crosses into Java (asset names, log lines).
// The engine converts itself rather than through JNI's modified UTF-8 calls, which take only
// well-formed input and may abort the VM on anything else: names come from data files.
#pragma once

#include <string>

namespace engine {

class TextEncoding {
public:
    // Bytes that are not well-formed UTF-8 (stray continuation bytes, truncated, overlong or surrogate
    // sequences, code points past U+10FFFF) become U+FFFD, one per malformed sequence.
    static std::u16string utf8ToUtf16(const std::string& utf8);
    // A lone surrogate becomes U+FFFD.
    static std::string utf16ToUtf8(const std::u16string& utf16);
};

} // namespace engine

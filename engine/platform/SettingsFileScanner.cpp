/*
 * Recovers bool and int entries from the bytes of a settings file that may be damaged, without
 * needing the whole to parse as XML. intactEntries first looks for a trace of the root tag, then
 * goes from one "<" to the next, stepping over comments and CDATA sections and handing every other
 * position to readEntry, which takes an element whole or not at all. After a success the scan
 * resumes behind the closing tag, after a refusal one byte further on, so damage costs only the
 * entries it touches.
 */
#include "engine/platform/SettingsFileScanner.h"

#include "engine/platform/TextEncoding.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

namespace engine {

namespace {

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Every byte from 0x80 up counts as part of a name, so multi-byte UTF-8 names stay whole without
// being decoded. The cast is needed because char may be signed.
bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Reads one file from a position, never past its end.
class Cursor {
public:
    Cursor(std::string_view bytes, size_t at) : bytes_(bytes), at_(at) {}

    size_t position() const { return at_; }
    bool atEnd() const { return at_ >= bytes_.size(); }
    char peek() const { return atEnd() ? '\0' : bytes_[at_]; }
    // All or nothing: the position moves only on a full match. The subtraction cannot wrap,
    // because no method moves at_ past the end and readEntry starts at most at the end.
    bool take(std::string_view text) {
        if (bytes_.size() - at_ < text.size() || bytes_.compare(at_, text.size(), text) != 0) {
            return false;
        }
        at_ += text.size();
        return true;
    }
    // Skips XML white space; true when there was some.
    bool skipSpace() {
        const size_t start = at_;
        while (!atEnd() && isXmlSpace(bytes_[at_])) {
            ++at_;
        }
        return at_ != start;
    }
    // Returns an empty view and stays in place when no name starts here; readEntry treats that as
    // malformed.
    std::string_view name() {
        const size_t start = at_;
        if (!atEnd() && isNameStart(bytes_[at_])) {
            while (!atEnd() && isNameChar(bytes_[at_])) {
                ++at_;
            }
        }
        return bytes_.substr(start, at_ - start);
    }
    // The bytes up to (not including) the next `stop`, which is then taken; nothing when it is absent.
    std::optional<std::string_view> until(char stop) {
        const size_t end = bytes_.find(stop, at_);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view text = bytes_.substr(at_, end - at_);
        at_ = end + 1;
        return text;
    }

private:
    std::string_view bytes_;
    size_t at_;
};

// Goes through UTF-16, so a code above U+FFFF must first be split into a surrogate pair: 0x1F600
// less 0x10000 is 0xF600, which gives 0xD83D and 0xDE00. The caller has already refused surrogates
// and codes above 0x10FFFF.
void appendUtf8(std::string& out, char32_t code) {
    std::u16string units;
    if (code >= 0x10000) {
        units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        units += static_cast<char16_t>(code);
    }
    out += TextEncoding::utf16ToUtf8(units);
}

// "&name;" at the start of `text` decoded into `out`; the bytes it took, or 0 when it is no entity.
size_t decodeEntity(std::string_view text, std::string& out) {
    const size_t end = text.find(';');
    // Refusing "&;" here (end is 1) keeps the name non-empty, which the read of name[0] below
    // relies on.
    if (end == std::string_view::npos || end < 2) {
        return 0;
    }
    const std::string_view name = text.substr(1, end - 1);
    constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, character] : kNamed) {
        if (name == entity) {
            out += character;
            return end + 1;
        }
    }
    if (name[0] != '#') {
        return 0;
    }
    // "&#x41;" has the name "#x41", so the digits "41" are read in base 16 as 65, "A", and 6 bytes
    // are taken.
    const bool hex = name.size() > 1 && name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    uint32_t code = 0;
    const auto [last, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // The comparison with the end refuses digits followed by anything else, as in "&#65z;", where
    // from_chars stops early without an error.
    if (digits.empty() || error != std::errc() || last != digits.data() + digits.size() || code == 0 ||
        code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    appendUtf8(out, code);
    return end + 1;
}

// An attribute's value as the XML parser gives it: entities decoded, raw white space as spaces.
std::optional<std::string> attributeValue(std::string_view raw) {
    std::string value;
    for (size_t at = 0; at < raw.size();) {
        const char c = raw[at];
        // A raw "<" cannot stand in a value; it typically means that the closing quote is lost and
        // the text ran on into a later tag.
        if (c == '<') {
            return std::nullopt;
        }
        if (c == '&') {
            const size_t taken = decodeEntity(raw.substr(at), value);
            if (taken == 0) {
                return std::nullopt;
            }
            at += taken;
            continue;
        }
        // CR LF gives one space, not two: the index moves to the LF while c still holds the CR. A
        // line break written as "&#10;" took the entity path above and stays a line break.
        if (c == '\r' && at + 1 < raw.size() && raw[at + 1] == '\n') {
            ++at;
        }
        value += isXmlSpace(c) ? ' ' : c;
        ++at;
    }
    return value;
}

// The entry whose "<" is at `start`, and where it ends; nothing unless all of it is intact.
std::optional<SettingsStore::Entry> readEntry(std::string_view bytes, size_t start, size_t& end) {
    Cursor cursor(bytes, start + 1);
    const std::string_view element = cursor.name();
    const bool isBool = element == "bool";
    if ((!isBool && element != "int") || !cursor.skipSpace()) {
        return std::nullopt;
    }
    std::optional<std::string> key;
    // Each round reads one attribute. At the end of the bytes, or at the "/" of a self-closing
    // tag, the name is empty and the entry is refused, so the loop always ends.
    while (!cursor.take(">")) {
        const std::string_view attribute = cursor.name();
        cursor.skipSpace();
        if (attribute.empty() || !cursor.take("=")) {
            return std::nullopt;
        }
        cursor.skipSpace();
        const char quote = cursor.peek();
        if ((quote != '"' && quote != '\'') || !cursor.take(std::string_view(&quote, 1))) {
            return std::nullopt;
        }
        const std::optional<std::string_view> raw = cursor.until(quote);
        const std::optional<std::string> value = raw ? attributeValue(*raw) : std::nullopt;
        // Attributes other than the key must be well-formed too, though their values are dropped.
        if (!value || (attribute == "key" && key)) {
            // A second key makes the element malformed, not a choice between two.
            return std::nullopt;
        }
        if (attribute == "key") {
            key = *value;
        }
        // Attributes are separated by white space; the tag may also end right after a value.
        if (!cursor.skipSpace() && cursor.peek() != '>') {
            return std::nullopt;
        }
    }
    if (!key || !SettingsFileScanner::isWritableKey(*key)) {
        return std::nullopt;
    }
    // until() also takes the "<", so the closing tag is checked from its "/". A comment or child
    // element inside the text therefore refuses the entry.
    const std::optional<std::string_view> text = cursor.until('<');
    if (!text || !cursor.take("/") || cursor.name() != element) {
        return std::nullopt;
    }
    cursor.skipSpace();
    if (!cursor.take(">")) {
        return std::nullopt;
    }
    size_t first = 0;
    size_t last = text->size();
    while (first < last && isXmlSpace((*text)[first])) {
        ++first;
    }
    while (last > first && isXmlSpace((*text)[last - 1])) {
        --last;
    }
    SettingsStore::Entry entry{*key, isBool, 0};
    if (!SettingsFileScanner::readValue(isBool, std::string(text->substr(first, last - first)),
                                        entry.number)) {
        return std::nullopt;
    }
    // Set only on success; the caller must not use it after a refusal.
    end = cursor.position();
    return entry;
}

// Whether the root's opening or closing tag survives, so that the file is ours and not another
// program's XML that happens to hold elements of the same names.
bool holdsRootTag(std::string_view bytes) {
    for (const std::string_view tag : {std::string_view("<settings"), std::string_view("</settings")}) {
        for (size_t at = bytes.find(tag); at != std::string_view::npos; at = bytes.find(tag, at + 1)) {
            // The byte after the name must end it, so "<settingsOld" does not count. "<settings/>"
            // does, while a "/" after the closing form does not.
            const char next = at + tag.size() < bytes.size() ? bytes[at + tag.size()] : '\0';
            if (next == '>' || isXmlSpace(next) || (next == '/' && tag[1] != '/')) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::vector<SettingsStore::Entry> SettingsFileScanner::intactEntries(const std::string& file) {
    std::vector<SettingsStore::Entry> entries;
    const std::string_view bytes = file;
    if (!holdsRootTag(bytes)) {
        return entries;
    }
    constexpr std::pair<std::string_view, std::string_view> kSkipped[] = {{"<!--", "-->"},
                                                                          {"<![CDATA[", "]]>"}};
    for (size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at)) {
        bool skipped = false;
        for (const auto& [open, close] : kSkipped) {
            if (bytes.compare(at, open.size(), open) == 0) {
                // The search starts behind the opening mark, so that "<!-->" does not close itself
                // with its own dashes.
                const size_t closing = bytes.find(close, at + open.size());
                // An unclosed one is damage like any other: the entries after it still count.
                at = closing == std::string_view::npos ? at + 1 : closing + close.size();
                skipped = true;
            }
        }
        if (skipped) {
            continue;
        }
        size_t end = 0;
        if (std::optional<SettingsStore::Entry> entry = readEntry(bytes, at, end)) {
            // Entries keep the order of the file, and a key that occurs twice is returned twice.
            entries.push_back(std::move(*entry));
            at = end;
        } else {
            // One byte is enough, and skipping more could lose an entry: in <int key="a<int
            // key="b">5</int> the first element is refused, but the second "<" still yields b = 5.
            ++at;
        }
    }
    return entries;
}

bool SettingsFileScanner::isWritableKey(const std::string& key) {
    const std::u16string units = TextEncoding::utf8ToUtf16(key);
    if (TextEncoding::utf16ToUtf8(units) != key) {
        // Malformed bytes came back as U+FFFD.
        return false;
    }
    for (const char16_t unit : units) {
        // XML 1.0 allows no other control characters. A key written with "&#1;" passes
        // decodeEntity and is stopped here.
        if ((unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r') || unit == 0xFFFE ||
            unit == 0xFFFF) {
            return false;
        }
    }
    return true;
}

// On false, `value` is left as it was. The text must already be trimmed, since no white space is
// accepted.
bool SettingsFileScanner::readValue(bool isBool, const std::string& text, int32_t& value) {
    if (isBool) {
        if (text == "true" || text == "false") {
            value = text == "true" ? 1 : 0;
            return true;
        }
        return false;
    }
    // An optional sign and digits, nothing else, within 32 bits.
    const size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // The size check refuses an empty text and a lone sign.
    if (text.size() == digits || text.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    // from_chars accepts "-" but not "+", so a plus is stepped over.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(begin, end, value);
    // 2147483648 is all digits but does not fit, so from_chars reports an error and the entry is
    // refused, not clamped.
    return error == std::errc() && last == end;
}

} // namespace engine

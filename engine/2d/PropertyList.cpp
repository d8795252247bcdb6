/*
 * Turns property list XML into a tree of Value objects and reads the brace strings found in such
 * lists. PropertyList::load fetches the bytes and hands them to parse, which lets pugixml build a
 * document and then walks it recursively with convert. The resulting tree owns copies of its text,
 * so the document is dropped when parse returns. Broken XML or excessive nesting loses the whole
 * list, whereas an unreadable number or data block becomes just an empty Value in its place.
 * Lookups that find nothing return one shared empty Value, so they can be chained without checks
 * between them.
 */
#include "engine/2d/PropertyList.h"

#include "engine/platform/Assets.h"
#include "engine/platform/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <unordered_set>

namespace engine {

using Value = PropertyList::Value;

namespace {

// The address matters as well as the content: has() recognises a missing key by comparing against
// this one object, so every failed lookup must return it and not a fresh Value.
const Value& noneValue() {
    static const Value none;
    return none;
}

const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Only narrows the view; the result still points into the caller's text.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Number parsing takes no leading '+', which some writers emit.
std::string_view withoutPlus(std::string_view text) {
    // A plus before a minus stays, so "+-5" is refused by the parser instead of being read as -5.
    // A lone "+" stays too and fails the same way.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    return text;
}

// The whole trimmed text must be one decimal number. For " 12px" the parser stops at the "p",
// short of the end, so the result is empty; a number beyond 64 bits is reported through the error
// code and gives the same.
std::optional<int64_t> parseInteger(std::string_view text) {
    text = withoutPlus(trim(text));
    int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

// Same whole-text rule as parseInteger. Infinity and NaN are refused as well, so the range tests
// and the cast in Value::getInteger meet only finite numbers from a parsed list.
template <class Number> std::optional<Number> parseFinite(std::string_view text) {
    text = withoutPlus(trim(text));
    Number number = 0;
    const auto [end, error] = DecimalText::parse(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Each digit adds 6 bits at the low end, and a byte is taken from the top as soon as 8 are there.
// For "TWE=": 19 and 22 give 1238 in 12 bits, which yields 77 and leaves 6 in 4 bits; adding 4
// gives 388 in 10 bits, which yields 97 and leaves 2 bits that are dropped. Missing padding is
// accepted, but a digit after a "=" makes the text invalid.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> bytes;
    // Four digits make three bytes, so this is an upper bound and the vector does not grow again.
    bytes.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int bitCount = 0;
    bool padding = false;
    for (const char c : text) {
        if (isSpace(c)) {
            continue;
        }
        if (c == '=') {
            padding = true;
            continue;
        }
        const int digit = base64Digit(c);
        if (digit < 0 || padding) {
            return std::nullopt;
        }
        bits = (bits << 6) | uint32_t(digit);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(uint8_t(bits >> bitCount));
            // Clears the bits already emitted, so that the accumulator stays within 12 bits
            // however long the text is.
            bits &= (1u << bitCount) - 1;
        }
    }
    return bytes;
}

// All character data of an element, CDATA sections included.
std::string textOf(const pugi::xml_node& element) {
    // The text may be split over several nodes, for instance by a comment or a CDATA section in
    // the middle, so the pieces are joined in document order.
    std::string text;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

bool named(const pugi::xml_node& element, const char* name) {
    return std::strcmp(element.name(), name) == 0;
}

// Converts one element and, through recursion, all it contains. False means only that the nesting
// went past kMaxDepth; it passes straight up and ends the whole parse, with `out` left as it was.
// An unknown element or an unreadable scalar still returns true with an empty Value, so later
// array items keep their index.
bool convert(const pugi::xml_node& element, int depth, Value& out) {
    // Bounds the recursion, and with it the stack used, whatever the input looks like.
    if (depth > PropertyList::kMaxDepth) {
        return false;
    }
    if (named(element, "dict")) {
        std::vector<Value::Entry> entries;
        std::optional<std::string> key;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (named(child, "key")) {
                // Of two keys in a row the later one replaces the earlier, which then has no
                // entry.
                key = textOf(child);
                continue;
            }
            if (!key) {
                continue; // a value without a key: nothing to file it under
            }
            Value value;
            if (!convert(child, depth + 1, value)) {
                return false;
            }
            entries.emplace_back(std::move(*key), std::move(value));
            // Moving from the string leaves the optional engaged. Without the reset, a second
            // value after the same key would be filed under a moved-from string instead of being
            // skipped.
            key.reset();
        }
        out = Value::makeDict(std::move(entries));
    } else if (named(element, "array")) {
        std::vector<Value> items;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            Value value;
            if (!convert(child, depth + 1, value)) {
                return false;
            }
            items.push_back(std::move(value));
        }
        out = Value::makeArray(std::move(items));
    } else if (named(element, "string")) {
        out = Value::makeString(textOf(element));
    } else if (named(element, "date")) {
        out = Value::makeString(textOf(element), Value::Type::Date);
    } else if (named(element, "integer")) {
        const auto number = parseInteger(textOf(element));
        out = number ? Value::makeInteger(*number) : Value();
    } else if (named(element, "real")) {
        const auto number = parseFinite<double>(textOf(element));
        out = number ? Value::makeReal(*number) : Value();
    } else if (named(element, "true") || named(element, "false")) {
        out = Value::makeBoolean(named(element, "true"));
    } else if (named(element, "data")) {
        auto bytes = decodeBase64(textOf(element));
        out = bytes ? Value::makeData(std::move(*bytes)) : Value();
    } else {
        out = Value();
    }
    return true;
}

// A tiny cursor over the brace strings of sprite sheets.
class BraceReader {
public:
    explicit BraceReader(std::string_view text) : text_(text) {}

    // Consumes the character only on a match; otherwise just the spaces before it are passed.
    bool symbol(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // The token runs to the next comma, closing brace or space and must be a number in full. On
    // failure `out` is untouched, and an empty token, as in "{,5}", fails too.
    bool number(float& out) {
        skipSpace();
        size_t end = at_;
        while (end < text_.size() && text_[end] != ',' && text_[end] != '}' && !isSpace(text_[end])) {
            ++end;
        }
        const auto parsed = parseFinite<float>(text_.substr(at_, end - at_));
        if (!parsed) {
            return false;
        }
        out = *parsed;
        at_ = end;
        return true;
    }
    // Stops at the first mismatch without going back, so after a false the position is somewhere
    // inside the pair and the reader is of no further use.
    bool pair(float& first, float& second) {
        return symbol('{') && number(first) && symbol(',') && number(second) && symbol('}');
    }
    // Lets the callers refuse text after the closing brace, as in "{1,2}x".
    bool finished() {
        skipSpace();
        return at_ == text_.size();
    }

private:
    void skipSpace() {
        while (at_ < text_.size() && isSpace(text_[at_])) {
            ++at_;
        }
    }
    std::string_view text_;
    size_t at_ = 0;
};

} // namespace

// --- Value ---

Value Value::makeString(std::string text, Type type) {
    Value value;
    // Any type other than Date is stored as String, so the text getters can always read the
    // result.
    value.type_ = type == Type::Date ? Type::Date : Type::String;
    value.text_ = std::move(text);
    return value;
}

Value Value::makeInteger(int64_t number) {
    Value value;
    value.type_ = Type::Integer;
    value.integer_ = number;
    // Kept in both forms, so that getReal needs no case for integers. Above 2^53 the double may be
    // rounded, which is why getInteger reads integer_.
    value.real_ = double(number);
    return value;
}

Value Value::makeReal(double number) {
    Value value;
    value.type_ = Type::Real;
    value.real_ = number;
    return value;
}

Value Value::makeBoolean(bool flag) {
    Value value;
    value.type_ = Type::Boolean;
    value.boolean_ = flag;
    return value;
}

Value Value::makeData(std::vector<uint8_t> bytes) {
    Value value;
    value.type_ = Type::Data;
    value.data_ = std::move(bytes);
    return value;
}

Value Value::makeArray(std::vector<Value> items) {
    Value value;
    value.type_ = Type::Array;
    value.items_ = std::move(items);
    return value;
}

// The first entry of a key wins, and the order of the others is kept. Entries are compacted in
// place: with keys a, b, a, c the second a is skipped, c moves from index 3 to 2, and the list is
// cut to 3.
Value Value::makeDict(std::vector<Entry> entries) {
    Value value;
    value.type_ = Type::Dict;
    // Duplicates are rare and dictionaries small: a linear scan finds them, a set only for large ones.
    constexpr size_t kSmall = 32;
    const bool small = entries.size() <= kSmall;
    std::unordered_set<std::string> keys;
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        bool seen = false;
        if (small) {
            // Only the kept front part is searched, as slots between it and `i` may have been
            // moved from.
            for (size_t j = 0; j < kept && !seen; ++j) {
                seen = entries[j].first == entries[i].first;
            }
        } else {
            seen = !keys.insert(entries[i].first).second;
        }
        if (!seen) {
            // Avoids moving an entry onto itself while no duplicate has turned up yet.
            if (kept != i) {
                entries[kept] = std::move(entries[i]);
            }
            ++kept;
        }
    }
    entries.resize(kept);
    value.entries_ = std::move(entries);
    return value;
}

// The reference points into this Value, or to a shared empty string for other types, so it must
// not outlive the Value.
const std::string& Value::getString() const {
    return type_ == Type::String || type_ == Type::Date ? text_ : emptyString();
}

std::string Value::getString(const std::string& fallback) const {
    return type_ == Type::String || type_ == Type::Date ? text_ : fallback;
}

// Reals are cut toward zero, so -2.7 gives -2, and those out of range are clamped to the nearest
// limit. The fallback is for values that are no number at all.
int64_t Value::getInteger(int64_t fallback) const {
    if (type_ == Type::Integer) {
        return integer_;
    }
    if (type_ != Type::Real) {
        return fallback;
    }
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // The limits are tested before the cast because converting a double that does not fit into
    // int64_t is undefined.
    if (real_ >= kLimit) {
        return std::numeric_limits<int64_t>::max();
    }
    if (real_ <= -kLimit) {
        return std::numeric_limits<int64_t>::min();
    }
    return int64_t(real_);
}

int Value::getInt(int fallback) const {
    if (!isNumber()) {
        return fallback;
    }
    const int64_t number = getInteger();
    // Clamped rather than cut to the low bits: 3000000000 gives 2147483647, not a negative number.
    return int(std::clamp<int64_t>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double Value::getReal(double fallback) const {
    return isNumber() ? real_ : fallback;
}

// Only true and false elements count; an integer 1 gives the fallback.
bool Value::getBoolean(bool fallback) const {
    return type_ == Type::Boolean ? boolean_ : fallback;
}

const std::vector<uint8_t>& Value::getData() const {
    static const std::vector<uint8_t> empty;
    return type_ == Type::Data ? data_ : empty;
}

// A linear search, so code that needs many keys of a large dictionary does better walking
// getEntries(). Values of other types have no entries and therefore give the empty Value.
const Value& Value::operator[](std::string_view key) const {
    for (const Entry& entry : entries_) {
        if (entry.first == key) {
            return entry.second;
        }
    }
    return noneValue();
}

bool Value::has(std::string_view key) const {
    // Compares addresses, not contents: a key whose value could not be read is still present,
    // though its Value is empty.
    return &(*this)[key] != &noneValue();
}

const std::vector<Value::Entry>& Value::getEntries() const {
    return entries_;
}

const std::vector<Value>& Value::getItems() const {
    return items_;
}

const Value& Value::operator[](size_t index) const {
    return index < items_.size() ? items_[index] : noneValue();
}

// Scalars have no entries and so count as 0.
size_t Value::size() const {
    return type_ == Type::Array ? items_.size() : entries_.size();
}

// --- PropertyList ---

std::optional<Value> PropertyList::parse(std::string_view xml) {
    pugi::xml_document document;
    // By default pugixml drops text made only of white space. This option keeps it where it is the
    // element's sole content, so a string of one space survives.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    if (!document.load_buffer(xml.data(), xml.size(), options, pugi::encoding_auto)) {
        return std::nullopt;
    }
    pugi::xml_node root = document.document_element();
    if (root && named(root, "plist")) {
        // Steps through the wrapper to its first element, passing over other nodes. A document
        // whose root is directly a dict or array is accepted as well; an empty plist leaves root
        // null and fails below.
        root = root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    }
    Value value;
    if (!root || !convert(root, 1, value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<Value> PropertyList::load(const std::string& name) {
    // Read in one go: sheets are loaded by the dozen at start-up.
    const std::optional<std::vector<uint8_t>> bytes = Assets::read(name);
    if (!bytes) {
        return std::nullopt;
    }
    // The view borrows `bytes`, which lives until parse has returned.
    return parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Expects the form "{10,20}", with spaces allowed between the parts. `out` is written only after
// the whole text has matched, so a caller may preset a default and keep it on failure; parseSize
// and parseRect do the same.
bool PropertyList::parseVec2(std::string_view text, Vec2& out) {
    BraceReader reader(text);
    Vec2 parsed;
    if (!reader.pair(parsed.x, parsed.y) || !reader.finished()) {
        return false;
    }
    out = parsed;
    return true;
}

bool PropertyList::parseSize(std::string_view text, Size& out) {
    BraceReader reader(text);
    Size parsed;
    if (!reader.pair(parsed.width, parsed.height) || !reader.finished()) {
        return false;
    }
    out = parsed;
    return true;
}

// Two pairs inside an outer pair of braces, origin first: "{{2,4},{30,40}}" gives origin 2,4 and
// size 30 by 40. The calls must stay in this order, as each moves the reader on.
bool PropertyList::parseRect(std::string_view text, Rect& out) {
    BraceReader reader(text);
    Rect parsed;
    if (!reader.symbol('{') || !reader.pair(parsed.origin.x, parsed.origin.y) || !reader.symbol(',') ||
        !reader.pair(parsed.size.width, parsed.size.height) || !reader.symbol('}') || !reader.finished()) {
        return false;
    }
    out = parsed;
    return true;
}

} // namespace engine

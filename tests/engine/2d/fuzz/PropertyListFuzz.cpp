/*
 * Parses arbitrary bytes as a property list and walks the resulting tree, calling the typed
 * getters on each value. Rejected input is a normal outcome; only a broken rule in an accepted
 * result aborts. Strings found in the tree also go through the brace parsers.
 */
#include "PropertyListFuzz.h"

#include "engine/2d/PropertyList.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace test {

namespace {

using engine::PropertyList;
using Value = PropertyList::Value;

// Unlike assert, this still fires when NDEBUG is defined.
void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkBraces(std::string_view text) {
    engine::Vec2 point;
    if (PropertyList::parseVec2(text, point)) {
        require(std::isfinite(point.x) && std::isfinite(point.y));
    }
    engine::Size size;
    if (PropertyList::parseSize(text, size)) {
        require(std::isfinite(size.width) && std::isfinite(size.height));
    }
    engine::Rect rect;
    if (PropertyList::parseRect(text, rect)) {
        require(std::isfinite(rect.origin.x) && std::isfinite(rect.size.height));
    }
}

// Asks every value for every type, as readers of sheets and particle files do.
void walk(const Value& value, int depth) {
    require(depth <= PropertyList::kMaxDepth);
    (void)value.getInteger(1);
    (void)value.getInt(1);
    require(!value.isNumber() || std::isfinite(value.getReal()));
    (void)value.getBoolean();
    (void)value.getData();
    checkBraces(value.getString());
    for (const Value::Entry& entry : value.getEntries()) {
        // Compares addresses, so a second entry listed under the same key aborts even if its value
        // is equal.
        require(&value[entry.first] == &entry.second); // first definition wins, found by lookup
        walk(entry.second, depth + 1);
    }
    for (const Value& item : value.getItems()) {
        walk(item, depth + 1);
    }
    // A scalar has neither entries nor items, so its size must be 0.
    require(value.size() == value.getEntries().size() + value.getItems().size());
}

} // namespace

void fuzzPropertyList(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto root = PropertyList::parse(text)) {
        walk(*root, 1);
    }
    // Runs even when parsing failed, so the brace parsers see raw bytes without a valid document
    // around them.
    checkBraces(text);
}

} // namespace test

// PropertyList: reads XML property lists (sprite sheets, particle definitions) into a tree of values.
//
// Element types: dict, array, string, integer, real, true, false, data (base64), date (kept as its
// text). A reader asks for what it expects and gets a default when the file holds something else:
// the getters never fail, so one odd entry cannot break a whole file. Integer and real convert into
// each other; nothing else converts. Also here: the "{x,y}", "{w,h}" and "{{x,y},{w,h}}" strings of
// sprite sheets.
//
// Values are plain data, owned by whoever holds them; parsing has no global state and may run on any
// thread.
#pragma once

#include "engine/core/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PropertyList {
public:
    // Deeper nesting is refused: no real file comes near it, and it bounds the reader's recursion.
    static constexpr int kMaxDepth = 64;

    class Value {
    public:
        enum class Type : uint8_t { None, Dict, Array, String, Integer, Real, Boolean, Data, Date };
        using Entry = std::pair<std::string, Value>;

        Value() = default;
        static Value makeString(std::string text, Type type = Type::String);
        static Value makeInteger(int64_t number);
        static Value makeReal(double number);
        static Value makeBoolean(bool flag);
        static Value makeData(std::vector<uint8_t> bytes);
        static Value makeArray(std::vector<Value> items);
        // Keeps the order given; a key given twice keeps its first value.
        static Value makeDict(std::vector<Entry> entries);

        Type getType() const { return type_; }
        bool isNone() const { return type_ == Type::None; }
        bool isDict() const { return type_ == Type::Dict; }
        bool isArray() const { return type_ == Type::Array; }
        bool isString() const { return type_ == Type::String; }
        bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
        bool isBoolean() const { return type_ == Type::Boolean; }

        // Strings and dates give their text.
        const std::string& getString() const;
        std::string getString(const std::string& fallback) const;
        // Reals are truncated toward zero (and clamped to the int64 range).
        int64_t getInteger(int64_t fallback = 0) const;
        int getInt(int fallback = 0) const;
        double getReal(double fallback = 0) const;
        float getFloat(float fallback = 0) const { return float(getReal(fallback)); }
        bool getBoolean(bool fallback = false) const;
        const std::vector<uint8_t>& getData() const;

        // Dictionaries: the value for a key, or a None value when absent (or not a dict).
        const Value& operator[](std::string_view key) const;
        bool has(std::string_view key) const;
        // Dict entries in file order (empty for other types).
        const std::vector<Entry>& getEntries() const;
        // Arrays: the items (empty for other types) and one item (None when out of range).
        const std::vector<Value>& getItems() const;
        const Value& operator[](size_t index) const;
        // Items of an array or entries of a dict; 0 otherwise.
        size_t size() const;

    private:
        Type type_ = Type::None;
        bool boolean_ = false;
        int64_t integer_ = 0;
        double real_ = 0;
        std::string text_;
        std::vector<uint8_t> data_;
        std::vector<Value> items_;
        std::vector<Entry> entries_;
    };

    // The root value of the document (the one element inside <plist>, or a bare root element);
    // nothing when the XML is malformed or the tree is too deep. Elements of unknown type, and
    // integers, reals or data whose text does not parse, become None values.
    static std::optional<Value> parse(std::string_view xml);
    // The file `name` under the asset root; nothing when it is missing or malformed.
    static std::optional<Value> load(const std::string& name);

    // "{x,y}" (spaces allowed around the numbers); false, `out` untouched, when malformed.
    static bool parseVec2(std::string_view text, Vec2& out);
    // "{w,h}"
    static bool parseSize(std::string_view text, Size& out);
    // "{{x,y},{w,h}}"
    static bool parseRect(std::string_view text, Rect& out);
};

} // namespace engine

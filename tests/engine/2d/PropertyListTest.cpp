// The property-list reader: every element type, getters that fall back on wrong types, the brace
// strings of sprite sheets, and the limits that keep hostile files harmless.
#include "engine/2d/PropertyList.h"

#include <gtest/gtest.h>

namespace {

using engine::PropertyList;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using Value = PropertyList::Value;

TEST(PropertyList, ReadsEveryElementType) {
    // One document holds the good and the odd entries together, so it also shows that an
    // unreadable value does not spoil its neighbours.
    const auto root = PropertyList::parse(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>name</key><string> a &amp; b </string>
    <key>cdata</key><string><![CDATA[<x>]]></string>
    <key>count</key><integer>-42</integer>
    <key>plus</key><integer>+7</integer>
    <key>ratio</key><real>2.5e-1</real>
    <key>yes</key><true/>
    <key>no</key><false/>
    <key>bytes</key><data>
        SGVs
        bG8=
    </data>
    <key>when</key><date>2013-05-01T10:00:00Z</date>
    <key>list</key><array><integer>1</integer><string>two</string><array/></array>
    <key>name</key><string>second definition</string>
    <key>bad</key><integer>12abc</integer>
    <key>odd</key><color>red</color>
</dict>
</plist>)");
    ASSERT_TRUE(root);
    const Value& v = *root;
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v["name"].getString(), " a & b "); // first definition kept, spaces kept
    EXPECT_EQ(v["cdata"].getString(), "<x>");
    EXPECT_EQ(v["count"].getInteger(), -42);
    EXPECT_EQ(v["plus"].getInt(), 7);
    EXPECT_DOUBLE_EQ(v["ratio"].getReal(), 0.25);
    EXPECT_TRUE(v["yes"].getBoolean());
    EXPECT_FALSE(v["no"].getBoolean(true));
    // The base64 text is spread over two indented lines: white space inside the element must be
    // skipped before decoding.
    EXPECT_EQ(v["bytes"].getData(), (std::vector<uint8_t>{'H', 'e', 'l', 'l', 'o'}));
    // A date has a type of its own but is kept as the text that was written, not converted to a
    // time.
    EXPECT_EQ(v["when"].getType(), Value::Type::Date);
    EXPECT_EQ(v["when"].getString(), "2013-05-01T10:00:00Z");
    ASSERT_EQ(v["list"].size(), 3u);
    EXPECT_EQ(v["list"][size_t(0)].getInt(), 1);
    EXPECT_EQ(v["list"][size_t(1)].getString(), "two");
    EXPECT_TRUE(v["list"][size_t(2)].isArray());
    // An index one past the end gives an empty value rather than an error, so callers need no
    // bounds check.
    EXPECT_TRUE(v["list"][size_t(3)].isNone());
    // Text after the digits spoils the number as a whole; it is not read as 12.
    EXPECT_TRUE(v["bad"].isNone());
    EXPECT_TRUE(v["odd"].isNone());
    // An unknown element keeps its key with an empty value, so has() tells it apart from a key
    // that was never there.
    EXPECT_TRUE(v.has("odd"));
    EXPECT_FALSE(v.has("absent"));
    // Entries in file order, the duplicate dropped.
    ASSERT_EQ(v.getEntries().size(), 12u);
    // Thirteen keys are written and one is a repeat, which leaves twelve; the last sits at index
    // 11.
    EXPECT_EQ(v.getEntries()[11].first, "odd");
}

TEST(PropertyList, LargeDictionariesKeepTheFirstDefinitionToo) {
    std::string xml = "<dict>";
    for (int i = 0; i < 40; ++i) {
        xml += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    }
    // Repeats the first and the last key after 40 distinct ones, so a duplicate must be found at
    // both ends of a large dictionary, and the size must stay 40.
    xml += "<key>k0</key><integer>100</integer><key>k39</key><integer>139</integer></dict>";
    const auto root = PropertyList::parse(xml);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->size(), 40u);
    EXPECT_EQ((*root)["k0"].getInt(), 0);
    EXPECT_EQ((*root)["k39"].getInt(), 39);
    // Whatever is used for lookup in a large dictionary, the entries must still come in file
    // order.
    EXPECT_EQ(root->getEntries()[20].first, "k20");
}

TEST(PropertyList, GettersFallBackOnTheWrongType) {
    const Value text = Value::makeString("12");
    const Value real = Value::makeReal(-3.75);
    const Value huge = Value::makeReal(1e30);
    // A default value has no type at all, and its getters give the fallback like those of a wrong
    // type.
    const Value none;
    EXPECT_EQ(text.getInteger(5), 5);    // no conversion from text
    EXPECT_EQ(real.getInteger(5), -3);   // truncated toward zero
    EXPECT_EQ(huge.getInt(), INT32_MAX); // clamped, not undefined
    EXPECT_EQ(huge.getInteger(), INT64_MAX);
    EXPECT_DOUBLE_EQ(Value::makeInteger(4).getReal(), 4.0);
    EXPECT_EQ(real.getString("fallback"), "fallback");
    EXPECT_EQ(real.getString(), "");
    EXPECT_FALSE(text.getBoolean());
    EXPECT_TRUE(none.getBoolean(true));
    // Looking up a key or an index in something that is no container gives an empty value, so
    // lookups can be chained through a file of the wrong shape without testing each step.
    EXPECT_TRUE(text["key"].isNone());
    EXPECT_TRUE(text[size_t(0)].isNone());
    EXPECT_EQ(text.size(), 0u);
    EXPECT_TRUE(real.getData().empty());
}

TEST(PropertyList, MalformedDocumentsGiveNothing) {
    // Nested one level deeper than allowed, with matching end tags, so depth is the only reason to
    // refuse it. An opening tag has 7 characters and a closing one 8; cutting those 15 off below
    // leaves exactly kMaxDepth levels.
    std::string deep;
    for (int i = 0; i < PropertyList::kMaxDepth + 1; ++i) {
        deep += "<array>";
    }
    for (int i = 0; i < PropertyList::kMaxDepth + 1; ++i) {
        deep += "</array>";
    }
    // In order: nothing at all, an element never closed, end tags that do not match, a plist
    // without a value, plain text, and nesting beyond the limit.
    const std::string cases[] = {
        "",
        "<plist>",
        "<plist><dict><key>a</key><string>b</dict></plist>",
        "<plist version=\"1.0\"></plist>",
        "not xml at all",
        deep,
    };
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml.substr(0, 40));
        EXPECT_FALSE(PropertyList::parse(xml));
    }
    // Just inside the limit is fine.
    EXPECT_TRUE(PropertyList::parse(deep.substr(7, deep.size() - 15)));
    // A value without a key, a key without a value and non-finite reals are dropped, not fatal.
    const auto loose = PropertyList::parse("<dict><string>orphan</string><key>r</key><real>inf</real><key>n</"
                                           "key><real>nan</real><key>last</key></dict>");
    ASSERT_TRUE(loose);
    // The two entries are r and n, whose reals are not finite: they keep their keys with empty
    // values. The orphan string and the key named last leave no entry.
    EXPECT_EQ(loose->size(), 2u);
    EXPECT_TRUE((*loose)["r"].isNone());
    EXPECT_TRUE((*loose)["n"].isNone());
    EXPECT_FALSE(loose->has("last"));
}

TEST(PropertyList, BraceStrings) {
    // Starts with a value that differs from the expected one, so a parser that reports success
    // without writing is noticed.
    Vec2 point(9, 9);
    EXPECT_TRUE(PropertyList::parseVec2("{-1.5, 2}", point));
    EXPECT_EQ(point, Vec2(-1.5f, 2));
    Size size;
    // Spaces are allowed around braces and numbers, and exponents are read: 1e1 is 10.
    EXPECT_TRUE(PropertyList::parseSize(" { 30 , 1e1 } ", size));
    EXPECT_EQ(size, Size(30, 10));
    Rect rect;
    EXPECT_TRUE(PropertyList::parseRect("{{2,3},{40,50}}", rect));
    EXPECT_EQ(rect, Rect(2, 3, 40, 50));
    EXPECT_TRUE(PropertyList::parseRect("{ { 0 , 0 } , { +4 , 4 } }", rect));
    EXPECT_EQ(rect, Rect(0, 0, 4, 4));

    // Covers missing numbers and braces, a wrong count, text in place of a number, a missing
    // comma, values that are not finite, and characters after the closing brace.
    const char* badPairs[] = {"",        "{}",    "{1}",   "{1,}",    "{,1}",    "1,2",    "{1,2",   "{1,2}}",
                              "{1,2,3}", "{a,b}", "{1 2}", "{nan,0}", "{inf,0}", "{1,2}x", "{{1,2}}"};
    for (const char* text : badPairs) {
        SCOPED_TRACE(text);
        Vec2 untouched(7, 7);
        EXPECT_FALSE(PropertyList::parseVec2(text, untouched));
        // The output must be left alone on failure, so a caller can put its default there and
        // parse over it.
        EXPECT_EQ(untouched, Vec2(7, 7));
    }
    // Covers a lone pair, a pair with one number, no comma between the pairs, a missing last
    // brace, a trailing comma, and four numbers without inner braces.
    const char* badRects[] = {"{1,2}",        "{{1,2},{3}}",    "{{1,2}{3,4}}",
                              "{{1,2},{3,4}", "{{1,2},{3,4}},", "{1,2,3,4}"};
    for (const char* text : badRects) {
        SCOPED_TRACE(text);
        Rect untouched(7, 7, 7, 7);
        EXPECT_FALSE(PropertyList::parseRect(text, untouched));
        EXPECT_EQ(untouched, Rect(7, 7, 7, 7));
    }
}

} // namespace

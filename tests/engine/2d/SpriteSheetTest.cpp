// Sprite sheets: the four property-list formats with plain, trimmed, rotated and aliased frames;
// where the texture comes from; first definition wins; malformed sheets adding no broken frame; and
// the batch form giving what one-by-one loading gives.
#include "AssetFolderTest.h"
#include "PictureFixtures.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/Texture.h"
#include "engine/core/AutoreleasePool.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Texture;
using engine::Vec2;

// What a test expects of a frame, and also what frameXml writes the sheet from, so input and
// expectation cannot drift apart. The rectangle has the upright size even when rotated is set.
struct WantedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
};

// An untrimmed, unrotated frame.
WantedFrame plainFrame(const std::string& name, Rect rect) {
    // Nothing was trimmed, so the offset is zero and the original size equals the size of the
    // rectangle.
    return {name, rect, false, Vec2(), rect.size};
}

// A stream prints floats in short form, 10 as 10 and 1.5 as 1.5, which gives brace strings like
// those in real sheets.
std::string brace(float a, float b) {
    std::ostringstream out;
    out << '{' << a << ',' << b << '}';
    return out.str();
}
std::string brace(Rect r) {
    return "{" + brace(r.origin.x, r.origin.y) + "," + brace(r.size.width, r.size.height) + "}";
}
// Names go into the XML unescaped, so test names must not hold an ampersand or an angle bracket;
// an empty name is fine and is used below.
std::string key(const std::string& k, const std::string& valueXml) {
    return "<key>" + k + "</key>" + valueXml;
}
std::string str(const std::string& s) {
    return "<string>" + s + "</string>";
}
std::string real(float f) {
    std::ostringstream out;
    out << "<real>" << f << "</real>";
    return out.str();
}
std::string flag(bool b) {
    return b ? "<true/>" : "<false/>";
}

// Writes the inside of one frame's dictionary with the keys of the given format. Formats 0 and 1
// have no key for rotation, so a rotated frame loses its flag there without notice.
std::string frameXml(int format, const WantedFrame& f) {
    const Size& s = f.rect.size;
    switch (format) {
    case 0:
        // x is an integer and the others are reals, so one frame shows that a coordinate may be
        // either kind of number.
        return key("x", "<integer>" + std::to_string(int(f.rect.origin.x)) + "</integer>") +
               key("y", real(f.rect.origin.y)) + key("width", real(s.width)) + key("height", real(s.height)) +
               key("offsetX", real(f.offset.x)) + key("offsetY", real(f.offset.y)) +
               key("originalWidth", real(f.original.width)) + key("originalHeight", real(f.original.height));
    case 1:
    case 2:
        // Formats 1 and 2 differ only in the rotated key.
        return key("frame", str(brace(f.rect))) + key("offset", str(brace(f.offset.x, f.offset.y))) +
               (format == 2 ? key("rotated", flag(f.rotated)) : "") +
               key("sourceColorRect", str(brace(Rect(0, 0, s.width, s.height)))) +
               key("sourceSize", str(brace(f.original.width, f.original.height)));
    default:
        // Format 3 has key names of its own and a list of aliases. Only plain.png gets an alias
        // here, which is why that sheet holds one frame more than it lists.
        return key("aliases",
                   f.name == "plain.png" ? "<array><string>plain_alias.png</string></array>" : "<array/>") +
               key("spriteOffset", str(brace(f.offset.x, f.offset.y))) +
               key("spriteSize", str(brace(s.width, s.height))) +
               key("spriteSourceSize", str(brace(f.original.width, f.original.height))) +
               key("textureRect", str(brace(f.rect))) + key("textureRotated", flag(f.rotated));
    }
}

// A sheet; `framesXml` is the inside of the frames dictionary, `metadataXml` of the metadata one.
std::string sheetXml(const std::string& framesXml, const std::string& metadataXml) {
    // Takes the two dictionaries as raw XML, so the tests for malformed sheets can put anything
    // inside them.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           key("frames", "<dict>" + framesXml + "</dict>") +
           key("metadata", "<dict>" + metadataXml + "</dict>") + "</dict></plist>\n";
}

std::string sheetXml(int format, const std::vector<WantedFrame>& frames,
                     const std::string& textureFile = "sheet.png") {
    std::string framesXml;
    for (const WantedFrame& f : frames) {
        framesXml += key(f.name, "<dict>" + frameXml(format, f) + "</dict>");
    }
    // The declared size is always 64 x 64, whatever picture the sheet is loaded with.
    return sheetXml(framesXml, key("format", "<integer>" + std::to_string(format) + "</integer>") +
                                   key("textureFileName", str(textureFile)) + key("size", str("{64,64}")));
}

class SpriteSheetTest : public test::AssetFolderTest {
protected:
    void SetUp() override {
        AssetFolderTest::SetUp();
        // At 64 x 64 there is room for the frames declared below, and the cases that lie outside
        // are measured against that size.
        write("sheet.png", test::encodePng(64, 64, test::makePattern(64, 64)));
    }
    void TearDown() override {
        // Frames and textures still waiting in the pool are let go before the base class tears
        // down.
        engine::AutoreleasePool::instance().drain();
        AssetFolderTest::TearDown();
    }
    static void expectFrame(const WantedFrame& want) {
        // Adds the frame's name to a failure, since the checks run in loops over many frames.
        SCOPED_TRACE(want.name);
        SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrame(want.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), want.rect);
        EXPECT_EQ(frame->isRotated(), want.rotated);
        EXPECT_EQ(frame->getOffset(), want.offset);
        EXPECT_EQ(frame->getOriginalSize(), want.original);
    }
    // Refers to the one shared cache, so frames last from one step to the next until resetCaches()
    // is called.
    SpriteFrameCache& frames = SpriteFrameCache::instance();
};

const WantedFrame kPlain{"plain.png", Rect(0, 0, 10, 12), false, Vec2(0, 0), Size(10, 12)};
// 8 x 6 pixels are left of a 12 x 10 picture, so offset and original size differ from what an
// untrimmed frame would have.
const WantedFrame kTrimmed{"trimmed.png", Rect(10, 0, 8, 6), false, Vec2(1, -2), Size(12, 10)};
// Stored turned: 6 wide and 14 tall at (20, 0) in the texture.
const WantedFrame kTurned{"turned.png", Rect(20, 0, 14, 6), true, Vec2(-1, 1.5f), Size(16, 8)};

TEST_F(SpriteSheetTest, EveryFormatGivesRectanglesOffsetsAndSizes) {
    for (int format = 0; format <= 3; ++format) {
        SCOPED_TRACE("format " + std::to_string(format));
        // The same names come back in each format. Without a reset the first definition would win
        // and the later formats would be compared with the frames of format 0.
        resetCaches();
        std::vector<WantedFrame> wanted = {kPlain, kTrimmed};
        if (format >= 2) {
            wanted.push_back(kTurned);
        }
        write("sheet.plist", sheetXml(format, wanted));
        ASSERT_TRUE(frames.addSpriteFrames("sheet.plist"));
        // The extra frame in format 3 is plain_alias.png, which counts as a name of its own.
        EXPECT_EQ(frames.getFrameCount(), wanted.size() + (format == 3 ? 1 : 0));
        for (const WantedFrame& want : wanted) {
            expectFrame(want);
            SpriteFrame* frame = frames.getSpriteFrame(want.name);
            EXPECT_EQ(frame->getName(), want.name);
            EXPECT_EQ(frame->getTexture()->getPath(), "sheet.png");
        }
        if (format >= 2) {
            // getRect keeps the upright 14 x 6 while the stored rectangle swaps the sides: 6 wide
            // and 14 tall from the same corner.
            EXPECT_EQ(frames.getSpriteFrame("turned.png")->getStoredRect(), Rect(20, 0, 6, 14));
        }
        if (format == 3) {
            // Compares pointers: an alias is a second name for one frame, not a copy.
            EXPECT_EQ(frames.getSpriteFrame("plain_alias.png"), frames.getSpriteFrame("plain.png"));
        }
        EXPECT_EQ(frames.getSpriteFrame("absent.png"), nullptr);
    }
    // Sound sheets in any of the four formats load without a line in the log, and so does asking
    // for a name that is absent.
    EXPECT_TRUE(logLines().empty());
}

// Three sources in turn: a path given by the caller, the file named in the metadata, looked up in
// the sheet's own folder, and, when no file is named, the sheet's path with .png in place of
// .plist.
TEST_F(SpriteSheetTest, TextureComesFromTheCallerOrTheSheetsFolder) {
    const std::string png = test::encodePng(32, 32, test::makePattern(32, 32));
    // The picture has no extension, so it can only be found under exactly the path the caller
    // gives.
    write("enemy/zombie_move", png);
    write("sub/dir/atlas.png", png);
    write("sub/b.png", png);
    // No file called ignored.png exists, so loading succeeds only if the caller's path is taken
    // before the metadata.
    write("enemy/zombie_move2.plist", sheetXml(2, {plainFrame("z_1.png", Rect(0, 0, 4, 4))}, "ignored.png"));
    write("sub/dir/a.plist", sheetXml(2, {plainFrame("a_1.png", Rect(0, 0, 4, 4))}, "atlas.png"));
    // The metadata holds nothing but the format, which leaves only sub/b.png to fall back on.
    write(
        "sub/b.plist",
        sheetXml(key("b_1.png", "<dict>" + frameXml(1, plainFrame("b_1.png", Rect(0, 0, 4, 4))) + "</dict>"),
                 key("format", "<integer>1</integer>")));
    ASSERT_TRUE(frames.addSpriteFrames("enemy/zombie_move2.plist", "enemy/zombie_move"));
    ASSERT_TRUE(frames.addSpriteFrames("sub/dir/a.plist"));
    ASSERT_TRUE(frames.addSpriteFrames("sub/b.plist"));
    EXPECT_EQ(frames.getSpriteFrame("z_1.png")->getTexture()->getPath(), "enemy/zombie_move");
    EXPECT_EQ(frames.getSpriteFrame("a_1.png")->getTexture()->getPath(), "sub/dir/atlas.png");
    EXPECT_EQ(frames.getSpriteFrame("b_1.png")->getTexture()->getPath(), "sub/b.png");
}

TEST_F(SpriteSheetTest, TheFirstDefinitionOfANameWins) {
    write("first.plist", sheetXml(2, {plainFrame("shared.png", Rect(0, 0, 4, 4)),
                                      plainFrame("first_only.png", Rect(4, 0, 4, 4))}));
    write("second.plist", sheetXml(2, {plainFrame("shared.png", Rect(8, 8, 5, 5)),
                                       plainFrame("second_only.png", Rect(4, 4, 4, 4))}));
    ASSERT_TRUE(frames.addSpriteFrames("first.plist"));
    ASSERT_TRUE(frames.addSpriteFrames("second.plist"));
    EXPECT_EQ(frames.getSpriteFrame("shared.png")->getRect(), Rect(0, 0, 4, 4));
    // Only the shared name is passed over; the rest of the second sheet is still added.
    EXPECT_NE(frames.getSpriteFrame("second_only.png"), nullptr);

    // The texture is in the cache because the sheets above have loaded it. A null one would be
    // refused by create().
    SpriteFrame* other = SpriteFrame::create(engine::TextureCache::instance().getTexture("sheet.png"),
                                             Rect(1, 1, 2, 2), false, Vec2(), Size(2, 2));
    ASSERT_NE(other, nullptr);
    // A frame added by hand follows the same rule: the name is taken, so the cache keeps the
    // sheet's frame.
    frames.addSpriteFrame(other, "shared.png");
    EXPECT_EQ(frames.getSpriteFrame("shared.png")->getRect(), Rect(0, 0, 4, 4));
    frames.addSpriteFrame(other, "made.png");
    EXPECT_EQ(frames.getSpriteFrame("made.png"), other);
    // Adding under a free name also gives the frame that name.
    EXPECT_EQ(other->getName(), "made.png");
}

TEST_F(SpriteSheetTest, MalformedSheetsAddNoBrokenFrame) {
    const std::string good = sheetXml(2, {kPlain});
    // Metadata for the sheets put together by hand below, so that their frames are the only thing
    // wrong with them.
    const std::string meta2 =
        key("format", "<integer>2</integer>") + key("textureFileName", str("sheet.png"));
    auto frame = [](const std::string& name, const std::string& body) {
        return key(name, "<dict>" + body + "</dict>");
    };
    // A sheet either loads with its good frames or is refused as a whole; in the second case
    // frameCount stays 0.
    struct Case {
        const char* name;
        std::string xml;
        bool loads;
        size_t frameCount = 0; // when it loads: the good frame (and its alias)
    };
    // Rectangles are checked against the 64 x 64 texture: 60 + 10 = 70 is outside. The 30 x 10
    // frame at (0, 40) would fit upright, ending at 50, but turned it is 30 tall and ends at 70.
    // In the last case the two frames are plain.png and its alias; the frame whose aliases are
    // text is dropped whole.
    const Case cases[] = {
        {"truncated XML", good.substr(0, good.size() / 2), false},
        {"not XML", "frames: plain.png", false},
        {"root is an array", "<plist><array><string>frames</string></array></plist>", false},
        {"frames is an array", "<plist><dict><key>frames</key><array/></dict></plist>", false},
        {"metadata is a string",
         "<plist><dict>" + key("frames", "<dict>" + frame("plain.png", frameXml(2, kPlain)) + "</dict>") +
             key("metadata", str("sheet.png")) + "</dict></plist>",
         false},
        {"unknown format",
         sheetXml(frame("plain.png", frameXml(2, kPlain)), key("format", "<integer>7</integer>")), false},
        {"format as text", sheetXml(frame("plain.png", frameXml(2, kPlain)), key("format", str("2"))), false},
        {"texture missing", sheetXml(2, {kPlain}, "nowhere.png"), false},
        {"texture not a picture", sheetXml(2, {kPlain}, "sheet.plist"), false},
        {"bad frames skipped, good kept",
         sheetXml(
             frame("plain.png", frameXml(2, kPlain)) +
                 frame("short_rect", key("frame", str("{{0,0},{10}}"))) +
                 frame("rect_as_number", key("frame", real(3))) +
                 frame("rotated_as_text", key("frame", str("{{0,0},{4,4}}")) + key("rotated", str("yes"))) +
                 frame("outside", key("frame", str("{{60,60},{10,10}}"))) +
                 frame("outside_when_turned",
                       key("frame", str("{{0,40},{30,10}}")) + key("rotated", flag(true))) +
                 frame("negative", key("frame", str("{{10,10},{-4,4}}"))) +
                 frame("not_a_number", key("frame", str("{{nan,0},{4,4}}"))) +
                 frame("bad_offset", key("frame", str("{{0,0},{4,4}}")) + key("offset", str("{1}"))) +
                 key("not_a_dict", str("{{0,0},{4,4}}")) +
                 key("", "<dict>" + frameXml(2, kPlain) + "</dict>"),
             meta2),
         true, 1},
        {"format 0 with a text coordinate",
         sheetXml(frame("plain.png", frameXml(0, kPlain)) +
                      frame("x_as_text", key("x", str("1")) + key("y", real(0)) + key("width", real(2)) +
                                             key("height", real(2))),
                  key("format", "<integer>0</integer>") + key("textureFileName", str("sheet.png"))),
         true, 1},
        {"format 3 aliases not a list",
         sheetXml(frame("plain.png", frameXml(3, kPlain)) +
                      frame("odd_aliases",
                            key("textureRect", str("{{0,0},{4,4}}")) + key("aliases", str("a.png"))),
                  key("format", "<integer>3</integer>") + key("textureFileName", str("sheet.png"))),
         true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps frames that loaded in one case from being counted in the next.
        resetCaches();
        // The log grows over the cases, so only the difference tells how many lines one sheet
        // wrote.
        const size_t linesBefore = logLines().size();
        write("sheet.plist", c.xml);
        EXPECT_EQ(frames.addSpriteFrames("sheet.plist"), c.loads);
        EXPECT_EQ(logLines().size(), linesBefore + 1); // one line for the sheet, however many frames are bad
        EXPECT_EQ(frames.getFrameCount(), c.frameCount);
        if (c.loads) {
            // Checks the values and not just the count, since a broken neighbour must not change
            // the good frame.
            expectFrame(kPlain);
        }
    }
    EXPECT_FALSE(frames.addSpriteFrames("no_such.plist"));
}

TEST_F(SpriteSheetTest, FramesAreCheckedWhenMade) {
    Texture* texture = engine::TextureCache::instance().addImage("sheet.png");
    ASSERT_NE(texture, nullptr);
    // Comparisons with NaN are false, so a check that only looks for values out of range would let
    // it through; it has to be refused too.
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        Texture* texture;
        Rect rect;
        bool rotated;
        bool made;
    };
    // The limits are tried on both sides. Turned, 64 x 10 takes 10 x 64 and just fits, while 65 x
    // 4 takes 4 x 65 and passes the bottom by one. Upright, 60 + 5 = 65 passes the right edge by
    // one.
    const Case cases[] = {
        {"whole texture", texture, Rect(0, 0, 64, 64), false, true},
        {"turned along the edge", texture, Rect(0, 0, 64, 10), true, true},
        {"no texture", nullptr, Rect(0, 0, 4, 4), false, false},
        {"past the right edge", texture, Rect(60, 0, 5, 4), false, false},
        {"past the bottom when turned", texture, Rect(0, 0, 65, 4), true, false},
        {"negative origin", texture, Rect(-1, 0, 4, 4), false, false},
        {"not a number", texture, Rect(0, nan, 4, 4), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* frame = SpriteFrame::create(c.texture, c.rect, c.rotated, Vec2(), c.rect.size);
        EXPECT_EQ(frame != nullptr, c.made);
    }
    SpriteFrame* whole = SpriteFrame::createWithTexture(texture);
    ASSERT_NE(whole, nullptr);
    // A frame made from the texture alone covers it completely, here 64 x 64.
    EXPECT_EQ(whole->getOriginalSize(), Size(64, 64));

    // A frame keeps its texture alive when the cache lets go of it.
    whole->retain();
    engine::TextureCache::instance().clear();
    // Drops what the pool still holds, so that the texture survives only if the frame itself has a
    // reference to it.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(whole->getTexture()->getWidth(), 64);
    whole->release();
}

TEST_F(SpriteSheetTest, BatchLoadingGivesWhatOneByOneLoadingGives) {
    std::vector<std::pair<std::string, std::string>> sheets;
    for (int i = 0; i < 12; ++i) {
        const std::string base = "batch/s" + std::to_string(i);
        // Widths from 32 to 43 and a seed per sheet make the pictures differ, so one loaded for
        // the wrong sheet is not the same picture by chance.
        write(base, test::encodePng(32 + i, 32, test::makePattern(32 + i, 32, uint32_t(i))));
        std::vector<WantedFrame> wanted;
        for (int f = 0; f < 5; ++f) {
            // Frames stand 5 apart and the third is marked as rotated. In the largest sheet it
            // starts at 10 and takes 18 across when turned, which ends at 28 and stays inside the
            // texture.
            wanted.push_back({"s" + std::to_string(i) + "_" + std::to_string(f) + ".png",
                              Rect(f * 5.0f, 0, 5, 7 + i), f == 2, Vec2(), Size(6, 8 + i)});
        }
        // Every sheet defines this name with a width of 1 + i, so the width tells which sheet won.
        wanted.push_back({"everywhere.png", Rect(0, 0, 1 + i, 1), false, Vec2(), Size(1 + i, 1)});
        // The format changes from sheet to sheet, so the batch handles all four together. The
        // texture named here does not exist; the caller's path is the one that counts.
        write(base + ".plist", sheetXml(i % 4, wanted, "unused.png"));
        // Sheet 7 is well formed but its texture is missing.
        sheets.emplace_back(base + ".plist", i == 7 ? base + "_missing" : base);
    }
    // The other way round: a sheet that does not exist with a texture that does.
    sheets.emplace_back("batch/none.plist", "batch/s0");
    // Sheet 3 comes a second time; its names are taken by then, so it must add nothing.
    sheets.emplace_back(sheets[3]);

    using Snapshot = std::vector<std::pair<std::string, std::pair<Rect, std::string>>>;
    // Copies rectangles and texture paths instead of keeping pointers, because the caches are
    // reset before the second snapshot is taken. Names without a frame are left out, so a missing
    // frame makes the lists differ.
    auto snapshot = [&] {
        std::vector<std::string> names = {"everywhere.png"};
        for (int i = 0; i < 12; ++i) {
            for (int f = 0; f < 5; ++f) {
                names.push_back("s" + std::to_string(i) + "_" + std::to_string(f) + ".png");
            }
        }
        Snapshot all;
        for (const std::string& name : names) {
            if (SpriteFrame* frame = frames.getSpriteFrame(name)) {
                all.push_back({name, {frame->getRect(), frame->getTexture()->getPath()}});
            }
        }
        return all;
    };
    // Both loading modes must give the same frames, as rectangles are checked against the
    // texture's size even when its pixels are not wanted.
    for (const bool pixels : {true, false}) {
        SCOPED_TRACE(pixels ? "with pixels" : "headless");
        resetCaches();
        engine::TextureCache::instance().setPixelsWanted(pixels);
        frames.addSpriteFramesMany(sheets);
        const Snapshot batch = snapshot();
        // Twelve sheets bring a texture each, less the one of sheet 7. The entry without a sheet
        // names batch/s0, which is there already, and the repeat brings nothing new.
        EXPECT_EQ(engine::TextureCache::instance().getTextureCount(), 11u); // one texture is missing

        resetCaches();
        // Set again after the reset, so both ways load in the same mode whatever the reset does to
        // the setting.
        engine::TextureCache::instance().setPixelsWanted(pixels);
        for (const auto& sheet : sheets) {
            frames.addSpriteFrames(sheet.first, sheet.second);
        }
        EXPECT_EQ(batch, snapshot());
        // 11 sheets of 5 frames, the shared name once, from the first sheet.
        EXPECT_EQ(batch.size(), 56u);
        // Width 1 means sheet 0: however the batch spreads its work, the order of the list decides
        // who defines a shared name.
        EXPECT_EQ(frames.getSpriteFrame("everywhere.png")->getRect(), Rect(0, 0, 1, 1));
        // Without its texture sheet 7 adds no frame, although its XML is sound.
        EXPECT_EQ(frames.getSpriteFrame("s7_0.png"), nullptr);
    }
}

} // namespace

// The texture cache: pictures recognised by content whatever their name, one texture per name,
// failures logged once, headless loading that reads headers only, the parallel batch, and the
// back-end slot that frees a renderer's copy with the texture.
#include "AssetFolderTest.h"
#include "PictureFixtures.h"
#include "engine/2d/ImageDecoder.h"
#include "engine/2d/Texture.h"
#include "support/DamagedPng.h"

#include <gtest/gtest.h>

namespace {

using engine::Texture;
using engine::TextureCache;

// Writes small pictures, whole and damaged, and loads them through the one cache of the process,
// singly with addImage() or as a batch with addImages(). setPixelsWanted() decides whether a load
// decodes the picture or leaves that to the first getPixels(), so tests set it before they load.
// Counted log lines show that a failure is reported once and not tried again. The last tests
// attach renderer copies to a texture and record when each is given back, which ties them to the
// texture's reference count.
class TextureCacheTest : public test::AssetFolderTest {
protected:
    TextureCache& cache = TextureCache::instance();
};

TEST_F(TextureCacheTest, PicturesAreRecognisedByContentNotByName) {
    const std::vector<uint8_t> pattern = test::makePattern(6, 4);
    const std::string png = test::encodePng(6, 4, pattern);
    const std::string jpeg = test::encodeJpeg(5, 3, pattern);
    // The bytes are held by reference, so both pictures must outlive the table. The width tells
    // which picture was decoded: 6 for the PNG, 5 for the JPEG, even where the name ends in .jpg
    // over PNG bytes.
    struct Case {
        const char* name;
        const std::string& bytes;
        int width;
    };
    const Case cases[] = {
        {"a.png", png, 6}, {"enemy/zombie_move", png, 6}, {"b.jpg", jpeg, 5}, {"play/bg", jpeg, 5},
        {"c.jpg", png, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, c.bytes);
        Texture* texture = cache.addImage(c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getWidth(), c.width);
        EXPECT_EQ(texture->getPath(), c.name);
        EXPECT_TRUE(texture->hasPixels());
        EXPECT_TRUE(texture->isPremultiplied());
        EXPECT_EQ(cache.getTexture(c.name), texture);
        EXPECT_EQ(cache.addImage(c.name), texture); // cached: one texture per name
        // The one reference is the cache's. Lookups add none, so whoever wants to keep a texture
        // past the cache must retain it.
        EXPECT_EQ(texture->getReferenceCount(), 1u);
    }
    // Only the PNG is compared byte by byte, since JPEG compression does not keep the exact
    // values.
    const uint8_t* pixels = cache.getTexture("a.png")->getPixels();
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + pattern.size()), test::premultiplied(pattern));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(TextureCacheTest, AMissingOrBrokenPictureIsNullAndLoggedOnce) {
    // The first 33 bytes are the PNG signature and header chunk, so a cut at 60 leaves a readable
    // size but not the whole picture.
    write("broken.png", test::encodePng(8, 8, test::makePattern(8, 8)).substr(0, 60));
    write("text.png", "hello");
    for (const std::string name : {"missing.png", "broken.png", "text.png", "", "."}) {
        SCOPED_TRACE(name);
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_EQ(cache.addImage(name), nullptr);
        }
        cache.addImages({name, name});
        EXPECT_EQ(cache.getTexture(name), nullptr);
    }
    // Each of the five names was asked for five times, three times singly and twice in the batch,
    // yet gives one line.
    EXPECT_EQ(logLines().size(), 5u);
    EXPECT_EQ(logLinesMentioning("missing.png"), 1u);
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, HeadlessLoadingDefersThePixels) {
    const std::vector<uint8_t> pattern = test::makePattern(40, 30);
    const std::string png = test::encodePng(40, 30, pattern);
    write("whole.png", png);
    // The frame header lies far past the first bytes that a headless load reads.
    write("camera.jpg", test::encodeJpeg(21, 13, pattern, false, false, 100000));
    // A whole structure around damaged compressed data (its checksum made good): only decoding finds
    // the fault.
    write("bad_data.png", test::withDamagedImageData(png));
    cache.setPixelsWanted(false);
    cache.addImages({"whole.png", "bad_data.png"});
    Texture* camera = cache.addImage("camera.jpg");
    Texture* whole = cache.getTexture("whole.png");
    Texture* badPixels = cache.getTexture("bad_data.png");
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(badPixels, nullptr);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getWidth(), 21);
    EXPECT_EQ(camera->getHeight(), 13);
    for (Texture* texture : {whole, badPixels, camera}) {
        // Version 0 goes with pixels that were never decoded; the first getPixels() that succeeds
        // moves it on.
        EXPECT_FALSE(texture->hasPixels());
        EXPECT_EQ(texture->getPixelVersion(), 0u);
    }
    // The size comes from the header, which the damage did not touch.
    EXPECT_EQ(badPixels->getWidth(), 40);
    EXPECT_EQ(badPixels->getHeight(), 30);

    // Pixels on demand (a screenshot): decoded once, equal to an eager load.
    const uint8_t* pixels = whole->getPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + pattern.size()), test::premultiplied(pattern));
    // The same pointer again: the decoded pixels are kept, not made a second time.
    EXPECT_EQ(whole->getPixels(), pixels);
    EXPECT_NE(whole->getPixelVersion(), 0u);
    EXPECT_NE(camera->getPixels(), nullptr);

    // The damaged data cannot give its pixels: null, one line, no retry.
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(badPixels->getPixels(), nullptr);
    EXPECT_EQ(badPixels->getPixels(), nullptr);
    EXPECT_EQ(logLinesMentioning("bad_data.png"), 1u);
}

// What a window cannot show, headless does not show either: the same pictures are absent.
TEST_F(TextureCacheTest, HeadlessAndWindowAgreeOnDamagedPictures) {
    const std::vector<uint8_t> pattern = test::makePattern(40, 30);
    const std::string png = test::encodePng(40, 30, pattern);
    const std::string jpeg = test::encodeJpeg(21, 13, pattern);
    // FF C0 marks the frame header of a baseline JPEG, which holds the picture's size.
    const size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string badTable = jpeg;
    // The first quantisation table's precision and index byte made impossible.
    const size_t dqt = jpeg.find("\xFF\xDB");
    ASSERT_NE(dqt, std::string::npos);
    // Two marker bytes and two length bytes come before the table's first byte. 3F asks for
    // precision 3 and table 15, where only 0 or 1 and 0 to 3 exist.
    badTable[dqt + 4] = '\x3F';
    std::string badCrc = png;
    // Flips one bit in the second byte of the chunk's data and leaves the stored checksum as it
    // was, so the two no longer match.
    badCrc[png.find("IDAT") + 5] ^= 0x01;
    struct Case {
        const char* name;
        std::string bytes;
        bool shown;
    };
    // The cuts follow the formats. The last 12 bytes of a PNG are its end chunk, and bytes 33 to
    // 40 are the length and type of the chunk after the header, replaced here by a length far
    // beyond the file. Twelve bytes from the JPEG's frame marker still include width and height,
    // so reading the size alone would accept that file.
    const Case cases[] = {
        {"whole.png", png, true},
        {"whole.jpg", jpeg, true},
        {"header_only.png", png.substr(0, 40), false},
        {"cut_in_data.png", png.substr(0, png.find("IDAT") + 20), false},
        {"without_end.png", png.substr(0, png.size() - 12), false},
        {"bad_checksum.png", badCrc, false},
        {"chunk_past_the_end.png",
         png.substr(0, 33) + std::string("\x7f\xff\xff\xf0IDAT", 8) + png.substr(41), false},
        {"jpeg_cut_after_the_frame_header.jpg", jpeg.substr(0, sof + 12), false},
        {"jpeg_with_a_bad_table.jpg", badTable, false},
    };
    for (const Case& c : cases) {
        write(c.name, c.bytes);
    }
    for (const bool pixels : {true, false}) {
        SCOPED_TRACE(pixels ? "window" : "headless");
        // Without this the second round would be answered with the textures of the first.
        cache.clear();
        cache.setPixelsWanted(pixels);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(cache.addImage(c.name) != nullptr, c.shown);
        }
    }
}

TEST_F(TextureCacheTest, ParallelBatchLoadsWhatOneByOneLoadingLoads) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        // Every third name has no extension and every fourth picture is a JPEG, so names and
        // contents disagree in several ways: p4.png holds a JPEG, and p3 a PNG without an
        // extension.
        const std::string name = "batch/p" + std::to_string(i) + (i % 3 == 0 ? "" : ".png");
        // The height is one more than the width, so a swap of the two would show.
        const int side = 8 + i;
        const auto pattern = test::makePattern(side, side + 1, uint32_t(i));
        write(name, i % 4 == 0 ? test::encodeJpeg(side, side + 1, pattern)
                               : test::encodePng(side, side + 1, pattern));
        names.push_back(name);
    }
    write("batch/broken", "not a picture");
    names.push_back("batch/broken");
    names.push_back("batch/missing.png");
    names.push_back(names[5]); // a duplicate

    // What a load gave for each name: size, whether pixels came with it, and the pixels.
    struct Result {
        bool loaded = false;
        int width = 0;
        int height = 0;
        bool hadPixels = false;
        std::vector<uint8_t> pixels;
        // Compares every member, the pixels included.
        bool operator==(const Result&) const = default;
    };
    auto collect = [&] {
        std::vector<Result> results;
        for (const std::string& name : names) {
            Result result;
            if (Texture* texture = cache.getTexture(name)) {
                result = {true, texture->getWidth(), texture->getHeight(), texture->hasPixels(), {}};
            }
            results.push_back(result);
        }
        // A second pass, because getPixels() decodes on demand. In a single pass the duplicate of
        // batch/p5.png would seem to have come with pixels even in a headless load.
        for (size_t i = 0; i < names.size(); ++i) {
            if (Texture* texture = cache.getTexture(names[i])) {
                const uint8_t* pixels = texture->getPixels();
                results[i].pixels.assign(pixels,
                                         pixels + size_t(texture->getWidth()) * texture->getHeight() * 4);
            }
        }
        return results;
    };
    for (const bool pixels : {true, false}) {
        SCOPED_TRACE(pixels ? "with pixels" : "headless");
        resetCaches();
        cache.setPixelsWanted(pixels);
        cache.addImages(names);
        // 43 names, less one broken, one missing and one duplicate.
        EXPECT_EQ(cache.getTextureCount(), 40u);
        const std::vector<Result> batch = collect();

        resetCaches();
        cache.setPixelsWanted(pixels);
        for (const std::string& name : names) {
            cache.addImage(name);
        }
        const std::vector<Result> single = collect();
        EXPECT_TRUE(batch == single);
        // Guards against two result lists that agree only because nothing was loaded, and checks
        // that the switch took effect.
        EXPECT_TRUE(batch[0].loaded && batch[0].hadPixels == pixels);
    }
    // Broken and missing files: one line each per load.
    EXPECT_EQ(logLinesMentioning("batch/broken"), 4u);
}

// Plays the renderer: release() is the callback given with a handle, and it finds its log through
// the owner pointer. The texture keeps that pointer, so a log must outlive every copy registered
// under it; the tests free the texture before their logs go out of scope.
struct ReleaseLog {
    std::vector<std::pair<void*, void*>> calls;
    static void release(void* owner, void* handle) {
        static_cast<ReleaseLog*>(owner)->calls.emplace_back(owner, handle);
    }
};

TEST_F(TextureCacheTest, BackendCopyIsFreedWithTheTexture) {
    write("slot.png", test::encodePng(4, 4, test::makePattern(4, 4)));
    Texture* texture = cache.addImage("slot.png");
    ASSERT_NE(texture, nullptr);
    ReleaseLog renderer;
    // Only the addresses of these serve, as handles that can be told apart.
    int first = 0;
    int second = 0;
    texture->setBackendHandle(&renderer, &first, texture->getPixelVersion(), ReleaseLog::release);
    EXPECT_EQ(texture->getBackendHandle(&renderer), &first);
    EXPECT_EQ(texture->getBackendHandle(&second), nullptr); // another owner's slot is not ours
    EXPECT_EQ(texture->getBackendVersion(&renderer), texture->getPixelVersion());

    // A new handle from the same owner gives back the old one at once.
    texture->setBackendHandle(&renderer, &second, 1, ReleaseLog::release);
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].second, &first);

    // A frame (or sprite) keeps the texture alive past the cache; the copy goes with the texture.
    texture->retain();
    cache.clear();
    EXPECT_EQ(cache.getTexture("slot.png"), nullptr);
    EXPECT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(texture->getWidth(), 4);
    // The last reference: the texture goes here and hands back its remaining copy, so the pointer
    // must not be used afterwards.
    texture->release();
    ASSERT_EQ(renderer.calls.size(), 2u);
    EXPECT_EQ(renderer.calls[1].second, &second);
}

TEST_F(TextureCacheTest, TwoOwnersKeepTheirCopiesAndAThirdTakesTheFirstOnesSlot) {
    write("slots.png", test::encodePng(4, 4, test::makePattern(4, 4)));
    Texture* texture = cache.addImage("slots.png");
    ASSERT_NE(texture, nullptr);
    ReleaseLog window;
    ReleaseLog screenshot;
    ReleaseLog third;
    int copies[3] = {};
    texture->setBackendHandle(&window, &copies[0], 1, ReleaseLog::release);
    texture->setBackendHandle(&screenshot, &copies[1], 2, ReleaseLog::release);
    EXPECT_EQ(texture->getBackendHandle(&window), &copies[0]);
    EXPECT_EQ(texture->getBackendHandle(&screenshot), &copies[1]);
    EXPECT_EQ(texture->getBackendVersion(&screenshot), 2u);
    // Two owners fit side by side, so nothing has been given back yet.
    EXPECT_TRUE(window.calls.empty());

    texture->setBackendHandle(&third, &copies[2], 1, ReleaseLog::release);
    // The copy pushed out is handed to its own owner's callback, so the window learns that its
    // handle is gone.
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(texture->getBackendHandle(&window), nullptr);
    EXPECT_EQ(texture->getBackendHandle(&screenshot), &copies[1]);
    EXPECT_EQ(texture->getBackendHandle(&third), &copies[2]);

    // Gives back this owner's copy alone.
    texture->releaseBackendHandle(&screenshot);
    EXPECT_EQ(screenshot.calls.size(), 1u);
    EXPECT_EQ(texture->getBackendHandle(&third), &copies[2]);
    texture->retain();
    cache.clear();
    // The cache has already let go, so this release frees the texture, and with it the third
    // owner's copy.
    texture->release();
    EXPECT_EQ(third.calls.size(), 1u);
}

} // namespace

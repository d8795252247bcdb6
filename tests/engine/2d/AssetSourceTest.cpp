// Reading the game's files through an asset source other than a folder (as the app's Java part
// serves them on a phone): pictures, deferred pixels and property lists come through the installed
// source; a source that must be read on one thread is read only there, and the parallel batch still
// loads exactly what the folder gives.
#include "AssetFolderTest.h"
#include "PictureFixtures.h"
#include "engine/2d/PropertyList.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Texture.h"
#include "engine/platform/FolderAssetSource.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using engine::Assets;
using engine::Texture;
using engine::TextureCache;

// Files in memory, read on the calling thread only; records which threads read what.
class MemorySource : public engine::AssetSource {
public:
    // Keyed by the exact name asked for: nothing is normalised, so "a/b.png" and "./a/b.png" would
    // be two files.
    std::map<std::string, std::string> files;
    // One entry for each read call, misses included, in step with `readers`: entry i of both
    // belongs to the same call. The tests look at them without the lock, so only once the loading
    // call has returned.
    std::vector<std::string> reads;
    std::vector<std::thread::id> readers;

    std::optional<std::vector<uint8_t>> read(const std::string& name) override {
        // Locks although one thread is expected: if a batch did read from several, both lists
        // would still be filled whole and the thread check could report it.
        std::lock_guard<std::mutex> lock(mutex_);
        reads.push_back(name);
        readers.push_back(std::this_thread::get_id());
        // The name is recorded before the lookup, so a file that is not there still counts as a
        // read.
        const auto found = files.find(name);
        if (found == files.end()) {
            return std::nullopt;
        }
        return std::vector<uint8_t>(found->second.begin(), found->second.end());
    }
    // Leaves no record, so asking whether a file exists does not change the read counts.
    bool exists(const std::string& name) override { return files.count(name) != 0; }
    bool allowsConcurrentReads() const override { return false; }

private:
    std::mutex mutex_;
};

class AssetSourceTest : public test::AssetFolderTest {
protected:
    // The fixture's tear-down puts the folder back as the source. Installs `memory` as the source, holding
    // the same files as the folder.
    void useMemory() { Assets::setSource(memory_); }

    // For loading the same names twice, first from the folder and then from memory. Both copies
    // come from one string, which leaves the source as the only difference.
    void put(const std::string& name, const std::string& bytes) {
        write(name, bytes);
        memory_->files[name] = bytes;
    }

    // Shared with Assets once installed; the test keeps its own handle to look at the recorded
    // reads afterwards.
    std::shared_ptr<MemorySource> memory_ = std::make_shared<MemorySource>();
    TextureCache& cache = TextureCache::instance();
};

// A copy of what a texture holds, so that results outlive the clearing of the caches between two
// loads. A name without a texture keeps the defaults, and == compares every field.
struct Loaded {
    bool found = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    bool operator==(const Loaded&) const = default;
};

std::vector<Loaded> collect(const std::vector<std::string>& names) {
    std::vector<Loaded> out;
    for (const std::string& name : names) {
        Loaded loaded;
        if (Texture* texture = TextureCache::instance().getTexture(name)) {
            loaded.found = true;
            loaded.width = texture->getWidth();
            loaded.height = texture->getHeight();
            if (const uint8_t* pixels = texture->getPixels()) {
                loaded.pixels.assign(pixels, pixels + size_t(loaded.width) * size_t(loaded.height) * 4);
            }
        }
        out.push_back(std::move(loaded));
    }
    return out;
}

TEST_F(AssetSourceTest, ASingleThreadSourceIsReadOnTheCallingThreadAndLoadsWhatTheFolderLoads) {
    std::vector<std::string> names;
    // Odd numbers have no extension and multiples of three hold JPEG data, so p0.png is a JPEG
    // under a PNG name and p3 a JPEG without an extension. Sizes run from 6 x 5 to 29 x 28 and are
    // never square, so swapped sides would show.
    for (int i = 0; i < 24; ++i) {
        const std::string name = "pics/p" + std::to_string(i) + (i % 2 == 0 ? ".png" : "");
        const auto pattern = test::makePattern(6 + i, 5 + i, uint32_t(i + 3));
        put(name,
            i % 3 == 0 ? test::encodeJpeg(6 + i, 5 + i, pattern) : test::encodePng(6 + i, 5 + i, pattern));
        names.push_back(name);
    }
    put("pics/broken.png", "not a picture");
    names.push_back("pics/broken.png");
    names.push_back("pics/missing.png");

    cache.addImages(names);
    const std::vector<Loaded> fromFolder = collect(names);
    // Without this, two batches in which everything failed would compare equal.
    ASSERT_TRUE(fromFolder.front().found);

    // The textures from the folder must go first: with the names still in the cache, the second
    // batch could be answered without reading the source.
    resetCaches();
    useMemory();
    cache.addImages(names);
    const std::vector<Loaded> fromMemory = collect(names);
    EXPECT_TRUE(fromMemory == fromFolder);
    EXPECT_FALSE(fromMemory[names.size() - 2].found);
    EXPECT_FALSE(fromMemory.back().found);
    EXPECT_EQ(memory_->reads.size(), names.size()) << "each file read once";
    for (const std::thread::id& reader : memory_->readers) {
        EXPECT_EQ(reader, std::this_thread::get_id());
    }
}

// A format 2 sheet with one 4 x 4 frame named `frame`.
std::string sheet(const std::string& frame) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict><key>" + frame +
           "</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>"
           "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{4,4}}</string>"
           "<key>sourceSize</key><string>{4,4}</string></dict></dict><key>metadata</key><dict>"
           "<key>format</key><integer>2</integer></dict></dict></plist>";
}

TEST_F(AssetSourceTest, ABatchOfSheetsReadsASingleThreadSourceOnTheCallingThreadOnly) {
    std::vector<std::pair<std::string, std::string>> sheets;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "sheets/s" + std::to_string(i);
        // Put in memory only; the folder has no such file, so a frame found later must have come
        // through the source.
        memory_->files[name + ".plist"] = sheet("s" + std::to_string(i) + "_1.png");
        memory_->files[name + ".png"] = test::encodePng(8, 8, test::makePattern(8, 8, uint32_t(i)));
        sheets.emplace_back(name + ".plist", name + ".png");
    }
    // Its failed read of the plist is the one extra in the count below: 12 x 2 + 1 = 25.
    sheets.emplace_back("sheets/missing.plist", "sheets/missing.png");
    useMemory();
    engine::SpriteFrameCache::instance().addSpriteFramesMany(sheets);
    for (int i = 0; i < 12; ++i) {
        EXPECT_NE(engine::SpriteFrameCache::instance().getSpriteFrame("s" + std::to_string(i) + "_1.png"),
                  nullptr)
            << i;
    }
    EXPECT_EQ(memory_->reads.size(), 12u * 2 + 1)
        << "each sheet and picture once; the missing sheet's picture never";
    for (const std::thread::id& reader : memory_->readers) {
        EXPECT_EQ(reader, std::this_thread::get_id());
    }
}

TEST_F(AssetSourceTest, HeadlessTexturesDecodeTheirPixelsThroughTheSource) {
    const auto pattern = test::makePattern(7, 4);
    memory_->files["only/in-memory.png"] = test::encodePng(7, 4, pattern);
    useMemory();
    // Must come before addImage; SetUp had asked for pixels.
    cache.setPixelsWanted(false);
    Texture* texture = cache.addImage("only/in-memory.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->hasPixels());
    const uint8_t* pixels = texture->getPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + pattern.size()), test::premultiplied(pattern));
    // The same name twice: addImage reads the file but keeps no pixels, so getPixels has to read
    // it again.
    EXPECT_EQ(memory_->reads, (std::vector<std::string>{"only/in-memory.png", "only/in-memory.png"}));
}

TEST_F(AssetSourceTest, PropertyListsAndExistenceComeFromTheSource) {
    memory_->files["sheet.plist"] =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><integer>7</integer></dict></plist>";
    useMemory();
    const auto value = engine::PropertyList::load("sheet.plist");
    ASSERT_TRUE(value.has_value());
    EXPECT_FALSE(engine::PropertyList::load("absent.plist").has_value());
    EXPECT_TRUE(Assets::exists("sheet.plist"));
    EXPECT_FALSE(Assets::exists("absent.plist"));
    EXPECT_FALSE(Assets::exists(""));
}

TEST_F(AssetSourceTest, TheRootAndResolvedNamesFollowTheInstalledSource) {
    struct Case {
        std::shared_ptr<engine::AssetSource> source;
        std::string root;
        std::string resolved;
    };
    // An empty folder name and no source at all both give the current folder, "."; the memory
    // source has no root, so resolve leaves a relative name unchanged.
    const Case cases[] = {
        {std::make_shared<engine::FolderAssetSource>("/data/pack"), "/data/pack", "/data/pack/a/b.png"},
        {std::make_shared<engine::FolderAssetSource>(""), ".", "./a/b.png"},
        {memory_, "", "a/b.png"},
        {nullptr, ".", "./a/b.png"},
    };
    for (const Case& c : cases) {
        Assets::setSource(c.source);
        EXPECT_EQ(Assets::getRoot(), c.root);
        EXPECT_EQ(Assets::resolve("a/b.png"), c.resolved);
        EXPECT_EQ(Assets::resolve("/abs/c.png"), "/abs/c.png");
    }
}

} // namespace

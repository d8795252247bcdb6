// The generated pack as files: every name the game uses is there, nothing else is, the
// picture files hold what their content says (PNG or JPEG, also without an extension), and the
// generator writes the same bytes again.
#include "support/TempDir.h"
#include "tools/ExpectedAssets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kPack = GS_ASSET_DIR;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool isPng(const std::string& bytes) {
    return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}
bool isJpeg(const std::string& bytes) {
    return bytes.size() > 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
}
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::set<std::string> packFiles(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files.insert(fs::relative(entry.path(), root).generic_string());
        }
    }
    return files;
}

TEST(AssetPackFiles, EveryNameTheGameUsesIsInThePack) {
    ASSERT_TRUE(fs::is_directory(kPack)) << "no asset pack at " << kPack << " (target gs_assets)";
    for (const std::string& name : assetpack::allFiles()) {
        EXPECT_TRUE(fs::is_regular_file(fs::path(kPack) / name)) << "missing: " << name;
    }
}

TEST(AssetPackFiles, ThePackHoldsNothingElse) {
    const std::vector<std::string> expected = assetpack::allFiles();
    const std::set<std::string> wanted(expected.begin(), expected.end());
    EXPECT_EQ(wanted.size(), expected.size()) << "a name is listed twice";
    for (const std::string& file : packFiles(kPack)) {
        EXPECT_TRUE(wanted.count(file) == 1) << "not named by the game: " << file;
    }
}

TEST(AssetPackFiles, PicturesAreWhatTheirContentSays) {
    std::vector<std::string> pictures = assetpack::pictures();
    for (const auto& sheet : assetpack::sheets()) {
        pictures.push_back(sheet.second);
    }
    for (const std::string& name : pictures) {
        const std::string bytes = readAll(fs::path(kPack) / name);
        if (endsWith(name, ".jpg")) {
            EXPECT_TRUE(isJpeg(bytes)) << name << " is not JPEG data";
        } else {
            // ".png" files and the textures named without an extension are PNG data.
            EXPECT_TRUE(isPng(bytes)) << name << " is not PNG data";
        }
    }
}

TEST(AssetPackFiles, SoundsAreMp3Data) {
    for (const std::string& name : assetpack::sounds()) {
        const std::string bytes = readAll(fs::path(kPack) / name);
        ASSERT_GT(bytes.size(), 4u) << name;
        // No ID3 tag: the file starts with an MPEG audio frame header (11 sync bits).
        EXPECT_EQ(uint8_t(bytes[0]), 0xFF) << name;
        EXPECT_EQ(uint8_t(bytes[1]) & 0xE0, 0xE0) << name;
    }
}

TEST(AssetPackFiles, PropertyListsAreXml) {
    std::vector<std::string> plists = {assetpack::particleDefinition()};
    for (const auto& sheet : assetpack::sheets()) {
        plists.push_back(sheet.first);
    }
    for (const std::string& name : plists) {
        const std::string text = readAll(fs::path(kPack) / name);
        EXPECT_EQ(text.rfind("<?xml", 0), 0u) << name;
        EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos) << name;
    }
}

// Same input, same bytes: a second run of the generator writes exactly the pack the build made.
TEST(AssetPackFiles, TheGeneratorIsDeterministic) {
    test::TempDir dir;
    const std::string out = dir.file("pack");
    const std::string command = std::string("\"") + GS_ASSET_TOOL + "\" \"" + out + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::set<std::string> first = packFiles(kPack), second = packFiles(out);
    ASSERT_EQ(first, second);
    for (const std::string& file : first) {
        EXPECT_TRUE(readAll(fs::path(kPack) / file) == readAll(fs::path(out) / file)) << "differs: " << file;
    }
}

} // namespace

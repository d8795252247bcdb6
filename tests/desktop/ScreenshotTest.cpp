// `screenshot PATH`: the running scene drawn offscreen at the design size into exactly the file
// named, headless; the path is taken literally, never handed to a shell.
#include "GameScript.h"
#include "engine/2d/ImageDecoder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(ScreenshotTest, WritesTheTitleScreenToExactlyTheNamedFile) {
    test::TempDir dir;
    const std::string picture = dir.file("title.png");
    // A name that a shell would run a command from (in the program's working folder, ours).
    const std::string literal = dir.file("$(touch gs-shell-ran);x.png");
    const desktop_test::ProgramResult result = desktop_test::runProgram(
        {"--headless", "--control", "--assets", desktop_test::assetDir(), "--data-dir", dir.file("data")},
        "wait 1\nscreenshot " + picture + "\nscreenshot " + dir.path() + "\nscreenshot " + literal + "\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(result.lines().size(), 4u) << result.out;
    EXPECT_EQ(json::parse(result.lines()[1]), json({{"ok", true}}));
    EXPECT_EQ(json::parse(result.lines()[2]),
              json({{"ok", false},
                    {"error", "cannot write a screenshot to " + dir.path() + ": not a regular file"}}));
    EXPECT_EQ(json::parse(result.lines()[3]), json({{"ok", true}}));
    EXPECT_TRUE(std::filesystem::exists(literal));
    EXPECT_FALSE(std::filesystem::exists("gs-shell-ran"));

    const std::string bytes = test::readFile(picture);
    engine::DecodedImage image;
    std::string error;
    ASSERT_TRUE(engine::ImageDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                             image, &error))
        << error;
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 480);
    // The title's background covers the canvas: no pixel row is left black.
    size_t lit = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        lit += (image.pixels[i] | image.pixels[i + 1] | image.pixels[i + 2]) != 0 ? 1 : 0;
    }
    EXPECT_GT(lit, image.pixels.size() / 4 * 9 / 10);
}

} // namespace

// `--renderer gles|software`: headless screenshots drawn through OpenGL ES 2.0 offscreen (no display)
// equal the software renderer's; a context or shader failure, injected or real, makes the program
// say so on one line and fall back to the software renderer.
#include "GameScript.h"
#include "engine/2d/ImageDecoder.h"
#include "support/Psnr.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

engine::DecodedImage readPicture(const std::string& path) {
    const std::string bytes = test::readFile(path);
    engine::DecodedImage image;
    engine::ImageDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
    return image;
}

// The fall-back lines the program wrote to standard error.
std::vector<std::string> fallbackLines(const std::string& err) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start < err.size()) {
        const size_t end = std::min(err.find('\n', start), err.size());
        const std::string line = err.substr(start, end - start);
        if (line.find("software renderer") != std::string::npos) {
            found.push_back(line);
        }
        start = end + 1;
    }
    return found;
}

// Runs `garden-siege --script` with a script that takes one screenshot after `wait`; the picture.
struct Shot {
    desktop_test::ProgramResult result;
    engine::DecodedImage picture;
};
Shot screenshot(const std::vector<std::string>& args, const desktop_test::Environment& environment = {},
                const char* wait = "1") {
    test::TempDir folder;
    const std::string script = folder.file("run.txt");
    test::writeFile(script,
                    std::string("wait ") + wait + "\nscreenshot " + folder.file("shot.png") + "\nquit\n");
    std::vector<std::string> all = args;
    all.insert(all.end(),
               {"--script", script, "--assets", desktop_test::assetDir(), "--data-dir", folder.file("data")});
    Shot shot;
    shot.result = desktop_test::runProgram(all, "", environment);
    shot.picture = readPicture(folder.file("shot.png"));
    return shot;
}

TEST(RendererChoiceTest, HeadlessGlesScreenshotsEqualTheSoftwareRenderers) {
    const Shot gles = screenshot({"--headless", "--renderer", "gles"});
    ASSERT_EQ(gles.result.exitCode, 0) << gles.result.err;
    EXPECT_TRUE(fallbackLines(gles.result.err).empty()) << gles.result.err;
    const Shot software = screenshot({"--headless", "--renderer", "software"});
    ASSERT_EQ(software.result.exitCode, 0) << software.result.err;
    ASSERT_EQ(gles.picture.width, 800);
    ASSERT_EQ(gles.picture.height, 480);
    ASSERT_EQ(gles.picture.pixels.size(), software.picture.pixels.size());
    EXPECT_GE(test::psnr(gles.picture.pixels, software.picture.pixels), 45.0);
}

TEST(RendererChoiceTest, StateShowsTheGlesRenderersLastFrameOnlyWhenItDraws) {
    // Headless GLES draws every frame: by the title every picture has gone up, and the title's own
    // frames upload nothing.
    for (const char* renderer : {"gles", "software"}) {
        SCOPED_TRACE(renderer);
        test::TempDir folder;
        const desktop_test::ProgramResult run =
            desktop_test::runProgram({"--headless", "--renderer", renderer, "--control", "--assets",
                                      desktop_test::assetDir(), "--data-dir", folder.file("data")},
                                     "wait 1\nstate\nquit\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        nlohmann::json state;
        for (const std::string& line : run.lines()) {
            const nlohmann::json reply = nlohmann::json::parse(line, nullptr, false);
            if (reply.is_object() && reply.contains("state")) {
                state = reply["state"];
            }
        }
        ASSERT_TRUE(state.is_object()) << run.out;
        EXPECT_EQ(state["screen"], "title");
        const nlohmann::json& counts = state["renderer"];
        if (std::string(renderer) == "software") {
            EXPECT_TRUE(counts.is_null());
            continue;
        }
        ASSERT_TRUE(counts.is_object()) << state.dump();
        EXPECT_GE(counts["drawCalls"].get<int>(), 1);
        EXPECT_GT(counts["glCalls"].get<int>(), counts["drawCalls"].get<int>());
        EXPECT_EQ(counts["bytesUploaded"].get<long long>(), 0);
        EXPECT_GT(counts["bytesUploadedTotal"].get<long long>(), 19LL << 20);
        EXPECT_DOUBLE_EQ(counts["opaqueScreens"].get<double>(), 1.0); // the title's background
        EXPECT_GT(counts["blendedScreens"].get<double>(), 0.0);
    }
}

TEST(RendererChoiceTest, AFailedContextOrShaderFallsBackWithOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        desktop_test::Environment environment;
        const char* says;
    };
    const Case cases[] = {
        {"headless, no context",
         {"--headless", "--renderer", "gles"},
         {{"GARDEN_SIEGE_GLES_FAULT", "context"}},
         "no OpenGL ES 2.0 context (an injected failure); screenshots use the software renderer"},
        {"headless, broken shader",
         {"--headless", "--renderer", "gles"},
         {{"GARDEN_SIEGE_GLES_FAULT", "shader"}},
         "the OpenGL ES 2.0 renderer failed (fragment shader does not compile"},
        // SDL's dummy video driver has no OpenGL at all: a real failure to make the context.
        {"window without OpenGL",
         {},
         {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
         "no OpenGL ES 2.0 window ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shot shot = screenshot(c.args, c.environment, "0.5");
        ASSERT_EQ(shot.result.exitCode, 0) << shot.result.err;
        const std::vector<std::string> lines = fallbackLines(shot.result.err);
        ASSERT_EQ(lines.size(), 1u) << shot.result.err;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].rfind("garden-siege: ", 0), 0u) << lines[0];
        // The game ran on and drew its screenshot with the software renderer.
        EXPECT_EQ(shot.picture.width, 800);
    }
}

TEST(RendererChoiceTest, AnUnknownRendererIsABadCommandLine) {
    const desktop_test::ProgramResult result = desktop_test::runProgram({"--renderer", "vulkan"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--renderer"), std::string::npos) << result.err;
}

} // namespace

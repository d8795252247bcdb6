// The asset tool's command line: OUTDIR and the review pages in any order and together; anything it
// does not know is a usage error that writes nothing.
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the tool in `folder` with the arguments (each quoted); returns its exit code.
int runTool(const test::TempDir& folder, const std::vector<std::string>& args) {
    std::string command = "cd \"" + folder.path() + "\" && ASAN_OPTIONS=detect_leaks=0 \"" GS_ASSET_TOOL "\"";
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    command += " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool isPngFile(const std::string& path) {
    return test::readFile(path).rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

TEST(AssetToolCommandLine, OptionsComeInAnyOrderAndTogether) {
    test::TempDir folder;
    ASSERT_EQ(runTool(folder, {"--contact-sheet", "sheet.png", "--filter", "pao", "pack", "--scale", "0.5",
                               "--preview", "preview.png"}),
              0)
        << test::readFile(folder.file("err.txt"));
    EXPECT_TRUE(fs::is_regular_file(folder.file("pack/sound/changjing1.mp3")));
    EXPECT_TRUE(isPngFile(folder.file("sheet.png")));
    EXPECT_TRUE(isPngFile(folder.file("preview.png")));

    // A page alone needs no OUTDIR.
    test::TempDir alone;
    ASSERT_EQ(runTool(alone, {"--contact-sheet", "sheet.png", "--filter", "coin"}), 0);
    EXPECT_TRUE(isPngFile(alone.file("sheet.png")));
}

TEST(AssetToolCommandLine, AnythingUnknownIsAUsageErrorThatWritesNothing) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"pack", "extra"},
        {"pack", "--contact-sheet"},
        {"--preview"},
        {"pack", "--bogus"},
        {"-x", "pack"},
        {"pack", "--preview", "a.png", "--preview", "b.png"},
        {"pack", "--filter", "pao"},
        {"--contact-sheet", "sheet.png", "--scale", "0"},
        {"--contact-sheet", "sheet.png", "--scale", "2x"},
        {"--list", "pack"},
        {""},
    };
    for (const auto& args : bad) {
        test::TempDir folder;
        std::string line;
        for (const std::string& arg : args) {
            line += " '" + arg + "'";
        }
        EXPECT_EQ(runTool(folder, args), 2) << line;
        EXPECT_NE(test::readFile(folder.file("err.txt")).find("usage:"), std::string::npos) << line;
        EXPECT_FALSE(fs::exists(folder.file("pack"))) << line;
        EXPECT_FALSE(fs::exists(folder.file("sheet.png"))) << line;
        EXPECT_FALSE(fs::exists(folder.file("a.png"))) << line;
    }
}

TEST(AssetToolCommandLine, HelpAndListSucceed) {
    test::TempDir folder;
    EXPECT_EQ(runTool(folder, {"--help"}), 0);
    EXPECT_NE(test::readFile(folder.file("out.txt")).find("--contact-sheet"), std::string::npos);
    EXPECT_EQ(runTool(folder, {"--list"}), 0);
    EXPECT_NE(test::readFile(folder.file("out.txt")).find("sound/changjing1.mp3\n"), std::string::npos);
}

// An OUTDIR that cannot be a folder (a file stands there, or in its path) is one message and a failing
// exit, not one line for every file of the pack; the pages asked for beside it are still drawn.
TEST(AssetToolCommandLine, AnOutDirThatCannotBeAFolderIsOneMessage) {
    for (const std::string outDir : {"taken", "taken/pack"}) {
        SCOPED_TRACE(outDir);
        test::TempDir folder;
        test::writeFile(folder.file("taken"), "a file");
        EXPECT_EQ(runTool(folder, {outDir, "--preview", "preview.png"}), 1);
        const std::string err = test::readFile(folder.file("err.txt"));
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("cannot use " + outDir + " as OUTDIR"), std::string::npos) << err;
        EXPECT_EQ(test::readFile(folder.file("taken")), "a file");
        EXPECT_TRUE(isPngFile(folder.file("preview.png")));
    }
}

} // namespace

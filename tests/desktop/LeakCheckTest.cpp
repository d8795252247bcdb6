// The sanitizer build runs a window with leak checks on: the leaks that system libraries keep are
// suppressed by the test command's suppression file, so anything LeakSanitizer still reports is ours.
#include "ProgramRun.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(LeakCheckTest, AWindowWithSoundsThatCannotBeDecodedEndsCleanUnderTheLeakCheck) {
    test::TempDir folder;
    // Every sound of the pack as a 4-byte file, which the sound mixer opens and cannot decode; the
    // pictures are left out (a missing picture shows nothing).
    const fs::path pack = desktop_test::assetDir();
    int sounds = 0;
    for (const auto& entry : fs::recursive_directory_iterator(pack)) {
        if (entry.is_regular_file() && entry.path().extension() == ".mp3") {
            ASSERT_TRUE(
                test::writeFile(folder.file("pack/" + fs::relative(entry.path(), pack).string()), "ID3\x03"));
            ++sounds;
        }
    }
    ASSERT_GT(sounds, 0);
    ASSERT_TRUE(test::writeFile(folder.file("script.txt"), "wait 2\nquit\n"));
    const desktop_test::ProgramResult result = desktop_test::runProgram(
        {"--assets", folder.file("pack"), "--data-dir", folder.file("data"), "--script",
         folder.file("script.txt")},
        "",
        {{"SDL_VIDEODRIVER", "dummy"},
         {"SDL_AUDIODRIVER", "dummy"},
         {"ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1"},
         {"LSAN_OPTIONS", "suppressions=" GS_SOURCE_DIR "/tests/sanitizer/lsan.supp:print_suppressions=0"}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("LeakSanitizer"), std::string::npos) << result.err;
}

} // namespace

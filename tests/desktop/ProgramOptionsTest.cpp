// The command line of garden-siege: every bad option or value ends with a clear message, the usage
// and status 2, before anything is started or written.
#include "ProgramRun.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using desktop_test::runProgram;

// One row of the table: a command line that must be refused, and the text its error output must
// contain.
struct BadCommandLine {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits only, as GoogleTest requires.
    const char* name;
    std::vector<std::string> args;
    // A piece of the message that says what was wrong.
    const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would print the row as raw bytes.
void PrintTo(const BadCommandLine& value, std::ostream* out) {
    *out << value.name;
}

class ProgramOptionsTest : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(ProgramOptionsTest, ExitsWithStatusTwoAMessageAndTheUsage) {
    test::TempDir data;
    std::vector<std::string> args = GetParam().args;
    // The folder named here does not exist yet, so finding it afterwards would prove that the
    // program had begun its work. The option comes last: in the SeedMissing row the word after
    // `--seed` is therefore `--data-dir`, and the row asks only that the message names `--seed`.
    args.insert(args.end(), {"--data-dir", data.file("data")});
    const desktop_test::ProgramResult result = runProgram(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Usage:"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // Nothing ran: not even the data folder was made.
    EXPECT_FALSE(std::filesystem::exists(data.file("data")));
}

// Each row should be wrong in one way only, so that its message can be told from the others.
// SeedTooLarge is 2^32, one more than a 32-bit unsigned number holds. The words "nan" and "inf"
// have rows of their own because the C library's number parsing accepts them. The function at the
// end turns the row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramOptionsTest,
    ::testing::Values(
        BadCommandLine{"UnknownOption", {"--headless", "--bogus"}, "--bogus"},
        BadCommandLine{"StrayArgument", {"--headless", "--control", "extra"}, "extra"},
        BadCommandLine{"WindowWithoutHeight", {"--window", "800"}, "--window"},
        BadCommandLine{"WindowOfZeroWidth", {"--window", "0x480"}, "--window"},
        BadCommandLine{"WindowWithUnits", {"--window", "800x480px"}, "--window"},
        BadCommandLine{"WindowTooLarge", {"--window", "99999x480"}, "--window"},
        BadCommandLine{"WindowTheDisplayCannotMake", {"--window", "16384x16384"}, "from 1 to 8192"},
        BadCommandLine{"SeedEmpty", {"--headless", "--control", "--seed", ""}, "'' is not a whole number"},
        BadCommandLine{"SeedTooLarge",
                       {"--headless", "--control", "--seed", "4294967296"},
                       "'4294967296' is not a whole number"},
        BadCommandLine{
            "AutoplayNotANumber", {"--headless", "--autoplay", "nan"}, "'nan' is not a number of minutes"},
        BadCommandLine{
            "AutoplayInfinite", {"--headless", "--autoplay", "inf"}, "'inf' is not a number of minutes"},
        BadCommandLine{"SeedNotANumber", {"--headless", "--control", "--seed", "abc"}, "--seed"},
        BadCommandLine{"SeedNegative", {"--headless", "--control", "--seed", "-1"}, "--seed"},
        BadCommandLine{"SeedMissing", {"--headless", "--control", "--seed"}, "--seed"},
        BadCommandLine{
            "ScriptMissing", {"--headless", "--script", "/no/such/script.txt"}, "/no/such/script.txt"},
        BadCommandLine{
            "AssetsMissing", {"--headless", "--control", "--assets", "/no/such/pack"}, "/no/such/pack"},
        BadCommandLine{"HeadlessWithNothingToPlay", {"--headless"}, "--script"}),
    [](const ::testing::TestParamInfo<BadCommandLine>& param) { return std::string(param.param.name); });

TEST(ProgramInfoTest, HelpAndVersionPrintAndSucceed) {
    const desktop_test::ProgramResult help = runProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Only the presence of each option is checked, so the help text can be reworded freely, but an
    // option dropped from it fails here.
    for (const char* option : {"--assets", "--data-dir", "--headless", "--script", "--control", "--record",
                               "--seed", "--window", "--fps-stats", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const desktop_test::ProgramResult version = runProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "garden-siege " GS_VERSION "\n");
}

TEST(ProgramInfoTest, WithoutADisplayTheWindowSuggestsHeadless) {
    test::TempDir data;
    // An empty optional removes the variable from the child's environment. SDL_VIDEODRIVER has to
    // go too: a dummy driver inherited from the test's own environment would open a window without
    // any display.
    const desktop_test::ProgramResult result = runProgram(
        {"--assets", desktop_test::assetDir(), "--data-dir", data.path()}, "",
        {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
    // Status 1, not 2: the command line is good, only the start fails.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no display"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--headless"), std::string::npos) << result.err;
}

TEST(ProgramInfoTest, AScriptWithABadLineRunsNothing) {
    test::TempDir dir;
    ASSERT_TRUE(test::writeFile(dir.file("bad.txt"), "step 5\n\n# fine\njump 3\ntap 1\n"));
    const desktop_test::ProgramResult result =
        runProgram({"--headless", "--assets", desktop_test::assetDir(), "--data-dir", dir.file("data"),
                    "--script", dir.file("bad.txt")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("bad.txt:4: unknown command 'jump'"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("bad.txt:5: tap needs two numbers"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("data")));
}

} // namespace

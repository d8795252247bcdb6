// --control: every command on standard input gets exactly one JSON line back, errors included;
// blank and comment lines get none. `quit` ends the run through the game's exit (saved); the end of
// the input ends it like kill (nothing saved).
#include "GameScript.h"
#include "desktop/automation/GameState.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using nlohmann::json;

desktop_test::ProgramResult control(const test::TempDir& data, const std::string& input) {
    return desktop_test::runProgram(
        {"--headless", "--control", "--assets", desktop_test::assetDir(), "--data-dir", data.path()}, input);
}

TEST(ControlTest, AnswersEveryCommandWithOneJsonLine) {
    test::TempDir data;
    const desktop_test::ProgramResult result = control(data, "step 2\n"
                                                             "bogus 1\n"
                                                             "\n"
                                                             "# a comment\n"
                                                             "wait 1\n"
                                                             "state\n"
                                                             "press no/such.png\n"
                                                             "tap 1 2 3\n"
                                                             "screenshot \n"
                                                             "quit\n"
                                                             "step 1\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = result.lines();
    ASSERT_EQ(lines.size(), 8u) << result.out;
    EXPECT_EQ(json::parse(lines[0]), json({{"ok", true}}));
    EXPECT_EQ(json::parse(lines[1]), json({{"ok", false}, {"error", "unknown command 'bogus'"}}));
    EXPECT_EQ(json::parse(lines[2]), json({{"ok", true}}));
    const json state = json::parse(lines[3]);
    EXPECT_EQ(state["ok"], true);
    EXPECT_EQ(state["state"]["frame"], 62);
    EXPECT_EQ(state["state"]["screen"], "title");
    EXPECT_EQ(json::parse(lines[4]),
              json({{"ok", false}, {"error", "no visible, enabled button shows no/such.png"}}));
    EXPECT_EQ(json::parse(lines[5]), json({{"ok", false}, {"error", "tap needs two numbers: tap X Y"}}));
    EXPECT_EQ(json::parse(lines[6]), json({{"ok", false}, {"error", "screenshot needs a path"}}));
    EXPECT_EQ(json::parse(lines[7]), json({{"ok", true}})) << "quit answers, then the game is over";
    EXPECT_EQ(GameState::readStoreFile(data.file("settings.xml"))["gold"], 500);
}

TEST(ControlTest, TheEndOfTheInputEndsLikeKill) {
    test::TempDir data;
    // The last line has no newline: it still counts.
    const desktop_test::ProgramResult result =
        control(data, "wait 1\nbackground\nforeground\npress start/but_soundOn.png\nstep 1\nstate");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(result.lines().size(), 6u) << result.out;
    const json state = json::parse(result.lines()[5])["state"];
    EXPECT_EQ(state["settings"]["soundEnabled"], false);
    EXPECT_EQ(state["store"]["sound_enabled"], true) << "saved on the way into the background";
    EXPECT_EQ(GameState::readStoreFile(data.file("settings.xml"))["sound_enabled"], true)
        << "the end of the input saved nothing";
}

// A damaged settings file is no reason to stop: the game starts from the defaults, says so, and the
// damaged file is kept, not overwritten by the next save.
TEST(ControlTest, ADamagedSettingsFileIsKeptAsideAndTheDefaultsApply) {
    test::TempDir data;
    ASSERT_TRUE(test::writeFile(data.file("settings.xml"), "<settings><int key=\"gold\">12"));
    const desktop_test::ProgramResult result = control(data, "wait 1\nstate\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(
        result.err.find("the settings file was damaged; it is kept as " + data.file("settings.xml.corrupt-")),
        std::string::npos)
        << result.err;
    ASSERT_EQ(result.lines().size(), 3u) << result.out;
    EXPECT_EQ(json::parse(result.lines()[1])["state"]["settings"]["gold"], 500);

    std::string keptAside;
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        if (entry.path().filename().string().rfind("settings.xml.corrupt-", 0) == 0) {
            keptAside = entry.path().string();
        }
    }
    EXPECT_EQ(test::readFile(keptAside), "<settings><int key=\"gold\">12");
    EXPECT_EQ(GameState::readStoreFile(data.file("settings.xml"))["gold"], 500);
}

} // namespace

// Scripts run headless through the real program, end to end: the title screen's buttons found by
// picture, the state read back, and the three ways a run ends (the game's exit saves, kill and the
// end of the script save nothing).
#include "GameScript.h"
#include "desktop/automation/GameState.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using desktop_test::GameScript;
using nlohmann::json;

// Matches the whole picture path against each entry of the state's list, so a picture missing from
// the list gives false. The state must hold a "buttons" key: operator[] on a const json object
// does not allow a missing one.
bool hasButton(const json& state, const std::string& picture) {
    for (const json& button : state["buttons"]) {
        if (button["picture"] == picture) {
            return true;
        }
    }
    return false;
}

// One way for a run to end. The name becomes part of the test's name, so GoogleTest needs it
// unique among the rows and made of letters, digits or underscores.
struct Ending {
    const char* name;
    // The script's last lines.
    const char* lines;
    // True expects a settings file holding the changed values; false expects no settings file at
    // all.
    bool saves;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Ending. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const Ending& value, std::ostream* out) {
    *out << value.name;
}

class ScriptEndingTest : public ::testing::TestWithParam<Ending> {};

// The sound switches and the gold change in memory only; only the game's exit path writes them
// (the play field would save them too if it were torn down: a kill must not let that happen).
TEST_P(ScriptEndingTest, SwitchesAndGoldReachTheStoreOnlyThroughTheExitPath) {
    // The first state is the untouched title and the second follows the sound press. The tap then
    // fires one shot, so both the switches and the gold differ from their starting values before
    // the row's own lines end the run.
    GameScript script(std::string("wait 1\n"
                                  "state\n"
                                  "press start/but_soundOn.png\n"
                                  "step 1\n"
                                  "state\n"
                                  "press start/but_start.png\n"
                                  "wait 0.5\n"
                                  "tap 400 300\n"
                                  "wait 0.5\n") +
                      GetParam().lines);
    const desktop_test::ProgramResult result = script.run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The Kill row asks for a third state after its kill line, so a count of two also proves that
    // nothing after the kill was answered.
    ASSERT_EQ(script.states().size(), 2u) << result.out;

    const json& title = script.states()[0];
    EXPECT_EQ(title["screen"], "title");
    // The whole object is compared, so a key added to or removed from the title's state fails here
    // as well.
    EXPECT_EQ(title["title"],
              json({{"dialogOpen", false}, {"soundOnVisible", true}, {"soundOffVisible", false}}));
    EXPECT_EQ(title["play"], nullptr);
    EXPECT_EQ(title["audio"]["music"], "sound/start.mp3");
    EXPECT_TRUE(hasButton(title, "start/but_start.png"));
    EXPECT_TRUE(hasButton(title, "start/but_soundOn.png"));
    EXPECT_FALSE(hasButton(title, "start/but_soundOff.png")) << "a hidden button cannot be pressed";
    EXPECT_EQ(title["settings"]["gold"], 500);
    EXPECT_EQ(title["store"], nullptr) << "nothing is saved before an exit";

    // One press turns off music and effects together and swaps which of the two sound buttons is
    // visible.
    const json& silent = script.states()[1];
    EXPECT_EQ(silent["title"]["soundOnVisible"], false);
    EXPECT_EQ(silent["title"]["soundOffVisible"], true);
    EXPECT_EQ(silent["settings"]["musicEnabled"], false);
    EXPECT_EQ(silent["settings"]["soundEnabled"], false);
    EXPECT_EQ(silent["audio"]["music"], nullptr);
    // The press takes one frame and "step 1" another, while asking for the state takes none: 60
    // frames at the title would become 62 here.
    EXPECT_EQ(silent["frame"], title["frame"].get<int>() + 2);

    if (GetParam().saves) {
        const json store = GameState::readStoreFile(script.settingsPath());
        EXPECT_EQ(store["music_enabled"], false);
        EXPECT_EQ(store["sound_enabled"], false);
        // The game starts with 500 gold and the single tap costs 1, so an unsaved shot would show
        // up as 500.
        EXPECT_EQ(store["gold"], 499);
    } else {
        EXPECT_FALSE(std::filesystem::exists(script.settingsPath()));
    }
}

// The lambda replaces GoogleTest's numeric suffixes with the row names, so a failure reads Quit,
// Kill or EndOfScript.
INSTANTIATE_TEST_SUITE_P(Table, ScriptEndingTest,
                         ::testing::Values(Ending{"Quit", "quit\n", true},
                                           Ending{"Kill", "kill\nstate\n", false},
                                           Ending{"EndOfScript", "step 10\n", false}),
                         [](const ::testing::TestParamInfo<Ending>& param) {
                             return std::string(param.param.name);
                         });

TEST(ScriptRunTest, TheStartButtonOpensThePlayFieldWhereAShotCostsGold) {
    GameScript script("wait 1\n"
                      "press start/but_start.png\n"
                      "wait 0.5\n"
                      "state\n"
                      "tap 400 300\n"
                      "wait 0.5\n"
                      "state\n");
    const desktop_test::ProgramResult result = script.run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(script.states().size(), 2u) << result.out;

    const json& play = script.states()[0];
    EXPECT_EQ(play["screen"], "play");
    EXPECT_EQ(play["title"], nullptr);
    // The press on the start button is the only one in this script, so its sound has been counted
    // once.
    EXPECT_EQ(play["audio"]["effects"]["button.mp3"], 1);
    EXPECT_EQ(play["play"]["goldNum"], 500);
    EXPECT_EQ(play["play"]["goldLabel"], "500");
    EXPECT_EQ(play["play"]["payGoldLabel"], "1");
    EXPECT_EQ(play["play"]["multiplier"], 1);
    EXPECT_EQ(play["play"]["gunType"], 0);
    EXPECT_EQ(play["play"]["isPaused"], false);

    const json& shot = script.states()[1];
    EXPECT_EQ(shot["play"]["goldNum"], 499) << "one shot of gun 0 at multiplier 1";
    EXPECT_EQ(shot["settings"]["gold"], 499) << "the gold reaches the settings object every frame";
}

// The exit confirmation's close button is the game's own exit: the run ends there, saved.
TEST(ScriptRunTest, TheExitConfirmationEndsTheGameAndSaves) {
    GameScript script("wait 1\n"
                      "key back\n"
                      "wait 1\n"
                      "state\n"
                      "press shop/but_close.png\n"
                      "step 1\n"
                      "state\n");
    const desktop_test::ProgramResult result = script.run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(script.states().size(), 1u) << "the game ended before the last line";
    EXPECT_EQ(script.states()[0]["title"]["dialogOpen"], true);
    EXPECT_EQ(script.states()[0]["buttons"][0]["picture"], "shop/but_close.png") << "the dialog is in front";
    // No shot was fired in this run, so the starting gold is what the exit writes.
    EXPECT_EQ(GameState::readStoreFile(script.settingsPath())["gold"], 500);
}

// The failing press is the script's second line, which the message must name, and the state
// request on the third must stay unanswered. A command that fails while running gives status 1,
// unlike the 2 of a refused file.
TEST(ScriptRunTest, AFailingCommandStopsTheScriptWithItsLine) {
    GameScript script("wait 1\n"
                      "press no/such/button.png\n"
                      "state\n");
    const desktop_test::ProgramResult result = script.run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("script.txt:2: no visible, enabled button shows no/such/button.png"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(script.states().empty());
}

} // namespace

namespace {

// The path comes from a function because each case gets its own temporary folder, which does not
// exist yet when the table is built.
struct RefusedScript {
    const char* name;
    // Makes the script in `folder`; returns its path.
    std::function<std::string(const test::TempDir& folder)> make;
    const char* message;
};

// A file that cannot be a script is refused before anything runs: no flood of errors, no gigabytes
// read, no silent success.
TEST(ScriptRunTest, AFileThatCannotBeAScriptIsRefusedWithStatus2) {
    const RefusedScript cases[] = {
        {"endless random bytes", [](const test::TempDir&) { return std::string("/dev/urandom"); },
         "it is not a regular file"},
        {"endless zeros", [](const test::TempDir&) { return std::string("/dev/zero"); },
         "it is not a regular file"},
        {"a pipe",
         [](const test::TempDir& folder) {
             // Opening a pipe for reading blocks until a writer appears, and none ever does here,
             // so a program that opened it before checking its type would hang.
             EXPECT_EQ(::mkfifo(folder.file("pipe").c_str(), 0644), 0);
             return folder.file("pipe");
         },
         "it is not a regular file"},
        {"a folder", [](const test::TempDir& folder) { return folder.path(); },
         "File is actually a directory"},
        {"missing", [](const test::TempDir& folder) { return folder.file("missing.txt"); },
         "File does not exist"},
        {"too large",
         [](const test::TempDir& folder) {
             // The content starts with a valid command, which leaves the size as the only reason
             // to refuse the file.
             EXPECT_TRUE(test::writeFile(folder.file("huge.txt"), "step 1\n"));
             // Extends the file to 68157440 bytes, one MiB over the limit of 67108864, without
             // writing that much data.
             EXPECT_EQ(::truncate(folder.file("huge.txt").c_str(), off_t{65} << 20), 0);
             return folder.file("huge.txt");
         },
         "it is larger than 64 MiB"},
    };
    for (const RefusedScript& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, also used as the data folder, so a settings file found
        // below could only come from this run.
        test::TempDir folder;
        const std::string path = c.make(folder);
        const desktop_test::ProgramResult result =
            desktop_test::runProgram({"--headless", "--script", path, "--assets", desktop_test::assetDir(),
                                      "--data-dir", folder.path()});
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
        EXPECT_FALSE(std::filesystem::exists(folder.file("settings.xml"))) << "the game never started";
    }
}

TEST(ScriptRunTest, AScriptOfBadLinesRunsNothingAndStopsAfterAFew) {
    std::string garbage;
    for (int line = 0; line < 1000; ++line) {
        // The space after the last escape matters: a hex escape takes in every hex digit that
        // follows, so a "b" directly behind it would be swallowed.
        garbage += "\x7f\x45\x4c\x46 binary " + std::to_string(line) + "\n";
    }
    GameScript script(garbage);
    const desktop_test::ProgramResult result = script.run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("script.txt:10: "), std::string::npos) << result.err;
    // Script lines count from 1, so the loop's values 0 to 9 are the ten reported lines and value
    // 10 would be the first one past the limit.
    EXPECT_EQ(result.err.find("script.txt:11: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("stopped reading after 10 bad lines"), std::string::npos) << result.err;

    // A single bad line stays under the limit, so it is reported without the note about stopping.
    // The valid quit on the third line would have saved the settings, so a missing file shows that
    // the good lines did not run either.
    GameScript oneTypo("wait 1\nstpe 1\nquit\n");
    const desktop_test::ProgramResult typo = oneTypo.run();
    EXPECT_EQ(typo.exitCode, 1);
    EXPECT_NE(typo.err.find("script.txt:2: unknown command 'stpe'"), std::string::npos) << typo.err;
    EXPECT_EQ(typo.err.find("stopped"), std::string::npos) << typo.err;
    EXPECT_FALSE(std::filesystem::exists(oneTypo.settingsPath())) << "nothing ran";
}

} // namespace

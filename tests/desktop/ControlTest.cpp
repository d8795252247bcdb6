// --control: every command on standard input gets exactly one JSON line back, errors included;
// blank and comment lines get none. `quit` ends the run through the game's exit (saved), and so do
// the end of the input and a reader of the answers that goes away.
#include "GameScript.h"
#include "desktop/automation/GameState.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/SettingsStore.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

using nlohmann::json;

std::vector<std::string> controlArgs(const test::TempDir& data) {
    return {"--headless", "--control", "--assets", desktop_test::assetDir(), "--data-dir", data.path()};
}

desktop_test::ProgramResult control(const test::TempDir& data, const std::string& input) {
    return desktop_test::runProgram(controlArgs(data), input);
}

// A second game on a taken data folder says so and exits without a word on standard output.
void expectRefusedAsTaken(const test::TempDir& data) {
    const desktop_test::ProgramResult second = control(data, "state\nquit\n");
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.out.empty()) << second.out;
    EXPECT_NE(second.err.find("another garden-siege is using the data folder " + data.path()),
              std::string::npos)
        << second.err;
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

TEST(ControlTest, TheEndOfTheInputEndsAsTheGamesExitAndSaves) {
    test::TempDir data;
    // The last line has no newline: it still counts.
    const desktop_test::ProgramResult result =
        control(data, "wait 1\nbackground\nforeground\npress start/but_soundOn.png\nstep 1\nstate");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(result.lines().size(), 6u) << result.out;
    const json state = json::parse(result.lines()[5])["state"];
    EXPECT_EQ(state["settings"]["soundEnabled"], false);
    EXPECT_EQ(state["store"]["sound_enabled"], true) << "saved on the way into the background";
    EXPECT_EQ(GameState::readStoreFile(data.file("settings.xml"))["sound_enabled"], false)
        << "the end of the input is the game's exit";
}

// A reader that goes away (`garden-siege --control | head -3`) ends the session, never the process
// by SIGPIPE: the gold spent before it is saved.
TEST(ControlTest, AClosedOutputEndsTheSessionAsTheGamesExitAndSaves) {
    test::TempDir data;
    desktop_test::LiveProgram game(controlArgs(data));
    ASSERT_TRUE(game.started());
    game.send("wait 1\npress start/but_soundOn.png\nstep 1\n");
    for (int answer = 0; answer < 3; ++answer) {
        const std::optional<std::string> line = game.readLine();
        ASSERT_TRUE(line);
        EXPECT_EQ(json::parse(*line), json({{"ok", true}}));
    }
    game.closeOutput();
    // Its input stays open: only the failed answer can end the session.
    game.send("state\n");
    EXPECT_EQ(game.wait(), 0) << "not killed by SIGPIPE";
    EXPECT_EQ(GameState::readStoreFile(data.file("settings.xml"))["sound_enabled"], false);
}

// The lock holds the folder itself: deleting its lock file while a game runs lets no second one in.
TEST(ControlTest, ADataFolderStaysLockedWhenItsLockFileIsDeleted) {
    test::TempDir data;
    desktop_test::LiveProgram first(controlArgs(data));
    ASSERT_TRUE(first.started());
    first.send("step 1\n");
    ASSERT_TRUE(first.readLine());
    std::filesystem::remove(data.file(engine::FolderLock::kFileName));

    expectRefusedAsTaken(data);

    first.send("quit\n");
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(control(data, "quit\n").exitCode, 0) << "free again once the first has ended";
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

// What was readable in a damaged file is saved again at once: a kill before the game's first save
// loses none of it.
TEST(ControlTest, RecoveredValuesOfADamagedFileSurviveAKill) {
    test::TempDir data;
    ASSERT_TRUE(test::writeFile(data.file("settings.xml"),
                                "<settings><int key=\"gold\">12345</int><int key=\"bullet_2\">1junk</int>"));
    const desktop_test::ProgramResult killed = control(data, "wait 1\nkill\n");
    ASSERT_EQ(killed.exitCode, 0) << killed.err;
    EXPECT_NE(killed.err.find("kept as"), std::string::npos) << killed.err;

    const desktop_test::ProgramResult next = control(data, "state\nquit\n");
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.err.find("damaged"), std::string::npos) << next.err;
    const json state = json::parse(next.lines().at(0))["state"];
    EXPECT_EQ(state["settings"]["gold"], 12345);
    EXPECT_EQ(state["settings"]["bullet2"], 25);
}

// A settings file that cannot be read may be good: it is left alone and the game saves nothing.
TEST(ControlTest, AnUnreadableSettingsFileIsLeftAloneAndSavingIsOff) {
    test::TempDir data;
    std::filesystem::create_directories(data.file("settings.xml/inside"));
    const desktop_test::ProgramResult result = control(data, "wait 1\nstate\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("folder, not a file"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("saves nothing"), std::string::npos) << result.err;
    ASSERT_EQ(result.lines().size(), 3u) << result.out;
    const json state = json::parse(result.lines()[1])["state"];
    EXPECT_EQ(state["settings"]["gold"], 500);
    EXPECT_EQ(state["store"], nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(data.file("settings.xml/inside")));
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    }
}

// A data folder that takes no new file (read-only, or another user's): the game runs on the settings
// it holds, says once that it saves nothing, and leaves the folder as it was.
TEST(ControlTest, AReadOnlyDataFolderRunsWithSavingOffAndOneMessage) {
    test::TempDir data;
    ASSERT_TRUE(
        test::writeFile(data.file("settings.xml"), "<settings><int key=\"gold\">777</int></settings>"));
    namespace fs = std::filesystem;
    fs::permissions(data.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Root writes into any folder: the game then runs as nobody.
    std::vector<std::string> launcher;
    if (::geteuid() == 0) {
        launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    const desktop_test::ProgramResult result =
        desktop_test::runProgram(controlArgs(data), "wait 1\nbackground\nstate\nquit\n", {}, launcher);
    fs::permissions(data.path(), fs::perms::owner_all);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(result.lines().size(), 4u) << result.out;
    EXPECT_EQ(json::parse(result.lines()[2])["state"]["settings"]["gold"], 777);
    size_t messages = 0;
    for (size_t at = result.err.find("saves nothing"); at != std::string::npos;
         at = result.err.find("saves nothing", at + 1)) {
        ++messages;
    }
    EXPECT_EQ(messages, 1u) << result.err;
    EXPECT_NE(result.err.find("cannot save into the folder " + data.path() + ": Permission denied"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("not saved"), std::string::npos) << result.err;
    EXPECT_EQ(fs::directory_iterator(data.path())->path().filename(), "settings.xml");
    EXPECT_EQ(test::readFile(data.file("settings.xml")), "<settings><int key=\"gold\">777</int></settings>");
}

// A second game on the same data folder would save over the first one's progress.
TEST(ControlTest, ASecondProgramOnTheSameDataFolderSaysSoAndExits) {
    test::TempDir data;
    engine::FolderLock first;
    ASSERT_TRUE(first.lock(data.path())) << first.error();
    expectRefusedAsTaken(data);
    EXPECT_FALSE(std::filesystem::exists(data.file("settings.xml")));

    first.unlock();
    EXPECT_EQ(control(data, "quit\n").exitCode, 0);
}

// Any bytes on a line get exactly one answer; a store key that is not UTF-8 does not break `state`.
TEST(ControlTest, BytesThatAreNotUtf8GetOneAnswerEach) {
    test::TempDir data;
    ASSERT_TRUE(
        test::writeFile(data.file("settings.xml"),
                        "<settings><int key=\"gold\">7</int><int key=\"g\xffld\">1</int></settings>"));
    const desktop_test::ProgramResult result =
        control(data, "tap \xff\xfe 1\n\xc3\x28\nstep 1 \xe2\x82\nstate\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = result.lines();
    ASSERT_EQ(lines.size(), 5u) << result.out;
    EXPECT_EQ(json::parse(lines[0]),
              json({{"ok", false}, {"error", "the line is not UTF-8: 'tap \xEF\xBF\xBD\xEF\xBF\xBD 1'"}}));
    EXPECT_EQ(json::parse(lines[1])["error"], "the line is not UTF-8: '\xEF\xBF\xBD('");
    EXPECT_EQ(json::parse(lines[2])["error"], "the line is not UTF-8: 'step 1 \xEF\xBF\xBD\xEF\xBF\xBD'");
    const json state = json::parse(lines[3])["state"];
    EXPECT_EQ(state["settings"]["gold"], 7);
    // A key that is not UTF-8 is damage: not read, never written back.
    EXPECT_EQ(state["store"], json({{"gold", 7}}));
    EXPECT_EQ(json::parse(lines[4]), json({{"ok", true}}));
}

// A line over the limit is one error, never several commands; an over-long comment is dropped whole.
TEST(ControlTest, AnOverLongLineIsOneErrorAndAnOverLongCommentNothing) {
    test::TempDir data;
    // Cut at the limit, the rest of each would once have run as a command of its own.
    const std::string comment = "# " + std::string(100'000, 'x') + " step 5";
    const std::string longTap = "tap 100 100" + std::string(70'000, ' ') + "step 9";
    const desktop_test::ProgramResult result =
        control(data, "step 1\n" + comment + "\n" + longTap + "\nstate\nquit\n" + comment);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = result.lines();
    ASSERT_EQ(lines.size(), 4u) << result.out.substr(0, 2000);
    EXPECT_EQ(json::parse(lines[0]), json({{"ok", true}}));
    EXPECT_EQ(json::parse(lines[1]), json({{"ok", false}, {"error", "the line is longer than 65536 bytes"}}));
    EXPECT_EQ(json::parse(lines[2])["state"]["frame"], 1);
    EXPECT_EQ(json::parse(lines[3]), json({{"ok", true}}));
}

// `state` reads the store file as the store does: bounded, a file only, in time linear in its keys.
// Many keys, all in a store under the size limit: `state` stays linear in their number.
TEST(ControlTest, StateAnswersForAStoreOfManyKeys) {
    test::TempDir data;
    constexpr int kKeys = 40'000;
    const auto name = [](int key) {
        std::string text = "k";
        for (; key > 0; key /= 36) {
            text += "0123456789abcdefghijklmnopqrstuvwxyz"[key % 36];
        }
        return text;
    };
    std::string many = "<settings>";
    for (int key = 0; key < kKeys; ++key) {
        many += "<int key=\"" + name(key) + "\">1</int>";
    }
    many += "</settings>";
    ASSERT_LT(many.size(), engine::SettingsStore::kLargestFile);
    ASSERT_TRUE(test::writeFile(data.file("settings.xml"), many));
    const desktop_test::ProgramResult result = control(data, "state\nkill\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const json store = json::parse(result.lines().at(0))["state"]["store"];
    EXPECT_EQ(store.size(), static_cast<size_t>(kKeys));
    EXPECT_EQ(store[name(kKeys - 1)], 1);
}

TEST(ControlTest, TheStoreInTheStateIsReadBoundedAndFromAFileOnly) {
    test::TempDir data;
    // Sparse: 4 GiB on paper; reading it whole would take gigabytes.
    ASSERT_TRUE(test::writeFile(data.file("huge.xml"), "<settings><int key=\"gold\">7</int></settings>"));
    ASSERT_EQ(::truncate(data.file("huge.xml").c_str(), off_t{4} << 30), 0);
    EXPECT_EQ(GameState::readStoreFile(data.file("huge.xml")), json::object());
    std::filesystem::create_directory(data.file("folder.xml"));
    EXPECT_EQ(GameState::readStoreFile(data.file("folder.xml")), nullptr);
    EXPECT_EQ(GameState::readStoreFile(data.file("missing.xml")), nullptr);
    ASSERT_TRUE(
        test::writeFile(data.file("twice.xml"),
                        "<settings><int key=\"gold\">1</int><bool key=\"gold\">true</bool></settings>"));
    EXPECT_EQ(GameState::readStoreFile(data.file("twice.xml")), json({{"gold", 1}}));
}

} // namespace

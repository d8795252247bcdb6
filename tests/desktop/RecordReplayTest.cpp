// --record: the game's input written as a script that replays headless to the very same state, for
// a game driven headless and for one played in a window (fixed-step frames, the window's own input
// queue and audio mirror).
#include "GameScript.h"
#include "desktop/automation/InputRecorder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using desktop_test::GameScript;
using nlohmann::json;

// Into play, shots by tap and by drag, a trip to the background, and time for zombies to spawn
// (which draws on the random generator) and for coins to fly.
constexpr const char* kGame = "wait 1\n"
                              "press start/but_start.png\n"
                              "wait 0.5\n"
                              "tap 300 350\n"
                              "wait 0.3\n"
                              "down 500 300\n"
                              "move 520.25 320.5\n"
                              "step 3\n"
                              "up 520.25 320.5\n"
                              "wait 2\n"
                              "background\n"
                              "step 5\n"
                              "foreground\n"
                              "key back\n"
                              "wait 1.5\n"
                              "state\n";

// Replays `recording` headless from an empty data folder and returns the state at its end.
json replay(const std::string& recording) {
    GameScript replayed("");
    const desktop_test::ProgramResult result =
        desktop_test::runProgram({"--headless", "--assets", desktop_test::assetDir(), "--data-dir",
                                  replayed.folder().path(), "--script", recording, "--control"},
                                 "state\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<json> states = desktop_test::statesIn(result);
    return states.size() == 1 ? states[0] : json();
}

std::string readRecording(const GameScript& script) {
    return test::readFile(script.folder().file("recording.txt"));
}

TEST(RecordReplayTest, AHeadlessGameReplaysToTheSameState) {
    GameScript game(kGame);
    const desktop_test::ProgramResult result = game.run({"--record", game.folder().file("recording.txt")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(game.states().size(), 1u);
    const json& played = game.states()[0];
    ASSERT_EQ(played["screen"], "play");
    ASSERT_GT(played["play"]["enemyCount"].get<int>(), 0) << "the run should reach the spawning";

    const std::string recording = readRecording(game);
    // Waits become steps and buttons become the points that were tapped.
    EXPECT_EQ(recording.find("wait"), std::string::npos) << recording;
    EXPECT_EQ(recording.find("press"), std::string::npos) << recording;
    EXPECT_NE(recording.find("move 520.25 320.5\n"), std::string::npos) << recording;

    EXPECT_EQ(replay(game.folder().file("recording.txt")), played);
}

TEST(RecordReplayTest, AGameInTheWindowReplaysHeadlessToTheSameState) {
    GameScript game(kGame);
    const desktop_test::ProgramResult result =
        game.runWindowed({"--record", game.folder().file("recording.txt")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(game.states().size(), 1u) << result.out;
    const json& played = game.states()[0];
    ASSERT_EQ(played["screen"], "play");

    EXPECT_EQ(replay(game.folder().file("recording.txt")), played) << readRecording(game);
}

} // namespace

namespace {

// A recording that cannot be written is reported, never left cut short in silence.
TEST(RecordReplayTest, ARecordingThatCannotBeWrittenIsAnError) {
    // A device that refuses every write: the first lines fail, as for an unwritable file.
    desktop_test::GameScript script("step 1\ntap 400 240\nquit\n");
    const desktop_test::ProgramResult full = script.run({"--record", "/dev/full"});
    EXPECT_EQ(full.exitCode, 2);
    EXPECT_NE(full.err.find("cannot write the recording /dev/full"), std::string::npos) << full.err;
}

TEST(RecordReplayTest, ARecorderThatFailsLaterSaysSoAndWritesNoMore) {
    test::TempDir folder;
    const std::string path = folder.file("input.txt");
    InputRecorder recorder;
    ASSERT_TRUE(recorder.open(path, 1));
    // The file may grow no further than its first lines: the next write fails (EFBIG).
    const uintmax_t size = std::filesystem::file_size(path);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = static_cast<rlim_t>(size);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    for (int frame = 1; frame <= 5; ++frame) {
        recorder.record(static_cast<uint64_t>(frame) * 10, Command::parse("tap 1 2").command.value());
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(recorder.hasFailed());
    EXPECT_NE(recorder.error().find(path), std::string::npos) << recorder.error();
    EXPECT_NE(recorder.error().find("incomplete"), std::string::npos) << recorder.error();
}

} // namespace

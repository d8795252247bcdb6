// --record: the game's input written as a script that replays headless to the very same state, for
// a game driven headless and for one played in a window (fixed-step frames, the window's own input
// queue and audio mirror).
#include "GameScript.h"

#include <gtest/gtest.h>

namespace {

using desktop_test::GameScript;
using nlohmann::json;

// Into play, shots by tap and by drag, a trip to the background, and time for zombies to spawn
// (which draws on rand()) and for coins to fly.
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

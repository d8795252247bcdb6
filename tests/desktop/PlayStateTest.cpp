// The play screen as the state reports it: what is on the field, the cannon, the buttons and the
// open dialogs, read from a scripted headless game.
#include "GameScript.h"

#include <gtest/gtest.h>

using desktop_test::GameScript;
using json = nlohmann::json;

TEST(PlayStateTest, TheFieldItsCannonAndItsDialogsAreReportedInDetail) {
    GameScript script("wait 1\n"
                      "press start/but_start.png\n"
                      "wait 3\n"
                      "down 600 300\n"
                      "step 2\n"
                      "state\n"
                      "up 600 300\n"
                      "step 1\n"
                      "press play/but_stop.png\n"
                      "step 1\n"
                      "state\n");
    const desktop_test::ProgramResult result = script.run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(script.states().size(), 2u) << result.out;

    const json& field = script.states()[0]["play"];
    EXPECT_EQ(field["focus"], 0);
    EXPECT_EQ(field["stocks"], json::array({0, 25, 25, 25, 25, 25}));
    EXPECT_GT(field["gunRotation"].get<double>(), 0.0) << "the cannon turned right, toward the touch";
    ASSERT_EQ(field["bullets"].size(), 1u);
    EXPECT_EQ(field["bullets"][0]["type"], 0);
    EXPECT_EQ(field["rockets"], json::array());
    ASSERT_EQ(field["enemies"].size(), static_cast<size_t>(field["enemyCount"].get<int>()));
    for (const json& enemy : field["enemies"]) {
        EXPECT_GT(enemy["hp"].get<int>(), 0);
        EXPECT_EQ(enemy["isDying"], false);
        EXPECT_EQ(enemy["holdsFlower"], false);
    }
    EXPECT_EQ(field["position"], (json{{"x", 0.0}, {"y", 0.0}}));
    EXPECT_EQ(field["dialogs"], json::array());

    const json& paused = script.states()[1]["play"];
    EXPECT_EQ(paused["dialogs"], json::array({"PauseLayer"}));
    EXPECT_EQ(paused["isPaused"], true);
}

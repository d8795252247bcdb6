// The play screen as the state reports it: what is on the field, the cannon, the buttons and the
// open dialogs, read from a scripted headless game.
#include "GameScript.h"
#include "desktop/automation/GameState.h"

#include <gtest/gtest.h>

using desktop_test::GameScript;
using json = nlohmann::json;

TEST(PlayStateTest, TheFieldItsCannonAndItsDialogsAreReportedInDetail) {
    // The first state is taken while the touch is still down, the second one frame after the pause
    // button was pressed.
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

    // A reference into the script's own states: another run would replace them and leave it
    // dangling.
    const json& field = script.states()[0]["play"];
    EXPECT_EQ(field["focus"], 0);
    // The folder holds no settings file, so these are the starting stocks. Gun 0 lists 0 and still
    // fires: the one bullet below has type 0.
    EXPECT_EQ(field["stocks"], json::array({0, 25, 25, 25, 25, 25}));
    EXPECT_GT(field["gunRotation"].get<double>(), 0.0) << "the cannon turned right, toward the touch";
    ASSERT_EQ(field["bullets"].size(), 1u);
    EXPECT_EQ(field["bullets"][0]["type"], 0);
    EXPECT_EQ(field["rockets"], json::array());
    // The number of enemies is not fixed here; the list and the separate count only have to agree.
    ASSERT_EQ(field["enemies"].size(), static_cast<size_t>(field["enemyCount"].get<int>()));
    for (const json& enemy : field["enemies"]) {
        EXPECT_GT(enemy["hp"].get<int>(), 0);
        EXPECT_EQ(enemy["isDying"], false);
        EXPECT_EQ(enemy["holdsFlower"], false);
    }
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(field["position"], (json{{"x", 0.0}, {"y", 0.0}}));
    EXPECT_EQ(field["dialogs"], json::array());

    const json& paused = script.states()[1]["play"];
    EXPECT_EQ(paused["dialogs"], json::array({"PauseLayer"}));
    EXPECT_EQ(paused["isPaused"], true);
}

TEST(PlayStateTest, TheRefillOfferIsReportedAndABuyIsStoredAtOnce) {
    GameScript script("wait 1\n"
                      "press start/but_start.png\n"
                      "wait 1\n"
                      "tap 560 38\n" // gun 1's button: its stock is 0
                      "step 15\n"
                      "state\n"
                      "press shop/but_buy.png\n"
                      "step 1\n"
                      "state\n"
                      "kill\n");
    // Written before the run, because the program takes its gold and stocks from this file.
    // `bullet_2` is the stock of gun 1, so 0 here makes the tap on that gun open the refill offer.
    ASSERT_TRUE(
        test::writeFile(script.settingsPath(),
                        "<settings><int key=\"gold\">500</int><int key=\"bullet_2\">0</int></settings>"));
    const desktop_test::ProgramResult result = script.run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(script.states().size(), 2u) << result.out;

    const json& offered = script.states()[0]["play"];
    EXPECT_EQ(offered["dialogs"], json::array({"BuyKuang:8"}));
    // The price leads to the numbers after the purchase: 500 gold less 125 leaves 375, and the
    // stock of gun 1 goes from 0 to 25.
    EXPECT_EQ(offered["refill"], (json{{"gun", 1}, {"price", 125}}));
    EXPECT_EQ(offered["isPaused"], true);
    EXPECT_EQ(offered["focus"], 1);

    const json& bought = script.states()[1]["play"];
    // A null refill means that no offer is open any more.
    EXPECT_EQ(bought["refill"], nullptr);
    EXPECT_EQ(bought["goldNum"], 375);
    EXPECT_EQ(bought["stocks"][1], 25);
    // Killed without saving: the purchase was stored when it was made.
    const json store = GameState::readStoreFile(script.settingsPath());
    EXPECT_EQ(store["gold"], 375);
    EXPECT_EQ(store["bullet_2"], 25);
}

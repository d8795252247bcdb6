// The window's real mixed output, captured through SDL's disk audio driver while a script plays:
// into the field, an ultimate stomp over the zombies that walked in (a coin for each of them in one
// frame, with the boom), then continuous fire with the first gun and with the rocket, whose every
// shot ends in the big boom. Nothing clips anywhere in it, and the
// music goes on under it all without a hole.
#include "GameScript.h"
#include "support/MixCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

using desktop_test::GameScript;
using test::MixCapture;

namespace {

// Enough gold for the stomp and the shots; the free stomp's tip already used.
constexpr const char* kRichPlayer = "<?xml version=\"1.0\"?>\n"
                                    "<settings>\n"
                                    "  <bool key=\"_freeDaZhao\">false</bool>\n"
                                    "  <int key=\"gold\">100000</int>\n"
                                    "</settings>\n";

std::string fire(int shots, int framesApart) {
    std::string lines;
    for (int i = 0; i < shots; ++i) {
        lines +=
            "tap " + std::to_string(250 + (i * 37) % 300) + " " + std::to_string(200 + (i * 53) % 150) + "\n";
        lines += "step " + std::to_string(framesApart) + "\n";
    }
    return lines;
}

TEST(WindowSoundTest, AStompAndContinuousFireNeverClip) {
    GameScript game("wait 1.2\n"
                    "press start/but_start.png\n"
                    "wait 4\n"
                    "state\n"
                    "press play/daZhao.png\n"
                    "wait 0.3\n"
                    "press shop/but_call.png\n"
                    "wait 2.5\n"
                    "state\n" +
                    fire(15, 9) +  // gun 0 at its own rate
                    "tap 764 38\n" // gun 5: rockets, each ending in the big boom
                    "step 2\n" +
                    fire(20, 5) +
                    "wait 0.5\n"
                    "state\n"
                    "quit\n");
    ASSERT_TRUE(test::writeFile(game.settingsPath(), kRichPlayer));
    test::TempDir capture;
    const std::string output = capture.file("mix.raw");
    const desktop_test::ProgramResult result =
        game.runWindowedWithAudio({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(game.states().size(), 3u) << result.out;

    // What the game did: a stomp with its coins, then shots of both guns with their hits.
    const auto played = [&](size_t state, const std::string& file) {
        const auto& effects = game.states()[state]["audio"]["effects"];
        return effects.contains(file) ? effects[file].get<int>() : 0;
    };
    const int zombies = game.states()[0]["play"]["enemyCount"].get<int>();
    ASSERT_GE(zombies, 3) << "too few zombies walked in for the stomp to mean much";
    EXPECT_EQ(played(1, "sound/zhongdan6.mp3"), 2) << "the stomp's two booms";
    EXPECT_GE(played(1, "sound/coin.mp3"), zombies);
    EXPECT_GE(played(2, "sound/pao1.mp3"), 12);
    EXPECT_GE(played(2, "sound/pao6.mp3"), 5); // the rocket has the slowest rate of fire
    EXPECT_GT(played(2, "sound/zhongdan6.mp3"), played(1, "sound/zhongdan6.mp3")) << "no rocket exploded";

    const MixCapture mix = MixCapture::fromFile(output);
    const double stompAt = game.states()[0]["time"].get<double>();
    const double fireAt = game.states()[1]["time"].get<double>();
    ASSERT_GT(mix.seconds(), fireAt + 3) << "the capture ended early";
    const MixCapture stomp = mix.slice(stompAt, fireAt), firing = mix.slice(fireAt, mix.seconds());
    RecordProperty("stomp", stomp.describe());
    RecordProperty("fire", firing.describe());
    EXPECT_EQ(stomp.clippedSamples(), 0) << stomp.describe();
    EXPECT_EQ(firing.clippedSamples(), 0) << firing.describe();
    EXPECT_EQ(mix.clippedSamples(), 0) << mix.describe();
    // The music under it all, from the title on: never a hole.
    EXPECT_EQ(mix.slice(0.5, mix.seconds() - 0.5).longestHole(0.005, -50), 0.0);
}

} // namespace

// The numbers a phone must produce, pinned on the desktop: zombie walks of a seeded game at frames
// where a fused multiply-add (start + delta x t rounded once instead of twice) gives another float.
// Compared bit for bit: a tolerance would let exactly this difference through.
#include "GameScript.h"

#include <gtest/gtest.h>

namespace {

using desktop_test::GameScript;

struct WalkRow {
    int frame;
    size_t zombie; // index in the state's list of enemies
    int type;
    float x, y;
};

TEST(SameNumbersTest, ZombiesWalkToTheSameFloatsAtFramesWhereFusingWouldRoundOtherwise) {
    // Seed 1 (the default); pressing start ends at frame 61.
    constexpr WalkRow kRows[] = {
        {126, 0, 8, -63.48548889160156f, 136}, {134, 0, 8, -54.228240966796875f, 136},
        {166, 0, 8, -17.19922637939453f, 136}, {166, 1, 9, -71.86747741699219f, 232},
        {174, 0, 8, -7.941963195800781f, 136}, {899, 2, 1, -36.12860107421875f, 208},
    };
    std::string text = "wait 1\npress start/but_start.png\n";
    int frame = 61;
    for (const WalkRow& row : kRows) {
        if (row.frame > frame) {
            text += "step " + std::to_string(row.frame - frame) + "\n";
            frame = row.frame;
        }
        text += "state\n";
    }
    GameScript script(text);
    const desktop_test::ProgramResult result = script.run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(script.states().size(), std::size(kRows)) << result.out;
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const WalkRow& row = kRows[i];
        SCOPED_TRACE(::testing::Message() << "frame " << row.frame << ", zombie " << row.zombie);
        const nlohmann::json& state = script.states()[i];
        ASSERT_EQ(state["frame"], row.frame);
        const nlohmann::json& zombies = state["play"]["enemies"];
        ASSERT_GT(zombies.size(), row.zombie);
        const nlohmann::json& zombie = zombies[row.zombie];
        ASSERT_EQ(zombie["type"], row.type) << "the seeded game spawned other zombies";
        EXPECT_EQ(zombie["x"].get<float>(), row.x);
        EXPECT_EQ(zombie["y"].get<float>(), row.y);
    }
}

} // namespace

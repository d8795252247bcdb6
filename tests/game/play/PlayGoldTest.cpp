// The bet multiplier, the shot-cost panel and the gold counter.
#include "PlayFixture.h"
#include "support/LabelCells.h"

#include <limits>
#include <string>

namespace play_test {
namespace {

class PlayGoldTest : public PlayFixture {};

TEST_F(PlayGoldTest, BetButtonCyclesThroughTheMultipliersAndShowsTheCostOfOneShot) {
    enterQuietPlay();
    tapItem(button(3)); // cost 15
    ASSERT_EQ(cannon()->type, 3);
    const int gold = field()->goldNum;
    // The bet starts at 1, so the list begins with 2, and its last entry checks the wrap from 50
    // back to 1.
    const int expected[] = {2, 5, 10, 20, 50, 1};
    for (int next : expected) {
        tapItem(field()->fanBeiButton);
        EXPECT_EQ(field()->betMultiplier(), next);
        EXPECT_EQ(field()->beiSprite->getSpriteFrame()->getName(), "beix" + std::to_string(next) + ".png");
        EXPECT_EQ(field()->payGoldLabel->getString(), std::to_string(15 * next));
        // One cost spelled out as a literal: 15 * 20 = 300.
        if (next == 20) {
            EXPECT_EQ(field()->payGoldLabel->getString(), "300");
        }
    }
    EXPECT_EQ(field()->goldNum, gold); // pressing the bet button costs nothing

    // Another value than the six is left as it is.
    field()->beiSprite->setTag(3);
    // betMultiplier() follows the sprite's tag, set to 3 above, and the tap must not move it on.
    tapItem(field()->fanBeiButton);
    EXPECT_EQ(field()->betMultiplier(), 3);
}

TEST_F(PlayGoldTest, CostPanelPulsesWhenItsValueIsSet) {
    enterQuietPlay();
    engine::Sprite* panel = field()->payGoldBg;
    field()->setPayGold(40);
    EXPECT_EQ(field()->payGoldLabel->getString(), "40");
    EXPECT_FLOAT_EQ(panel->getScale(), 1.2f);
    step(); // set between frames: the pulse starts with the next one
    // The scale is 0.9 after 6 frames, still 0.9 after 3 more, and back at 1.0 after another 3:
    // 0.2 s in all.
    step(frames(0.1));
    EXPECT_NEAR(panel->getScale(), 0.9f, 1e-4);
    step(frames(0.05));
    EXPECT_NEAR(panel->getScale(), 0.9f, 1e-4);
    step(frames(0.05));
    EXPECT_NEAR(panel->getScale(), 1.0f, 1e-4);
    // A new value restarts the pulse from the top.
    field()->setPayGold(41);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.2f);
    // A single action drives the scale; two at once would both write it.
    EXPECT_EQ(panel->getNumberOfRunningActions(), 1u);
}

TEST_F(PlayGoldTest, GoldLabelAndSettingsFollowGoldEveryFrameExceptWhilePaused) {
    enterQuietPlay();
    field()->goldNum = 4321;
    step();
    EXPECT_EQ(field()->goldNumLabel->getString(), "4321");
    EXPECT_EQ(AppManager::sharedInstance()->gold, 4321);

    field()->tunPauseLayer(field());
    field()->goldNum = 10;
    // During 30 paused frames the 10 reaches neither the label nor AppManager; one frame after the
    // resume it reaches both.
    step(30);
    EXPECT_EQ(field()->goldNumLabel->getString(), "4321");
    EXPECT_EQ(AppManager::sharedInstance()->gold, 4321);

    field()->tunResumeLayer(field());
    step();
    EXPECT_EQ(field()->goldNumLabel->getString(), "10");
    EXPECT_EQ(AppManager::sharedInstance()->gold, 10);
}

TEST_F(PlayGoldTest, HugeOrNegativeStoredGoldNeitherOverflowsNorFiresOnCredit) {
    // The title comes first because loading reads the store and would replace a gold value set
    // earlier. enterQuietPlay() then finds the game running and does not launch it again.
    launchToTitle();
    AppManager::sharedInstance()->gold = std::numeric_limits<int32_t>::max() - 5;
    enterQuietPlay();
    // Starting 5 below the maximum, a reward of 100 would pass it by 95, so the total has to stop
    // at the maximum once the gold has landed.
    field()->showGoldAct(100, 300, 200);
    advance(3);
    EXPECT_EQ(field()->goldNum, std::numeric_limits<int32_t>::max());

    field()->goldNum = std::numeric_limits<int32_t>::min();
    // Subtracting any cost from the minimum would overflow, so the shot must be refused with the
    // gold untouched.
    shoot(kStraightUp);
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_EQ(field()->goldNum, std::numeric_limits<int32_t>::min());
}

TEST_F(PlayGoldTest, AStoredNegativeGoldIsShownWithItsMinus) {
    launchToTitle();
    AppManager::sharedInstance()->gold = -250;
    enterQuietPlay();
    step();
    EXPECT_EQ(field()->goldNumLabel->getString(), "-250");
    // Cell 11 draws the minus sign; each digit uses the cell of its own value.
    EXPECT_EQ(test::drawnCells(field()->goldNumLabel), (std::vector<int>{11, 2, 5, 0}));
    field()->goldNum = 40;
    step();
    // Going from four characters to two must leave none of the old cells drawn.
    EXPECT_EQ(test::drawnCells(field()->goldNumLabel), (std::vector<int>{4, 0}));
}

TEST_F(PlayGoldTest, TheGoldLabelNeverCoversTheCoinIconAtAnyValue) {
    launchToTitle();
    enterQuietPlay();
    const engine::Node* panel = field()->goldNumLabel->getParent();
    const engine::Size panelSize = panel->getContentSize();
    ASSERT_EQ(panelSize.width, 200.0f);
    // The panel's coin: centred 29 points from its left, 16.5 points in radius (its rim included).
    const float coinRight = 29.0f + 16.5f;
    for (const int gold : {1, 1234567, 12345678, 1234567890, std::numeric_limits<int32_t>::max(), -2500000,
                           std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(gold);
        field()->goldNum = gold;
        step();
        engine::NumberLabel* label = field()->goldNumLabel;
        ASSERT_EQ(label->getString(), std::to_string(gold));
        const engine::Size size = label->getContentSize();
        const float scale = label->getScale();
        const float left = label->getPositionX() - size.width * scale * 0.5f;
        const float right = label->getPositionX() + size.width * scale * 0.5f;
        EXPECT_GE(left, coinRight);
        EXPECT_LE(right, panelSize.width);
        EXPECT_EQ(label->getPositionY(), panelSize.height * 0.5f);
        // Ten characters fit at full size; only a minus with ten digits is drawn smaller, and still
        // big enough to read.
        if (label->getString().size() <= 10) {
            EXPECT_EQ(scale, 1.0f);
        }
        EXPECT_GE(scale, 0.9f);
    }
    // A short figure goes back to the centre of the panel, at full size.
    field()->goldNum = 40;
    step();
    EXPECT_EQ(field()->goldNumLabel->getPosition(), engine::Vec2(panelSize.width / 2, panelSize.height / 2));
    EXPECT_EQ(field()->goldNumLabel->getScale(), 1.0f);
}

} // namespace
} // namespace play_test

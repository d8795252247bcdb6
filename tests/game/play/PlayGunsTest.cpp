// Changing guns with the gun buttons.
#include "PlayFixture.h"

namespace play_test {
namespace {

using engine::Vec2;

class PlayGunsTest : public PlayFixture {
protected:
    void expectFocusOn(int type) {
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(button(i)->isFocus, i == type) << i;
            EXPECT_EQ(button(i)->maskSp->isVisible(), i == type) << i;
        }
    }
};

TEST_F(PlayGunsTest, TappingAGunButtonReplacesTheCannonAndShowsItsCost) {
    enterQuietPlay();
    for (int i = 0; i < 3; ++i) {
        tapItem(field()->fanBeiButton); // multiplier 10
    }
    Gun* old = cannon();
    old->retain();
    shoot(kStraightUp);
    tapItem(button(3));
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(old->getReferenceCount(), 1u); // nobody else holds the old cannon
    old->release();
    ASSERT_NE(cannon(), nullptr);
    EXPECT_EQ(cannon()->type, 3);
    EXPECT_EQ(cannon()->getParent(), field());
    EXPECT_EQ(cannon()->getPosition(), Vec2(400, 35));
    EXPECT_EQ(cannon()->getLocalZOrder(), 20);
    EXPECT_EQ(cannon()->listener, field());
    EXPECT_EQ(cannon()->gunSp->getRotation(), 0.0f);
    EXPECT_EQ(field()->payGoldLabel->getString(), "150");
    expectFocusOn(3);

    // The new cannon may fire at once, whatever the old one's cooldown.
    shoot(kStraightUp);
    EXPECT_EQ(timesPlayed("sound/pao4.mp3"), 1);
}

TEST_F(PlayGunsTest, TappingTheGunInUseChangesNothing) {
    enterQuietPlay();
    step(frames(0.3)); // the cost panel's first pulse is over
    Gun* before = cannon();
    tapItem(button(0));
    EXPECT_EQ(cannon(), before);
    EXPECT_EQ(button(0)->getScale(), 1.0f); // no pop
    EXPECT_EQ(field()->payGoldBg->getScale(), 1.0f);
    expectFocusOn(0);

    // Asked directly, the same type is rebuilt all the same, and its button pops again. The old
    // cannon is held so that the new one cannot be given its address.
    before->retain();
    field()->setGun(0);
    EXPECT_NE(cannon(), before);
    before->release();
    EXPECT_FLOAT_EQ(button(0)->getScale(), 1.25f);
    expectFocusOn(0);
}

TEST_F(PlayGunsTest, TheGuardModeIgnoresEveryGunTapTheBonusModeNone) {
    enterQuietPlay();
    field()->inShouHu = true;
    Gun* before = cannon();
    tapItem(button(3));
    tapItem(button(0));
    EXPECT_EQ(cannon(), before);
    expectFocusOn(0);

    field()->inShouHu = false;
    field()->inCaiJin = true;
    tapItem(button(4));
    EXPECT_EQ(cannon()->type, 4);
}

TEST_F(PlayGunsTest, AGunWithAnEmptyStockCanBeChosenButDoesNotFire) {
    launchToTitle();
    AppManager::sharedInstance()->bullet3 = 0;
    enterQuietPlay();
    EXPECT_EQ(button(2)->bulletNumLabel->getString(), "0");
    tapItem(button(2));
    EXPECT_EQ(cannon()->type, 2);
    const int gold = field()->goldNum;
    shoot(kStraightUp);
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_EQ(field()->goldNum, gold);
    EXPECT_EQ(timesPlayed("sound/pao3.mp3"), 0);
}

TEST_F(PlayGunsTest, GreyingTouchesOnlyTheButtonsOfGunsOneToFive) {
    enterQuietPlay();
    field()->setGunAble(false);
    EXPECT_EQ(button(0)->getColor(), engine::kWhite);
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(button(i)->getColor(), (engine::Color3{50, 50, 50})) << i;
    }
    // Only the colour: a greyed button still changes the gun.
    tapItem(button(1));
    EXPECT_EQ(cannon()->type, 1);
    field()->setGunAble(true);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(button(i)->getColor(), engine::kWhite) << i;
    }
}

} // namespace
} // namespace play_test

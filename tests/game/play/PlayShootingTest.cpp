// Shooting: what a shot costs in gold and stock, the limit of live bullets, the flight of a bullet
// and of the rocket.
#include "PlayFixture.h"

#include <string>

namespace play_test {
namespace {

using engine::Vec2;

// Checks shooting by taking the field's gold and a gun button's stock, firing, and comparing the
// numbers afterwards. A test enters the play field first, then picks the gun with selectGun and,
// where the price matters, the bet with setMultiplier. Shots are counted in two ways, because
// bullets sit in the field's bullet list while the rocket does not and is found by its picture.
// Gold and stock live in AppManager too, so tests that need fixed amounts set them there before
// entering the field.
class PlayShootingTest : public PlayFixture {
protected:
    // Selects the gun through its button and lets it fire every frame.
    void selectGun(int type) {
        // Taps only when another gun is in place. A failed ASSERT here leaves just this helper,
        // and the calling test runs on.
        if (cannon()->type != type) {
            tapItem(button(type));
        }
        ASSERT_EQ(cannon()->type, type);
        allowRapidFire();
    }
    void setMultiplier(int multiplier) {
        // The button is tapped until the wanted value comes round. Six taps are the limit, so a
        // value that never appears fails the assertion below instead of looping forever.
        for (int i = 0; i < 6 && field()->betMultiplier() != multiplier; ++i) {
            tapItem(field()->fanBeiButton);
        }
        ASSERT_EQ(field()->betMultiplier(), multiplier);
    }
    // Counts rockets by picture, since liveBullets() does not include them.
    int rockets() const { return static_cast<int>(spritesShowing("cgp_bullet.png").size()); }
};

TEST_F(PlayShootingTest, FiftyLiveBulletsRefuseTheNextShotWithoutCostButNotTheRocket) {
    launchToTitle();
    AppManager::sharedInstance()->gold = 100000;
    enterQuietPlay();
    for (int type = 0; type <= 5; ++type) {
        SCOPED_TRACE(type);
        // Clears the fifty bullets of the round before. Without this, the fifty shots below would
        // start from a full field and be refused.
        field()->removeAllEnemy();
        // Gun 0 fills the field because it has no stock to use up, so the stock of the gun under
        // test is touched by its own shot alone.
        selectGun(0);
        shoot(kStraightUp, 50);
        ASSERT_EQ(liveBullets(), 50u);
        selectGun(type);
        const int gold = field()->goldNum;
        const int stock = button(type)->bulletNum;
        shoot({300, 400});
        if (type < 5) {
            EXPECT_EQ(liveBullets(), 50u);
            EXPECT_EQ(field()->goldNum, gold);
            EXPECT_EQ(button(type)->bulletNum, stock);
        } else {
            EXPECT_EQ(rockets(), 1);
            // The rocket costs 30 at multiplier 1 and is paid for as usual even with fifty bullets
            // in flight.
            EXPECT_EQ(field()->goldNum, gold - 30);
            EXPECT_EQ(button(type)->bulletNum, stock - 1);
        }
    }
}

TEST_F(PlayShootingTest, AModeThatClearsTheFieldGivesEveryPaidShotBackWhole) {
    struct Case {
        const char* button;
        int gun;
        int multiplier;
        int shots;
    };
    // Prices are the gun's cost times the multiplier: gun 4 pays 3 x 20 x 2 = 120, gun 3 pays 2 x
    // 15 x 10 = 300 and gun 0 pays 2 x 1 x 5 = 10.
    const Case cases[] = {
        {"play/but_CaiJin.png", 1, 50, 1}, // 99750 -> 100000, and the stock back to 25
        {"play/but_CaiJin.png", 4, 2, 3},
        {"play/but_ShouHu.png", 3, 10, 2},
        {"play/but_ShouHu.png", 0, 5, 2}, // gun 0 has no stock: only its gold comes back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " gun " + std::to_string(c.gun));
        launchToTitle();
        AppManager::sharedInstance()->gold = 100000;
        enterQuietPlay();
        selectGun(c.gun);
        setMultiplier(c.multiplier);
        const int stock = button(c.gun)->bulletNum;
        for (int i = 0; i < c.shots; ++i) {
            shoot({300.0f + 50.0f * static_cast<float>(i), 400});
        }
        ASSERT_EQ(liveBullets(), static_cast<size_t>(c.shots));
        ASSERT_LT(field()->goldNum, 100000);
        ASSERT_EQ(button(c.gun)->bulletNum, c.gun == 0 ? 0 : stock - c.shots);
        // Starting the mode clears the field while the shots are still in flight, which is what
        // triggers the refund.
        tapItem(findItem(c.button));
        EXPECT_EQ(liveBullets(), 0u);
        EXPECT_EQ(field()->goldNum, 100000);
        EXPECT_EQ(button(c.gun)->bulletNum, stock);
        if (c.gun != 0) {
            // The stock kept in AppManager must come back together with the number on the button.
            EXPECT_EQ(*AppManager::sharedInstance()->bulletStock(c.gun), stock);
        }
        // Each case launches the game afresh, so it is torn down here. The test framework calls
        // TearDown once more after the last case, so it must bear a repeated call.
        TearDown();
    }
}

TEST_F(PlayShootingTest, AClearedFreeShotGivesNothingBack) {
    launchToTitle();
    AppManager::sharedInstance()->gold = 5000;
    enterQuietPlay();
    selectGun(2);
    tapItem(findItem("play/but_CaiJin.png"));
    allowRapidFire();
    shoot(kStraightUp, 2);
    ASSERT_EQ(liveBullets(), 2u);
    // Read after the free shots, so a refund of either kind would show as a rise above these
    // numbers.
    const int stock = button(2)->bulletNum;
    const int gold = field()->goldNum;
    field()->removeAllEnemy();
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_EQ(field()->goldNum, gold);
    EXPECT_EQ(button(2)->bulletNum, stock);
}

TEST_F(PlayShootingTest, GoldCoversAShotExactlyAtCostTimesMultiplier) {
    struct Case {
        int gun;
        int multiplier;
        int cost;
    };
    // Cost is the gun's base price times the multiplier: 5 x 5 = 25 for gun 1, 15 x 20 = 300 for
    // gun 3, 20 x 50 = 1000 for gun 4.
    const Case cases[] = {{0, 1, 1}, {1, 5, 25}, {3, 20, 300}, {4, 50, 1000}, {5, 10, 300}};
    enterQuietPlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gun);
        selectGun(c.gun);
        setMultiplier(c.multiplier);
        EXPECT_EQ(field()->payGoldLabel->getString(), std::to_string(c.cost));
        const int stock = button(c.gun)->bulletNum;

        // One short: refused, nothing taken, nothing flies.
        field()->goldNum = c.cost - 1;
        shoot({450, 400});
        EXPECT_EQ(field()->goldNum, c.cost - 1);
        EXPECT_EQ(button(c.gun)->bulletNum, stock);
        // The sum covers both kinds of shot, so the same check serves the rocket of gun 5.
        EXPECT_EQ(liveBullets() + static_cast<size_t>(rockets()), 0u);

        // Exactly enough: fired, and the gold is gone.
        field()->goldNum = c.cost;
        shoot({450, 400});
        EXPECT_EQ(field()->goldNum, 0);
        EXPECT_EQ(liveBullets() + static_cast<size_t>(rockets()), 1u);
        EXPECT_EQ(button(c.gun)->bulletNum, c.gun == 0 ? 0 : stock - 1);
        // The next case expects nothing in flight after its refused shot, so this one has to be
        // gone first.
        advance(2.5); // the shot flies out (or lands)
    }
}

TEST_F(PlayShootingTest, TheLastUnitOfStockFiresOnceAndTheBonusModeTakesNone) {
    launchToTitle();
    // These fields count from one while guns count from zero: bullet2 is the stock of gun 1 and
    // bullet6 that of gun 5.
    AppManager::sharedInstance()->bullet2 = 1;
    AppManager::sharedInstance()->bullet6 = 0;
    enterQuietPlay();
    selectGun(1);
    const int gold = field()->goldNum;
    shoot(kStraightUp);
    EXPECT_EQ(liveBullets(), 1u);
    EXPECT_EQ(button(1)->bulletNum, 0);
    EXPECT_EQ(button(1)->bulletNumLabel->getString(), "0");
    EXPECT_EQ(AppManager::sharedInstance()->bullet2, 0);
    EXPECT_EQ(field()->goldNum, gold - 5);
    // With the stock at 0 the shot is refused, and no gold is taken for it.
    shoot(kStraightUp);
    EXPECT_EQ(liveBullets(), 1u);
    EXPECT_EQ(field()->goldNum, gold - 5);

    // In the bonus mode every gun fires for free, empty stock or not, and no stock is taken.
    field()->inCaiJin = true;
    shoot(kStraightUp);
    EXPECT_EQ(liveBullets(), 2u);
    selectGun(5);
    shoot({600, 300});
    EXPECT_EQ(rockets(), 1);
    EXPECT_EQ(field()->goldNum, gold - 5);
    EXPECT_EQ(button(1)->bulletNum, 0);
    EXPECT_EQ(button(5)->bulletNum, 0);
    EXPECT_EQ(AppManager::sharedInstance()->bullet6, 0);
}

TEST_F(PlayShootingTest, ABulletFliesEightHundredPointsAlongTheAimThenGoes) {
    struct Case {
        int gun;
        int flightFrames; // 800 points at the gun's speed
        const char* frame;
        const char* sound;
    };
    // At 60 frames a second, 96 frames for 800 points is 500 points a second for gun 0, and 80
    // frames is 600 for gun 3.
    const Case cases[] = {{0, 96, "wdp_bullet.png", "sound/pao1.mp3"},
                          {3, 80, "dmg_bullet.png", "sound/pao4.mp3"}};
    launchToTitle();
    AppManager::sharedInstance()->gold = 10000;
    enterQuietPlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gun);
        selectGun(c.gun);
        // Forgets earlier sounds, so the count below belongs to this shot alone.
        audio().clear();
        host().touchDown({600, 250});
        step();
        ASSERT_EQ(liveBullets(), 1u);
        Bullet* shot = bullet(0);
        EXPECT_EQ(shot->getTag(), c.gun);
        EXPECT_EQ(shot->getSourceName(), c.frame);
        EXPECT_EQ(timesPlayed(c.sound), 1);
        // The bullet hangs under a carrier node that holds the rotation, so its flight is a plain
        // move along the carrier's y axis.
        engine::Node* carrier = shot->getParent();
        EXPECT_EQ(carrier->getParent(), field());
        EXPECT_EQ(carrier->getLocalZOrder(), 19);
        // The carrier takes the gun's angle cut to whole degrees: 23.7 would become 23.
        EXPECT_EQ(carrier->getRotation(),
                  static_cast<float>(static_cast<int>(cannon()->gunSp->getRotation())));
        EXPECT_FALSE(spritesShowing("shot_1.png").empty()); // the muzzle flash
        host().touchUp({600, 250});
        const Vec2 muzzle = bulletPosition(shot);
        // Both nodes are read after the field has dropped them, so the test holds its own
        // references until the releases below.
        shot->retain();
        carrier->retain();
        // With the frame already stepped, gun 0's bullet is checked at frame 95, still flying, and
        // at frame 98, gone.
        step(c.flightFrames - 2);
        EXPECT_TRUE(field()->bulletArray->contains(shot));
        step(3);
        EXPECT_FALSE(field()->bulletArray->contains(shot));
        EXPECT_EQ(carrier->getParent(), nullptr);
        EXPECT_NEAR(shot->getPosition().y, 800.0f, 1e-3);
        // Measured in world space, the path must also be 800 points long, whatever the carrier's
        // angle.
        EXPECT_NEAR(muzzle.distance(carrier->convertToWorldSpace(shot->getPosition())), 800.0f, 0.5f);
        shot->release();
        carrier->release();
    }
}

TEST_F(PlayShootingTest, TheRocketFliesToTheTappedPointAndExplodesThere) {
    launchToTitle();
    AppManager::sharedInstance()->gold = 1000;
    enterQuietPlay();
    selectGun(5);
    const Vec2 target{600, 300};
    // Stands right on the target, so its hp tells whether the rocket has exploded yet.
    Enemy* below = placeEnemy(5, {600, 300});
    const int hp = below->hp;
    host().touchDown(target);
    step();
    ASSERT_EQ(rockets(), 1);
    EXPECT_EQ(liveBullets(), 0u); // never in the bullet list
    engine::Sprite* rocket = spritesShowing("cgp_bullet.png")[0];
    const Vec2 muzzle = rocket->getParent()->getPosition();
    EXPECT_EQ(field()->goldNum, 970);
    // The rocket flies at 500 points a second, so its flight time depends on the tap: 250 points
    // would take half a second.
    const float seconds = muzzle.distance(target) / 500.0f;
    // It passes through nothing on its way and lands exactly at the tap.
    step(frames(seconds) - 2);
    EXPECT_EQ(rockets(), 1);
    EXPECT_EQ(below->hp, hp);
    step(3);
    EXPECT_EQ(rockets(), 0);
    const std::vector<engine::Sprite*> blasts = spritesShowing("cg_bullet_effect_0.png");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_NEAR(blasts[0]->getPositionX(), target.x, 1e-3);
    EXPECT_NEAR(blasts[0]->getPositionY(), target.y, 1e-3);
    // The anchor is a tenth of the way up the picture, so most of the blast rises above the tapped
    // point.
    EXPECT_EQ(blasts[0]->getAnchorPoint(), Vec2(0.5f, 0.1f));
    EXPECT_EQ(below->hp, hp - 10);
    EXPECT_EQ(timesPlayed("sound/zhongdan6.mp3"), 1);
    EXPECT_EQ(timesPlayed("sound/pao6.mp3"), 1);
}

} // namespace
} // namespace play_test

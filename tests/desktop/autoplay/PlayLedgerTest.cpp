// The ledger watching a played game frame by frame, as an autoplay run does: every shot, kill and
// coin is booked to the shot that made it, whatever is selected by the time it lands, and a shot
// that a mode's clearing gives back leaves the books whole. The invariants (the gold of the account,
// the rows adding up to the totals) are checked after every frame.
#include "desktop/autoplay/PlayLedger.h"

#include "desktop/autoplay/InvariantChecker.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/actors/GunButton.h"
#include "game/app/AppManager.h"
#include "game/dialogs/BuyKuang.h"
#include "game/play/Play.h"
#include "support/GameFixture.h"

#include <string>

namespace {

class PlayLedgerTest : public GameFixture {
protected:
    // The play field with `gold`, its spawn timers stopped, watched from its first frame.
    void enterQuietPlay(int gold) {
        launchToTitle();
        AppManager::sharedInstance()->gold = gold;
        tapItem(findItem("start/but_start.png"));
        ASSERT_NE(play(), nullptr);
        for (int i = 0; i < 30 && !play()->aliksTouchEnabled; ++i) {
            step();
        }
        ASSERT_TRUE(play()->aliksTouchEnabled);
        play()->stopAllActions();
        watch();
    }

    // Steps frames, the ledger looking after each; the invariants must hold after each.
    void watch(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            step();
            ledger.observe(play(), static_cast<double>(host().getFrame()) / 60.0);
            const std::string broken = InvariantChecker::check(play(), ledger);
            ASSERT_EQ(broken, "") << "frame " << host().getFrame();
        }
    }
    // A touch down and up at `point`, each in a watched frame.
    void tap(engine::Vec2 down, engine::Vec2 up) {
        host().touchDown(down, 0);
        watch();
        host().touchUp(up, 0);
        watch();
    }
    void tap(const engine::Node* item) {
        ASSERT_NE(item, nullptr);
        tap(centreOf(item), centreOf(item));
    }
    // One shot toward `point`, lifted below the fire line so that the lift does not shoot again.
    void shoot(engine::Vec2 point) { tap(point, {point.x, 10}); }
    void selectGun(int type) {
        tap(play()->gunButtons->at(static_cast<size_t>(type)));
        ASSERT_EQ(play()->gun->type, type);
        play()->gun->fireInterval = 0;
    }
    void selectBet(int bet) {
        for (int i = 0; i < 6 && play()->betMultiplier() != bet; ++i) {
            tap(play()->fanBeiButton);
        }
        ASSERT_EQ(play()->betMultiplier(), bet);
    }
    // A zombie standing at `foot` with `hp` hit points (1: one hit kills it).
    Enemy* placeEnemy(engine::Vec2 foot, int hp) {
        Enemy* enemy = Enemy::createEnemy(0);
        EXPECT_NE(enemy, nullptr);
        if (enemy == nullptr) {
            return nullptr;
        }
        play()->addChild(enemy, 0);
        enemy->setAnchorPoint({0.5f, 0.0f});
        enemy->setPosition(foot);
        enemy->setListener(play(), &Play::onEvent_Enemy);
        play()->enemyArray->append(enemy);
        ++play()->enemyCount;
        enemy->hp = hp;
        return enemy;
    }

    PlayLedger ledger;
};

TEST_F(PlayLedgerTest, AKillIsBookedToTheShotThatMadeItNotToTheSelectionWhenItLands) {
    enterQuietPlay(100000);
    selectGun(2);
    selectBet(5);
    const Enemy* zombie = placeEnemy({400, 330}, 1);
    ASSERT_NE(zombie, nullptr);
    const int reward = static_cast<int>(static_cast<float>(zombie->value) * 5.0f);
    shoot({400, 300});
    ASSERT_EQ(play()->bulletArray->count(), 1u);
    // Gun and bet change while the bullet flies; the kill and its coins come later.
    selectGun(4);
    selectBet(2);
    ASSERT_EQ(play()->bulletArray->count(), 1u) << "the bullet hit before the change";
    watch(60 * 4);
    EXPECT_EQ(play()->enemyCount, 0);
    EXPECT_EQ(ledger.goldWonByKills, reward);
    ASSERT_EQ(ledger.byGunAndBet.size(), 1u);
    const auto row = ledger.byGunAndBet.find(2 * 100 + 5);
    ASSERT_NE(row, ledger.byGunAndBet.end());
    EXPECT_EQ(row->second.shots, 1);
    EXPECT_EQ(row->second.spent, 10 * 5);
    EXPECT_EQ(row->second.kills, 1);
    EXPECT_EQ(row->second.won, reward);
    EXPECT_EQ(play()->goldNum, 100000 - 50 + reward);
}

TEST_F(PlayLedgerTest, AShotGivenBackByAModesClearingLeavesItsRowAndIsNoRefill) {
    for (const bool bonus : {true, false}) {
        SCOPED_TRACE(bonus ? "bonus mode" : "guard mode");
        ledger = PlayLedger();
        enterQuietPlay(100000);
        selectGun(1);
        selectBet(50);
        const int stock = play()->gunButtons->at(1)->bulletNum;
        shoot({400, 300});
        ASSERT_EQ(play()->bulletArray->count(), 1u);
        ASSERT_EQ(ledger.shotsFired, 1);
        tap(bonus ? play()->caiJinButton : play()->shouHuButton);
        EXPECT_EQ(play()->goldNum, 100000);
        EXPECT_EQ(play()->gunButtons->at(1)->bulletNum, stock);
        EXPECT_EQ(ledger.shotsFired, 0);
        EXPECT_EQ(ledger.goldSpentOnShots, 0);
        EXPECT_EQ(ledger.shotsRefunded, 1);
        EXPECT_EQ(ledger.goldRefunded, 250);
        EXPECT_EQ(ledger.refills, 0) << "the stock's rise is the shot coming back";
        EXPECT_EQ(ledger.toJson()["byGunAndBet"].size(), 0u) << ledger.toJson()["byGunAndBet"];
        TearDown();
    }
}

TEST_F(PlayLedgerTest, AStompsKillIsTheStompsEvenOfAZombieAShotHurt) {
    enterQuietPlay(100000);
    selectBet(20);
    const Enemy* zombie = placeEnemy({400, 330}, 1000);
    ASSERT_NE(zombie, nullptr);
    const int value = zombie->value;
    shoot({400, 300});
    watch(60);
    ASSERT_TRUE(zombie->isHitByShot);
    ASSERT_FALSE(zombie->isDying);
    tap(findItem("play/daZhao.png", play()));
    watch(12);
    ASSERT_NE(play()->openKuang, nullptr);
    tap(play()->openKuang->okItem);
    ASSERT_TRUE(play()->inDaZhao);
    // The stomp's end kills the field in the frame it ends; the coins land later.
    watch(60 * 5);
    EXPECT_EQ(play()->enemyCount, 0);
    EXPECT_EQ(ledger.stomps, 1);
    EXPECT_EQ(ledger.goldSpentOnStomps, 1000);
    EXPECT_EQ(ledger.byFeature[PlayLedger::Feature::Stomp].won, value);
    EXPECT_EQ(ledger.byFeature[PlayLedger::Feature::Stomp].kills, 1);
    const PlayLedger::Account& row = ledger.byGunAndBet[0 * 100 + 20];
    EXPECT_EQ(row.shots, 1);
    EXPECT_EQ(row.spent, 20);
    EXPECT_EQ(row.won, 0);
    EXPECT_EQ(row.kills, 0);
    EXPECT_EQ(play()->goldNum, 100000 - 20 - 1000 + value);
}

} // namespace

// The bonus mode on the play field, end to end: its start (the field cleared, the overlay, the
// buttons hidden), three bonus zombies a tick from seeded draws, free shots and 50 gold a kill,
// the countdown frozen by a pause, the result with its figures and the tear-down after OK that
// brings back the gun of before. Also the result dialog's opening and OK as Play operations.
#include "PlayFixture.h"
#include "engine/platform/Random.h"
#include "game/dialogs/CaiJinLayer.h"
#include "game/dialogs/JieSuoLayer.h"
#include "support/LabelCells.h"

#include <cstdlib>
#include <set>

namespace play_test {
namespace {

using engine::Vec2;

constexpr const char* kOkPicture = "shop/but_goon.png";
// From the start of the mode to the report of the end: 61 ticks of 1.1 s.
constexpr double kModeSeconds = 67.1;

class PlayCaiJinTest : public PlayFixture {
protected:
    void SetUp() override {
        launchToTitle();
        AppManager::sharedInstance()->gold = 5000;
        AppManager::sharedInstance()->bullet4 = 0; // gun 3 has an empty stock
    }

    CaiJinLayer* overlay() const { return field()->caiJinLayer; }

    // Presses the bonus button; the overlay is there afterwards.
    void startMode() {
        tapItem(field()->caiJinButton);
        ASSERT_NE(overlay(), nullptr);
    }

    void selectGun(int type) {
        if (cannon()->type != type) {
            tapItem(button(type));
        }
        ASSERT_EQ(cannon()->type, type);
        allowRapidFire();
    }

    // The open result dialog, or null.
    JieSuoLayer* result() const { return fieldChild<JieSuoLayer>(); }

    // Steps until the result opens; false after `seconds`.
    bool stepUntilResult(double seconds) {
        for (int i = 0; i < frames(seconds) && result() == nullptr; ++i) {
            step();
        }
        return result() != nullptr;
    }

    // The picture of the result's first row (zombies or flowers), on which its figure is drawn.
    static std::string firstRowPicture(const JieSuoLayer* dialog) {
        const auto* row = dynamic_cast<const engine::Sprite*>(dialog->numLabel->getParent());
        return row != nullptr ? row->getSourceName() : std::string();
    }

    // Lets the countdown report its end at the next tick (the full length is tested once).
    void endAtNextTick() { overlay()->secondsLeft = 0; }

    // Waits for the OK button and presses it.
    void pressOk() {
        step(frames(0.7));
        ASSERT_NE(result(), nullptr);
        tapItem(findItem(kOkPicture, result()));
        ASSERT_EQ(result(), nullptr);
    }

    // A bonus zombie standing above the cannon, killed by one straight shot.
    Enemy* placeTarget() { return placeEnemy(14, {400, 150}); }

    static float fraction() { return static_cast<float>(engine::Random::instance().next()) * 0x1p-31f; }
    static int bonusType() { return static_cast<int>(static_cast<double>(fraction()) * 3.3) + 14; }
};

TEST_F(PlayCaiJinTest, StartingClearsTheFieldWithoutGoldAndCoversTheGarden) {
    enterQuietPlay();
    selectGun(2);
    placeEnemy(0, {200, 200});
    placeEnemy(5, {600, 250});
    shoot({100, 450}, 2);
    ASSERT_EQ(liveBullets(), 2u);
    // The two cleared bullets give back their 10 gold each before the mode counts from its start.
    const int gold = field()->goldNum + 2 * 10;

    startMode();
    EXPECT_TRUE(field()->inCaiJin);
    EXPECT_FALSE(field()->inShouHu);
    EXPECT_EQ(field()->savedGunType, 2);
    EXPECT_EQ(cannon()->type, 2); // the gun is not changed
    EXPECT_EQ(field()->enemyCount, 0);
    EXPECT_EQ(field()->enemyArray->count(), 0u);
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_FALSE(field()->caiJinButton->isVisible());
    EXPECT_FALSE(field()->shouHuButton->isVisible());
    EXPECT_EQ(overlay()->getParent(), field());
    EXPECT_EQ(overlay()->getLocalZOrder(), -1); // above the garden (-2), below the zombies (0..8)
    EXPECT_EQ(overlay()->listener, field());
    EXPECT_EQ(overlay()->goldAtStart, gold);
    EXPECT_EQ(overlay()->killCount, 0);
    EXPECT_EQ(overlay()->secondsLeft, 60);
    EXPECT_EQ(field()->goldNum, gold);
    advance(2.5);
    EXPECT_EQ(field()->goldNum, gold); // nothing was rewarded for the cleared zombies
}

TEST_F(PlayCaiJinTest, TheBonusButtonDoesNothingWhileTheFieldIsPaused) {
    enterQuietPlay();
    placeEnemy(0, {200, 200});
    field()->tunPauseLayer(field());
    field()->menuCaiJinCallback(field()->caiJinButton);
    EXPECT_FALSE(field()->inCaiJin);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(field()->enemyCount, 1);
    EXPECT_TRUE(field()->caiJinButton->isVisible());
    field()->tunResumeLayer(field());
}

TEST_F(PlayCaiJinTest, EveryTickBringsThreeBonusZombiesFromItsDrawsInOrder) {
    enterQuietPlay();
    startMode();
    struct Walk {
        int type;
        float side;
        int lane;
        float speed;
    };
    constexpr unsigned kSeed = 2024;
    engine::Random::instance().seed(kSeed);
    const int third = bonusType();
    std::vector<Walk> walks;
    for (int i = 0; i < 2; ++i) {
        Walk walk{};
        walk.type = bonusType();
        walk.side = fraction();
        walk.lane = static_cast<int>(fraction() * 8.0f);
        walk.speed = fraction();
        walks.push_back(walk);
    }
    Walk last{third, 0, 0, 0};
    last.side = fraction();
    last.lane = static_cast<int>(fraction() * 8.0f);
    last.speed = fraction();
    walks.push_back(last);
    const int after = engine::Random::instance().next();

    engine::Random::instance().seed(kSeed);
    field()->makeEnemy(field());
    EXPECT_EQ(engine::Random::instance().next(), after);
    ASSERT_EQ(field()->enemyCount, 3);
    ASSERT_EQ(field()->enemyArray->count(), 3u);
    std::vector<float> seconds;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Enemy* enemy = field()->enemyArray->at(i);
        const Walk& walk = walks[i];
        EXPECT_EQ(enemy->type, walk.type);
        EXPECT_EQ(enemy->getParent(), field());
        EXPECT_EQ(enemy->listener, field());
        EXPECT_EQ(enemy->getAnchorPoint(), Vec2(0.5f, 0.0f));
        EXPECT_EQ(enemy->getLocalZOrder(), walk.lane);
        EXPECT_EQ(enemy->getPositionY(), 280.0f - 24.0f * static_cast<float>(walk.lane));
        const float width = enemy->getContentSize().width;
        if (walk.side < 0.5f) {
            EXPECT_EQ(enemy->getScaleX(), -1.0f);
            EXPECT_EQ(enemy->getPositionX(), -width);
        } else {
            EXPECT_EQ(enemy->getScaleX(), 1.0f);
            EXPECT_EQ(enemy->getPositionX(), 800.0f + width);
        }
        // 1000 / 150 = 6 and 1000 / 280 = 3 (integer divisions): between 3 and 6 s.
        seconds.push_back(6.0f + (3.0f - 6.0f) * walk.speed);
    }
    // They walk 1000 points in their time and leave without gold.
    const Enemy* first = field()->enemyArray->at(0);
    const float startX = first->getPositionX();
    step(frames(1) + 1);
    EXPECT_NEAR(std::abs(first->getPositionX() - startX), 1000.0f / seconds[0], 1000.0f / seconds[0] / 30);
    const int gold = field()->goldNum;
    step(frames(6));
    EXPECT_EQ(field()->enemyCount, 0);
    EXPECT_EQ(field()->goldNum, gold);
}

TEST_F(PlayCaiJinTest, TheCapIsTestedOncePerTickSoOneTickCanReachOneHundredAndTwo) {
    enterQuietPlay();
    startMode();
    for (int i = 0; i < 100; ++i) {
        placeEnemy(14, {-500, 400});
    }
    field()->makeEnemy(field());
    EXPECT_EQ(field()->enemyCount, 100);
    field()->makeEnemyOver(field()->enemyArray->at(0));
    ASSERT_EQ(field()->enemyCount, 99);
    field()->makeEnemy(field());
    EXPECT_EQ(field()->enemyCount, 102);
    // No boss comes while the mode runs.
    field()->makeBoss(field());
    EXPECT_EQ(field()->enemyCount, 102);
    // makeEnemyOfCaiJin alone does nothing outside the mode.
    field()->inCaiJin = false;
    field()->makeEnemyOfCaiJin(field());
    EXPECT_EQ(field()->enemyCount, 102);
    field()->inCaiJin = true;
}

TEST_F(PlayCaiJinTest, ShotsAreFreeEvenOnAnEmptyStockAndEachKillBringsFiftyAtAnyMultiplier) {
    enterQuietPlay();
    for (int i = 0; i < 6 && field()->betMultiplier() != 50; ++i) {
        tapItem(field()->fanBeiButton);
    }
    ASSERT_EQ(field()->betMultiplier(), 50);
    startMode();
    const int gold = field()->goldNum;
    selectGun(3);
    ASSERT_EQ(button(3)->bulletNum, 0);
    for (int i = 0; i < 3; ++i) {
        shoot({100.0f + 100.0f * static_cast<float>(i), 450});
    }
    EXPECT_EQ(liveBullets(), 3u);
    EXPECT_EQ(field()->goldNum, gold);
    EXPECT_EQ(button(3)->bulletNum, 0);
    EXPECT_EQ(AppManager::sharedInstance()->bullet4, 0);

    Enemy* target = placeTarget();
    shoot(kStraightUp);
    step(frames(0.5));
    EXPECT_FALSE(field()->enemyArray->contains(target)); // gone at once: no death animation
    EXPECT_EQ(overlay()->killCount, 1);
    advance(2);
    EXPECT_EQ(field()->goldNum, gold + 50);
}

TEST_F(PlayCaiJinTest, AWholeModeRunsToItsResultAndOkBringsBackTheGunOfBefore) {
    enterPlay(); // spawn timers running
    selectGun(4);
    startMode();
    const uint64_t started = host().getFrame();
    EXPECT_EQ(field()->savedGunType, 4);
    selectGun(1); // chosen during the mode: not the one that comes back

    // Bonus zombies come three at a tick; some are shot.
    int spawned = 0;
    std::set<Enemy*> known;
    while (host().getFrame() - started < static_cast<uint64_t>(frames(20))) {
        step();
        for (Enemy* enemy : *field()->enemyArray) {
            if (known.insert(enemy).second) {
                // Held until the count is done, so that no later zombie can take a freed one's address.
                enemy->retain();
                EXPECT_GE(enemy->type, 14);
                EXPECT_LE(enemy->type, 17);
                ++spawned;
            }
        }
        if (host().getFrame() % 20 == 0 && field()->enemyArray->count() > 0) {
            const Enemy* enemy = field()->enemyArray->at(0);
            const float x = enemy->getPositionX();
            if (x > 50 && x < 750) {
                shoot({x, enemy->getPositionY() + enemy->getContentSize().height / 2});
            }
        }
    }
    for (Enemy* enemy : known) {
        enemy->release();
    }
    EXPECT_GE(spawned, 3 * 27);
    EXPECT_EQ(spawned % 3, 0);

    ASSERT_TRUE(stepUntilResult(kModeSeconds));
    EXPECT_NEAR(static_cast<double>(host().getFrame() - started), kModeSeconds * 60.0 + 1, 1.0);
    JieSuoLayer* dialog = result();
    EXPECT_EQ(dialog->getLocalZOrder(), 95);
    EXPECT_EQ(dialog->id, 1);
    EXPECT_TRUE(field()->isPaused);
    EXPECT_TRUE(field()->inCaiJin); // the overlay and the flag stay under the dialog
    EXPECT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->timeLabel->getString(), "0");
    const int kills = overlay()->killCount;
    const int won = field()->goldNum - overlay()->goldAtStart;
    EXPECT_EQ(dialog->numLabel->getString(), std::to_string(kills));
    EXPECT_EQ(dialog->goldLabel->getString(), std::to_string(won));
    EXPECT_GT(kills, 0);
    // 50 a kill whose coins have landed; the others land after OK.
    EXPECT_EQ(won % 50, 0);
    EXPECT_LE(won, 50 * kills);
    const int goldAtStart = overlay()->goldAtStart;
    // The settings were saved with the gold of this moment.
    EXPECT_EQ(reopenStore()->getInt("gold", -1), field()->goldNum);

    // Frozen under the dialog.
    const int count = field()->enemyCount;
    step(frames(2));
    EXPECT_EQ(overlay()->secondsLeft, -1);
    EXPECT_EQ(field()->enemyCount, count);

    pressOk();
    EXPECT_FALSE(field()->isPaused);
    EXPECT_FALSE(field()->inCaiJin);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(field()->caiJinButton->isVisible());
    EXPECT_TRUE(field()->shouHuButton->isVisible());
    EXPECT_EQ(field()->enemyCount, 0);
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_EQ(cannon()->type, 4);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(button(i)->isFocus, i == 4) << i;
    }
    EXPECT_EQ(field()->payGoldLabel->getString(), std::to_string(cannon()->cost)); // at multiplier 1
    // Normal play again: ordinary zombies.
    step(frames(0.7) + 1);
    ASSERT_GT(field()->enemyArray->count(), 0u);
    EXPECT_LE(field()->enemyArray->at(0)->type, 10);
    field()->stopAllActions(); // no more spawning: only the mode's coins land now
    advance(2.5);
    EXPECT_EQ(field()->goldNum, goldAtStart + 50 * kills);
}

TEST_F(PlayCaiJinTest, AModeWithoutKillsShowsNoZombiesAndNoGold) {
    enterQuietPlay();
    startMode();
    step(frames(3));
    endAtNextTick();
    ASSERT_TRUE(stepUntilResult(1.2));
    EXPECT_EQ(result()->numLabel->getString(), "0");
    EXPECT_EQ(result()->goldLabel->getString(), "0");
    EXPECT_EQ(firstRowPicture(result()), "shop/jiesuan_jiangshi.png");
}

TEST_F(PlayCaiJinTest, TheGoldFigureIsWhatTheModeWonLessWhatWasSpentWithCoinsInFlightCounted) {
    enterQuietPlay();
    // A kill just before the mode: its 20 gold is still flying when the mode starts, and lands in
    // it, but was not won by it.
    Enemy* before = placeEnemy(0, {400, 150});
    before->hp = 1;
    shoot(kStraightUp);
    step(frames(0.3));
    ASSERT_TRUE(before->isDying);
    ASSERT_EQ(field()->goldInFlight(), 20);
    startMode();
    EXPECT_EQ(overlay()->goldAtStart, field()->goldNum + 20);
    advance(2);
    ASSERT_EQ(field()->goldInFlight(), 0);
    const int start = field()->goldNum;
    // Two kills whose coins land, then one whose coins are still flying at the end.
    for (int i = 0; i < 2; ++i) {
        placeTarget();
        shoot(kStraightUp);
        step(frames(0.5));
    }
    advance(2);
    ASSERT_EQ(field()->goldNum, start + 100);
    // A stomp bought during the mode costs 1000 of it.
    tapItem(findItem("play/daZhao.png"));
    step(frames(0.3));
    tapItem(findItem("shop/but_call.png"));
    advance(2.5);
    ASSERT_EQ(field()->goldNum, start + 100 - 1000);
    EXPECT_FALSE(field()->inDaZhao);

    placeTarget();
    shoot(kStraightUp);
    step(frames(0.1));
    ASSERT_EQ(overlay()->killCount, 3);
    endAtNextTick();
    ASSERT_TRUE(stepUntilResult(1.2));
    EXPECT_EQ(result()->numLabel->getString(), "3");
    // The last kill's 50 are in the figure though its coins are still flying; they land after OK,
    // once the field runs again.
    EXPECT_EQ(field()->goldNum, start - 900);
    EXPECT_EQ(result()->goldLabel->getString(), "-850");
    EXPECT_EQ(test::drawnCells(result()->goldLabel), (std::vector<int>{11, 8, 5, 0})); // the minus drawn
    pressOk();
    advance(2);
    EXPECT_EQ(field()->goldNum, start - 850);
}

TEST_F(PlayCaiJinTest, PausingTheFieldFreezesTheCountdown) {
    enterQuietPlay();
    startMode();
    const uint64_t started = host().getFrame();
    step(frames(5.5) + 1);
    ASSERT_EQ(overlay()->secondsLeft, 55);
    field()->tunPauseLayer(field());
    step(frames(10));
    EXPECT_EQ(overlay()->secondsLeft, 55);
    EXPECT_EQ(overlay()->timeLabel->getString(), "55");
    field()->tunResumeLayer(field());
    // The end comes 67.1 s of unpaused time after the start.
    ASSERT_TRUE(stepUntilResult(kModeSeconds));
    EXPECT_NEAR(static_cast<double>(host().getFrame() - started), (kModeSeconds + 10) * 60.0 + 1, 1.0);
}

TEST_F(PlayCaiJinTest, ZombiesAndBulletsOnTheFieldAtOkVanishWithoutReward) {
    enterQuietPlay();
    startMode();
    endAtNextTick();
    step(frames(1.1) - 2);
    for (int i = 0; i < 4; ++i) {
        placeEnemy(15, {100.0f + 150.0f * static_cast<float>(i), 300});
    }
    shoot({650, 420});
    ASSERT_TRUE(stepUntilResult(0.2));
    ASSERT_EQ(liveBullets(), 1u);
    const int gold = field()->goldNum;
    pressOk();
    EXPECT_EQ(field()->enemyCount, 0);
    EXPECT_EQ(liveBullets(), 0u);
    advance(2.5);
    EXPECT_EQ(field()->goldNum, gold);
}

TEST_F(PlayCaiJinTest, TheResultOpensOnlyOverARunningFieldAndOnlyOkTearsTheModeDown) {
    enterQuietPlay();
    startMode();
    field()->tunPauseLayer(field());
    field()->createJieSuanLayer(1, 5, 250);
    EXPECT_EQ(result(), nullptr);
    field()->tunResumeLayer(field());

    field()->createJieSuanLayer(2, 7, 1400);
    ASSERT_NE(result(), nullptr);
    EXPECT_TRUE(field()->isPaused);
    EXPECT_EQ(result()->listener, field());
    EXPECT_EQ(firstRowPicture(result()), "shop/jiesuan_hua.png");
    EXPECT_EQ(result()->numLabel->getString(), "7");
    EXPECT_EQ(result()->goldLabel->getString(), "1400");
    // A report of another type only closes the dialog.
    IEventListener::Event other;
    other.sender = result();
    other.type = 0;
    field()->onJieSuanEvent(other, nullptr);
    EXPECT_EQ(result(), nullptr);
    EXPECT_FALSE(field()->isPaused);
    EXPECT_TRUE(field()->inCaiJin);
    EXPECT_NE(overlay(), nullptr);
}

} // namespace
} // namespace play_test

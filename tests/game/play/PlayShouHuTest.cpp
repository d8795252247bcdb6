// The guard mode on the play field, end to end: its start (gun 0 locked in, the other buttons
// greyed, the lawn), thieves lowered onto flowers from seeded draws, eating, flowers given back by
// killed thieves, the countdown frozen by a pause, the result with 200 gold per free flower, and
// the tear-down after OK that brings back the gun of before.
#include "PlayFixture.h"
#include "engine/platform/Random.h"
#include "game/dialogs/JieSuoLayer.h"
#include "game/dialogs/ShouHuLayer.h"

#include <algorithm>
#include <cstdlib>

namespace play_test {
namespace {

using engine::Vec2;

constexpr const char* kOkPicture = "shop/but_goon.png";
constexpr double kModeSeconds = 67.1;

class PlayShouHuTest : public PlayFixture {
protected:
    void SetUp() override {
        launchToTitle();
        AppManager::sharedInstance()->gold = 5000;
    }

    ShouHuLayer* overlay() const { return field()->shouHuLayer; }

    void startMode() {
        tapItem(field()->shouHuButton);
        ASSERT_NE(overlay(), nullptr);
    }

    JieSuoLayer* result() const { return fieldChild<JieSuoLayer>(); }
    bool stepUntilResult(double seconds) {
        for (int i = 0; i < frames(seconds) && result() == nullptr; ++i) {
            step();
        }
        return result() != nullptr;
    }
    void pressOk() {
        step(frames(0.7));
        ASSERT_NE(result(), nullptr);
        tapItem(findItem(kOkPicture, result()));
        ASSERT_EQ(result(), nullptr);
    }

    static float fraction() { return static_cast<float>(engine::Random::instance().next()) * 0x1p-31f; }

    // What a spawn tick of the mode draws: the flower's index among `free` free flowers, and
    // whether a thief comes.
    struct Draws {
        size_t index;
        bool thief;
    };
    static Draws drawsOf(unsigned seed, size_t free) {
        engine::Random::instance().seed(seed);
        float r = fraction();
        if (r >= 1.0f) {
            r = 0;
        }
        const auto index = static_cast<size_t>(static_cast<float>(free) * r);
        return {index, static_cast<double>(fraction()) >= 0.45};
    }
    // The first seed from `from` on whose tick brings a thief (or, with `thief` false, none), onto a
    // flower whose column passes `column`.
    static unsigned seedFor(bool thief, bool (*column)(size_t) = nullptr, unsigned from = 1) {
        for (unsigned seed = from;; ++seed) {
            const Draws draws = drawsOf(seed, 40);
            if (draws.thief == thief && (column == nullptr || column(draws.index % 10))) {
                return seed;
            }
        }
    }

    // One spawn tick with `seed`; the new thief (null when none came).
    Enemy* tick(unsigned seed) {
        const size_t before = field()->enemyArray->count();
        engine::Random::instance().seed(seed);
        field()->makeEnemy(field());
        return field()->enemyArray->count() > before ? field()->enemyArray->at(before) : nullptr;
    }

    static engine::Vec2 centreOfBox(const Enemy* enemy) {
        const engine::Size size = enemy->getContentSize();
        return enemy->getNodeToParentTransform().apply({size.width / 2, size.height / 2});
    }
};

TEST_F(PlayShouHuTest, StartingLocksGunZeroGreysTheOthersAndLaysTheLawn) {
    enterQuietPlay();
    tapItem(button(3));
    ASSERT_EQ(cannon()->type, 3);
    placeEnemy(0, {200, 200});
    allowRapidFire();
    shoot({100, 450});
    ASSERT_EQ(liveBullets(), 1u);
    const int gold = field()->goldNum;

    startMode();
    EXPECT_TRUE(field()->inShouHu);
    EXPECT_FALSE(field()->inCaiJin);
    EXPECT_EQ(field()->savedGunType, 3);
    EXPECT_EQ(cannon()->type, 0);
    EXPECT_TRUE(button(0)->isFocus);
    EXPECT_EQ(button(0)->getColor(), engine::kWhite);
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(button(i)->getColor(), (engine::Color3{50, 50, 50})) << i;
        EXPECT_FALSE(button(i)->isFocus) << i;
    }
    EXPECT_EQ(field()->enemyCount, 0);
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_FALSE(field()->caiJinButton->isVisible());
    EXPECT_FALSE(field()->shouHuButton->isVisible());
    EXPECT_EQ(overlay()->getLocalZOrder(), -1);
    EXPECT_EQ(overlay()->listener, field());
    EXPECT_EQ(overlay()->freeFlowerCount(), 40);
    EXPECT_EQ(overlay()->flowersOnLawn(), 40);

    // The gun buttons do nothing until the mode has ended, gun 0's included.
    Gun* locked = cannon();
    for (int i : {4, 1, 0}) {
        tapItem(button(i));
        EXPECT_EQ(cannon(), locked) << i;
    }
    // The cleared gun-3 bullet's 15 gold came back; shots cost gold as usual.
    EXPECT_EQ(field()->goldNum, gold + 15);
    allowRapidFire();
    shoot({100, 450});
    EXPECT_EQ(field()->goldNum, gold + 15 - cannon()->cost);
}

TEST_F(PlayShouHuTest, TheGuardButtonDoesNothingWhileTheFieldIsPaused) {
    enterQuietPlay();
    tapItem(button(2));
    field()->tunPauseLayer(field());
    field()->menuShouHuCallback(field()->shouHuButton);
    EXPECT_FALSE(field()->inShouHu);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(cannon()->type, 2);
    EXPECT_EQ(button(3)->getColor(), engine::kWhite);
    field()->tunResumeLayer(field());
}

TEST_F(PlayShouHuTest, AThiefComesDownOntoItsFlowerWaitsEatsAndIsPulledUpWithIt) {
    enterQuietPlay();
    startMode();
    const unsigned seed = seedFor(true);
    const Draws draws = drawsOf(seed, 40);
    engine::Sprite* flower = overlay()->freeFlowers->at(draws.index);
    const Vec2 spot = flower->getPosition();
    const int gold = field()->goldNum;

    Enemy* thief = tick(seed);
    ASSERT_NE(thief, nullptr);
    EXPECT_EQ(thief->type, 18);
    EXPECT_EQ(thief->flower, flower);
    EXPECT_EQ(thief->listener, field());
    EXPECT_EQ(thief->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_EQ(thief->getPosition(), Vec2(spot.x, 580));
    EXPECT_EQ(thief->getLocalZOrder(), 5 - static_cast<int>(draws.index / 10));
    EXPECT_FALSE(overlay()->freeFlowers->contains(flower)); // claimed
    EXPECT_EQ(flower->getParent(), overlay()->bgSprite);    // still on the lawn
    EXPECT_EQ(field()->enemyCount, 1);

    // Down in 1 s, then 3 s on the flower.
    step(frames(1) + 1);
    EXPECT_EQ(thief->getPosition(), spot);
    step(frames(3) - 1);
    EXPECT_EQ(thief->getPosition(), spot);
    EXPECT_EQ(flower->getParent(), overlay()->bgSprite);
    step(1);
    // It has eaten: the flower has left the lawn and hangs at the thief's feet.
    EXPECT_EQ(thief->flower, nullptr);
    EXPECT_EQ(overlay()->flowersOnLawn(), 39);
    EXPECT_EQ(overlay()->freeFlowerCount(), 39);
    ASSERT_NE(thief->getSpriteFrame(), nullptr);
    EXPECT_EQ(thief->getSpriteFrame()->getName(), "guardian_zombie_5.png");
    bool carries = false;
    for (engine::Node* child : thief->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite != nullptr && sprite->getSourceName() == "caijin/flower.png") {
            carries = sprite->getPosition() == Vec2(thief->getContentSize().width * 0.5f, 0);
        }
    }
    EXPECT_TRUE(carries);
    // Up in 0.5 s and gone, without gold.
    engine::KeepAlive keep(thief);
    step(frames(0.5) - 1);
    EXPECT_TRUE(field()->enemyArray->contains(thief));
    EXPECT_GT(thief->getPositionY(), spot.y);
    step(2);
    EXPECT_FALSE(field()->enemyArray->contains(thief));
    EXPECT_EQ(thief->getParent(), nullptr);
    EXPECT_EQ(field()->enemyCount, 0);
    EXPECT_EQ(field()->goldNum, gold);
}

TEST_F(PlayShouHuTest, AThiefComesAtATickOnlyWhenItsSecondDrawIsAtLeastFortyFiveHundredths) {
    enterQuietPlay();
    startMode();
    const unsigned seed = seedFor(false);
    engine::Random::instance().seed(seed);
    fraction();
    fraction();
    const int next = engine::Random::instance().next();
    EXPECT_EQ(tick(seed), nullptr);
    EXPECT_EQ(engine::Random::instance().next(), next); // two draws, nothing claimed
    EXPECT_EQ(overlay()->freeFlowerCount(), 40);
    EXPECT_EQ(field()->enemyCount, 0);

    // Over many ticks about 55 % bring a thief: exactly those whose second draw says so. (Each
    // thief is killed at once, which gives its flower back.)
    int thieves = 0;
    int expected = 0;
    for (unsigned s = 1; s <= 400; ++s) {
        expected += drawsOf(s, 40).thief ? 1 : 0;
        if (Enemy* thief = tick(s)) {
            ++thieves;
            thief->hurt(100);
        }
    }
    EXPECT_EQ(thieves, expected);
    EXPECT_NEAR(thieves / 400.0, 0.55, 0.08);
    EXPECT_EQ(overlay()->freeFlowerCount(), 40);
    EXPECT_EQ(field()->enemyCount, 0);
}

TEST_F(PlayShouHuTest, AThiefShotWhileWaitingGivesItsFlowerBackAndTenGold) {
    enterQuietPlay();
    startMode();
    allowRapidFire();
    const unsigned seed = seedFor(true, [](size_t column) { return column >= 3 && column <= 6; });
    Enemy* thief = tick(seed);
    ASSERT_NE(thief, nullptr);
    engine::Sprite* flower = thief->flower;
    step(frames(1.5));
    ASSERT_EQ(thief->getPosition(), flower->getPosition());
    const int gold = field()->goldNum;
    thief->hp = 1;
    shoot(centreOfBox(thief));
    step(frames(1));
    EXPECT_FALSE(field()->enemyArray->contains(thief));
    EXPECT_EQ(field()->enemyCount, 0);
    EXPECT_TRUE(overlay()->freeFlowers->contains(flower)); // free again, can be chosen again
    EXPECT_EQ(overlay()->freeFlowerCount(), 40);
    EXPECT_EQ(flower->getParent(), overlay()->bgSprite);
    advance(2);
    EXPECT_EQ(field()->goldNum, gold - cannon()->cost + 10);

    // A later thief can take it again.
    const size_t index = static_cast<size_t>(overlay()->freeFlowers->indexOf(flower));
    unsigned again = 1;
    while (drawsOf(again, 40).index != index || !drawsOf(again, 40).thief) {
        ++again;
    }
    Enemy* next = tick(again);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->flower, flower);
}

TEST_F(PlayShouHuTest, AThiefKilledWhileRisingWithItsFlowerGivesNothingBack) {
    enterQuietPlay();
    startMode();
    for (int i = 0; i < 6 && field()->betMultiplier() != 50; ++i) {
        tapItem(field()->fanBeiButton);
    }
    Enemy* thief = tick(seedFor(true));
    ASSERT_NE(thief, nullptr);
    step(frames(4) + 3);
    ASSERT_EQ(thief->flower, nullptr); // eaten
    const int gold = field()->goldNum;
    thief->hurt(100); // as the stomp would
    EXPECT_FALSE(field()->enemyArray->contains(thief));
    EXPECT_EQ(overlay()->freeFlowerCount(), 39);
    EXPECT_EQ(overlay()->flowersOnLawn(), 39);
    advance(2);
    EXPECT_EQ(field()->goldNum, gold + 10); // 10 whatever the multiplier
}

// A thief hit just before it eats is not left red and out of reach: its rise can be shot.
TEST_F(PlayShouHuTest, AThiefHitAsItStartsToEatCanBeShotWhileRising) {
    enterQuietPlay();
    startMode();
    allowRapidFire();
    Enemy* thief = tick(seedFor(true));
    ASSERT_NE(thief, nullptr);
    step(frames(4) - 6); // on its flower, a few frames before it eats
    ASSERT_NE(thief->flower, nullptr);
    thief->hurt(1);
    ASSERT_TRUE(thief->isZhongDan);
    step(8);
    ASSERT_EQ(thief->flower, nullptr); // eaten, rising
    EXPECT_FALSE(thief->isZhongDan);
    EXPECT_EQ(thief->getColor(), engine::kWhite);
    // A bullet stopped in the middle of the rising thief hits it in the next frame.
    const int hp = thief->hp;
    thief->retain(); // a kill frees it at once
    shoot({100, 450});
    ASSERT_EQ(liveBullets(), 1u);
    Bullet* shot = bullet(0);
    shot->stopAllActions();
    thief->pause(); // stands still for the frame
    shot->setPosition(
        shot->getParent()->convertToNodeSpace(field()->convertToWorldSpace(centreOfBox(thief))));
    step();
    EXPECT_LT(thief->hp, hp);
    thief->release();
}

TEST_F(PlayShouHuTest, WhenEveryFlowerIsClaimedNoThiefComes) {
    enterQuietPlay();
    startMode();
    for (engine::Sprite* flower : overlay()->freeFlowers->snapshot()) {
        overlay()->setFlowerHave(flower);
    }
    engine::Random::instance().seed(5);
    const int first = engine::Random::instance().next();
    engine::Random::instance().seed(5);
    field()->makeEnemy(field());
    EXPECT_EQ(engine::Random::instance().next(), first); // nothing drawn
    EXPECT_EQ(field()->enemyCount, 0);
    // Nor any boss.
    field()->makeBoss(field());
    EXPECT_EQ(field()->enemyCount, 0);
}

TEST_F(PlayShouHuTest, NearerRowsAreDrawnInFront) {
    enterQuietPlay();
    startMode();
    int zOfRow[4] = {-1, -1, -1, -1};
    for (unsigned seed = 1; seed < 2000 && (zOfRow[0] < 0 || zOfRow[3] < 0); ++seed) {
        if (Enemy* thief = tick(seed)) {
            const int row = static_cast<int>((thief->flower->getPositionY() - 161) / 60 + 0.5f);
            zOfRow[row] = thief->getLocalZOrder();
        }
    }
    EXPECT_EQ(zOfRow[0], 5);
    EXPECT_EQ(zOfRow[3], 2);
    for (int row = 1; row < 3; ++row) {
        if (zOfRow[row] >= 0) {
            EXPECT_EQ(zOfRow[row], 5 - row);
        }
    }
}

TEST_F(PlayShouHuTest, AWholeModeCountsTheFreeFlowersAndAddsTheirGoldAtOnceThenOkRestoresTheGun) {
    enterPlay(); // spawn timers running
    tapItem(button(3));
    ASSERT_EQ(cannon()->type, 3);
    startMode();
    const uint64_t started = host().getFrame();
    allowRapidFire();
    auto elapsed = [&] {
        return static_cast<double>(host().getFrame() - started) / 60.0;
    };

    // For 45 s the player shoots thieves that wait on their flowers; then the thieves have the
    // lawn to themselves. Every coin has landed long before the end.
    int shots = 0;
    int thievesSeen = 0;
    while (elapsed() < 45) {
        step();
        thievesSeen = std::max(thievesSeen, field()->enemyCount);
        if (host().getFrame() % 30 != 0) {
            continue;
        }
        for (Enemy* thief : *field()->enemyArray) {
            if (thief->flower != nullptr && thief->getPosition() == thief->flower->getPosition()) {
                thief->hp = 1;
                shoot(centreOfBox(thief));
                ++shots;
                break;
            }
        }
    }
    EXPECT_GT(shots, 10);
    EXPECT_GT(thievesSeen, 1);
    step(frames(10));
    const int goldBefore = field()->goldNum;
    while (result() == nullptr) {
        ASSERT_LT(elapsed(), kModeSeconds + 0.1);
        ASSERT_EQ(field()->goldNum, goldBefore);
        step();
    }
    EXPECT_NEAR(elapsed() * 60.0, kModeSeconds * 60.0 + 1, 1.0);

    // Claimed flowers, under thieves that have not eaten yet, are not counted.
    int claimed = 0;
    for (const Enemy* thief : *field()->enemyArray) {
        claimed += thief->flower != nullptr ? 1 : 0;
    }
    const int free = overlay()->freeFlowerCount();
    EXPECT_GT(free, 0);
    EXPECT_LT(free + claimed, 40); // some were eaten
    EXPECT_EQ(overlay()->flowersOnLawn(), free + claimed);
    JieSuoLayer* dialog = result();
    EXPECT_EQ(dialog->id, 2);
    EXPECT_EQ(dialog->getLocalZOrder(), 95);
    EXPECT_EQ(dialog->numLabel->getString(), std::to_string(free));
    EXPECT_EQ(dialog->goldLabel->getString(), std::to_string(free * 200));
    // The flower gold is in goldNum as the dialog opens, and saved.
    EXPECT_EQ(field()->goldNum, goldBefore + free * 200);
    EXPECT_EQ(reopenStore()->getInt("gold", -1), goldBefore + free * 200);
    EXPECT_TRUE(field()->isPaused);
    EXPECT_TRUE(field()->inShouHu);

    pressOk();
    EXPECT_FALSE(field()->isPaused);
    EXPECT_FALSE(field()->inShouHu);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(field()->enemyCount, 0);
    EXPECT_TRUE(field()->caiJinButton->isVisible());
    EXPECT_TRUE(field()->shouHuButton->isVisible());
    EXPECT_EQ(cannon()->type, 3);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(button(i)->getColor(), engine::kWhite) << i;
        EXPECT_EQ(button(i)->isFocus, i == 3) << i;
    }
    advance(2);
    EXPECT_EQ(field()->goldNum, goldBefore + free * 200); // nothing for the cleared thieves
    // The guns can be changed again.
    tapItem(button(1));
    EXPECT_EQ(cannon()->type, 1);
}

TEST_F(PlayShouHuTest, WithoutAShotTheThievesTakeTheWholeLawnAndTheResultIsNothing) {
    enterPlay();
    startMode();
    ASSERT_TRUE(stepUntilResult(kModeSeconds + 0.1));
    EXPECT_EQ(overlay()->freeFlowerCount(), 0);
    EXPECT_EQ(result()->numLabel->getString(), "0");
    EXPECT_EQ(result()->goldLabel->getString(), "0");
}

TEST_F(PlayShouHuTest, SevenFlowersLeftShowSevenAndFourteenHundred) {
    enterQuietPlay();
    startMode();
    std::vector<engine::Sprite*> flowers = overlay()->freeFlowers->snapshot();
    for (size_t i = 0; i < 33; ++i) {
        overlay()->setFlowerHave(flowers[i]);
        overlay()->removeFlower(flowers[i]);
    }
    const int gold = field()->goldNum;
    overlay()->secondsLeft = 0;
    ASSERT_TRUE(stepUntilResult(1.2));
    EXPECT_EQ(result()->numLabel->getString(), "7");
    EXPECT_EQ(result()->goldLabel->getString(), "1400");
    EXPECT_EQ(field()->goldNum, gold + 1400);
    EXPECT_EQ(field()->goldNumLabel->getString(), std::to_string(gold + 1400));
}

TEST_F(PlayShouHuTest, EveryFlowerEatenShowsNothingAndNoGold) {
    enterQuietPlay();
    startMode();
    for (engine::Sprite* flower : overlay()->freeFlowers->snapshot()) {
        overlay()->setFlowerHave(flower);
        overlay()->removeFlower(flower);
    }
    const int gold = field()->goldNum;
    overlay()->secondsLeft = 0;
    ASSERT_TRUE(stepUntilResult(1.2));
    const auto* row = dynamic_cast<const engine::Sprite*>(result()->numLabel->getParent());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getSourceName(), "shop/jiesuan_hua.png");
    EXPECT_EQ(result()->numLabel->getString(), "0");
    EXPECT_EQ(result()->goldLabel->getString(), "0");
    EXPECT_EQ(field()->goldNum, gold);
}

TEST_F(PlayShouHuTest, PausingTheFieldFreezesTheCountdownAndTheThieves) {
    enterQuietPlay();
    startMode();
    const uint64_t started = host().getFrame();
    Enemy* thief = tick(seedFor(true));
    ASSERT_NE(thief, nullptr);
    step(frames(2.2) + 1);
    ASSERT_EQ(overlay()->secondsLeft, 58);
    field()->tunPauseLayer(field());
    const Vec2 at = thief->getPosition();
    step(frames(10));
    EXPECT_EQ(overlay()->secondsLeft, 58);
    EXPECT_EQ(thief->getPosition(), at);
    EXPECT_NE(thief->flower, nullptr); // it does not eat meanwhile
    field()->tunResumeLayer(field());
    step(frames(2));
    EXPECT_EQ(thief->flower, nullptr);
    ASSERT_TRUE(stepUntilResult(kModeSeconds));
    EXPECT_NEAR(static_cast<double>(host().getFrame() - started), (kModeSeconds + 10) * 60.0 + 1, 1.0);
}

} // namespace
} // namespace play_test

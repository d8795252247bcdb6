// The spawning schedule: a zombie every 0.7 s, a boss every 28 s, their lanes, sides and walk times
// from seeded draws in the order the schedule makes them, the cap, and the bulk removal.
#include "PlayFixture.h"
#include "engine/platform/Random.h"
#include "game/dialogs/CaiJinLayer.h"
#include "game/dialogs/JieSuoLayer.h"

#include <cstdlib>
#include <set>

namespace play_test {
namespace {

using engine::Vec2;

class PlaySpawningTest : public PlayFixture {
protected:
    // What one walking zombie's draws decide.
    struct Walk {
        int type;
        float side;
        int lane;
        float speed;
    };
    static float fraction() { return static_cast<float>(engine::Random::instance().next()) * 0x1p-31f; }

    static Walk ordinaryDraws() {
        Walk walk{};
        walk.type = static_cast<int>(static_cast<double>(fraction()) * 10.1);
        if (walk.type == 2) {
            walk.type = 1;
        }
        walk.side = fraction();
        walk.lane = static_cast<int>(fraction() * 8.0f);
        walk.speed = fraction();
        return walk;
    }
    static Walk bossDraws() {
        Walk walk{};
        walk.type = static_cast<int>(static_cast<double>(fraction()) * 2.8) + 11;
        walk.side = fraction();
        walk.lane = static_cast<int>(static_cast<double>(fraction()) * 1.5) + 6;
        walk.speed = fraction();
        return walk;
    }

    // Checks a zombie at the frame it appeared against its draws; returns its walk time in seconds.
    static float expectWalk(const Enemy* enemy, const Walk& walk, int distance) {
        EXPECT_EQ(enemy->type, walk.type);
        EXPECT_EQ(enemy->getAnchorPoint(), Vec2(0.5f, 0.0f));
        EXPECT_EQ(enemy->getLocalZOrder(), walk.lane);
        EXPECT_EQ(enemy->getPositionY(), 280.0f - 24.0f * static_cast<float>(walk.lane));
        const float width = enemy->getContentSize().width;
        if (walk.side < 0.5f) {
            EXPECT_EQ(enemy->getScaleX(), -1.0f);
            EXPECT_EQ(enemy->getPositionX(), -width);
        } else {
            EXPECT_EQ(enemy->getScaleX(), 1.0f);
            EXPECT_EQ(enemy->getPositionX(), width + 800.0f);
        }
        const int slowest = distance / enemy->minSpeed;
        const int fastest = distance / enemy->maxSpeed;
        return static_cast<float>(slowest) + static_cast<float>(fastest - slowest) * walk.speed;
    }

    // Zombies in enemyArray that are not in `known`, added to it.
    std::vector<Enemy*> newcomers(std::set<const Enemy*>& known) const {
        std::vector<Enemy*> found;
        for (Enemy* enemy : *field()->enemyArray) {
            if (known.insert(enemy).second) {
                found.push_back(enemy);
            }
        }
        return found;
    }
};

TEST_F(PlaySpawningTest, ZombiesComeEverySevenTenthsWalkTheirDrawnLaneAndLeaveWithoutReward) {
    enterPlay();
    const uint64_t start = host().getFrame();
    const int gold = field()->goldNum;
    constexpr unsigned kSeed = 4242;
    constexpr int kTicks = 12;
    engine::Random::instance().seed(kSeed);
    std::vector<Walk> draws;
    for (int i = 0; i < kTicks; ++i) {
        draws.push_back(ordinaryDraws());
    }
    engine::Random::instance().seed(kSeed);

    struct Tracked {
        const Enemy* enemy;
        uint64_t spawned;
        float seconds;
        uint64_t left = 0;
    };
    std::vector<Tracked> tracked;
    std::set<const Enemy*> known;
    while (tracked.size() < static_cast<size_t>(kTicks)) {
        ASSERT_LT(host().getFrame() - start, static_cast<uint64_t>(frames(0.7 * kTicks) + 2));
        step();
        for (Enemy* enemy : newcomers(known)) {
            const size_t k = tracked.size();
            ASSERT_LT(k, draws.size());
            EXPECT_NEAR(static_cast<double>(host().getFrame() - start),
                        0.7 * 60.0 * static_cast<double>(k + 1), 1.0)
                << "tick " << k;
            tracked.push_back({enemy, host().getFrame(), expectWalk(enemy, draws[k], 1000)});
        }
    }
    EXPECT_EQ(field()->enemyCount, kTicks);
    field()->stopAllActions(); // no more ticks

    // Each walks 1000 points in its drawn time (up to 25 s), then leaves: no gold is given or taken.
    size_t walking = tracked.size();
    while (walking > 0) {
        ASSERT_LT(host().getFrame() - start, static_cast<uint64_t>(frames(40)));
        step();
        for (Tracked& each : tracked) {
            if (each.left == 0 && !field()->enemyArray->contains(each.enemy)) {
                each.left = host().getFrame();
                --walking;
            }
        }
    }
    for (const Tracked& each : tracked) {
        EXPECT_NEAR(static_cast<double>(each.left - each.spawned), each.seconds * 60.0, 1.5);
    }
    EXPECT_EQ(field()->enemyCount, 0);
    EXPECT_EQ(field()->goldNum, gold);
    for (engine::Node* child : field()->getChildren()) {
        EXPECT_EQ(dynamic_cast<Enemy*>(child), nullptr);
    }
}

TEST_F(PlaySpawningTest, AboveNinetyNineNoOrdinaryZombieComesButTheBossDoes) {
    launchToTitle();
    AppManager::sharedInstance()->freeDaZhao = false; // no tip pauses the field at 15 s
    enterPlay();
    for (int i = 0; i < 100; ++i) {
        placeEnemy(3, {-500, 400});
    }
    ASSERT_EQ(field()->enemyCount, 100);
    constexpr unsigned kSeed = 99;
    engine::Random::instance().seed(kSeed);
    const Walk boss = bossDraws();
    engine::Random::instance().seed(kSeed);

    step(frames(28) - 2);
    EXPECT_EQ(field()->enemyCount, 100);
    std::set<const Enemy*> known(field()->enemyArray->begin(), field()->enemyArray->end());
    for (int i = 0; i < 4 && field()->enemyCount == 100; ++i) {
        step();
    }
    ASSERT_EQ(field()->enemyCount, 101);
    const std::vector<Enemy*> added = newcomers(known);
    ASSERT_EQ(added.size(), 1u);
    const float seconds = expectWalk(added[0], boss, 1200);
    EXPECT_GE(added[0]->type, 11);
    EXPECT_LE(added[0]->type, 13);
    EXPECT_TRUE(added[0]->getPositionY() == 136.0f || added[0]->getPositionY() == 112.0f);
    // A boss walks 1200 points.
    const float startX = added[0]->getPositionX();
    step(frames(seconds) - 2);
    EXPECT_NEAR(std::abs(added[0]->getPositionX() - startX), 1200.0f, 1200.0f / seconds / 60.0f * 3);
}

TEST_F(PlaySpawningTest, ModesChangeWhatTheTicksMake) {
    enterPlay();
    // Bonus mode: a tick brings only bonus kinds (the mode's own two and the tick's third), no boss.
    field()->inCaiJin = true;
    std::set<const Enemy*> known;
    step(frames(0.7) + 1);
    const std::vector<Enemy*> added = newcomers(known);
    ASSERT_FALSE(added.empty());
    for (const Enemy* enemy : added) {
        EXPECT_GE(enemy->type, 14);
        EXPECT_LE(enemy->type, 17);
        EXPECT_EQ(enemy->listener, field());
    }
    const int count = field()->enemyCount;
    field()->makeBoss(field());
    EXPECT_EQ(field()->enemyCount, count);

    // Guard mode without a free flower: nothing comes, and no boss.
    field()->inCaiJin = false;
    field()->inShouHu = true;
    step(frames(2.1));
    field()->makeBoss(field());
    EXPECT_EQ(field()->enemyCount, count);
    EXPECT_TRUE(newcomers(known).empty());
}

TEST_F(PlaySpawningTest, RemoveAllEnemyClearsZombiesAndBulletsButNotTheRocketOrTheCoins) {
    launchToTitle();
    AppManager::sharedInstance()->gold = 5000;
    enterQuietPlay();
    allowRapidFire();
    Enemy* dying = placeEnemy(0, {400, 150});
    dying->hp = 1;
    shoot(kStraightUp);
    step(frames(0.3));
    ASSERT_TRUE(dying->isDying);
    placeEnemy(5, {100, 200});
    placeEnemy(12, {700, 200});
    shoot({100, 400}, 3);
    ASSERT_EQ(liveBullets(), 3u);
    tapItem(button(5));
    allowRapidFire();
    shoot({700, 450});
    ASSERT_EQ(spritesShowing("cgp_bullet.png").size(), 1u);
    // The three gun-0 bullets were paid 1 each; the rocket, which flies on, is not given back.
    const int gold = field()->goldNum + 3;

    field()->removeAllEnemy();
    EXPECT_EQ(field()->goldNum, gold);
    EXPECT_EQ(field()->enemyCount, 0);
    EXPECT_EQ(field()->enemyArray->count(), 0u);
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_TRUE(spritesShowing("wdp_bullet.png").empty());
    EXPECT_EQ(spritesShowing("cgp_bullet.png").size(), 1u);

    // The dying zombie's reward still arrives; its death never reports again; the rocket lands.
    advance(2.5);
    EXPECT_EQ(field()->goldNum, gold + 20);
    EXPECT_EQ(field()->enemyCount, 0);
    EXPECT_TRUE(spritesShowing("cgp_bullet.png").empty());
    EXPECT_EQ(timesPlayed("sound/zhongdan6.mp3"), 1);
}

// Bullets cleared by a mode's start or end give back what they were paid: their gun's cost times
// the multiplier they were fired at, whatever the bet is now; free shots of the bonus mode give
// back nothing.
TEST_F(PlaySpawningTest, BulletsClearedByAModeGiveBackWhatTheyWerePaid) {
    struct Volley {
        int gun, multiplier, shots;
    };
    struct Case {
        const char* what;
        std::vector<Volley> volleys;
        bool guard; // the guard mode instead of the bonus mode
        int refund;
    };
    const Case cases[] = {
        {"two gun-4 bullets at x50, bonus start", {{4, 50, 2}}, false, 2 * 20 * 50},
        {"bet changed between volleys, guard start", {{0, 1, 2}, {3, 10, 1}}, true, 2 + 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launchToTitle();
        AppManager::sharedInstance()->gold = 100000;
        AppManager::sharedInstance()->bullet5 = 25;
        enterQuietPlay();
        for (const Volley& v : c.volleys) {
            if (cannon()->type != v.gun) {
                tapItem(button(v.gun));
            }
            for (int i = 0; i < 6 && field()->betMultiplier() != v.multiplier; ++i) {
                tapItem(field()->fanBeiButton);
            }
            ASSERT_EQ(field()->betMultiplier(), v.multiplier);
            allowRapidFire();
            shoot({100, 450}, v.shots);
        }
        tapItem(field()->fanBeiButton); // the bet of the moment plays no part
        const int gold = field()->goldNum;
        tapItem(c.guard ? field()->shouHuButton : field()->caiJinButton);
        EXPECT_EQ(liveBullets(), 0u);
        EXPECT_EQ(field()->goldNum, gold + c.refund);

        // At the mode's end: bullets of the bonus mode were free, those of the guard mode paid.
        allowRapidFire();
        shoot({100, 450}, 2);
        ASSERT_EQ(liveBullets(), 2u);
        const int beforeEnd = field()->goldNum;
        const int paid = c.guard ? 2 * cannon()->cost * field()->betMultiplier() : 0;
        field()->tunPauseLayer(field()); // as under the result dialog
        IEventListener::Event ok;
        ok.type = JieSuoLayer::kOkType;
        field()->onJieSuanEvent(ok, nullptr);
        EXPECT_EQ(liveBullets(), 0u);
        EXPECT_EQ(field()->goldNum, beforeEnd + paid);
        TearDown();
    }
}

// No boss comes during a mode, but the 28 s boss timer keeps running through it: the next boss comes
// 28 s of unpaused play after the last tick, not 28 s after the mode's end.
TEST_F(PlaySpawningTest, TheBossTimerRunsThroughAMode) {
    launchToTitle();
    AppManager::sharedInstance()->gold = 5000;
    AppManager::sharedInstance()->freeDaZhao = false;
    enterPlay();
    int unpaused = 0;
    const auto run = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const bool running = !field()->isPaused;
            step();
            unpaused += running && !field()->isPaused ? 1 : 0;
        }
    };
    const auto bosses = [&] {
        int n = 0;
        for (const Enemy* enemy : *field()->enemyArray) {
            n += enemy->type >= 11 && enemy->type <= 13 ? 1 : 0;
        }
        return n;
    };
    run(frames(20));
    tapItem(field()->caiJinButton);
    unpaused += 2;
    ASSERT_TRUE(field()->inCaiJin);
    run(frames(28) + 5 - unpaused); // past the first boss tick
    EXPECT_EQ(bosses(), 0);
    field()->caiJinLayer->secondsLeft = 0;
    run(frames(1.2));
    ASSERT_TRUE(field()->isPaused); // the result
    step(frames(0.7));
    for (engine::Node* child : field()->getChildren()) {
        if (dynamic_cast<JieSuoLayer*>(child) != nullptr) {
            tapItem(findItem("shop/but_goon.png", child));
            break;
        }
    }
    ASSERT_FALSE(field()->inCaiJin);
    const int atEnd = unpaused;
    while (bosses() == 0 && unpaused < frames(60)) {
        run(1);
    }
    ASSERT_EQ(bosses(), 1);
    EXPECT_LT(frames(56) - atEnd, frames(28));
    EXPECT_NEAR(unpaused, frames(56), 3);
}

} // namespace
} // namespace play_test

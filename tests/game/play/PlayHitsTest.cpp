// Hits and rewards: the hit box of a zombie, what each gun does on contact, explosions, the reward
// rule, the coin flight that brings the gold, and the end of a dead zombie.
#include "PlayFixture.h"
#include "engine/platform/Random.h"

#include <cstdlib>

namespace play_test {
namespace {

using engine::Vec2;

class PlayHitsTest : public PlayFixture {
protected:
    void SetUp() override {
        launchToTitle();
        AppManager::sharedInstance()->gold = 100000;
        enterQuietPlay();
        allowRapidFire();
    }

    void selectGun(int type) {
        if (cannon()->type != type) {
            tapItem(button(type));
        }
        ASSERT_EQ(cannon()->type, type);
        allowRapidFire();
    }

    // A bullet of the selected gun, taken out of its flight where nothing is hit.
    Bullet* parkedBullet() {
        shoot({400, 470});
        EXPECT_EQ(liveBullets(), 1u);
        Bullet* shot = bullet(0);
        shot->stopAllActions();
        return shot;
    }
    // Puts the bullet at `point` (field coordinates): the next frame's hit test sees it there.
    void place(Bullet* shot, Vec2 point) {
        engine::Node* carrier = shot->getParent();
        shot->setPosition(carrier->convertToNodeSpace(field()->convertToWorldSpace(point)));
    }
    Bullet* bulletAt(Vec2 point) {
        Bullet* shot = parkedBullet();
        place(shot, point);
        return shot;
    }

    // A point of a zombie given as fractions of its content box, in field coordinates.
    static Vec2 pointOf(const Enemy* enemy, float fx, float fy) {
        const engine::Size size = enemy->getContentSize();
        return enemy->getNodeToParentTransform().apply({size.width * fx, size.height * fy});
    }

    // Steps until `enemy` has lost hit points; false after `seconds`.
    bool stepUntilHurt(const Enemy* enemy, int hp, double seconds = 2) {
        for (int i = 0; i < frames(seconds); ++i) {
            if (enemy->hp != hp) {
                return true;
            }
            step();
        }
        return enemy->hp != hp;
    }

    void setMultiplier(int multiplier) {
        for (int i = 0; i < 6 && field()->betMultiplier() != multiplier; ++i) {
            tapItem(field()->fanBeiButton);
        }
        ASSERT_EQ(field()->betMultiplier(), multiplier);
    }
};

TEST_F(PlayHitsTest, OnlyTheInnerEightyPercentOfTheContentBoxIsHit) {
    struct Case {
        float fx, fy;
        bool hit;
    };
    const Case cases[] = {
        {0.05f, 0.5f, false}, {0.15f, 0.5f, true}, {0.95f, 0.5f, false}, {0.85f, 0.5f, true},
        {0.5f, 0.05f, false}, {0.5f, 0.15f, true}, {0.5f, 0.95f, false}, {0.5f, 0.85f, true},
    };
    for (bool mirrored : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "at " << c.fx << ", " << c.fy << (mirrored ? " mirrored" : ""));
            Enemy* enemy = placeEnemy(9, {200, 200}, mirrored);
            const int hp = enemy->hp;
            bulletAt(pointOf(enemy, c.fx, c.fy));
            step();
            EXPECT_EQ(enemy->hp, c.hit ? hp - 2 : hp);
            EXPECT_EQ(liveBullets(), c.hit ? 0u : 1u);
            field()->removeAllEnemy();
        }
    }
}

TEST_F(PlayHitsTest, AZombieInItsHitReactionLetsBulletsThroughToTheOneBehind) {
    Enemy* front = placeEnemy(9, {400, 150});
    Enemy* behind = placeEnemy(9, {400, 150 + front->getContentSize().height + 40});
    const int hp = front->hp;
    shoot(kStraightUp);
    ASSERT_TRUE(stepUntilHurt(front, hp));
    EXPECT_TRUE(front->isZhongDan);
    EXPECT_EQ(liveBullets(), 0u);
    // The second bullet meets the front zombie while it still reacts, and flies on.
    bulletAt(pointOf(front, 0.5f, 0.5f));
    step();
    EXPECT_EQ(front->hp, hp - 2);
    EXPECT_EQ(liveBullets(), 1u);
    bullet(0)->runAction(engine::MoveBy::create(1, {0, 400}));
    ASSERT_TRUE(stepUntilHurt(behind, hp));
    EXPECT_EQ(behind->hp, hp - 2);
    EXPECT_EQ(front->hp, hp - 2);
}

TEST_F(PlayHitsTest, TypeOneBulletBouncesAtFourHitsAndGoesAtTheFifth) {
    selectGun(1);
    std::vector<Enemy*> hit{placeEnemy(9, {400, 130})};
    const int hp = hit[0]->hp;
    shoot(kStraightUp);
    Bullet* shot = bullet(0);
    ASSERT_EQ(shot->getParent()->getRotation(), 0.0f);
    for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(stepUntilHurt(hit[k], hp));
        EXPECT_EQ(hit[k]->hp, hp - 3);
        if (k == 4) {
            EXPECT_EQ(liveBullets(), 0u);
            break;
        }
        ASSERT_EQ(liveBullets(), 1u);
        EXPECT_NEAR(shot->getScale(), 0.9f - 0.1f * static_cast<float>(k), 1e-5);
        // Fired straight up: first to the right, then up again, and so on.
        const bool goingRight = k % 2 == 0;
        EXPECT_EQ(shot->getRotation(), goingRight ? 90.0f : 0.0f);
        // The next zombie stands across the new leg, a little ahead.
        const Vec2 at = bulletPosition(shot);
        Enemy* next = placeEnemy(9, {0, 0});
        const engine::Size size = next->getContentSize();
        next->setPosition(goingRight ? Vec2{at.x + 40 + size.width / 2, at.y - size.height / 2}
                                     : Vec2{at.x, at.y + 40});
        hit.push_back(next);
    }
    for (const Enemy* enemy : hit) {
        EXPECT_EQ(enemy->hp, hp - 3); // each hit once
    }
}

// Fired to either side, a type-1 bullet first turns a right angle away from that side (fired to
// the right it turns to -90 and goes left), and at its next hit turns back to its first direction.
TEST_F(PlayHitsTest, TypeOneBulletTurnsAwayFromTheSideItWasFiredTo) {
    struct Case {
        const char* what;
        Vec2 aim;
        float firstTurn;
        float awaySign; // the field x direction of the first sideways leg
    };
    const Case cases[] = {
        {"fired to the right", {650, 400}, -90.0f, -1.0f},
        {"fired to the left", {150, 400}, 90.0f, 1.0f},
    };
    selectGun(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shoot(c.aim);
        ASSERT_EQ(liveBullets(), 1u);
        Bullet* shot = bullet(0);
        shot->stopAllActions();
        const float fired = shot->getParent()->getRotation();
        ASSERT_EQ(fired > 0, c.awaySign < 0);
        const Vec2 firstDirection = bulletPosition(shot) - Play::kGunPosition;

        for (int hit = 0; hit < 2; ++hit) {
            Enemy* enemy = placeEnemy(9, {300, 200});
            place(shot, pointOf(enemy, 0.5f, 0.5f));
            step();
            ASSERT_EQ(enemy->hp, 40 - 3);
            EXPECT_NEAR(shot->getScale(), 0.9f - 0.1f * static_cast<float>(hit), 1e-5);
            EXPECT_EQ(shot->getRotation(), hit == 0 ? c.firstTurn : 0.0f);
            enemy->removeFromParent();
            field()->enemyArray->remove(enemy);
            const Vec2 from = bulletPosition(shot);
            step(6);
            const Vec2 leg = bulletPosition(shot) - from;
            if (hit == 0) {
                EXPECT_GT(leg.x * c.awaySign, 0.0f);
            } else {
                // Back along its first direction.
                EXPECT_GT(leg.x * firstDirection.x, 0.0f);
                EXPECT_GT(leg.y, 0.0f);
            }
            shot->stopAllActions();
        }
        field()->removeAllEnemy();
        advance(1);
    }
}

TEST_F(PlayHitsTest, TypeTwoBulletPiercesEveryZombieOnItsWay) {
    selectGun(2);
    std::vector<Enemy*> column;
    float y = 130;
    for (int i = 0; i < 3; ++i) {
        column.push_back(placeEnemy(9, {400, y}));
        // Crossed in less than its 0.4 s hit reaction, so each is hit once.
        ASSERT_LT(column.back()->getContentSize().height, 0.4f * 500.0f);
        y += column.back()->getContentSize().height + 30;
    }
    shoot(kStraightUp);
    Bullet* shot = bullet(0);
    shot->retain();
    step(frames(1.6) - 4);
    for (const Enemy* enemy : column) {
        EXPECT_EQ(enemy->hp, 40 - 5);
    }
    EXPECT_TRUE(field()->bulletArray->contains(shot));
    EXPECT_EQ(shot->getScale(), 1.0f);
    shot->release();
}

// Explosions hurt the zombies whose feet stand in the bottom part of the spark's picture, touched
// or not; the zombie the bullet touched is spared when its feet are outside.
TEST_F(PlayHitsTest, ExplosionsHurtTheZombiesWhoseFeetAreInTheirArea) {
    struct Foot {
        float fx, fy; // in fractions of the spark's box
        bool hurt;
    };
    struct Case {
        int gun;
        const char* spark;
        Vec2 anchor;
        std::vector<Foot> feet;
    };
    const Case cases[] = {
        {4,
         "xg_bullet_effect_0.png",
         {0.5f, 0.2f},
         {{0.5f, 0.45f, true},
          {0.02f, 0.3f, true},
          {0.98f, 0.25f, true},
          {0.5f, 0.55f, false},
          {-0.05f, 0.3f, false}}},
        {5,
         "cg_bullet_effect_0.png",
         {0.5f, 0.1f},
         {{0.5f, 0.65f, true},
          {0.98f, 0.15f, true},
          {0.02f, 0.4f, true},
          {0.5f, 0.75f, false},
          {1.05f, 0.4f, false},
          {0.5f, -0.05f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gun);
        selectGun(c.gun);
        engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrame(c.spark);
        ASSERT_NE(frame, nullptr);
        const engine::Size box = frame->getOriginalSize();
        const Vec2 centre{400, 250};
        auto footAt = [&](float fx, float fy) {
            return Vec2{centre.x + (fx - c.anchor.x) * box.width, centre.y + (fy - c.anchor.y) * box.height};
        };
        std::vector<Enemy*> standing;
        for (const Foot& foot : c.feet) {
            standing.push_back(placeEnemy(9, footAt(foot.fx, foot.fy)));
        }
        Enemy* touched = nullptr;
        if (c.gun == 4) {
            // The bullet meets a tall zombie high up, its feet below the area.
            touched = placeEnemy(12, {0, 0});
            const float height = touched->getContentSize().height;
            ASSERT_GT(0.8f * height, c.anchor.y * box.height) << "the boss must be taller than the blast";
            touched->setPosition(centre.x, centre.y - 0.8f * height);
            bulletAt(centre);
            step();
            EXPECT_EQ(liveBullets(), 0u);
        } else {
            shoot(centre);
            for (int i = 0; i < frames(1) && !spritesShowing("cgp_bullet.png").empty(); ++i) {
                step();
            }
        }
        const std::vector<engine::Sprite*> sparks = spritesShowing(c.spark);
        ASSERT_EQ(sparks.size(), 1u);
        EXPECT_NEAR(sparks[0]->getPositionX(), centre.x, 1e-3);
        EXPECT_NEAR(sparks[0]->getPositionY(), centre.y, 1e-3);
        EXPECT_EQ(sparks[0]->getAnchorPoint(), c.anchor);
        const int power = cannon()->power;
        for (size_t i = 0; i < standing.size(); ++i) {
            EXPECT_EQ(standing[i]->hp, c.feet[i].hurt ? 40 - power : 40) << "foot " << i;
        }
        if (touched != nullptr) {
            EXPECT_EQ(touched->hp, 220);
        }
        field()->removeAllEnemy();
        advance(1);
    }
}

// A shot's rules are those of the gun that fired it, whatever gun is selected when it hits: its
// damage, its behaviour on contact, its hit sound and its spark.
TEST_F(PlayHitsTest, ABulletHitsByTheRulesOfItsOwnGunWhateverIsSelectedLater) {
    enum class After { Removed, Stays, Bounces };
    struct Case {
        int fired, selected;
        int damage; // -1: hurt by an explosion only, not by the contact
        const char* spark;
        const char* sound;
        After after;
    };
    const Case cases[] = {
        {0, 3, 2, "wd_bullet_effect_0.png", "sound/zhongdan1.mp3", After::Removed},
        {0, 4, 2, "wd_bullet_effect_0.png", "sound/zhongdan1.mp3", After::Removed},
        {3, 4, 6, "mg_bullet_effect_0.png", "sound/zhongdan4.mp3", After::Removed},
        {2, 0, 5, "xrz_bullet_effect_0.png", "sound/zhongdan3.mp3", After::Stays},
        {1, 0, 3, "wd_bullet_effect_0.png", "sound/zhongdan2.mp3", After::Bounces},
        {4, 0, -1, "xg_bullet_effect_0.png", "sound/zhongdan5.mp3", After::Removed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gun " << c.fired << " then " << c.selected);
        selectGun(c.fired);
        Enemy* enemy = placeEnemy(9, {300, 200}); // 40 hit points
        Bullet* shot = parkedBullet();
        shot->retain();
        selectGun(c.selected);
        audio().clear();
        place(shot, pointOf(enemy, 0.5f, 0.5f));
        step();
        if (c.damage >= 0) {
            EXPECT_EQ(enemy->hp, 40 - c.damage);
        }
        EXPECT_EQ(spritesShowing(c.spark).size(), 1u);
        EXPECT_EQ(timesPlayed(c.sound), 1);
        EXPECT_EQ(field()->bulletArray->contains(shot), c.after != After::Removed);
        if (c.after == After::Bounces) {
            EXPECT_NEAR(shot->getScale(), 0.9f, 1e-5);
            EXPECT_EQ(shot->getRotation(), 90.0f);
        }
        shot->release();
        field()->removeAllEnemy();
        advance(1);
    }
}

// The rocket too: its explosion keeps gun 5's power, and its kill the multiplier it was paid at,
// when the gun and the bet change while it flies.
TEST_F(PlayHitsTest, TheRocketExplodesByItsOwnRulesWhateverIsSelectedLater) {
    selectGun(5);
    setMultiplier(10);
    const Vec2 target{300, 250};
    Enemy* enemy = placeEnemy(9, target); // worth 80
    enemy->hp = 10;                       // one explosion of gun 5 kills it, one of gun 0 would not
    const int value = enemy->value;
    const int gold = field()->goldNum;
    shoot(target);
    ASSERT_EQ(spritesShowing("cgp_bullet.png").size(), 1u);
    EXPECT_EQ(field()->goldNum, gold - 30 * 10);
    selectGun(0);
    setMultiplier(1);
    for (int i = 0; i < frames(1) && !spritesShowing("cgp_bullet.png").empty(); ++i) {
        step();
    }
    ASSERT_TRUE(enemy->isDying);
    advance(2.5);
    EXPECT_EQ(field()->goldNum, gold - 30 * 10 + value * 10);
}

// Cost is paid at the multiplier of the moment of firing, and the kill is worth the multiplier that
// was paid, whatever the bet is when the bullet arrives; the special features keep their own rule.
TEST_F(PlayHitsTest, AKillIsWorthItsValueAtTheMultiplierItsShotWasPaidAt) {
    struct Case {
        const char* what;
        int firedAt, hitAt;
        bool daZhao, caiJin, shouHu;
        int gold;
    };
    const Case cases[] = {
        {"value x multiplier", 10, 10, false, false, false, 200},
        {"at multiplier 50", 50, 50, false, false, false, 1000},
        {"bet raised while it flies", 1, 50, false, false, false, 20},
        {"bet lowered while it flies", 50, 1, false, false, false, 1000},
        {"during a stomp", 10, 10, true, false, false, 20},
        {"bonus mode", 10, 10, false, true, false, 50},
        {"guard mode", 10, 10, false, false, true, 10},
        {"bonus mode in a stomp", 50, 50, true, true, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setMultiplier(c.firedAt);
        Enemy* enemy = placeEnemy(0, {300, 200}); // value 20
        enemy->hp = 1;
        Bullet* shot = parkedBullet();
        setMultiplier(c.hitAt);
        field()->inDaZhao = c.daZhao;
        field()->inCaiJin = c.caiJin;
        field()->inShouHu = c.shouHu;
        place(shot, pointOf(enemy, 0.5f, 0.5f));
        const int before = field()->goldNum;
        step();
        ASSERT_TRUE(enemy->isDying);
        for (engine::Sprite* coin : spritesShowing("drop_gold_1.png")) {
            EXPECT_EQ(coin->getTag(), c.gold);
        }
        bool shown = false; // the floating number
        for (engine::Node* child : field()->getChildren()) {
            if (auto* label = dynamic_cast<engine::NumberLabel*>(child);
                label != nullptr && label->getAtlasFile() == "num/dropGoldNum.png") {
                shown = label->getString() == ":" + std::to_string(c.gold);
            }
        }
        EXPECT_TRUE(shown);
        advance(2.5);
        EXPECT_EQ(field()->goldNum, before + c.gold);
        field()->inDaZhao = field()->inCaiJin = field()->inShouHu = false;
    }
}

TEST_F(PlayHitsTest, GoldArrivesOnlyWhenTheCentreCoinReachesThePanel) {
    Enemy* enemy = placeEnemy(0, {600, 300});
    enemy->hp = 1;
    const Vec2 top{600, 300 + enemy->getContentSize().height};
    bulletAt(pointOf(enemy, 0.5f, 0.5f));
    const int before = field()->goldNum;
    constexpr unsigned kSeed = 31;
    engine::Random::instance().seed(kSeed);
    std::vector<float> draws;
    for (int i = 0; i < 10; ++i) {
        draws.push_back(static_cast<float>(engine::Random::instance().next()) * 0x1p-31f);
    }
    engine::Random::instance().seed(kSeed);
    step(); // the kill: the five coins hop out of the zombie's top
    ASSERT_TRUE(enemy->isDying);
    EXPECT_EQ(spritesShowing("drop_gold_1.png").size(), 5u);
    EXPECT_EQ(timesPlayed("sound/coin.mp3"), 1);

    // The centre coin is the third: its hop and wait are the fifth and sixth draws.
    const float hop = draws[4] * 0.2f + 0.1f;
    const float wait = draws[5] * 0.4f + 0.3f;
    const float flight = top.distance({40, 25}) / 600.0f;
    const int landing = static_cast<int>((hop + wait + flight) * 60.0f);
    for (int i = 0; i < landing - 1; ++i) {
        step();
        ASSERT_EQ(field()->goldNum, before) << "frame " << i;
    }
    step(3);
    EXPECT_EQ(field()->goldNum, before + 20);
    EXPECT_EQ(field()->goldNumLabel->getString(), std::to_string(before + 20));
    EXPECT_EQ(AppManager::sharedInstance()->gold, before + 20);
    EXPECT_EQ(timesPlayed("sound/coin1.mp3"), 1);
    advance(1.5);
    EXPECT_EQ(field()->goldNum, before + 20); // side coins bring nothing
    EXPECT_TRUE(spritesShowing("drop_gold_1.png").empty());
}

TEST_F(PlayHitsTest, TheFloatingNumberStaysOnTheScreen) {
    struct Case {
        Vec2 kill;
        int gold;
        Vec2 shown;
        float scale;
    };
    const Case cases[] = {{{20, 200}, 20, {50, 200}, 20 / 300.0f + 0.5f},
                          {{750, 450}, 600, {700, 380}, 1.0f},
                          {{300, 200}, 150, {300, 200}, 1.0f}};
    for (const Case& c : cases) {
        field()->showGoldAct(c.gold, c.kill.x, c.kill.y);
        engine::NumberLabel* number = nullptr;
        for (engine::Node* child : field()->getChildren()) {
            if (auto* label = dynamic_cast<engine::NumberLabel*>(child)) {
                number = label;
            }
        }
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getPosition(), c.shown);
        EXPECT_EQ(number->getAnchorPoint(), Vec2(0.0f, 0.5f));
        EXPECT_EQ(number->getLocalZOrder(), 89); // under the heads-up display and every dialog
        EXPECT_FLOAT_EQ(number->getScale(), c.scale);
        number->retain();
        advance(2.1);
        EXPECT_EQ(number->getParent(), nullptr);
        number->release();
    }
}

TEST_F(PlayHitsTest, ADeadZombieLeavesWhenItsDeathEnds) {
    Enemy* dying = placeEnemy(0, {300, 200});
    dying->hp = 1;
    bulletAt(pointOf(dying, 0.5f, 0.5f));
    step();
    ASSERT_TRUE(dying->isDying);
    EXPECT_EQ(field()->enemyCount, 1);
    EXPECT_TRUE(field()->enemyArray->contains(dying));
    // Not hittable meanwhile.
    const int hp = dying->hp;
    bulletAt(pointOf(dying, 0.5f, 0.5f));
    step();
    EXPECT_EQ(dying->hp, hp);
    field()->removeAllEnemy();
    dying = placeEnemy(0, {300, 200});
    dying->hp = 1;
    bulletAt(pointOf(dying, 0.5f, 0.5f));
    step();
    ASSERT_TRUE(dying->isDying);
    step(frames(2.25) - 2);
    EXPECT_TRUE(field()->enemyArray->contains(dying));
    step(3);
    EXPECT_FALSE(field()->enemyArray->contains(dying));
    EXPECT_EQ(field()->enemyCount, 0);

    // The bonus kinds have no death to play: they leave in the frame of the kill.
    Enemy* bonus = placeEnemy(14, {300, 200});
    bulletAt(pointOf(bonus, 0.5f, 0.5f));
    step();
    EXPECT_EQ(field()->enemyCount, 0);
    EXPECT_EQ(field()->enemyArray->count(), 0u);
    EXPECT_EQ(spritesShowing("drop_gold_1.png").size(), 5u);
}

// Without the bullet's and the coin's pictures nothing of them is seen, but a shot that was paid for
// still flies and hits, and the reward still lands.
TEST_F(PlayHitsTest, MissingPicturesShowNothingAndLoseNoGold) {
    engine::SpriteFrameCache::instance().removeSpriteFrame("wdp_bullet.png");
    engine::SpriteFrameCache::instance().removeSpriteFrame("drop_gold_1.png");
    Enemy* enemy = placeEnemy(0, {400, 200});
    enemy->hp = 1;
    const int before = field()->goldNum;
    shoot(kStraightUp);
    ASSERT_EQ(liveBullets(), 1u);
    EXPECT_EQ(field()->goldNum, before - 1);
    for (int i = 0; i < frames(1) && !enemy->isDying; ++i) {
        step();
    }
    ASSERT_TRUE(enemy->isDying);
    advance(2.5);
    EXPECT_EQ(field()->goldNum, before - 1 + 20);
}

} // namespace
} // namespace play_test

// The per-frame hit test of every live bullet against every live zombie, the sparks and explosions,
// the reward of a kill and its coin flight. Gold reaches goldNum when the centre coin lands, or when
// Play ends with the coin still flying (the destructor adds what is in flight).
//
// The hit rules, the hit sound and the multiplier of a kill's reward come from the shot the
// projectile carries (Bullet::Shot), fixed when it was fired. Hurting a zombie may report its death
// at once, and a zombie of
// kinds 14..18 then leaves enemyArray inside the call: the reverse walks stay valid because only the
// zombie being visited (or, by an explosion, which always uses up its bullet) is removed.
#include "engine/Engine.h"
#include "game/actors/Bullet.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/app/AppManager.h"
#include "game/app/RandomFraction.h"
#include "game/play/Play.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// The spark of each gun type (the bullet's tag); `area` is the share of the picture's height, from
// its bottom, that the explosion covers (0: no explosion).
struct SparkKind {
    const char* firstFrame;
    const char* pattern;
    engine::Vec2 anchor;
    float area;
};
constexpr std::array<SparkKind, Gun::kTypeCount> kSparks{{
    {"wd_bullet_effect_0.png", "wd_bullet_effect_%d.png", {0.5f, 0.5f}, 0},
    {"wd_bullet_effect_0.png", "wd_bullet_effect_%d.png", {0.5f, 0.5f}, 0},
    {"xrz_bullet_effect_0.png", "xrz_bullet_effect_%d.png", {0.5f, 0.5f}, 0},
    {"mg_bullet_effect_0.png", "mg_bullet_effect_%d.png", {0.5f, 0.5f}, 0},
    {"xg_bullet_effect_0.png", "xg_bullet_effect_%d.png", {0.5f, 0.2f}, 0.5f},
    {"cg_bullet_effect_0.png", "cg_bullet_effect_%d.png", {0.5f, 0.1f}, 0.7f},
}};
constexpr int kSparkLastFrame = 5;
constexpr float kSparkFrameSeconds = 0.1f;

// Hit sound of the selected gun type.
constexpr std::array<const char*, Gun::kTypeCount> kHitSounds{
    "sound/zhongdan1.mp3", "sound/zhongdan2.mp3", "sound/zhongdan3.mp3",
    "sound/zhongdan4.mp3", "sound/zhongdan5.mp3", "sound/zhongdan6.mp3",
};

// A bullet hits only the inner part of a zombie's content box.
constexpr float kHitMargin = 0.1f;

// Reward rule.
constexpr int kCaiJinReward = 50;
constexpr int kShouHuReward = 10;

// The coin flight: five coins hop out, wait, and fly to the gold panel.
constexpr const char* kCoinSound = "sound/coin.mp3";
constexpr const char* kCoinLandSound = "sound/coin1.mp3";
constexpr const char* kCoinFrame = "drop_gold_1.png";
constexpr const char* kCoinPattern = "drop_gold_%d.png";
constexpr float kCoinFrameSeconds = 0.025f;
constexpr float kCoinScale = 0.55f;
constexpr engine::Vec2 kCoinPoint{40, 25};
constexpr float kCoinSpeed = 600;

// The floating number of a kill: above the field, the coins and the cannon, under the heads-up
// display and so under every dialog's veil (a dialog freezes it where it stands).
constexpr const char* kRewardDigits = "num/dropGoldNum.png";
constexpr int kZRewardNumber = Play::kZHud - 1;
constexpr float kRewardMinX = 50;
constexpr float kRewardMaxX = 700;
constexpr float kRewardMaxY = 380;

} // namespace

void Play::update(float /*dt*/) {
    bulletAndEnemy();
    setGoldNum(goldNum);
}

void Play::bulletAndEnemy() {
    if (bulletArray == nullptr || bulletArray->count() == 0) {
        return;
    }
    for (size_t i = bulletArray->count(); i-- > 0;) {
        Bullet* bullet = bulletArray->at(i);
        if (bullet == nullptr) {
            return;
        }
        if (enemyArray != nullptr && enemyArray->count() != 0) {
            hitTestBullet(bullet);
        }
    }
}

bool Play::hitTestBullet(Bullet* bullet) {
    // A copy: the bullet may be removed (and die) before the last use of its rules.
    const Bullet::Shot rules = bullet->shot;
    // The bullet stands still during the test: its place is computed once. Zombies are children of
    // Play, so the field point goes into a zombie's space through its own transform alone.
    const engine::Node* carrier = bullet->getParent();
    const engine::Vec2 world =
        carrier != nullptr ? carrier->convertToWorldSpace(bullet->getPosition()) : bullet->getPosition();
    const engine::Vec2 at = convertToNodeSpace(world);
    const int sparkType = bullet->getTag();
    for (size_t j = enemyArray->count(); j-- > 0;) {
        Enemy* enemy = enemyArray->at(j);
        if (enemy == nullptr) {
            return false;
        }
        if (enemy->isDying || enemy->isZhongDan) {
            continue;
        }
        const engine::Size size = enemy->getContentSize();
        const engine::Rect target(size.width * kHitMargin, size.height * kHitMargin,
                                  size.width * (1 - 2 * kHitMargin), size.height * (1 - 2 * kHitMargin));
        if (!target.containsPoint(enemy->getNodeToParentTransform().inverse().apply(at))) {
            continue;
        }
        if (rules.gunType >= 0 && rules.gunType < Gun::kTypeCount) {
            AppManager::sharedInstance()->playSound(kHitSounds[rules.gunType], false);
        }
        if (!rules.isHurtOnContact) {
            showBulletSpark(sparkType, at.x, at.y, rules);
            removeBullet(bullet);
            return true;
        }
        hurtEnemy(enemy, rules);
        showBulletSpark(sparkType, at.x, at.y, rules);
        if (rules.gunType == 1) {
            if (rotateBullet(bullet)) {
                return true;
            }
        } else if (!rules.isPierce) {
            removeBullet(bullet);
            return true;
        }
    }
    return false;
}

void Play::hurtEnemy(Enemy* enemy, const Bullet::Shot& rules) {
    // A zombie that dies at once (kinds 14..18) is removed from the field inside hurt(); it lives
    // until the call has returned. A kill reported meanwhile is paid by the shot it carries.
    engine::KeepAlive keep(enemy);
    enemy->hitBy = rules;
    enemy->isHitByShot = true;
    enemy->hurt(rules.power);
}

void Play::showBulletSpark(int type, float x, float y, const Bullet::Shot& rules) {
    if (type < 0 || type >= Gun::kTypeCount) {
        return;
    }
    const SparkKind& kind = kSparks[type];
    engine::Sprite* spark = engine::Sprite::createWithSpriteFrameName(kind.firstFrame);
    if (spark == nullptr) {
        return; // the picture decides the explosion area: without it there is neither
    }
    if (kind.area > 0) {
        spark->setAnchorPoint(kind.anchor);
    }
    addChild(spark, kZBullet);
    spark->setPosition(x, y);
    engine::Animation* animation =
        engine::Animation::createWithFrameNames(kind.pattern, 0, kSparkLastFrame, kSparkFrameSeconds);
    if (animation != nullptr) {
        animation->setRestoreOriginalFrame(true);
    }
    spark->runAction(
        engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
    if (kind.area > 0) {
        explode(spark, kind.area, rules);
    }
}

void Play::explode(engine::Sprite* spark, float areaFraction, const Bullet::Shot& rules) {
    if (enemyArray == nullptr) {
        return;
    }
    const engine::Size size = spark->getContentSize();
    const engine::Rect area(0, 0, size.width, size.height * areaFraction);
    // Zombies and the spark are both children of Play.
    const engine::Transform toSpark = spark->getNodeToParentTransform().inverse();
    for (size_t j = enemyArray->count(); j-- > 0;) {
        Enemy* enemy = enemyArray->at(j);
        if (enemy == nullptr) {
            break;
        }
        if (!enemy->isDying && !enemy->isZhongDan &&
            area.containsPoint(toSpark.apply(enemy->getPosition()))) {
            hurtEnemy(enemy, rules);
        }
    }
}

int Play::reward(const Enemy& enemy) const {
    if (inCaiJin) {
        return kCaiJinReward;
    }
    if (inShouHu) {
        return kShouHuReward;
    }
    if (inDaZhao) {
        return enemy.value;
    }
    // The multiplier the killing shot was paid at; a zombie no shot ever hurt takes the bet of now.
    const int32_t multiplier = enemy.isHitByShot ? enemy.hitBy.multiplier : betMultiplier();
    return static_cast<int>(static_cast<float>(enemy.value) * static_cast<float>(multiplier));
}

void Play::onEvent_Enemy(const Event& event, const EventResult* /*result*/) {
    auto* enemy = static_cast<Enemy*>(event.sender);
    if (enemy == nullptr) {
        return;
    }
    if (event.type == Enemy::kEventKilled) {
        showGoldAct(reward(*enemy), enemy->getPositionX(),
                    enemy->getPositionY() + enemy->getContentSize().height);
        if (inCaiJin && caiJinLayer != nullptr) {
            countCaiJinKill();
        }
    } else if (event.type == Enemy::kEventFinished) {
        if (inShouHu && enemy->flower != nullptr && shouHuLayer != nullptr) {
            returnShouHuFlower(enemy->flower);
        }
        if (enemyArray != nullptr) {
            enemyArray->remove(enemy);
        }
        enemy->removeFromParent(true);
        --enemyCount;
    }
}

void Play::showGoldAct(int gold, float x, float y) {
    AppManager::sharedInstance()->playSound(kCoinSound, false);
    const engine::Vec2 start{x, y};
    const float flight = start.distance(kCoinPoint) / kCoinSpeed;
    for (int i = -2; i <= 2; ++i) {
        const float hop = randomFraction() * 0.2f + 0.1f;
        const float wait = randomFraction() * 0.4f + 0.3f;
        engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName(kCoinFrame);
        if (coin == nullptr && i == 0) {
            coin = engine::Sprite::create(); // unseen, the centre coin still brings the gold
        }
        if (coin == nullptr) {
            continue;
        }
        if (i == 0) {
            goldInFlight_ += gold; // until it lands, or Play ends and adds it
        }
        coin->setTag(gold);
        coin->setPosition(start);
        addChild(coin, kZCoin);
        coin->setScale(kCoinScale);
        if (engine::Animation* spin =
                engine::Animation::createWithFrameNames(kCoinPattern, 1, 4, kCoinFrameSeconds)) {
            spin->setRestoreOriginalFrame(true);
            coin->runAction(engine::RepeatForever::create(engine::Animate::create(spin)));
        }
        const engine::Vec2 hopBy{20.0f * static_cast<float>(i),
                                 60.0f - 10.0f * static_cast<float>(std::abs(i))};
        if (i != 0) {
            coin->runAction(engine::Sequence::create(
                {engine::MoveBy::create(hop, hopBy), engine::Delay::create(wait),
                 engine::MoveTo::create(flight, kCoinPoint), engine::RemoveSelf::create()}));
        } else {
            coin->runAction(
                engine::Sequence::create({engine::MoveBy::create(hop, hopBy), engine::Delay::create(wait),
                                          engine::CallFunc::create(this, &Play::playGoldSound),
                                          engine::MoveTo::create(flight, kCoinPoint),
                                          engine::CallFunc::create(this, &Play::showGoldActOver)}));
        }
    }

    engine::NumberLabel* number = engine::NumberLabel::create("", kRewardDigits, 25, 33, '0');
    if (number == nullptr) {
        return;
    }
    number->setAnchorPoint({0.0f, 0.5f});
    number->setPosition(std::clamp(x, kRewardMinX, kRewardMaxX), std::min(y, kRewardMaxY));
    addChild(number, kZRewardNumber);
    number->setScale(std::min(static_cast<float>(gold) / 300.0f + 0.5f, 1.0f));
    char text[16];
    std::snprintf(text, sizeof text, ":%d", gold); // ':' is the atlas cell after '9'
    number->setString(text);
    number->runAction(engine::Sequence::create(
        {engine::MoveBy::create(1, {0, 50}), engine::FadeOut::create(1), engine::RemoveSelf::create()}));
}

void Play::playGoldSound(engine::Node* /*node*/) {
    AppManager::sharedInstance()->playSound(kCoinLandSound, false);
}

void Play::showGoldActOver(engine::Node* coin) {
    goldInFlight_ -= coin->getTag();
    addGold(coin->getTag());
    coin->removeFromParent(true);
}

// Play starts (intoPlay), zombies come every 0.7 s and bosses every 28 s, walk across the field on
// one of the lanes and leave at the far side without reward.
//
// Random draws follow one fixed order per tick, so a seeded run is the same every time. Each draw is
// r = randomFraction() in single precision; products of r with the type factors (10.1, 3.3, 2.8, 1.5)
// are formed in double precision, all other arithmetic in single precision, and (int) truncates.
#include "engine/Engine.h"
#include "game/actors/Bullet.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/app/AppManager.h"
#include "game/app/RandomFraction.h"
#include "game/play/Play.h"

#include <array>
#include <cstdlib>

namespace {

constexpr float kSpawnSeconds = 0.7f;
constexpr float kBossSeconds = 28.0f;
constexpr float kFreeDaZhaoSeconds = 15.0f;
constexpr const char* kPlayMusic = "sound/changjing1.mp3";

// No ordinary zombie comes while more than this many are alive (bosses do not look).
constexpr int kEnemyLimit = 99;

constexpr double kOrdinaryFactor = 10.1; // types 0..10
constexpr int kNeverDrawn = 2;           // type 2 comes as type 1
constexpr double kCaiJinFactor = 3.3;
constexpr int kFirstCaiJinType = 14;
constexpr int kShouHuType = 18;
constexpr double kBossFactor = 2.8;
constexpr int kFirstBossType = 11;

constexpr float kLanes = 8;
constexpr double kBossLaneFactor = 1.5;
constexpr int kFirstBossLane = 6;
constexpr int kWalkDistance = 1000;
constexpr int kBossWalkDistance = 1200;

// Lane L: walking height 280 - 24 L, z-order L (lower lanes in front).
constexpr float kTopLaneY = 280;
constexpr float kLaneStep = 24;
constexpr float kFieldWidth = 800;

// The guard-mode thief comes down from above the top edge onto its flower, waits, eats, goes back.
constexpr float kAboveField = 580;
constexpr float kDescendSeconds = 1;
constexpr float kWaitSeconds = 3;
constexpr float kRiseSeconds = 1;
constexpr float kFirstFlowerRowY = 161;
constexpr float kFlowerRowStep = 60;

// (int)(r x factor), the product in double precision.
int drawType(double factor) {
    return static_cast<int>(static_cast<double>(randomFraction()) * factor);
}

} // namespace

void Play::intoPlay(engine::Node* /*node*/) {
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::Delay::create(kSpawnSeconds), engine::CallFunc::create(this, &Play::makeEnemy)})));
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::Delay::create(kBossSeconds), engine::CallFunc::create(this, &Play::makeBoss)})));
    AppManager* manager = AppManager::sharedInstance();
    goldNum = manager->gold;
    setGoldNum(goldNum);
    scheduleUpdate();
    setAliksTouchEnabled(true);
    manager->stopMusic(false);
    manager->playMusic(kPlayMusic, true);
    runAction(engine::Sequence::create(
        {engine::Delay::create(kFreeDaZhaoSeconds), engine::CallFunc::create(this, &Play::showFreeDaZhao)}));
}

void Play::makeEnemy(engine::Node* /*node*/) {
    if (enemyCount > kEnemyLimit) {
        return;
    }
    int type = 0;
    engine::Sprite* flower = nullptr;
    if (inCaiJin) {
        type = drawType(kCaiJinFactor) + kFirstCaiJinType;
        makeEnemyOfCaiJin(this);
        makeEnemyOfCaiJin(this);
    } else if (inShouHu) {
        flower = claimShouHuFlower();
        if (flower == nullptr) {
            return;
        }
        type = kShouHuType;
    } else {
        type = drawType(kOrdinaryFactor);
        if (type == kNeverDrawn) {
            type = 1;
        }
    }
    Enemy* enemy = addEnemy(type);
    if (enemy == nullptr) {
        if (flower != nullptr) {
            returnShouHuFlower(flower); // nobody came for it
        }
        return;
    }
    if (flower != nullptr && inShouHu) {
        lowerShouHuEnemy(enemy, flower);
        return;
    }
    const float side = randomFraction();
    const float lane = randomFraction();
    const float speed = randomFraction();
    walkEnemy(enemy, side, static_cast<int>(lane * kLanes), speed, kWalkDistance);
}

void Play::makeBoss(engine::Node* /*node*/) {
    if (inCaiJin || inShouHu) {
        return;
    }
    Enemy* enemy = addEnemy(drawType(kBossFactor) + kFirstBossType);
    if (enemy == nullptr) {
        return;
    }
    const float side = randomFraction();
    const float lane = randomFraction();
    const float speed = randomFraction();
    const int bossLane = static_cast<int>(static_cast<double>(lane) * kBossLaneFactor) + kFirstBossLane;
    walkEnemy(enemy, side, bossLane, speed, kBossWalkDistance);
}

Enemy* Play::addEnemy(int type) {
    Enemy* enemy = Enemy::createEnemy(type);
    if (enemy == nullptr || enemyArray == nullptr) {
        return nullptr;
    }
    addChild(enemy, 0);
    enemy->setAnchorPoint({0.5f, 0.0f});
    enemy->setListener(this, &Play::onEvent_Enemy);
    enemyArray->append(enemy);
    ++enemyCount;
    return enemy;
}

void Play::walkEnemy(Enemy* enemy, float side, int lane, float speed, int distance) {
    // Whole seconds at the two speed bounds (integer divisions), then a time between them.
    const int slowest = enemy->minSpeed != 0 ? distance / enemy->minSpeed : 0;
    const int fastest = enemy->maxSpeed != 0 ? distance / enemy->maxSpeed : 0;
    const float seconds = static_cast<float>(slowest) + static_cast<float>(fastest - slowest) * speed;
    const float width = enemy->getContentSize().width;
    const float y = kTopLaneY - kLaneStep * static_cast<float>(lane);
    reorderChild(enemy, lane);
    float dx = static_cast<float>(distance);
    if (side < 0.5f) {
        enemy->setScaleX(-1); // faces right
        enemy->setPosition(-width, y);
    } else {
        enemy->setPosition(width + kFieldWidth, y);
        dx = -dx;
    }
    enemy->runAction(engine::Sequence::create(
        {engine::MoveBy::create(seconds, {dx, 0}), engine::CallFunc::create(this, &Play::makeEnemyOver)}));
}

void Play::lowerShouHuEnemy(Enemy* enemy, engine::Sprite* flower) {
    enemy->flower = flower;
    const engine::Vec2 spot = flower->getPosition();
    // Rows from the bottom up get z 5, 4, 3, 2: nearer thieves in front.
    reorderChild(enemy, static_cast<int>(6.0f - ((spot.y - kFirstFlowerRowY) / kFlowerRowStep + 1.0f)));
    enemy->setPosition(spot.x, kAboveField);
    enemy->runAction(engine::Sequence::create({
        engine::MoveTo::create(kDescendSeconds, spot),
        engine::Delay::create(kWaitSeconds),
        engine::CallFunc::create(this, &Play::eatFlower),
        engine::MoveTo::create(kRiseSeconds, {spot.x, kAboveField}),
        engine::CallFunc::create(this, &Play::makeEnemyOver),
    }));
}

void Play::makeEnemyOver(engine::Node* node) {
    if (node == nullptr) {
        return;
    }
    auto* enemy = static_cast<Enemy*>(node);
    if (enemyArray != nullptr) {
        enemyArray->remove(enemy);
    }
    enemy->removeFromParent(true);
    --enemyCount;
}

void Play::removeAllEnemy() {
    if (bulletArray != nullptr) {
        // The units of stock to give back, by gun: each gun's come back at once.
        std::array<int, Gun::kTypeCount> refunded{};
        for (size_t i = bulletArray->count(); i-- > 0;) {
            Bullet* bullet = bulletArray->at(i);
            if (bullet == nullptr) {
                break;
            }
            // Taken away before its flight could end: the shot comes back whole. A paid shot of a
            // gun with a stock took one unit of it (a free one, in the bonus mode, took none).
            const Bullet::Shot shot = bullet->shot;
            removeBullet(bullet);
            addGold(shot.paid);
            if (shot.paid > 0 && shot.gunType >= 0 && shot.gunType < Gun::kTypeCount) {
                ++refunded[static_cast<size_t>(shot.gunType)];
            }
        }
        for (int type = 0; type < Gun::kTypeCount; ++type) {
            addBullets(type, refunded[static_cast<size_t>(type)]);
        }
    }
    if (enemyArray != nullptr) {
        for (size_t i = enemyArray->count(); i-- > 0;) {
            Enemy* enemy = enemyArray->at(i);
            if (enemy == nullptr) {
                break;
            }
            engine::KeepAlive keep(enemy);
            enemyArray->removeAt(i);
            enemy->removeFromParent(true);
            --enemyCount;
        }
    }
}

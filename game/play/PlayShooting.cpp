// Shots: the stock, the limit of live bullets and the gold decide whether the cannon's shot happens;
// an ordinary bullet flies 800 points along the aim, the rocket to the tapped point.
//
// A projectile is the only child of a carrier node on the field, placed at the muzzle and turned by
// the firing angle, so the projectile moves along the carrier's own up axis. Removing a bullet means
// taking it out of bulletArray and removing its carrier. Every projectile carries the rules of its
// shot (its gun's damage and behaviour, the multiplier and the gold it was paid at): what it does
// later never depends on the gun or the bet selected by then.
#include "engine/Engine.h"
#include "game/actors/Bullet.h"
#include "game/actors/Gun.h"
#include "game/actors/GunButton.h"
#include "game/app/AppManager.h"
#include "game/play/Play.h"

#include <array>
#include <memory>

namespace {

struct Projectile {
    const char* frame;
    const char* sound;
};
constexpr std::array<Projectile, Gun::kTypeCount> kProjectiles{{
    {"wdp_bullet.png", "sound/pao1.mp3"},
    {"jgp_bullet.png", "sound/pao2.mp3"},
    {"xrzc_bullet.png", "sound/pao3.mp3"},
    {"dmg_bullet.png", "sound/pao4.mp3"},
    {"xgts_bullet.png", "sound/pao5.mp3"},
    {"cgp_bullet.png", "sound/pao6.mp3"},
}};
constexpr const char* kRocketLanding = "sound/zhongdan6.mp3";

constexpr float kRange = 800;
// A shot of gun types 0..4 is refused while this many bullets or more are alive.
constexpr size_t kBulletLimit = 50;
// Where the muzzle lies on the gun picture (fractions of its content size).
constexpr engine::Vec2 kMuzzle{0.5f, 0.9f};
// A type-1 bullet shrinks by this much at each hit and is removed once it is this small.
constexpr double kBounceShrink = 0.1;
constexpr float kSmallestBounce = 0.5f;

// A projectile of kind `type` carrying the rules of a shot of `gun` at `multiplier`.
Bullet* makeProjectile(const Gun& gun, int type, int32_t multiplier) {
    Bullet::Shot rules = Bullet::shotOf(gun, multiplier);
    rules.gunType = type;
    return Bullet::createWithSpriteFrameName(kProjectiles[type].frame, rules);
}

} // namespace

void Play::onEvent_Gun(const Event& event, const EventResult* /*result*/) {
    if (event.type != Gun::kEventShot) {
        return;
    }
    // Taken over at once, so that every way out below frees it.
    const std::unique_ptr<float[]> point = Gun::takeShotPoint(event);
    const auto* shooter = static_cast<const Gun*>(event.sender);
    if (shooter == nullptr) {
        return;
    }
    const int type = shooter->type;
    GunButton* stock = nullptr;
    if (!inCaiJin && type != 0) {
        stock = findGunButton(type);
        if (stock == nullptr || stock->bulletNum <= 0) {
            return;
        }
    }
    const auto angle = static_cast<float>(event.value);
    bool fired = false;
    if (type == Gun::kRocketType) {
        fired = point != nullptr && makeFireHuoJian(angle, point[0], point[1]);
    } else {
        fired = makeFire(type, angle);
    }
    if (fired && stock != nullptr) {
        stock->setBulletNum(stock->bulletNum - 1);
    }
}

bool Play::makeFire(int type, float angle) {
    if (type < 0 || type >= Gun::kTypeCount || gun == nullptr || bulletArray == nullptr ||
        bulletArray->count() >= kBulletLimit) {
        return false;
    }
    // Everything is made before the gold is taken, so a shot that cannot be made costs nothing.
    Bullet* bullet = makeProjectile(*gun, type, betMultiplier());
    engine::Node* carrier = engine::Node::create();
    if (bullet == nullptr || carrier == nullptr || !chargeShot(&bullet->shot.paid)) {
        return false;
    }
    AppManager::sharedInstance()->playSound(kProjectiles[type].sound, false);
    addCarrier(carrier, bullet, angle);
    const float seconds = kRange / static_cast<float>(gun->bulletSpeed);
    bullet->runAction(engine::Sequence::create(
        {engine::MoveBy::create(seconds, {0, kRange}), engine::CallFunc::create(this, &Play::makeFireOver)}));
    gun->showSpark();
    bulletArray->append(bullet);
    return true;
}

bool Play::makeFireHuoJian(float angle, float x, float y) {
    if (gun == nullptr) {
        return false;
    }
    Bullet* rocket = makeProjectile(*gun, Gun::kRocketType, betMultiplier());
    engine::Node* carrier = engine::Node::create();
    if (rocket == nullptr || carrier == nullptr || !chargeShot(&rocket->shot.paid)) {
        return false;
    }
    AppManager::sharedInstance()->playSound(kProjectiles[Gun::kRocketType].sound, false);
    addCarrier(carrier, rocket, angle);
    const engine::Vec2 target{x, y};
    const float seconds = carrier->getPosition().distance(target) / static_cast<float>(gun->bulletSpeed);
    rocket->runAction(engine::Sequence::create(
        {engine::MoveTo::create(seconds, carrier->getNodeToParentTransform().inverse().apply(target)),
         engine::CallFunc::create(this, &Play::makeFireHuoJianOver)}));
    gun->showSpark();
    return true;
}

void Play::makeFireOver(engine::Node* bullet) {
    removeBullet(static_cast<Bullet*>(bullet));
}

void Play::makeFireHuoJianOver(engine::Node* node) {
    // Read before the carrier goes: the rocket may die with it.
    const Bullet::Shot rules = static_cast<Bullet*>(node)->shot;
    engine::Vec2 landing;
    if (engine::Node* carrier = node->getParent()) {
        landing = carrier->getNodeToParentTransform().apply(node->getPosition());
        carrier->removeFromParent(true);
    }
    showBulletSpark(Gun::kRocketType, landing.x, landing.y, rules);
    AppManager::sharedInstance()->playSound(kRocketLanding, false);
}

bool Play::rotateBullet(engine::Node* node) {
    auto* bullet = static_cast<Bullet*>(node);
    const auto scale = static_cast<float>(static_cast<double>(bullet->getScale()) - kBounceShrink);
    if (scale <= kSmallestBounce) {
        removeBullet(bullet);
        return true;
    }
    bullet->setScale(scale);
    bullet->stopAllActions();
    const engine::Node* carrier = bullet->getParent();
    const float fired = carrier != nullptr ? carrier->getRotation() : 0.0f;
    // Sideways away from the side it was fired toward, then back up its first direction, and so on.
    engine::Vec2 leg{0, kRange};
    if (bullet->getRotation() != 0) {
        bullet->setRotation(0);
    } else if (fired > 0) {
        bullet->setRotation(-90);
        leg = {-kRange, 0};
    } else {
        bullet->setRotation(90);
        leg = {kRange, 0};
    }
    // The leg flies at the speed of the gun that fired the bullet.
    const int32_t speed = bullet->shot.bulletSpeed;
    const float seconds = speed > 0 ? kRange / static_cast<float>(speed) : 0.0f;
    bullet->runAction(engine::Sequence::create(
        {engine::MoveBy::create(seconds, leg), engine::CallFunc::create(this, &Play::makeFireOver)}));
    return false;
}

bool Play::chargeShot(int64_t* paid) {
    *paid = 0;
    if (inCaiJin) {
        return true;
    }
    const int64_t cost = static_cast<int64_t>(gun->cost) * betMultiplier();
    if (static_cast<int64_t>(goldNum) - cost < 0) {
        return false;
    }
    addGold(-cost);
    *paid = cost;
    return true;
}

engine::Vec2 Play::muzzlePoint() const {
    if (gun == nullptr) {
        return kGunPosition;
    }
    if (gun->gunSp == nullptr) {
        return gun->getPosition();
    }
    const engine::Size size = gun->gunSp->getContentSize();
    const engine::Vec2 world =
        gun->gunSp->convertToWorldSpace({size.width * kMuzzle.x, size.height * kMuzzle.y});
    return convertToNodeSpace(world);
}

void Play::addCarrier(engine::Node* carrier, Bullet* projectile, float angle) {
    addChild(carrier, kZBullet);
    carrier->setPosition(muzzlePoint());
    carrier->setRotation(angle);
    carrier->addChild(projectile);
}

void Play::removeBullet(Bullet* bullet) {
    // The carrier holds the bullet: read it first, the bullet may die with it.
    engine::Node* carrier = bullet->getParent();
    if (bulletArray != nullptr) {
        bulletArray->remove(bullet);
    }
    if (carrier != nullptr) {
        carrier->removeFromParent(true);
    }
}

GunButton* Play::findGunButton(int type) const {
    if (gunButtons == nullptr) {
        return nullptr;
    }
    for (GunButton* button : *gunButtons) {
        if (button->id == type) {
            return button;
        }
    }
    return nullptr;
}

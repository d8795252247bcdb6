#include "game/actors/Gun.h"

#include "engine/Engine.h"
#include "game/actors/FrameAnimation.h"

#include <cmath>
#include <initializer_list>
#include <new>
#include <vector>

namespace {

// The turn in degrees is a / kHalfTurn x 180 with this value, not pi, so a gun aimed at the horizon
// turns by about 90.05 degrees; bullets and pictures have always flown at these angles.
constexpr double kHalfTurn = 3.14;
constexpr float kRecoilDistance = 15.0f;
constexpr float kRecoilTime = 0.02f;
constexpr float kCentreX = 400.0f;
constexpr float kAnchorY = 0.1f;

struct GunType {
    const char* picture;
    int32_t power;
    int32_t cost;
    float fireInterval; // ms
    int32_t bulletSpeed;
    bool isPierce;
    bool isHurtOnContact;
};

// clang-format off
constexpr GunType kGunTypes[Gun::kTypeCount] = {
    // picture          power cost  interval speed  pierce contact
    {"wdp_gun.png",      2,    1,  150.0f,  500,  false, true },
    {"jgp_gun.png",      3,    5,  150.0f,  500,  false, true },
    {"xrzc_gun.png",     5,   10,  150.0f,  500,  true,  true },
    {"dmg_gun.png",      6,   15,  100.0f,  600,  false, true },
    {"xgts_gun.png",     4,   20,  200.0f,  500,  false, false},
    {"cgp_gun.png",     10,   30,  300.0f,  500,  false, false},
};
// clang-format on

const GunType* rowOf(int type) {
    return type >= 0 && type < Gun::kTypeCount ? &kGunTypes[type] : nullptr;
}

// An Animate of the named frames that exist, restoring the frame shown before it; null when none
// exists (a missing picture then shows nothing instead of looping an empty animation).
engine::Animate* animateOf(std::initializer_list<const char*> names, float delay) {
    std::vector<engine::SpriteFrame*> frames;
    for (const char* name : names) {
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrame(name)) {
            frames.push_back(frame);
        }
    }
    return restoringAnimate(frames, delay);
}

} // namespace

Gun::~Gun() = default;

Gun* Gun::create() {
    return engine::createAutoreleased<Gun>();
}

int32_t Gun::costOf(int type) {
    const GunType* row = rowOf(type);
    return row != nullptr ? row->cost : 0;
}

Gun* Gun::createGun(int gunType) {
    Gun* gun = create();
    if (gun == nullptr) {
        return nullptr;
    }
    gun->type = gunType;
    gun->initData();
    gun->createLeaf();
    gun->createGunSp();
    return gun;
}

void Gun::initData() {
    const GunType* row = rowOf(type);
    if (row == nullptr) {
        return;
    }
    power = row->power;
    cost = row->cost;
    fireInterval = row->fireInterval;
    bulletSpeed = row->bulletSpeed;
    isPierce = row->isPierce;
    isHurtOnContact = row->isHurtOnContact;
}

void Gun::createLeaf() {
    engine::Sprite* leaves = engine::Sprite::createWithSpriteFrameName("leaves_1.png");
    if (leaves == nullptr) {
        return;
    }
    addChild(leaves, 0);
    if (engine::Animate* rustle = animateOf({"leaves_1.png", "leaves_2.png", "leaves_3.png"}, 0.1f)) {
        leaves->runAction(engine::RepeatForever::create(rustle));
    }
}

void Gun::createGunSp() {
    gunSp = nullptr;
    const GunType* row = rowOf(type);
    if (row == nullptr) {
        return;
    }
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(row->picture);
    if (picture == nullptr) {
        return;
    }
    gunSp = picture;
    addChild(gunSp, 0);
    gunSp->setAnchorPoint(engine::Vec2(0.5f, kAnchorY));
    gunSp->setPosition(0.0f, gunSp->getContentSize().height * -kAnchorY);
}

void Gun::showSpark() {
    if (gunSp == nullptr) {
        return;
    }
    engine::Sprite* flash = engine::Sprite::createWithSpriteFrameName("shot_1.png");
    if (flash == nullptr) {
        return;
    }
    flash->setScale(0.8f);
    gunSp->addChild(flash, 1);
    const engine::Size size = gunSp->getContentSize();
    flash->setPosition(size.width * 0.36f, size.height + flash->getContentSize().height * 0.2f);
    flash->runAction(engine::Sequence::create(
        {animateOf({"shot_1.png", "shot_2.png"}, 0.1f), engine::RemoveSelf::create()}));
}

bool Gun::satisfiedFire() {
    const engine::WallTime time = engine::WallClock::now();
    const int64_t now = time.seconds * 1000 + time.microseconds / 1000;
    const double gap = std::trunc(std::fabs(static_cast<double>(lastFireTime - now)));
    if (static_cast<float>(gap) >= fireInterval) {
        lastFireTime = now;
        return true;
    }
    return false;
}

float Gun::pivotHeight() const {
    const float height = gunSp != nullptr ? gunSp->getContentSize().height : 0.0f;
    return static_cast<float>(height * -0.1 + 50.0);
}

bool Gun::fire(float x, float y) {
    if (gunSp == nullptr) {
        return false;
    }
    const float restY = gunSp->getContentSize().height * -kAnchorY;
    const float dy = std::fabs(y - pivotHeight());
    if (dy == 0.0f) {
        return false;
    }
    const float dx = std::fabs(kCentreX - x);
    // From the vertical, in [0, pi/2]: a tap below the pivot aims as if mirrored above it. Computed
    // in double and rounded once: the C libraries' single-precision atan2 differ between processors
    // in the last bit for some taps, and a phone must aim exactly as the desktop does.
    const auto angle = static_cast<float>(std::atan2(static_cast<double>(dx), static_cast<double>(dy)));
    const auto turn = static_cast<float>(angle / kHalfTurn * 180.0);
    const float rotation = x < kCentreX ? -turn : turn;
    gunSp->setRotation(rotation);

    gunSp->stopAllActions();
    float recoilX = static_cast<float>(std::fabs(kRecoilDistance * std::sin(static_cast<double>(angle))));
    if (x > kCentreX) {
        recoilX = -recoilX;
    }
    const auto recoilY =
        static_cast<float>(-std::fabs(kRecoilDistance * std::cos(static_cast<double>(angle))));
    gunSp->runAction(
        engine::Sequence::create({engine::MoveBy::create(kRecoilTime, engine::Vec2(recoilX, recoilY)),
                                  engine::MoveTo::create(kRecoilTime, engine::Vec2(0.0f, restY))}));

    // Nobody would free a point sent to no one, so it is made only when someone listens.
    float* point = nullptr;
    if (type == kRocketType && listener != nullptr && callback) {
        point = new (std::nothrow) float[2]{x, y};
    }
    // Last action: the handler may replace this gun.
    sendEvent(this, getTag(), kEventShot, point, static_cast<int32_t>(rotation));
    return true;
}

std::unique_ptr<float[]> Gun::takeShotPoint(const IEventListener::Event& event) {
    return std::unique_ptr<float[]>(static_cast<float*>(event.data));
}

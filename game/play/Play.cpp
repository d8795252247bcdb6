#include "game/play/Play.h"

#include "engine/Engine.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/actors/GunButton.h"
#include "game/app/AppManager.h"
#include "game/dialogs/DialogFrame.h"

namespace {

constexpr size_t kEnemyCapacity = 100;
constexpr size_t kBulletCapacity = 50;
constexpr size_t kGunButtonCapacity = 6;
constexpr float kStartDelay = 0.1f;

template <class T> void dropArray(engine::RetainedArray<T>*& array) {
    if (array != nullptr) {
        array->removeAll();
        array->release();
        array = nullptr;
    }
}

template <class T> engine::RetainedArray<T>* keepArray(size_t capacity) {
    auto* array = engine::RetainedArray<T>::create(capacity);
    if (array != nullptr) {
        array->retain();
    }
    return array;
}

} // namespace

Play* Play::create() {
    return engine::createAutoreleased<Play>();
}

bool Play::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // Until intoPlay loads it, goldNum already holds the stored gold: a Play that ends before play
    // starts (the pause dialog opened in its first 0.1 s) then hands back what it was given instead
    // of 0. The gold label still reads "0" until intoPlay.
    goldNum = AppManager::sharedInstance()->gold;
    return true;
}

Play* Play::createTun() {
    Play* play = create();
    if (play == nullptr) {
        return nullptr;
    }
    play->enemyArray = keepArray<Enemy>(kEnemyCapacity);
    play->bulletArray = keepArray<Bullet>(kBulletCapacity);
    play->gunButtons = keepArray<GunButton>(kGunButtonCapacity);
    if (play->enemyArray == nullptr || play->bulletArray == nullptr || play->gunButtons == nullptr) {
        return nullptr; // autoreleased: the destructor frees what was made
    }
    play->createBg();
    play->createItem();
    play->createGunButton();
    play->createButOther();
    play->addGun(0);
    play->setPayGold(play->betMultiplier() * (play->gun != nullptr ? play->gun->cost : 0));
    play->runAction(engine::Sequence::create(
        {engine::Delay::create(kStartDelay), engine::CallFunc::create(play, &Play::intoPlay)}));
    return play;
}

Play::~Play() {
    AppManager* manager = AppManager::sharedInstance();
    // Rewards still flying to the gold panel are the player's: they are added, not lost.
    manager->gold = goldWithFlights();
    dropArray(gunButtons);
    dropArray(enemyArray);
    dropArray(bulletArray);
    manager->saveAll();
    dialog_frame::removeTouch(touchListener);
}

// The guard mode: thieves come down on ropes onto the flowers of a lawn and the player shoots them
// before they eat; gun 0 only, 10 gold a kill, 200 gold per flower still free at the end, which the
// result dialog (PlayJieSuan.cpp) shows.
//
// Built elsewhere and switched by `inShouHu`: the thief's descent onto the flower that
// claimShouHuFlower hands out, its 3 s wait and its rise (PlaySpawning.cpp), 10 gold a kill and
// the flower given back when a thief that still holds one leaves (PlayHits.cpp), the locked gun
// buttons (PlayGuns.cpp). Here: the start, the choice of flowers, eating and the end.
//
// A flower is always in one state: free (in the overlay's freeFlowers), claimed (held by exactly
// one thief as its `flower`) or eaten (off the lawn). Claiming happens here at a spawn tick,
// freeing when a claiming thief is killed, eating when it has waited its 3 s.
#include "engine/Engine.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/app/AppManager.h"
#include "game/app/RandomFraction.h"
#include "game/dialogs/JieSuoLayer.h"
#include "game/dialogs/ShouHuLayer.h"
#include "game/play/Play.h"

namespace {

constexpr int kZModeOverlay = -1;
constexpr int kShouHuGun = 0;
constexpr int kGoldPerFlower = 200;
// A tick whose draw falls below this brings no thief (a thief comes at 55 % of the ticks).
constexpr double kNoThief = 0.45;

// The thief that has eaten: the carrying picture, the flower at its feet, 0.5 s back up.
constexpr const char* kCarryingFrame = "guardian_zombie_5.png";
constexpr const char* kFlowerPicture = "caijin/flower.png";
constexpr float kAboveField = 580;
constexpr float kRiseSeconds = 0.5f;

} // namespace

void Play::menuShouHuCallback(engine::Object* /*sender*/) {
    createShouHuLayer();
}

void Play::createShouHuLayer() {
    if (isPaused) {
        return;
    }
    ShouHuLayer* overlay = ShouHuLayer::createWithID();
    if (overlay == nullptr) {
        return; // without an overlay the mode could never end: it does not start
    }
    savedGunType = gun != nullptr ? gun->type : 0;
    setGun(kShouHuGun);
    setGunAble(false);
    inShouHu = true;
    if (caiJinButton != nullptr) {
        caiJinButton->setVisible(false);
    }
    if (shouHuButton != nullptr) {
        shouHuButton->setVisible(false);
    }
    removeAllEnemy();
    shouHuLayer = overlay;
    addChild(overlay, kZModeOverlay);
    overlay->setListener(this, &Play::onShouHuEvent);
    overlay->runComeOut();
}

void Play::onShouHuEvent(const Event& event, const EventResult* /*result*/) {
    if (event.type == ShouHuLayer::kEventEnd && shouHuLayer != nullptr) {
        // Only the free flowers count: those a thief has claimed are not saved yet.
        const int flowers = shouHuLayer->freeFlowerCount();
        const int gold = flowers * kGoldPerFlower;
        createJieSuanLayer(JieSuoLayer::kShouHuId, flowers, gold);
        // Paid once, with the result on screen (it pauses the field, so no tick follows). A result
        // that could not be made leaves the field running, and the next tick tries again.
        if (isPaused) {
            addGold(gold);
        }
    }
    // The frame's step that copies goldNum into the settings object is paused under the result:
    // copy it here, so that the flower gold is saved with the rest.
    setGoldNum(goldNum);
    AppManager::sharedInstance()->saveAll();
}

void Play::eatFlower(engine::Node* node) {
    auto* thief = static_cast<Enemy*>(node);
    if (thief == nullptr) {
        return;
    }
    engine::Sprite* flower = thief->flower;
    thief->flower = nullptr;
    if (shouHuLayer != nullptr) {
        shouHuLayer->removeFlower(flower);
    }
    // Its own sequence (which is calling this), its frame animation and a hit reaction end here.
    thief->stopActions();
    thief->setSpriteFrame(kCarryingFrame);
    if (engine::Sprite* carried = engine::Sprite::create(kFlowerPicture)) {
        carried->setPosition(thief->getContentSize().width * 0.5f, 0);
        thief->addChild(carried);
    }
    thief->runAction(engine::Sequence::create({
        engine::MoveTo::create(kRiseSeconds, {thief->getPositionX(), kAboveField}),
        engine::CallFunc::create(this, &Play::makeEnemyOver),
    }));
}

engine::Sprite* Play::claimShouHuFlower() {
    if (shouHuLayer == nullptr) {
        return nullptr;
    }
    engine::Sprite* flower = shouHuLayer->getFlower();
    if (flower == nullptr) {
        return nullptr;
    }
    if (static_cast<double>(randomFraction()) < kNoThief) {
        return nullptr;
    }
    shouHuLayer->setFlowerHave(flower);
    return flower;
}

void Play::returnShouHuFlower(engine::Sprite* flower) {
    if (shouHuLayer != nullptr) {
        shouHuLayer->setFlowerNull(flower);
    }
}

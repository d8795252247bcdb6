// The bonus mode: about 67 s of free shots and fast bonus zombies worth a flat 50 gold each, ended
// by the result dialog (PlayJieSuan.cpp).
//
// Built elsewhere and switched by `inCaiJin`: free shots without stock (PlayShooting.cpp), 50 gold a
// kill and the kill count (PlayHits.cpp), the spawn tick that draws the third zombie's type, calls
// makeEnemyOfCaiJin twice and walks the third, and no bosses (PlaySpawning.cpp). Here: the start,
// the two extra zombies of every tick, the count of kills and the end.
//
// The gold figure of the result is the change of the player's gold since the start, counting the
// rewards still flying to the panel at either end (those flying at the start were won before the
// mode; those flying at the end were won in it and land once the field runs again); gold spent
// meanwhile (a stomp) lowers it.
#include "engine/Engine.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/app/AppManager.h"
#include "game/app/RandomFraction.h"
#include "game/app/Saturated.h"
#include "game/dialogs/CaiJinLayer.h"
#include "game/dialogs/JieSuoLayer.h"
#include "game/play/Play.h"

#include <cstdint>

namespace {

constexpr int kZModeOverlay = -1;
constexpr int kFirstCaiJinType = 14;
constexpr double kCaiJinFactor = 3.3;
constexpr float kLanes = 8;
constexpr int kWalkDistance = 1000;

} // namespace

void Play::menuCaiJinCallback(engine::Object* /*sender*/) {
    createCaiJinLayer();
}

void Play::createCaiJinLayer() {
    if (isPaused) {
        return;
    }
    CaiJinLayer* overlay = CaiJinLayer::createWithID();
    if (overlay == nullptr) {
        return; // without an overlay the mode could never end: it does not start
    }
    savedGunType = gun != nullptr ? gun->type : 0;
    inCaiJin = true;
    if (caiJinButton != nullptr) {
        caiJinButton->setVisible(false);
    }
    if (shouHuButton != nullptr) {
        shouHuButton->setVisible(false);
    }
    removeAllEnemy();
    caiJinLayer = overlay;
    addChild(overlay, kZModeOverlay);
    overlay->setListener(this, &Play::onCaiJinEvent);
    overlay->runComeOut();
    overlay->goldAtStart = goldWithFlights();
}

void Play::onCaiJinEvent(const Event& event, const EventResult* /*result*/) {
    if (event.type == CaiJinLayer::kEventEnd && caiJinLayer != nullptr) {
        createJieSuanLayer(
            JieSuoLayer::kCaiJinId, caiJinLayer->killCount,
            saturatedInt32(static_cast<int64_t>(goldWithFlights()) - caiJinLayer->goldAtStart));
    }
    // The frame's step that copies goldNum into the settings object is paused under the result:
    // copy it here, so that what is saved is the gold of this moment.
    setGoldNum(goldNum);
    AppManager::sharedInstance()->saveAll();
}

void Play::makeEnemyOfCaiJin(engine::Node* /*node*/) {
    if (!inCaiJin) {
        return;
    }
    const int type =
        static_cast<int>(static_cast<double>(randomFraction()) * kCaiJinFactor) + kFirstCaiJinType;
    Enemy* enemy = addEnemy(type);
    if (enemy == nullptr) {
        return;
    }
    const float side = randomFraction();
    const float lane = randomFraction();
    const float speed = randomFraction();
    walkEnemy(enemy, side, static_cast<int>(lane * kLanes), speed, kWalkDistance);
}

void Play::countCaiJinKill() {
    if (caiJinLayer != nullptr) {
        ++caiJinLayer->killCount;
    }
}

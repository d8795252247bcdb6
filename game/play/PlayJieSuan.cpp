// The result dialog that ends a bonus or guard mode, and the tear-down of the mode when the player
// presses its OK: the overlay goes, both mode flags are cleared, both mode buttons come back, the
// field is cleared without rewards and the gun in use before the mode returns.
//
// The modes open the dialog when their countdown runs out; the field is paused under it (so the
// countdown stops), with the overlay and the mode flags still in place.
#include "engine/Engine.h"
#include "game/dialogs/CaiJinLayer.h"
#include "game/dialogs/JieSuoLayer.h"
#include "game/dialogs/ShouHuLayer.h"
#include "game/play/Play.h"

namespace {

constexpr int kZResultDialog = 95;

} // namespace

void Play::createJieSuanLayer(int id, int num, int gold) {
    if (isPaused) {
        return;
    }
    JieSuoLayer* dialog = JieSuoLayer::createWithID(id);
    if (dialog == nullptr) {
        return; // the field is left running rather than paused under nothing
    }
    tunPauseLayer(this);
    addChild(dialog, kZResultDialog);
    dialog->setListener(this, &Play::onJieSuanEvent);
    dialog->runComeOut();
    dialog->setNum(num);
    dialog->setGold(gold);
}

void Play::onJieSuanEvent(const Event& event, const EventResult* /*result*/) {
    if (auto* dialog = static_cast<JieSuoLayer*>(event.sender)) {
        dialog->removeFromParent(true);
    }
    tunResumeLayer(this);
    if (event.type != JieSuoLayer::kOkType) {
        return;
    }
    if (caiJinLayer != nullptr) {
        caiJinLayer->removeFromParent(true);
        caiJinLayer = nullptr;
    }
    if (shouHuLayer != nullptr) {
        shouHuLayer->removeFromParent(true);
        shouHuLayer = nullptr;
        setGunAble(true);
    }
    inCaiJin = false;
    inShouHu = false;
    if (caiJinButton != nullptr) {
        caiJinButton->setVisible(true);
    }
    if (shouHuButton != nullptr) {
        shouHuButton->setVisible(true);
    }
    removeAllEnemy();
    setGun(savedGunType);
}

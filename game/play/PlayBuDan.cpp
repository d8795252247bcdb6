// Refilling the guns: a tap on the button of a gun whose stock is 0 or below (guns 1 to 5, outside
// the modes; a stored stock may be negative) opens the refill offer, a confirmation dialog of 25
// shots for 25 times the gun's cost per shot at x1, whatever the bet. OK buys when the gold covers
// the price: the gold goes at once, the stock becomes 25 (the button pops with it) and everything is
// saved; close declines. The field is paused while
// the offer is open, as under every dialog.
//
// An app can also hand out gold and shots (its shop, a reward): grantGold and addBullets act at
// once on the running field; the caller saves.
#include "engine/Engine.h"
#include "game/actors/Gun.h"
#include "game/actors/GunButton.h"
#include "game/app/AppManager.h"
#include "game/app/Saturated.h"
#include "game/dialogs/BuyKuang.h"
#include "game/play/Play.h"

namespace {

constexpr int32_t kOkType = 0;

} // namespace

int Play::buDanPrice(int type) {
    // Gun 0 has no stock to refill.
    return type > 0 ? kBuDanShots * Gun::costOf(type) : 0;
}

bool Play::offersBuDan(const GunButton* button) const {
    return button != nullptr && button->id > 0 && button->id < Gun::kTypeCount && button->bulletNum <= 0 &&
           !inCaiJin && !inShouHu;
}

void Play::createBuDanKuang(int type) {
    if (isPaused || type <= 0 || type >= Gun::kTypeCount) {
        return;
    }
    tunPauseLayer(this);
    showBuyKuang(BuyKuang::createBuDan(type, buDanPrice(type)), &Play::onBuDanEvent);
}

void Play::onBuDanEvent(const Event& event, const EventResult* /*result*/) {
    auto* dialog = static_cast<BuyKuang*>(event.sender);
    const int32_t type = dialog != nullptr ? dialog->buDanType : -1;
    const int32_t price = dialog != nullptr ? dialog->buDanPrice : 0;
    if (dialog != nullptr) {
        dialog->removeFromParent(true);
    }
    openKuang = nullptr;
    // Not enough gold: the offer closes and nothing else happens, as for the stomp.
    if (event.type == kOkType && type > 0 && price > 0 && goldNum >= price) {
        addGold(-price);
        // At once into the settings object (the frame's copy may not run yet, see onShopEvent), and
        // saved with the new stock: a purchase survives whatever comes next.
        setGoldNum(goldNum);
        // A refill fills the gun: a negative stock is not carried into it.
        setBulletStock(type, kBuDanShots);
        AppManager::sharedInstance()->saveAll();
    }
    tunResumeLayer(this);
}

void Play::addBullets(int type, int shots) {
    int32_t* stock = AppManager::sharedInstance()->bulletStock(type);
    if (stock == nullptr || shots <= 0) {
        return;
    }
    GunButton* button = findGunButton(type);
    const int64_t had = button != nullptr ? button->bulletNum : *stock;
    setBulletStock(type, saturatedInt32(had + shots));
}

void Play::setBulletStock(int type, int32_t shots) {
    if (GunButton* button = findGunButton(type)) {
        button->setBulletNum(shots); // pops when it grows, and stores the stock
    }
    if (int32_t* stock = AppManager::sharedInstance()->bulletStock(type)) {
        *stock = shots;
    }
}

void Play::grantGold(int amount) {
    if (amount <= 0) {
        return;
    }
    addGold(amount);
    setGoldNum(goldNum);
}

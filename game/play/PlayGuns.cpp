// Changing guns: a tap on a gun button replaces the cannon with a new one of that type, moves the
// highlight and shows the new shot cost; a tap on an empty gun also offers its refill (PlayBuDan.cpp).
// The guard mode locks the choice (inShouHu).
#include "engine/Engine.h"
#include "game/actors/Gun.h"
#include "game/actors/GunButton.h"
#include "game/play/Play.h"

namespace {

constexpr engine::Color3 kGreyed{50, 50, 50};

} // namespace

void Play::menuGunCallback(engine::Object* sender) {
    if (inShouHu) {
        return;
    }
    const auto* button = dynamic_cast<const GunButton*>(sender);
    if (button == nullptr) {
        return;
    }
    if (!button->isFocus) {
        setGun(button->id);
    }
    // Chosen like any other, an empty gun is offered its refill, also when it is already in use.
    if (offersBuDan(button)) {
        createBuDanKuang(button->id);
    }
}

void Play::setGun(int type) {
    if (gunButtons != nullptr) {
        for (size_t i = gunButtons->count(); i-- > 0;) {
            GunButton* button = gunButtons->at(i);
            if (button == nullptr) {
                break;
            }
            button->setFocus(button->id == type);
        }
    }
    // The old cannon goes with its aim and its rate-of-fire timer; the new one may fire at once.
    if (gun != nullptr) {
        gun->removeFromParent(true);
        gun = nullptr;
    }
    addGun(type);
    setPayGold((gun != nullptr ? gun->cost : 0) * betMultiplier());
}

void Play::setGunAble(bool able) {
    if (gunButtons == nullptr) {
        return;
    }
    for (size_t i = gunButtons->count(); i-- > 0;) {
        GunButton* button = gunButtons->at(i);
        if (button == nullptr) {
            break;
        }
        if (button->id != 0) {
            button->setColor(able ? engine::kWhite : kGreyed);
        }
    }
}

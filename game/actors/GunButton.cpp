/*
 * Builds the button that picks one gun and keeps its picture, focus mark and bullet count current.
 * createWithID() makes the background, then initBulletNum() and initGunIcon() add the children,
 * both looking up the gun's table row through `id`. The count lives twice, in `bulletNum` and in
 * the counter AppManager hands out by pointer: it is read once at creation, and setBulletNum()
 * writes both.
 */
#include "game/actors/GunButton.h"

#include "engine/Engine.h"
#include "game/app/AppManager.h"
#include "game/app/DigitLabels.h"

#include <string>
#include <utility>

namespace {

struct GunButtonType {
    const char* icon;
    bool hasStock; // gun 0 never runs out
};

// Indexed by gun id, so the order of the rows matters.
constexpr GunButtonType kGunButtonTypes[GunButton::kGunCount] = {
    {"play/pao1.png", false}, {"play/pao2.png", true}, {"play/pao3.png", true},
    {"play/pao4.png", true},  {"play/pao5.png", true}, {"play/pao6.png", true},
};

const GunButtonType* rowOf(int id) {
    return id >= 0 && id < GunButton::kGunCount ? &kGunButtonTypes[id] : nullptr;
}

// The gun that every play starts with, whose button is focused from the start.
constexpr int kStartGun = 0;

} // namespace

GunButton::~GunButton() = default;

GunButton* GunButton::create(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                             engine::MenuItem::Callback callback) {
    return engine::createAutoreleased<GunButton>(normal, selected, disabled, std::move(callback));
}

GunButton* GunButton::createWithID(int gunId) {
    // Checked before anything is made, so an id outside the table creates no node.
    if (rowOf(gunId) == nullptr) {
        return nullptr;
    }
    engine::Sprite* background = engine::Sprite::create("play/gunButBg.png");
    GunButton* button = background != nullptr ? create(background, nullptr, nullptr) : nullptr;
    if (button == nullptr) {
        return nullptr;
    }
    // Must come before the two init calls: each finds its row by `id`.
    button->id = gunId;
    button->setTag(gunId);
    button->initBulletNum();
    button->initGunIcon();
    return button;
}

void GunButton::initBulletNum() {
    const GunButtonType* row = rowOf(id);
    if (row == nullptr || !row->hasStock) {
        return;
    }
    if (const int32_t* stock = AppManager::sharedInstance()->bulletStock(id)) {
        bulletNum = *stock;
    }
    // A stored stock may be negative: the label draws it with the atlas's minus.
    bulletNumLabel = digit_labels::create(std::to_string(bulletNum), "num/beautyNum.png", 20, 26);
    if (bulletNumLabel == nullptr) {
        return;
    }
    const engine::Size size = getContentSize();
    // Anchored at its bottom right corner, so the right edge stays put and the number grows
    // leftward, as from 9 to 10.
    bulletNumLabel->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
    bulletNumLabel->setPosition(size.width * 0.9f, size.height * 0.15f);
    addChild(bulletNumLabel, 9);
    bulletNumLabel->setScale(0.4f);
}

void GunButton::initGunIcon() {
    const GunButtonType* row = rowOf(id);
    const engine::Size size = getContentSize();
    const engine::Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    if (row != nullptr) {
        iconSp = engine::Sprite::create(row->icon);
        if (iconSp != nullptr) {
            iconSp->setPosition(centre);
            addChild(iconSp, 1);
        }
    }
    maskSp = engine::Sprite::create("play/gunButMask.png");
    if (maskSp != nullptr) {
        maskSp->setPosition(centre);
        addChild(maskSp, 2);
    }
    // Set directly rather than through setFocus(), so the starting gun's button appears without
    // the pop.
    isFocus = id == kStartGun;
    if (maskSp != nullptr) {
        maskSp->setVisible(isFocus);
    }
}

void GunButton::setBulletNum(int n) {
    const GunButtonType* row = rowOf(id);
    if (row == nullptr || !row->hasStock || bulletNumLabel == nullptr) {
        return;
    }
    // Compared before `bulletNum` is overwritten: going from 5 to 8 pops, from 8 to 7 does not.
    if (n > bulletNum) {
        // A refill pops the button.
        stopAllActions();
        setScale(1.8f);
        runAction(engine::ScaleTo::create(0.3f, 1.0f));
    }
    // Clamped only here: a call with -2 shows and stores 0, while a negative count loaded at
    // creation stays as it is until then.
    bulletNum = n < 0 ? 0 : n;
    bulletNumLabel->setString(std::to_string(bulletNum));
    if (int32_t* stock = AppManager::sharedInstance()->bulletStock(id)) {
        *stock = bulletNum;
    }
}

// Changes this button alone; the caller has to unfocus the previous one.
void GunButton::setFocus(bool on) {
    isFocus = on;
    if (maskSp != nullptr) {
        maskSp->setVisible(on);
    }
    if (on) {
        setScale(1.25f);
        runAction(engine::ScaleTo::create(0.15f, 1.0f));
    }
}

/*
 * Supplies the parts from which dialogs assemble themselves, as free functions that keep no state:
 * the caller passes in the layer, panel, flag or listener pointer to work on. Touch handling is a
 * cycle in which switchTouch flips the caller's flag and says whether to install, installTouch
 * registers and retains the listener, and removeTouch undoes both. A panel is parked off the
 * canvas by addPanelAbove and slid in by runComeOut. Pieces that carry content or take taps have a
 * fallback for a missing picture; purely decorative ones are left out.
 */
#include "game/dialogs/DialogFrame.h"

#include "engine/Engine.h"
#include "game/dialogs/DialogVeil.h"

#include <utility>

namespace dialog_frame {

namespace {

constexpr engine::Size kCanvas{800, 480};
constexpr engine::Color4 kVeilColor{0, 0, 0, 200};
constexpr engine::Color3 kPressedTint{200, 200, 200};
// The stand-in's plate: a light grey that reads on the veil and on the panel alike.
constexpr engine::Color4 kStandInColor{228, 222, 206, 255};
constexpr engine::Color4 kStandInPressedColor{182, 177, 164, 255};

constexpr const char* kTitlePlatePicture = "shop/titleBg.png";
// Panel coordinates of the plate (its x is the panel's centre); the title's in the plate's.
constexpr float kTitlePlateY = 252;
constexpr engine::Vec2 kTitlePosition{162, 44};
constexpr const char* kTelPicture = "shop/tel.png";
constexpr float kTelY = -25;

engine::EventDispatcher& dispatcher() {
    return engine::Director::instance().getEventDispatcher();
}

} // namespace

engine::ColorLayer* addCanvasCover(engine::Node* parent, engine::Color4 color, int z) {
    engine::ColorLayer* cover = engine::ColorLayer::create(color, kCanvas.width, kCanvas.height);
    if (cover == nullptr) {
        return nullptr;
    }
    // With the anchor respected and centred, (400, 240) makes the cover reach from (0, 0) to (800,
    // 480).
    cover->setIgnoreAnchorPointForPosition(false);
    cover->setAnchorPoint({0.5f, 0.5f});
    cover->setPosition(kCanvas.width / 2, kCanvas.height / 2);
    parent->addChild(cover, z);
    return cover;
}

void addVeil(engine::Node* dialog) {
    if (DialogVeil* veil = DialogVeil::create(kVeilColor)) {
        dialog->addChild(veil, 0);
    }
}

// The handlers hold the bare `layer` pointer, so the listener must be removed before the layer is
// destroyed; that is why owners call removeTouch in their destructors.
engine::TouchListener* installTouch(engine::Layer* layer, unsigned phases) {
    engine::TouchListener* touches = engine::TouchListener::create();
    if (touches == nullptr) {
        return nullptr;
    }
    touches->setSwallowTouches(true);
    // Only the phases asked for are bound: a layer that does not follow a touch leaves the rest unset.
    touches->onTouchBegan = [layer](engine::Touch* touch, engine::InputEvent* event) {
        return layer->onTouchBegan(touch, event);
    };
    // `phases` is a bit mask: kMoved | kEnded is 3, which binds moved and ended and leaves
    // cancelled unset. kBegan is 0 and so needs no test.
    if ((phases & kMoved) != 0) {
        touches->onTouchMoved = [layer](engine::Touch* touch, engine::InputEvent* event) {
            layer->onTouchMoved(touch, event);
        };
    }
    if ((phases & kEnded) != 0) {
        touches->onTouchEnded = [layer](engine::Touch* touch, engine::InputEvent* event) {
            layer->onTouchEnded(touch, event);
        };
    }
    if ((phases & kCancelled) != 0) {
        touches->onTouchCancelled = [layer](engine::Touch* touch, engine::InputEvent* event) {
            layer->onTouchCancelled(touch, event);
        };
    }
    // Also held by the caller: the dispatcher drops its own reference when the layer is cleaned up,
    // and the layer must still be able to tell whether its listener is installed.
    touches->retain();
    dispatcher().addListenerWithSceneGraphPriority(touches, layer);
    return touches;
}

// The pointer is taken by reference so that it can be cleared: turning touch off and then
// destroying the layer calls this twice, and the second call must not release again.
void removeTouch(engine::TouchListener*& listener) {
    if (listener == nullptr) {
        return;
    }
    // Removal with clean-up has unregistered it already; otherwise it goes now, so that the
    // dispatcher never calls into a dead layer.
    if (listener->isRegistered()) {
        dispatcher().removeListener(listener);
    }
    // Comes after the removal because this may be the last reference; the listener must not be
    // used from here on.
    listener->release();
    listener = nullptr;
}

// Going from off to on returns true and leaves `listener` to the caller; going from on to off
// removes it and returns false. Returning false for a repeated true keeps the caller from
// installing a second listener over the first, whose reference would then be lost.
bool switchTouch(bool enable, bool& enabled, engine::TouchListener*& listener) {
    if (enable == enabled) {
        return false;
    }
    enabled = enable;
    if (!enable) {
        removeTouch(listener);
    }
    return enable;
}

engine::Sprite* carrierSprite(const char* picture) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

engine::MenuItem* standInButton(engine::Size size, engine::MenuItem::Callback callback) {
    engine::ColorLayer* normal = engine::ColorLayer::create(kStandInColor, size.width, size.height);
    if (normal == nullptr) {
        return nullptr;
    }
    engine::ColorLayer* pressed = engine::ColorLayer::create(kStandInPressedColor, size.width, size.height);
    return engine::SpriteMenuItem::create(normal, pressed, nullptr, std::move(callback));
}

engine::MenuItem* pictureButton(const char* picture, engine::Size standIn,
                                engine::MenuItem::Callback callback) {
    if (engine::MenuItem* item = engine::ImageMenuItem::create(picture, picture, callback)) {
        return item;
    }
    return standInButton(standIn, std::move(callback));
}

engine::MenuItem* tintedButton(const char* picture, engine::Size standIn,
                               engine::MenuItem::Callback callback) {
    engine::Sprite* normal = engine::Sprite::create(picture);
    if (normal == nullptr) {
        return standInButton(standIn, std::move(callback));
    }
    // A second sprite, since tinting a shared one would change the normal look too.
    engine::Sprite* pressed = engine::Sprite::create(picture);
    if (pressed != nullptr) {
        pressed->setColor(kPressedTint);
    }
    return engine::SpriteMenuItem::create(normal, pressed, nullptr, std::move(callback));
}

// Accepts a null item so that callers can pass a button factory's result straight in.
engine::Menu* addInOwnMenu(engine::Node* parent, engine::MenuItem* item, engine::Vec2 position, int z) {
    if (item == nullptr) {
        return nullptr;
    }
    item->setPosition(position);
    engine::Menu* menu = engine::Menu::createWithItems({item});
    if (menu != nullptr) {
        // With the menu at the parent's origin, the item's position counts in the parent's own
        // coordinates.
        menu->setPosition(0, 0);
        parent->addChild(menu, z);
    }
    return menu;
}

void addPanelAbove(engine::Node* dialog, engine::Sprite* panel) {
    // The full height is added, not half, to leave a gap for what hangs below the panel: with a
    // height of 300 the centre is at 780 and the lower edge at 630, so the strip at kTelY is
    // centred at 605, still above 480.
    panel->setPosition(kCanvas.width / 2, kCanvas.height + panel->getContentSize().height);
    dialog->addChild(panel);
}

void addTitlePlate(engine::Sprite* panel, const char* title, int z) {
    engine::Sprite* plate = carrierSprite(kTitlePlatePicture);
    if (plate == nullptr) {
        return;
    }
    plate->setPosition(panel->getContentSize().width / 2, kTitlePlateY);
    panel->addChild(plate, z);
    // Checked only after the plate has been added, so a panel without a title still shows its
    // plate.
    if (title == nullptr) {
        return;
    }
    if (engine::Sprite* picture = engine::Sprite::create(title)) {
        picture->setPosition(kTitlePosition);
        plate->addChild(picture);
    }
}

void addTelStrip(engine::Sprite* panel) {
    if (engine::Sprite* strip = engine::Sprite::create(kTelPicture)) {
        strip->setPosition(panel->getContentSize().width / 2, kTelY);
        // As a child of the panel, the strip slides in with it.
        panel->addChild(strip);
    }
}

// Returns the move without running it, so a caller can also build it into a longer action. The
// target is absolute: the panel ends at kPanelShown wherever it starts.
engine::FiniteTimeAction* comeOutMove() {
    return engine::MoveTo::create(kComeOutSeconds, kPanelShown);
}

void runComeOut(engine::Sprite* panel) {
    // A dialog whose panel could not be made may still call this; it then has no entrance.
    if (panel != nullptr) {
        panel->runAction(comeOutMove());
    }
}

} // namespace dialog_frame

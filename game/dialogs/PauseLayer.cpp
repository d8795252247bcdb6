/*
 * Assembles the pause dialog from the shared dialog_frame pieces and turns its buttons into events
 * for the owner. createWithID runs the whole sequence, and the panel pointer ties the steps
 * together: createChargeItem sets it and runComeOut moves it, so the content must be built before
 * the entrance. From then on the dialog waits for a button, and both callbacks end in sendEvent.
 */
#include "game/dialogs/PauseLayer.h"

#include "engine/Engine.h"
#include "game/bridge/CallJava.h"
#include "game/dialogs/DialogFrame.h"

#include <vector>

namespace {

constexpr const char* kPanelPicture = "shop/bg_2.png";
constexpr const char* kClosePicture = "shop/but_close.png";
constexpr const char* kTitlePicture = "pause/txt.png";
constexpr const char* kInfoPicture = "pause/info.png";
// Above the content of the panel.
constexpr int kZTitlePlate = 9;

// Both buttons send the same sender and tag, so the owner can tell them apart only by these
// numbers in Event::type.
constexpr int32_t kHomeType = 1;
constexpr int32_t kCloseType = 2;

// Skips a button that could not be made, so `items` holds no null and the remaining buttons still
// reach the menu.
void place(engine::MenuItem* item, engine::Vec2 position, std::vector<engine::MenuItem*>& items) {
    if (item != nullptr) {
        item->setPosition(position);
        items.push_back(item);
    }
}

} // namespace

PauseLayer* PauseLayer::createWithID() {
    PauseLayer* dialog = create();
    if (dialog == nullptr) {
        return nullptr;
    }
    dialog->createDarkLayer();
    dialog->createChargeItem();
    dialog->setAliksTouchEnabled(true);
    dialog->runComeOut();
    return dialog;
}

PauseLayer* PauseLayer::create() {
    return engine::createAutoreleased<PauseLayer>();
}

bool PauseLayer::init() {
    // Because the listener is cleared here, setListener must come after creation; sendEvent drops
    // a press that arrives earlier.
    clearListener();
    aliksTouchEnabled = false;
    return engine::Layer::init();
}

PauseLayer::~PauseLayer() {
    dialog_frame::removeTouch(touchListener);
}

bool PauseLayer::onTouchBegan(engine::Touch* /*touch*/, engine::InputEvent* /*event*/) {
    return true;
}

void PauseLayer::setAliksTouchEnabled(bool enable) {
    // A true result is the cue that a new listener has to be installed.
    if (dialog_frame::switchTouch(enable, aliksTouchEnabled, touchListener)) {
        createTouch();
    }
}

void PauseLayer::createTouch() {
    touchListener = dialog_frame::installTouch(this);
}

void PauseLayer::createDarkLayer() {
    dialog_frame::addVeil(this);
}

void PauseLayer::createChargeItem() {
    panel = dialog_frame::carrierSprite(kPanelPicture);
    if (panel != nullptr) {
        // The width serves as the close button's x, which ties that button to the panel's right
        // edge; the other two have fixed places.
        const float w = panel->getContentSize().width;
        // Entirely above the canvas until the entrance.
        dialog_frame::addPanelAbove(this, panel);
        dialog_frame::addTelStrip(panel);

        // All three buttons share one menu at the panel's origin.
        std::vector<engine::MenuItem*> items;
        place(dialog_frame::pictureButton(kClosePicture, dialog_frame::kCloseButtonSize,
                                          engine::menuCallback(this, &PauseLayer::menuCloseCallback)),
              {w, 245}, items);
        place(dialog_frame::tintedButton("pause/but_goonFree.png", dialog_frame::kDialogButtonSize,
                                         engine::menuCallback(this, &PauseLayer::menuCloseCallback)),
              {96, 109}, items);
        place(dialog_frame::tintedButton("pause/but_home.png", dialog_frame::kDialogButtonSize,
                                         engine::menuCallback(this, &PauseLayer::menuHomeCallback)),
              {357, 106}, items);
        if (engine::Menu* menu = engine::Menu::createWithItems(items)) {
            menu->setPosition(0, 0);
            panel->addChild(menu);
        }
        dialog_frame::addTitlePlate(panel, kTitlePicture, kZTitlePlate);
        if (engine::Sprite* info = engine::Sprite::create(kInfoPicture)) {
            info->setPosition(226, 31);
            panel->addChild(info);
        }
    }
    // Stands outside the panel check, so the request goes out even when no panel could be made.
    CallJava::sharedInstace()->showAd();
}

void PauseLayer::runComeOut() {
    dialog_frame::runComeOut(panel);
}

// Sending is the last thing both do: the owner's handler removes, and so destroys, the dialog.
void PauseLayer::menuCloseCallback(engine::Object* /*sender*/) {
    sendEvent(this, getTag(), kCloseType);
}

void PauseLayer::menuHomeCallback(engine::Object* /*sender*/) {
    sendEvent(this, getTag(), kHomeType);
}

/*
 * Builds the title screen, with its background, start button, sound switch and music, and reports
 * the player's choice to its listener as a start or an exit event. createTun is the way in: it
 * makes the layer, then adds the buttons, the touch listener, the music and a single idle timer.
 * The timer and the start button both end in menuStartCallback. The dialogOpen flag ties the exit
 * dialog to the timer: it stops a second dialog and holds back the idle start.
 */
#include "game/title/StartLayer.h"

#include "engine/Engine.h"
#include "game/app/AppManager.h"
#include "game/dialogs/BuyKuang.h"
#include "game/dialogs/DialogFrame.h"

#include <vector>

namespace {

constexpr const char* kBackgroundPicture = "start/bg.jpg";
constexpr const char* kStartPicture = "start/but_start.png";
constexpr const char* kSoundOnPicture = "start/but_soundOn.png";
constexpr const char* kSoundOffPicture = "start/but_soundOff.png";
constexpr const char* kTitleMusic = "sound/start.mp3";
constexpr const char* kButtonSound = "button.mp3";

constexpr engine::Vec2 kBackgroundPosition{400, 240};
constexpr engine::Vec2 kStartPosition{400, 73};
// The stand-in of a missing start picture, so that the title can always be left.
constexpr engine::Size kStartStandInSize{240, 82};
constexpr engine::Vec2 kSoundPosition{40, 444};
constexpr int kMenuZ = 99;
constexpr int kDialogZ = 99;
constexpr int kExitDialogId = 13;
// About 8 hours 20 minutes of nobody touching the title screen.
constexpr float kIdleStartSeconds = 30000.05f;

// The first two are types this layer sends; the third is one it receives from the exit dialog.
// Both exit values are 1 but belong to different senders, so they can change independently.
constexpr int32_t kStartType = 0;
constexpr int32_t kExitType = 1;
constexpr int32_t kDialogCloseType = 1;

} // namespace

StartLayer* StartLayer::createTun() {
    StartLayer* layer = create();
    if (layer == nullptr) {
        return nullptr;
    }
    layer->createItem();
    layer->setAliksTouchEnabled(true);
    AppManager* manager = AppManager::sharedInstance();
    manager->stopMusic(false);
    manager->playMusic(kTitleMusic, true);
    // Runs once; the title screen is normally gone long before.
    layer->runAction(engine::Sequence::create(
        {engine::Delay::create(kIdleStartSeconds), engine::CallFunc::create(layer, &StartLayer::idleStart)}));
    return layer;
}

StartLayer* StartLayer::create() {
    return engine::createAutoreleased<StartLayer>();
}

// The fields are set before the base init, so even a layer whose base init fails has a null
// touchListener for the destructor to pass on.
bool StartLayer::init() {
    clearListener();
    aliksTouchEnabled = false;
    touchListener = nullptr;
    soundOnItem = nullptr;
    soundOffItem = nullptr;
    dialogOpen = false;
    return engine::Layer::init();
}

StartLayer::~StartLayer() {
    dialog_frame::removeTouch(touchListener);
}

bool StartLayer::onTouchBegan(engine::Touch* /*touch*/, engine::InputEvent* /*event*/) {
    return true;
}

void StartLayer::setAliksTouchEnabled(bool enable) {
    if (dialog_frame::switchTouch(enable, aliksTouchEnabled, touchListener)) {
        createTouch();
    }
}

void StartLayer::createTouch() {
    touchListener = dialog_frame::installTouch(this);
}

void StartLayer::createItem() {
    if (engine::Sprite* background = engine::Sprite::create(kBackgroundPicture)) {
        background->setPosition(kBackgroundPosition);
        addChild(background, 0);
    }

    std::vector<engine::MenuItem*> items;
    if (engine::MenuItem* start = dialog_frame::tintedButton(
            kStartPicture, kStartStandInSize, engine::menuCallback(this, &StartLayer::menuStartCallback))) {
        start->setPosition(kStartPosition);
        items.push_back(start);
    }
    soundOnItem = engine::ImageMenuItem::create(kSoundOnPicture, kSoundOnPicture,
                                                engine::menuCallback(this, &StartLayer::menuSoundOnCallback));
    soundOffItem = engine::ImageMenuItem::create(
        kSoundOffPicture, kSoundOffPicture, engine::menuCallback(this, &StartLayer::menuSoundOffCallback));
    const bool soundOn = AppManager::sharedInstance()->soundEnabled;
    for (engine::MenuItem* item : {soundOnItem, soundOffItem}) {
        if (item != nullptr) {
            item->setPosition(kSoundPosition);
            // Exactly one of the two items shows, as they share one position. With sound off,
            // soundOnItem gives false == true and is hidden, while soundOffItem gives false ==
            // false and is shown.
            item->setVisible(soundOn == (item == soundOnItem));
            items.push_back(item);
        }
    }

    if (engine::Menu* menu = engine::Menu::createWithItems(items)) {
        menu->setPosition(0, 0);
        addChild(menu, kMenuZ);
    }
}

void StartLayer::menuStartCallback(engine::Object* /*sender*/) {
    sendEvent(this, getTag(), kStartType);
    // The root layer has destroyed this layer by now: nothing below may touch a member.
    AppManager::sharedInstance()->playSound(kButtonSound, false);
}

// Each sound item pictures the current state, so pressing the "on" picture switches sound off. The
// items are swapped by hand here, because createItem reads soundEnabled only once.
void StartLayer::menuSoundOnCallback(engine::Object* /*sender*/) {
    if (soundOnItem != nullptr) {
        soundOnItem->setVisible(false);
    }
    if (soundOffItem != nullptr) {
        soundOffItem->setVisible(true);
    }
    AppManager* manager = AppManager::sharedInstance();
    manager->setSoundEnabled(false);
    manager->setMusicEnabled(false);
    manager->stopMusic(false);
}

void StartLayer::menuSoundOffCallback(engine::Object* /*sender*/) {
    if (soundOnItem != nullptr) {
        soundOnItem->setVisible(true);
    }
    if (soundOffItem != nullptr) {
        soundOffItem->setVisible(false);
    }
    AppManager* manager = AppManager::sharedInstance();
    manager->setSoundEnabled(true);
    manager->setMusicEnabled(true);
    // The other callback stopped the music, so the title track has to be started again here.
    manager->playMusic(kTitleMusic, true);
}

void StartLayer::showExitDialog() {
    if (dialogOpen) {
        return;
    }
    BuyKuang* dialog = BuyKuang::createWithID(kExitDialogId);
    if (dialog == nullptr) {
        return;
    }
    // The title screen is not paused: the dialog's swallowing listener keeps its buttons still.
    addChild(dialog, kDialogZ);
    dialog->setListener(this, &StartLayer::onKuangEvent);
    dialog->runComeOut();
    // Set only once the dialog exists: after a failed creation the next call can try again and the
    // idle start still works.
    dialogOpen = true;
}

void StartLayer::onKuangEvent(const IEventListener::Event& event,
                              const IEventListener::EventResult* /*result*/) {
    if (BuyKuang* dialog = static_cast<BuyKuang*>(event.sender)) {
        dialog->removeFromParent(true);
    }
    // Cleared for every event type, so the dialog can be opened again; a type other than 1 just
    // returns to the title.
    dialogOpen = false;
    if (event.type == kDialogCloseType) {
        // The root layer saves everything and ends the game.
        sendEvent(this, getTag(), kExitType);
    }
}

// The delay runs from createTun, and neither touches nor the sound switch restart it. If the exit
// dialog is open when it fires, the start is skipped for good, since the sequence does not repeat.
void StartLayer::idleStart(engine::Node* /*node*/) {
    if (!dialogOpen) {
        menuStartCallback(this);
    }
}

#include "game/dialogs/PauseLayer.h"

#include "engine/Engine.h"
#include "game/bridge/CallJava.h"

#include <utility>

namespace {

constexpr engine::Color4 kVeilColor{0, 0, 0, 200};
constexpr engine::Size kCanvas{800, 480};
constexpr engine::Vec2 kPanelShown{400, 245};
constexpr float kComeOutSeconds = 0.15f;
constexpr engine::Color3 kPressedTint{200, 200, 200};

constexpr int32_t kHomeType = 1;
constexpr int32_t kCloseType = 2;

// A picture that carries other content: without its file it is an empty sprite, so that the
// buttons it carries still show and the dialog can always be closed.
engine::Sprite* carrierSprite(const char* picture) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

engine::MenuItem* tintedButton(const char* picture, engine::MenuItem::Callback callback) {
    engine::Sprite* normal = engine::Sprite::create(picture);
    if (normal == nullptr) {
        return nullptr;
    }
    engine::Sprite* pressed = engine::Sprite::create(picture);
    if (pressed != nullptr) {
        pressed->setColor(kPressedTint);
    }
    return engine::SpriteMenuItem::create(normal, pressed, nullptr, std::move(callback));
}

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
    clearListener();
    aliksTouchEnabled = false;
    return engine::Layer::init();
}

PauseLayer::~PauseLayer() {
    setAliksTouchEnabled(false);
}

bool PauseLayer::onTouchBegan(engine::Touch* /*touch*/, engine::InputEvent* /*event*/) {
    return true;
}

void PauseLayer::setAliksTouchEnabled(bool enable) {
    if (enable == aliksTouchEnabled) {
        return;
    }
    aliksTouchEnabled = enable;
    if (enable) {
        createTouch();
    } else if (touchListener != nullptr) {
        if (touchListener->isRegistered()) {
            engine::Director::instance().getEventDispatcher().removeListener(touchListener);
        }
        touchListener->release();
        touchListener = nullptr;
    }
}

void PauseLayer::createTouch() {
    engine::TouchListener* touches = engine::TouchListener::create();
    if (touches == nullptr) {
        return;
    }
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* touch, engine::InputEvent* event) {
        return onTouchBegan(touch, event);
    };
    touches->retain();
    touchListener = touches;
    engine::Director::instance().getEventDispatcher().addListenerWithSceneGraphPriority(touches, this);
}

void PauseLayer::createDarkLayer() {
    engine::ColorLayer* veil = engine::ColorLayer::create(kVeilColor, kCanvas.width, kCanvas.height);
    if (veil != nullptr) {
        addChild(veil, 0);
    }
}

void PauseLayer::createChargeItem() {
    panel = carrierSprite("shop/bg_2.png");
    if (panel != nullptr) {
        const float w = panel->getContentSize().width;
        // Entirely above the canvas until the entrance.
        panel->setPosition(kCanvas.width / 2, kCanvas.height + panel->getContentSize().height);
        addChild(panel);

        if (engine::Sprite* strip = engine::Sprite::create("shop/tel.png")) {
            strip->setPosition(w / 2, -25);
            panel->addChild(strip);
        }
        std::vector<engine::MenuItem*> items;
        place(engine::ImageMenuItem::create("shop/but_close.png", "shop/but_close.png",
                                            engine::menuCallback(this, &PauseLayer::menuCloseCallback)),
              {w, 245}, items);
        place(tintedButton("pause/but_goonFree.png",
                           engine::menuCallback(this, &PauseLayer::menuCloseCallback)),
              {96, 109}, items);
        place(tintedButton("pause/but_home.png", engine::menuCallback(this, &PauseLayer::menuHomeCallback)),
              {357, 106}, items);
        if (engine::Menu* menu = engine::Menu::createWithItems(items)) {
            menu->setPosition(0, 0);
            panel->addChild(menu);
        }
        engine::Sprite* plate = carrierSprite("shop/titleBg.png");
        if (plate != nullptr) {
            plate->setPosition(w / 2, 252);
            panel->addChild(plate, 9);
            if (engine::Sprite* title = engine::Sprite::create("pause/txt.png")) {
                title->setPosition(162, 44);
                plate->addChild(title);
            }
        }
        if (engine::Sprite* info = engine::Sprite::create("pause/info.png")) {
            info->setPosition(226, 31);
            panel->addChild(info);
        }
    }
    CallJava::sharedInstace()->showAd();
}

void PauseLayer::runComeOut() {
    if (panel != nullptr) {
        panel->runAction(engine::MoveTo::create(kComeOutSeconds, kPanelShown));
    }
}

// Sending is the last thing both do: the owner's handler removes, and so destroys, the dialog.
void PauseLayer::menuCloseCallback(engine::Object* /*sender*/) {
    sendEvent(this, getTag(), kCloseType);
}

void PauseLayer::menuHomeCallback(engine::Object* /*sender*/) {
    sendEvent(this, getTag(), kHomeType);
}

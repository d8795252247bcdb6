#include "game/dialogs/BuyKuang.h"

#include "engine/Engine.h"

#include <utility>

namespace {

constexpr engine::Color4 kVeilColor{0, 0, 0, 200};
constexpr engine::Size kCanvas{800, 480};
constexpr engine::Vec2 kPanelShown{400, 245};
constexpr float kComeOutSeconds = 0.15f;
constexpr engine::Color3 kPressedTint{200, 200, 200};

constexpr const char* kPanelPicture = "shop/bg_2.png";
constexpr const char* kTitlePlatePicture = "shop/titleBg.png";
constexpr const char* kClosePicture = "shop/but_close.png";
constexpr const char* kTelPicture = "shop/tel.png";

constexpr int32_t kOkType = 0;
constexpr int32_t kCloseType = 1;

// The three pictures that tell the contents apart; everything else is shared.
struct Content {
    int32_t id;
    const char* title;
    const char* picture;
    const char* okButton;
};
constexpr Content kContents[] = {
    {7, "shop/titleDaZhao.png", "shop/itemDaZhao.png", "shop/but_call.png"},
    {13, "shop/titleClose.png", "shop/itemClose.png", "shop/but_ok.png"},
};

const Content* findContent(int32_t id) {
    for (const Content& content : kContents) {
        if (content.id == id) {
            return &content;
        }
    }
    return nullptr;
}

// A picture that carries other content: without its file it is an empty sprite, so that what it
// carries (the buttons above all) is still shown and the dialog can always be closed.
engine::Sprite* carrierSprite(const char* picture) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

// A button whose pressed look is a second copy of its picture, tinted.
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

// Each button stands in a menu of its own at the panel's origin.
void addInOwnMenu(engine::Node* parent, engine::MenuItem* item, engine::Vec2 position) {
    if (item == nullptr) {
        return;
    }
    item->setPosition(position);
    if (engine::Menu* menu = engine::Menu::createWithItems({item})) {
        menu->setPosition(0, 0);
        parent->addChild(menu);
    }
}

} // namespace

BuyKuang* BuyKuang::createWithID(int id) {
    BuyKuang* dialog = create();
    if (dialog == nullptr) {
        return nullptr;
    }
    dialog->setTag(id);
    dialog->kuangId = id;
    dialog->createDarkLayer();
    dialog->createChargeItem();
    dialog->createTel();
    dialog->setAliksTouchEnabled(true);
    return dialog;
}

BuyKuang* BuyKuang::create() {
    return engine::createAutoreleased<BuyKuang>();
}

bool BuyKuang::init() {
    clearListener();
    aliksTouchEnabled = false;
    kuangId = -1;
    okItem = nullptr;
    return engine::Layer::init();
}

BuyKuang::~BuyKuang() {
    // Removal with clean-up has unregistered the listener already; otherwise it goes now, so that
    // the dispatcher never calls into a dead dialog.
    if (touchListener != nullptr) {
        if (touchListener->isRegistered()) {
            engine::Director::instance().getEventDispatcher().removeListener(touchListener);
        }
        touchListener->release();
        touchListener = nullptr;
    }
}

bool BuyKuang::onTouchBegan(engine::Touch* /*touch*/, engine::InputEvent* /*event*/) {
    return true;
}

void BuyKuang::onTouchMoved(engine::Touch* /*touch*/, engine::InputEvent* /*event*/) {}

void BuyKuang::setAliksTouchEnabled(bool enable) {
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

void BuyKuang::createTouch() {
    engine::TouchListener* touches = engine::TouchListener::create();
    if (touches == nullptr) {
        return;
    }
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* touch, engine::InputEvent* event) {
        return onTouchBegan(touch, event);
    };
    touches->onTouchMoved = [this](engine::Touch* touch, engine::InputEvent* event) {
        onTouchMoved(touch, event);
    };
    touches->retain();
    touchListener = touches;
    engine::Director::instance().getEventDispatcher().addListenerWithSceneGraphPriority(touches, this);
}

void BuyKuang::createDarkLayer() {
    engine::ColorLayer* veil = engine::ColorLayer::create(kVeilColor, kCanvas.width, kCanvas.height);
    if (veil == nullptr) {
        return;
    }
    veil->setIgnoreAnchorPointForPosition(false);
    veil->setAnchorPoint({0.5f, 0.5f});
    veil->setPosition(kCanvas.width / 2, kCanvas.height / 2);
    addChild(veil, 0);
}

void BuyKuang::createChargeItem() {
    panel = carrierSprite(kPanelPicture);
    if (panel == nullptr) {
        return;
    }
    const engine::Size size = panel->getContentSize();
    const float w = size.width;
    // Entirely above the canvas until runComeOut.
    panel->setPosition(kCanvas.width / 2, kCanvas.height + size.height);
    addChild(panel);

    // The first close button: a faint, half-size cross at the panel's upper right corner.
    engine::MenuItem* faintClose = engine::ImageMenuItem::create(
        kClosePicture, kClosePicture, engine::menuCallback(this, &BuyKuang::menuCloseCallback));
    if (faintClose != nullptr) {
        faintClose->setOpacity(50);
        faintClose->setScale(0.5f);
    }
    addInOwnMenu(panel, faintClose, {w, 245});

    const Content* content = findContent(kuangId);
    engine::Sprite* plate = carrierSprite(kTitlePlatePicture);
    if (plate != nullptr) {
        plate->setPosition(w / 2, 252);
        panel->addChild(plate, 9);
        if (content != nullptr) {
            if (engine::Sprite* title = engine::Sprite::create(content->title)) {
                title->setPosition(162, 44);
                plate->addChild(title);
            }
        }
    }
    if (content != nullptr) {
        if (engine::Sprite* picture = engine::Sprite::create(content->picture)) {
            picture->setPosition(w / 2, 141);
            panel->addChild(picture);
        }
        okItem = tintedButton(content->okButton, engine::menuCallback(this, &BuyKuang::menuOkCallback));
        addInOwnMenu(panel, okItem, {w / 2, 34});
    }

    addInOwnMenu(panel, tintedButton(kClosePicture, engine::menuCallback(this, &BuyKuang::menuCloseCallback)),
                 {w - 20, 214});
}

void BuyKuang::createTel() {
    if (panel == nullptr) {
        return;
    }
    if (engine::Sprite* tel = engine::Sprite::create(kTelPicture)) {
        tel->setPosition(panel->getContentSize().width / 2, -25);
        panel->addChild(tel);
    }
}

void BuyKuang::runComeOut() {
    if (panel != nullptr) {
        panel->runAction(engine::MoveTo::create(kComeOutSeconds, kPanelShown));
    }
}

// Sending is the last thing both do: the owner's handler removes, and so destroys, the dialog.
void BuyKuang::menuOkCallback(engine::Object* /*sender*/) {
    sendEvent(this, getTag(), kOkType);
}

void BuyKuang::menuCloseCallback(engine::Object* /*sender*/) {
    sendEvent(this, getTag(), kCloseType);
}

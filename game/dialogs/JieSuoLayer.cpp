#include "game/dialogs/JieSuoLayer.h"

#include "engine/Engine.h"

#include <cstdio>
#include <utility>

namespace {

constexpr engine::Color4 kVeilColor{0, 0, 0, 200};
constexpr engine::Size kCanvas{800, 480};
constexpr engine::Vec2 kPanelShown{400, 245};
constexpr float kComeOutSeconds = 0.15f;
constexpr float kButtonDelaySeconds = 0.5f;
constexpr float kButtonFadeSeconds = 0.5f;
constexpr engine::Color3 kPressedTint{200, 200, 200};

constexpr const char* kPanelPicture = "shop/bg_2.png";
constexpr const char* kTitlePlatePicture = "shop/titleBg.png";
constexpr const char* kTitlePicture = "shop/titleJiesuan.png";
constexpr const char* kGoldRowPicture = "shop/jiesuan_jinbi.png";
constexpr const char* kOkPicture = "shop/but_goon.png";
// Where a missing OK picture would have stood: the button stays tappable, so that the field can
// always be resumed.
constexpr engine::Size kOkFallbackSize{160, 60};

constexpr const char* kDigits = "num/beautyNum.png";
constexpr int kDigitWidth = 20;
constexpr int kDigitHeight = 26;

// The first row by mode: zombies killed (bonus mode) or flowers kept (every other id).
constexpr const char* kZombieRowPicture = "shop/jiesuan_jiangshi.png";
constexpr const char* kFlowerRowPicture = "shop/jiesuan_hua.png";

// Panel coordinates.
constexpr engine::Vec2 kFirstRowPosition{226, 170};
constexpr engine::Vec2 kGoldRowPosition{226, 103};
constexpr float kTitlePlateY = 252;
constexpr engine::Vec2 kTitlePosition{162, 44};
constexpr float kOkY = 34;
// The figure's centre on its row picture, as fractions of the picture's size.
constexpr float kFigureX = 0.5f;
constexpr float kFigureY = 0.475f;

// A picture that carries other content: without its file it is an empty sprite, so that what it
// carries (the figures, the button) is still there.
engine::Sprite* carrierSprite(const char* picture) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

// The figure of a row, drawn on the row's picture.
engine::NumberLabel* addFigure(engine::Sprite* row) {
    engine::NumberLabel* label = engine::NumberLabel::create("0", kDigits, kDigitWidth, kDigitHeight, '0');
    if (label == nullptr) {
        return nullptr;
    }
    label->setAnchorPoint({0.5f, 0.5f});
    const engine::Size size = row->getContentSize();
    label->setPosition(size.width * kFigureX, size.height * kFigureY);
    row->addChild(label);
    return label;
}

void showNumber(engine::NumberLabel* label, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    label->setString(text);
}

} // namespace

JieSuoLayer* JieSuoLayer::createWithID(int id) {
    JieSuoLayer* dialog = create();
    if (dialog == nullptr) {
        return nullptr;
    }
    dialog->id = id;
    dialog->createDarkLayer();
    dialog->createChargeItem();
    dialog->setAliksTouchEnabled(true);
    return dialog;
}

JieSuoLayer* JieSuoLayer::create() {
    return engine::createAutoreleased<JieSuoLayer>();
}

bool JieSuoLayer::init() {
    clearListener();
    aliksTouchEnabled = false;
    id = -1;
    return engine::Layer::init();
}

JieSuoLayer::~JieSuoLayer() {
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

bool JieSuoLayer::onTouchBegan(engine::Touch* /*touch*/, engine::InputEvent* /*event*/) {
    return true;
}

void JieSuoLayer::setAliksTouchEnabled(bool enable) {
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

void JieSuoLayer::createTouch() {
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

void JieSuoLayer::createDarkLayer() {
    engine::ColorLayer* veil = engine::ColorLayer::create(kVeilColor, kCanvas.width, kCanvas.height);
    if (veil == nullptr) {
        return;
    }
    veil->setIgnoreAnchorPointForPosition(false);
    veil->setAnchorPoint({0.5f, 0.5f});
    veil->setPosition(kCanvas.width / 2, kCanvas.height / 2);
    addChild(veil, 0);
}

void JieSuoLayer::createChargeItem() {
    panel = carrierSprite(kPanelPicture);
    if (panel == nullptr) {
        return;
    }
    // Entirely above the canvas until runComeOut.
    panel->setPosition(kCanvas.width / 2, kCanvas.height + panel->getContentSize().height);
    addChild(panel);
    const float w = panel->getContentSize().width;

    engine::Sprite* plate = carrierSprite(kTitlePlatePicture);
    engine::Sprite* title = engine::Sprite::create(kTitlePicture);
    engine::Sprite* firstRow = carrierSprite(id == kCaiJinId ? kZombieRowPicture : kFlowerRowPicture);
    engine::Sprite* goldRow = carrierSprite(kGoldRowPicture);
    if (firstRow != nullptr) {
        firstRow->setPosition(kFirstRowPosition);
        panel->addChild(firstRow);
        numLabel = addFigure(firstRow);
    }
    if (goldRow != nullptr) {
        goldRow->setPosition(kGoldRowPosition);
        panel->addChild(goldRow);
        goldLabel = addFigure(goldRow);
    }
    if (plate != nullptr) {
        plate->setPosition(w * 0.5f, kTitlePlateY);
        panel->addChild(plate);
        if (title != nullptr) {
            title->setPosition(kTitlePosition);
            plate->addChild(title);
        }
    }
}

void JieSuoLayer::runComeOut() {
    if (panel == nullptr) {
        return;
    }
    panel->runAction(engine::Sequence::create({
        engine::MoveTo::create(kComeOutSeconds, kPanelShown),
        engine::Delay::create(kButtonDelaySeconds),
        engine::CallFunc::create(this, &JieSuoLayer::createOkBut),
    }));
}

void JieSuoLayer::createOkBut(engine::Node* /*node*/) {
    if (panel == nullptr) {
        return;
    }
    engine::Sprite* normal = engine::Sprite::create(kOkPicture);
    engine::Sprite* pressed = nullptr;
    if (normal != nullptr) {
        pressed = engine::Sprite::create(kOkPicture);
        if (pressed != nullptr) {
            pressed->setColor(kPressedTint);
        }
    } else if ((normal = engine::Sprite::create()) != nullptr) {
        normal->setContentSize(kOkFallbackSize);
    }
    engine::SpriteMenuItem* ok = engine::SpriteMenuItem::create(
        normal, pressed, nullptr, engine::menuCallback(this, &JieSuoLayer::menuOkCallback));
    engine::Menu* menu = engine::Menu::create();
    if (ok == nullptr || menu == nullptr) {
        return;
    }
    ok->setPosition(panel->getContentSize().width * 0.5f, kOkY);
    menu->addItem(ok);
    menu->setPosition(0, 0);
    panel->addChild(menu);
    // Fades in from nothing (the item cascades its opacity to its pictures).
    ok->setOpacity(0);
    ok->runAction(engine::FadeIn::create(kButtonFadeSeconds));
}

// Sending is the last thing it does: the owner's handler removes, and so destroys, the dialog.
void JieSuoLayer::menuOkCallback(engine::Object* /*sender*/) {
    sendEvent(this, getTag(), kOkType);
}

void JieSuoLayer::setNum(int n) {
    if (numLabel != nullptr && goldLabel != nullptr) {
        showNumber(numLabel, n);
    }
}

void JieSuoLayer::setGold(int n) {
    if (numLabel != nullptr && goldLabel != nullptr) {
        showNumber(goldLabel, n);
    }
}

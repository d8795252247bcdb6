#include "game/dialogs/JieSuoLayer.h"

#include "engine/Engine.h"
#include "game/app/DigitLabels.h"
#include "game/dialogs/DialogFrame.h"

#include <cstdio>

namespace {

constexpr float kButtonDelaySeconds = 0.5f;
constexpr float kButtonFadeSeconds = 0.5f;

constexpr const char* kPanelPicture = "shop/bg_2.png";
constexpr const char* kTitlePicture = "shop/titleJiesuan.png";
constexpr const char* kGoldRowPicture = "shop/jiesuan_jinbi.png";
constexpr const char* kOkPicture = "shop/but_goon.png";

constexpr const char* kDigits = "num/beautyNum.png";
constexpr int kDigitWidth = 20;
constexpr int kDigitHeight = 26;

// The first row by mode: zombies killed (bonus mode) or flowers kept (every other id).
constexpr const char* kZombieRowPicture = "shop/jiesuan_jiangshi.png";
constexpr const char* kFlowerRowPicture = "shop/jiesuan_hua.png";

// Panel coordinates.
constexpr engine::Vec2 kFirstRowPosition{226, 170};
constexpr engine::Vec2 kGoldRowPosition{226, 103};
constexpr float kOkY = 34;
// The figure's centre on its row picture, as fractions of the picture's size.
constexpr float kFigureX = 0.5f;
constexpr float kFigureY = 0.475f;

// The figure of a row, drawn on the row's picture.
engine::NumberLabel* addFigure(engine::Sprite* row) {
    // The gold figure is negative when the mode cost more than it brought (a stomp bought during it).
    engine::NumberLabel* label = digit_labels::create("0", kDigits, kDigitWidth, kDigitHeight);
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
    dialog_frame::removeTouch(touchListener);
}

bool JieSuoLayer::onTouchBegan(engine::Touch* /*touch*/, engine::InputEvent* /*event*/) {
    return true;
}

void JieSuoLayer::setAliksTouchEnabled(bool enable) {
    if (dialog_frame::switchTouch(enable, aliksTouchEnabled, touchListener)) {
        createTouch();
    }
}

void JieSuoLayer::createTouch() {
    touchListener = dialog_frame::installTouch(this);
}

void JieSuoLayer::createDarkLayer() {
    dialog_frame::addVeil(this);
}

void JieSuoLayer::createChargeItem() {
    panel = dialog_frame::carrierSprite(kPanelPicture);
    if (panel == nullptr) {
        return;
    }
    // Entirely above the canvas until runComeOut.
    dialog_frame::addPanelAbove(this, panel);

    engine::Sprite* firstRow =
        dialog_frame::carrierSprite(id == kCaiJinId ? kZombieRowPicture : kFlowerRowPicture);
    engine::Sprite* goldRow = dialog_frame::carrierSprite(kGoldRowPicture);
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
    // Drawn over the rows, at the same z.
    dialog_frame::addTitlePlate(panel, kTitlePicture, 0);
}

void JieSuoLayer::runComeOut() {
    if (panel == nullptr) {
        return;
    }
    panel->runAction(engine::Sequence::create({
        dialog_frame::comeOutMove(),
        engine::Delay::create(kButtonDelaySeconds),
        engine::CallFunc::create(this, &JieSuoLayer::createOkBut),
    }));
}

void JieSuoLayer::createOkBut(engine::Node* /*node*/) {
    if (panel == nullptr) {
        return;
    }
    const auto onOk = engine::menuCallback(this, &JieSuoLayer::menuOkCallback);
    // Without its picture a plain stand-in: the field can always be resumed.
    engine::MenuItem* ok = dialog_frame::tintedButton(kOkPicture, dialog_frame::kDialogButtonSize, onOk);
    if (dialog_frame::addInOwnMenu(panel, ok, {panel->getContentSize().width * 0.5f, kOkY}) == nullptr) {
        return;
    }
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

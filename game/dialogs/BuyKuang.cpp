#include "game/dialogs/BuyKuang.h"

#include "engine/Engine.h"
#include "game/app/DigitLabels.h"
#include "game/dialogs/DialogFrame.h"

#include <cstdio>

namespace {

constexpr const char* kPanelPicture = "shop/bg_2.png";
constexpr const char* kClosePicture = "shop/but_close.png";
// Above the content of the panel.
constexpr int kZTitlePlate = 9;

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
    {BuyKuang::kDaZhaoId, "shop/titleDaZhao.png", "shop/itemDaZhao.png", "shop/but_call.png"},
    {BuyKuang::kBuDanId, "shop/titleBuDan.png", "shop/itemBuDan.png", "shop/but_buy.png"},
    {BuyKuang::kCloseId, "shop/titleClose.png", "shop/itemClose.png", "shop/but_ok.png"},
};

// The refill offer's picture: the gun's icon on its slot, the price on its plate after the coin
// (picture coordinates, origin at the lower left).
constexpr const char* kGunIconPattern = "play/pao%d.png";
constexpr engine::Vec2 kGunIconPosition{70, 65};
constexpr float kGunIconScale = 1.6f;
constexpr const char* kPriceDigits = "num/beautyNum.png";
constexpr engine::Vec2 kPricePosition{170, 25};
constexpr float kPriceScale = 0.85f;

const Content* findContent(int32_t id) {
    for (const Content& content : kContents) {
        if (content.id == id) {
            return &content;
        }
    }
    return nullptr;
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

BuyKuang* BuyKuang::createBuDan(int gunType, int price) {
    BuyKuang* dialog = createWithID(kBuDanId);
    if (dialog != nullptr) {
        dialog->setBuDan(gunType, price);
    }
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
    dialog_frame::removeTouch(touchListener);
}

bool BuyKuang::onTouchBegan(engine::Touch* /*touch*/, engine::InputEvent* /*event*/) {
    return true;
}

void BuyKuang::onTouchMoved(engine::Touch* /*touch*/, engine::InputEvent* /*event*/) {}

void BuyKuang::setAliksTouchEnabled(bool enable) {
    if (dialog_frame::switchTouch(enable, aliksTouchEnabled, touchListener)) {
        createTouch();
    }
}

void BuyKuang::createTouch() {
    touchListener = dialog_frame::installTouch(this, dialog_frame::kMoved);
}

void BuyKuang::createDarkLayer() {
    dialog_frame::addVeil(this);
}

void BuyKuang::createChargeItem() {
    panel = dialog_frame::carrierSprite(kPanelPicture);
    if (panel == nullptr) {
        return;
    }
    const float w = panel->getContentSize().width;
    // Entirely above the canvas until runComeOut.
    dialog_frame::addPanelAbove(this, panel);

    // The first close button: a faint, half-size cross at the panel's upper right corner.
    engine::MenuItem* faintClose =
        dialog_frame::pictureButton(kClosePicture, dialog_frame::kCloseButtonSize,
                                    engine::menuCallback(this, &BuyKuang::menuCloseCallback));
    if (faintClose != nullptr) {
        faintClose->setOpacity(50);
        faintClose->setScale(0.5f);
    }
    dialog_frame::addInOwnMenu(panel, faintClose, {w, 245});

    const Content* content = findContent(kuangId);
    dialog_frame::addTitlePlate(panel, content != nullptr ? content->title : nullptr, kZTitlePlate);
    if (content != nullptr) {
        if (engine::Sprite* picture = engine::Sprite::create(content->picture)) {
            picture->setPosition(w / 2, 141);
            panel->addChild(picture);
            itemSp = picture;
        }
        okItem = dialog_frame::tintedButton(content->okButton, dialog_frame::kDialogButtonSize,
                                            engine::menuCallback(this, &BuyKuang::menuOkCallback));
        dialog_frame::addInOwnMenu(panel, okItem, {w / 2, 34});
    }

    dialog_frame::addInOwnMenu(
        panel,
        dialog_frame::tintedButton(kClosePicture, dialog_frame::kCloseButtonSize,
                                   engine::menuCallback(this, &BuyKuang::menuCloseCallback)),
        {w - 20, 214});
}

void BuyKuang::setBuDan(int gunType, int price) {
    buDanType = gunType;
    buDanPrice = price;
    // Without the offer's picture there is nothing to show them on; OK still buys.
    if (itemSp == nullptr) {
        return;
    }
    // The icon and the label are made once; a second call changes the figure only.
    if (priceLabel == nullptr) {
        char name[32];
        std::snprintf(name, sizeof name, kGunIconPattern, gunType + 1);
        if (engine::Sprite* icon = engine::Sprite::create(name)) {
            icon->setPosition(kGunIconPosition);
            icon->setScale(kGunIconScale);
            itemSp->addChild(icon);
        }
        priceLabel = digit_labels::create("", kPriceDigits, 20, 26);
        if (priceLabel == nullptr) {
            return;
        }
        priceLabel->setAnchorPoint({0.0f, 0.5f});
        priceLabel->setPosition(kPricePosition);
        priceLabel->setScale(kPriceScale);
        itemSp->addChild(priceLabel);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", price);
    priceLabel->setString(text);
}

void BuyKuang::createTel() {
    if (panel != nullptr) {
        dialog_frame::addTelStrip(panel);
    }
}

void BuyKuang::runComeOut() {
    dialog_frame::runComeOut(panel);
}

// Sending is the last thing both do: the owner's handler removes, and so destroys, the dialog.
void BuyKuang::menuOkCallback(engine::Object* /*sender*/) {
    sendEvent(this, getTag(), kOkType);
}

void BuyKuang::menuCloseCallback(engine::Object* /*sender*/) {
    sendEvent(this, getTag(), kCloseType);
}

// The display of the play field, built once by createTun: every picture, position and z-order.
#include "game/play/Play.h"

#include "engine/Engine.h"
#include "game/actors/Gun.h"
#include "game/actors/GunButton.h"
#include "game/app/DigitLabels.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Hangs the play field's pictures, labels and buttons on Play as child nodes and keeps pointers in
// its fields to those that change later. Taps on the buttons run Play's menu callbacks. Afterwards
// setGoldNum rewrites the gold label, setPayGold the shot cost, and setGun swaps the cannon
// through addGun. A picture that fails to load is skipped or replaced by an empty sprite, so the
// rest is still built and later users test the pointers for null. The array gunButtons must exist
// before createGunButton runs, because it appends without a test.
constexpr engine::Color3 kPressedTint{200, 200, 200};
constexpr int kZBackground = -2;
constexpr int kZPanelLabel = 21;

constexpr const char* kBackground = "play/Bg_GameScen.jpg";
constexpr engine::Vec2 kBackgroundPosition{400, 240};
constexpr const char* kGoldPanel = "play/Bg_gold.png";
constexpr engine::Vec2 kGoldPanelPosition{111, 28};
constexpr const char* kGoldDigits = "num/ownGoldNum.png";
// The gold panel's figure stands between the coin icon and the panel's right rim (shares of the
// panel's width: the coin ends at 0.23, the figure's recess spans 0.25 to 0.96).
constexpr float kGoldSlotLeft = 0.25f;
constexpr float kGoldSlotRight = 0.96f;
constexpr const char* kCostPanel = "play/payGoldBg.png";
constexpr const char* kCostDigits = "num/beautyNum.png";
// Share of the cost panel's width: on a panel 200 wide the label's centre stands at x 154.
constexpr float kCostLabelX = 0.77f;
constexpr float kCostLabelScale = 0.6f;

constexpr float kGunButtonX = 509;
constexpr float kGunButtonStep = 51;
constexpr float kGunButtonY = 38;

// A heads-up button: its picture, its pressed picture (tinted) and where it stands.
struct HudButton {
    const char* normal;
    const char* selected;
    engine::Vec2 position;
};
constexpr HudButton kBetButton{"play/but_bei.png", "play/but_bei.png", {280, 29}};
constexpr HudButton kCaiJinButton{"play/but_CaiJin.png", "play/but_CaiJin.png", {303, 449}};
constexpr HudButton kShouHuButton{"play/but_ShouHu.png", "play/but_ShouHu.png", {497, 449}};
constexpr HudButton kPauseButton{"play/but_stop.png", "play/but_stop.png", {760, 452}};
constexpr HudButton kDaZhaoButton{"play/daZhao.png", "play/daZhao_2.png", {755, 109}};
constexpr const char* kDaZhaoSpark = "play/dazhaoSpark.png";
constexpr const char* kDaZhaoCaption = "play/dazhaoTxt.png";
constexpr float kSparkBlinkSeconds = 1.0f;
constexpr unsigned kSparkBlinksPerSecond = 2;
constexpr float kCaptionLift = 0.7f;

// The picture and the number must agree, since later pictures are named "beix%d.png" after the
// multiplier. The number must also be in kBetCycle, because nextBet returns an unlisted value
// unchanged and the bet would never advance.
constexpr const char* kFirstBetFrame = "beix1.png";
constexpr int kFirstBet = 1;

// A picture that carries children (a panel, the bet picture): when the file is missing an empty
// sprite takes its place, so what hangs on it (labels, the multiplier tag) still works.
engine::Sprite* pictureOrEmpty(engine::Sprite* picture) {
    return picture != nullptr ? picture : engine::Sprite::create();
}

// The result is in the node's own space, measured from its lower left corner, so it suits children
// of the node and not its siblings. A node of 100 by 40 gives (50, 20).
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return {size.width * 0.5f, size.height * 0.5f};
}

engine::NumberLabel* makeDigits(const char* atlas, int cellWidth, int cellHeight) {
    // The gold can be negative (a stored negative gold): its label draws the atlas's minus.
    engine::NumberLabel* label = digit_labels::create("", atlas, cellWidth, cellHeight);
    if (label != nullptr) {
        // Centred on its position, a number grows to both sides as digits are added and stays in
        // the middle of its place on the panel.
        label->setAnchorPoint({0.5f, 0.5f});
    }
    return label;
}

// Buttons of the heads-up display share one look: a picture, and the same picture tinted while it
// is pressed.
engine::MenuItem* makeHudButton(const HudButton& button, engine::MenuItem::Callback callback) {
    engine::ImageMenuItem* item =
        engine::ImageMenuItem::create(button.normal, button.selected, std::move(callback));
    if (item == nullptr) {
        return nullptr;
    }
    if (engine::Node* pressed = item->getSelectedImage()) {
        pressed->setColor(kPressedTint);
    }
    item->setPosition(button.position);
    return item;
}

} // namespace

void Play::createBg() {
    bgSprite = engine::Sprite::create(kBackground);
    if (bgSprite != nullptr) {
        bgSprite->setPosition(kBackgroundPosition);
        addChild(bgSprite, kZBackground);
    }
}

void Play::createItem() {
    // Even the empty sprite is tested for null below, as pictureOrEmpty passes on whatever its
    // fallback creation returns.
    engine::Sprite* panel = pictureOrEmpty(engine::Sprite::create(kGoldPanel));
    if (panel == nullptr) {
        return;
    }
    panel->setPosition(kGoldPanelPosition);
    addChild(panel, kZHud);
    goldNumLabel = makeDigits(kGoldDigits, 14, 25);
    if (goldNumLabel != nullptr) {
        goldNumLabel->setPosition(centreOf(panel));
        panel->addChild(goldNumLabel, kZPanelLabel);
        goldNumLabel->setString("0");
    }
}

void Play::fitGoldLabel() {
    const engine::Node* panel = goldNumLabel != nullptr ? goldNumLabel->getParent() : nullptr;
    if (panel == nullptr) {
        return;
    }
    const engine::Size size = panel->getContentSize();
    const float width = goldNumLabel->getContentSize().width;
    if (size.width <= 0 || width <= 0) {
        return; // an empty panel has no coin to keep clear: the figure stays at its centre
    }
    // Centred on the panel while it fits there; pushed right when it would reach the coin, and
    // scaled down only when it is wider than the whole recess (from ten digits with a minus).
    const float left = size.width * kGoldSlotLeft;
    const float right = size.width * kGoldSlotRight;
    const float scale = std::min(1.0f, (right - left) / width);
    const float half = width * scale * 0.5f;
    const float x = std::min(std::max(size.width * 0.5f, left + half), right - half);
    goldNumLabel->setScale(scale);
    goldNumLabel->setPosition(x, size.height * 0.5f);
}

void Play::createGunButton() {
    for (int i = 0; i < GunButton::kGunCount; ++i) {
        GunButton* button = GunButton::createWithID(i);
        engine::Menu* menu = engine::Menu::create();
        if (button == nullptr || menu == nullptr) {
            // A skipped button leaves no gap in gunButtons, so an index there need not equal the
            // gun type. That is why setGun compares button->id.
            continue;
        }
        // Buttons stand in a row by type: type 2 is at x 509 + 2 * 51 = 611.
        button->setPosition(kGunButtonX + kGunButtonStep * static_cast<float>(i), kGunButtonY);
        button->setCallback(engine::menuCallback(this, &Play::menuGunCallback));
        menu->addItem(button);
        menu->setPosition(0, 0);
        addChild(menu, kZHud);
        gunButtons->append(button);
    }
}

void Play::createButOther() {
    fanBeiButton = makeHudButton(kBetButton, engine::menuCallback(this, &Play::menuFanBeiCallback));
    beiSprite = pictureOrEmpty(engine::Sprite::createWithSpriteFrameName(kFirstBetFrame));
    if (beiSprite != nullptr) {
        // The tag is the bet itself, not just a mark: betMultiplier reads it and
        // menuFanBeiCallback advances it, here from 1 to 2 on the first tap.
        beiSprite->setTag(kFirstBet);
        // Without its button the picture still has to live: it carries the multiplier.
        if (fanBeiButton != nullptr) {
            // As a child of the button the picture needs the button's local centre; in the other
            // branch it hangs on Play and takes the button's field position instead.
            beiSprite->setPosition(centreOf(fanBeiButton));
            fanBeiButton->addChild(beiSprite);
        } else {
            beiSprite->setPosition(kBetButton.position);
            addChild(beiSprite, kZHud);
        }
    }

    payGoldBg = pictureOrEmpty(engine::Sprite::create(kCostPanel));
    if (payGoldBg != nullptr) {
        // Half its own height up: a panel 40 high gets y 20, which rests its lower edge on y 0
        // when the anchor is in the middle.
        payGoldBg->setPosition(400, payGoldBg->getContentSize().height * 0.5f);
        addChild(payGoldBg, kZHud);
        payGoldLabel = makeDigits(kCostDigits, 20, 26);
        if (payGoldLabel != nullptr) {
            const engine::Size size = payGoldBg->getContentSize();
            payGoldLabel->setPosition(size.width * kCostLabelX, size.height * 0.5f);
            payGoldBg->addChild(payGoldLabel, kZPanelLabel);
            // A placeholder until setPayGold writes the gun's cost times the multiplier.
            payGoldLabel->setString("1");
            payGoldLabel->setScale(kCostLabelScale);
        }
    }

    caiJinButton = makeHudButton(kCaiJinButton, engine::menuCallback(this, &Play::menuCaiJinCallback));
    shouHuButton = makeHudButton(kShouHuButton, engine::menuCallback(this, &Play::menuShouHuCallback));
    engine::MenuItem* pauseButton =
        makeHudButton(kPauseButton, engine::menuCallback(this, &Play::menuStopCallback));
    engine::MenuItem* daZhaoButton =
        makeHudButton(kDaZhaoButton, engine::menuCallback(this, &Play::menuDaZhaoCallback));
    if (daZhaoButton != nullptr) {
        const engine::Size size = daZhaoButton->getContentSize();
        if (engine::Sprite* spark = engine::Sprite::create(kDaZhaoSpark)) {
            spark->setPosition(centreOf(daZhaoButton));
            daZhaoButton->addChild(spark);
            spark->runAction(engine::RepeatForever::create(
                engine::Blink::create(kSparkBlinkSeconds, kSparkBlinksPerSecond)));
        }
        if (engine::Sprite* caption = engine::Sprite::create(kDaZhaoCaption)) {
            // Above the button's top edge: with a button 80 high and a caption 20 high, y is 80 +
            // 0.7 * 20 = 94.
            caption->setPosition(size.width * 0.5f,
                                 size.height + kCaptionLift * caption->getContentSize().height);
            daZhaoButton->addChild(caption);
        }
    }

    std::vector<engine::MenuItem*> items;
    // makeHudButton returns null when its item cannot be created, so only existing items go into
    // the shared menu.
    for (engine::MenuItem* item : {fanBeiButton, caiJinButton, shouHuButton, pauseButton, daZhaoButton}) {
        if (item != nullptr) {
            items.push_back(item);
        }
    }
    if (engine::Menu* menu = engine::Menu::createWithItems(items)) {
        menu->setPosition(0, 0);
        addChild(menu, kZHud);
    }
}

void Play::addGun(int type) {
    // The field is overwritten without removing an earlier cannon, so setGun detaches the old one
    // first. On failure gun stays null, and setGun then shows a cost of 0.
    gun = Gun::createGun(type);
    if (gun == nullptr) {
        return;
    }
    addChild(gun, kZGun);
    gun->setPosition(kGunPosition);
    gun->setListener(this, &Play::onEvent_Gun);
}

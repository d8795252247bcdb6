/*
 * Builds a timed background scene and reports when its countdown runs out. One background sprite
 * carries the emitters and the countdown plate, so they stand together in its coordinates. The
 * entrance starts a repeating action whose tick lowers secondsLeft, mirrors it in the label and,
 * once 0 has had its turn, sends kEventEnd. The value is kept apart from the label, so the
 * countdown still ends when the label could not be made. createWithID only builds the content; the
 * clock stands still until runComeOut is called.
 */
#include "game/dialogs/CaiJinLayer.h"

#include "engine/Engine.h"
#include "game/dialogs/DialogFrame.h"

#include <array>
#include <cstdio>

namespace {

constexpr engine::Size kCanvas{800, 480};
constexpr engine::Vec2 kCanvasCentre{400, 240};

constexpr const char* kBackgroundPicture = "caijin/Bg_GameMode_CJ.jpg";
constexpr const char* kBubbles = "caijin/bubble_01.plist";
// In the background's coordinates, which are the canvas's.
constexpr std::array<engine::Vec2, 4> kBubblePositions{{{91, 116}, {158, 262}, {400, 153}, {693, 181}}};

constexpr const char* kPlatePicture = "caijin/numBg.png";
constexpr const char* kDigits = "num/beautyNum.png";
constexpr int kDigitWidth = 20;
constexpr int kDigitHeight = 26;
// The figure's centre on the plate, as fractions of the plate's size.
constexpr float kFigureX = 0.475f;
constexpr float kFigureY = 0.535f;
constexpr int kZFigure = 21;

constexpr float kPopScale = 1.5f;
constexpr float kPopSeconds = 0.15f;

constexpr engine::Color4 kBlack{0, 0, 0, 255};
constexpr float kFadeSeconds = 1.0f;
// Above the background (z 0).
constexpr int kZBlack = 1;

} // namespace

CaiJinLayer* CaiJinLayer::createWithID() {
    CaiJinLayer* overlay = create();
    if (overlay == nullptr) {
        return nullptr;
    }
    overlay->createItem();
    return overlay;
}

CaiJinLayer* CaiJinLayer::create() {
    return engine::createAutoreleased<CaiJinLayer>();
}

bool CaiJinLayer::init() {
    clearListener();
    secondsLeft = kStartSeconds;
    killCount = 0;
    goldAtStart = 0;
    return engine::Layer::init();
}

CaiJinLayer::~CaiJinLayer() = default;

void CaiJinLayer::createItem() {
    bgSprite = addBackground(this, kBackgroundPicture);
    // Null only when not even the empty sprite could be made; timeLabel then stays null, which
    // tickCountdown allows for.
    if (bgSprite == nullptr) {
        return;
    }
    for (const engine::Vec2& at : kBubblePositions) {
        if (engine::ParticleSystem* bubbles = engine::ParticleSystem::create(kBubbles)) {
            bubbles->setPosition(at);
            bgSprite->addChild(bubbles, 0);
        }
    }
    timeLabel = addCountdown(bgSprite);
}

void CaiJinLayer::runComeOut() {
    addBlackFade(this);
    startCountdown(this, engine::CallFunc::create(this, &CaiJinLayer::runDaoJiShi));
}

void CaiJinLayer::runDaoJiShi(engine::Node* /*node*/) {
    if (tickCountdown(secondsLeft, timeLabel)) {
        // The last thing the tick does: the owner opens the result in its handler.
        sendEvent(this, getTag(), kEventEnd);
    }
}

engine::Sprite* CaiJinLayer::addBackground(engine::Node* overlay, const char* picture) {
    engine::Sprite* background = engine::Sprite::create(picture);
    if (background == nullptr && (background = engine::Sprite::create()) != nullptr) {
        background->setContentSize(kCanvas);
    }
    if (background != nullptr) {
        background->setPosition(kCanvasCentre);
        overlay->addChild(background, 0);
    }
    return background;
}

engine::NumberLabel* CaiJinLayer::addCountdown(engine::Sprite* background) {
    engine::Sprite* plate = dialog_frame::carrierSprite(kPlatePicture); // unseen, it still carries the figure
    if (plate == nullptr) {
        return nullptr;
    }
    const engine::Size size = plate->getContentSize();
    // Half the plate's height below the canvas top: a plate 60 high stands at y 450 and reaches
    // exactly to 480.
    plate->setPosition(kCanvasCentre.x, kCanvas.height - size.height / 2);
    background->addChild(plate, 0);
    char text[16];
    std::snprintf(text, sizeof text, "%d", kStartSeconds);
    engine::NumberLabel* figure = engine::NumberLabel::create(text, kDigits, kDigitWidth, kDigitHeight, '0');
    if (figure == nullptr) {
        return nullptr;
    }
    // The centred anchor keeps the figure in place when 10 gives way to 9, and lets the pop shrink
    // evenly towards the middle.
    figure->setAnchorPoint({0.5f, 0.5f});
    figure->setPosition(size.width * kFigureX, size.height * kFigureY);
    plate->addChild(figure, kZFigure);
    return figure;
}

void CaiJinLayer::addBlackFade(engine::Node* overlay) {
    engine::ColorLayer* black = dialog_frame::addCanvasCover(overlay, kBlack, kZBlack);
    if (black == nullptr) {
        return;
    }
    black->runAction(
        engine::Sequence::create({engine::FadeOut::create(kFadeSeconds), engine::RemoveSelf::create()}));
}

void CaiJinLayer::startCountdown(engine::Node* overlay, engine::FiniteTimeAction* tick) {
    overlay->runAction(
        engine::RepeatForever::create(engine::Sequence::create({engine::Delay::create(kTickSeconds), tick})));
}

// The test is on the value before the drop, so 0 stays on show for a whole tick: 1 becomes 0,
// shows "0" and returns false; the next call turns 0 into -1 and returns true without touching the
// figure.
bool CaiJinLayer::tickCountdown(int32_t& seconds, engine::NumberLabel* figure) {
    const int32_t before = seconds;
    seconds = before - 1;
    if (before <= 0) {
        return true;
    }
    if (figure != nullptr) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", before - 1);
        figure->setString(text);
        figure->setScale(kPopScale);
        figure->runAction(engine::ScaleTo::create(kPopSeconds, 1.0f));
    }
    return false;
}

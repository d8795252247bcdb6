#include "game/dialogs/Tips.h"

#include "engine/Engine.h"
#include "game/dialogs/DialogFrame.h"

#include <cstdio>

namespace {

// Above the veil.
constexpr int kZContent = 2;
constexpr int32_t kGoonType = 0;

// What one tip shows: the button it teaches (its picture, and where the heads-up display has it),
// the pointer frames that play on it, and the explanation picture.
struct TipContent {
    int32_t id;
    const char* button;
    engine::Vec2 buttonPosition;
    const char* pointerPattern;
    int pointerFrames;
    float pointerFrameSeconds;
    const char* explanation;
    engine::Vec2 explanationPosition;
};
constexpr TipContent kTips[] = {
    {1, "play/daZhao_2.png", {755, 109}, "tips_%d.png", 2, 0.2f, "play/tips_1_info.png", {400, 68}},
};

const TipContent* findTip(int32_t id) {
    for (const TipContent& tip : kTips) {
        if (tip.id == id) {
            return &tip;
        }
    }
    return nullptr;
}

// The pointer: its first frame, and all its frames over and over.
engine::Sprite* makePointer(const TipContent& tip) {
    char first[64];
    std::snprintf(first, sizeof first, tip.pointerPattern, 1);
    engine::Sprite* pointer = engine::Sprite::createWithSpriteFrameName(first);
    if (pointer == nullptr) {
        return nullptr;
    }
    engine::Animation* frames = engine::Animation::createWithFrameNames(
        tip.pointerPattern, 1, tip.pointerFrames, tip.pointerFrameSeconds);
    if (engine::Animate* animate = engine::Animate::create(frames)) {
        pointer->runAction(engine::RepeatForever::create(animate));
    }
    return pointer;
}

} // namespace

Tips* Tips::createWithID(int id) {
    Tips* tip = create();
    if (tip == nullptr) {
        return nullptr;
    }
    tip->tipId = id;
    tip->createDarkLayer();
    tip->createChargeItem();
    if (tip->goonItem == nullptr) {
        return nullptr; // autoreleased: it goes with the frame
    }
    tip->setAliksTouchEnabled(true);
    return tip;
}

Tips* Tips::create() {
    return engine::createAutoreleased<Tips>();
}

bool Tips::init() {
    clearListener();
    aliksTouchEnabled = false;
    return engine::Layer::init();
}

Tips::~Tips() {
    dialog_frame::removeTouch(touchListener);
}

bool Tips::onTouchBegan(engine::Touch* /*touch*/, engine::InputEvent* /*event*/) {
    return true;
}

void Tips::setAliksTouchEnabled(bool enable) {
    if (dialog_frame::switchTouch(enable, aliksTouchEnabled, touchListener)) {
        createTouch();
    }
}

void Tips::createTouch() {
    touchListener = dialog_frame::installTouch(this);
}

void Tips::createDarkLayer() {
    dialog_frame::addVeil(this);
}

void Tips::createChargeItem() {
    const TipContent* tip = findTip(tipId);
    if (tip == nullptr) {
        return;
    }
    engine::Sprite* pointer = makePointer(*tip);
    goonItem = engine::ImageMenuItem::create(tip->button, tip->button,
                                             engine::menuCallback(this, &Tips::menuGoonCallback));
    if (engine::Sprite* explanation = engine::Sprite::create(tip->explanation)) {
        explanation->setPosition(tip->explanationPosition);
        addChild(explanation, kZContent);
    }
    if (goonItem == nullptr) {
        return;
    }
    if (pointer != nullptr) {
        const engine::Size size = goonItem->getContentSize();
        pointer->setPosition(size.width / 2, size.height / 2);
        goonItem->addChild(pointer, 0);
    }
    if (dialog_frame::addInOwnMenu(this, goonItem, tip->buttonPosition, kZContent) == nullptr) {
        goonItem = nullptr; // not on screen, so not a way out
    }
}

// Sending is the last thing it does: the owner's handler removes, and so destroys, the tip.
void Tips::menuGoonCallback(engine::Object* /*sender*/) {
    sendEvent(this, getTag(), kGoonType);
}

#include "game/dialogs/Tips.h"

#include "engine/Engine.h"

#include <cstdio>

namespace {

constexpr engine::Color4 kVeilColor{0, 0, 0, 200};
constexpr engine::Size kCanvas{800, 480};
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
    // Removal with clean-up has unregistered the listener already; otherwise it goes now, so that
    // the dispatcher never calls into a dead tip.
    if (touchListener != nullptr) {
        if (touchListener->isRegistered()) {
            engine::Director::instance().getEventDispatcher().removeListener(touchListener);
        }
        touchListener->release();
        touchListener = nullptr;
    }
}

bool Tips::onTouchBegan(engine::Touch* /*touch*/, engine::InputEvent* /*event*/) {
    return true;
}

void Tips::setAliksTouchEnabled(bool enable) {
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

void Tips::createTouch() {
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

void Tips::createDarkLayer() {
    engine::ColorLayer* veil = engine::ColorLayer::create(kVeilColor, kCanvas.width, kCanvas.height);
    if (veil == nullptr) {
        return;
    }
    veil->setIgnoreAnchorPointForPosition(false);
    veil->setAnchorPoint({0.5f, 0.5f});
    veil->setPosition(kCanvas.width / 2, kCanvas.height / 2);
    addChild(veil, 0);
}

void Tips::createChargeItem() {
    const TipContent* tip = findTip(tipId);
    if (tip == nullptr) {
        return;
    }
    engine::Sprite* pointer = makePointer(*tip);
    goonItem = engine::ImageMenuItem::create(tip->button, tip->button,
                                             engine::menuCallback(this, &Tips::menuGoonCallback));
    if (goonItem != nullptr) {
        goonItem->setPosition(tip->buttonPosition);
    }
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
    if (engine::Menu* menu = engine::Menu::createWithItems({goonItem})) {
        menu->setPosition(0, 0);
        addChild(menu, kZContent);
    } else {
        goonItem = nullptr; // not on screen, so not a way out
    }
}

// Sending is the last thing it does: the owner's handler removes, and so destroys, the tip.
void Tips::menuGoonCallback(engine::Object* /*sender*/) {
    sendEvent(this, getTag(), kGoonType);
}

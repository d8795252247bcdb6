// BuyKuang: the confirmation dialog, in the modal dialog frame that every dialog follows: a veil
// over the whole 800 x 480 canvas, a touch listener that claims and swallows every touch (so nothing
// below reacts; the dialog's own buttons still get their taps), and a panel that slides in from
// above the screen. Three contents: 7, the stomp offer of the play field, 8, the refill offer of an
// empty gun (createBuDan: the gun's icon and the price on its picture), and 13, the exit
// confirmation of the title screen.
//
// Reports to its owner (through EventSender): OK sends type 0, either close button type 1, with the
// dialog as sender and its tag (= kuangId) as senderTag. The dialog never removes itself: the owner's
// handler removes it, and the dialog touches nothing of its own after sending.
//
// Ownership: made by createWithID, owned by the scene graph once the opener adds it (the opener then
// calls runComeOut). The pointers below name nodes of its own subtree and are not owned; the touch
// listener is registered with the engine's dispatcher and also retained here while it is installed.
#pragma once

#include "engine/2d/Layer.h"
#include "game/events/EventSender.h"

#include <cstdint>

namespace engine {
class MenuItem;
class NumberLabel;
class Object;
class Sprite;
class TouchListener;
} // namespace engine

class BuyKuang : public engine::Layer, public EventSender {
public:
    // The dialog with content `id`, veil, panel (still above the screen) and touch listener; null on
    // failure.
    static BuyKuang* createWithID(int id);
    // An empty full-screen dialog with every member at its creation value; null on failure.
    static BuyKuang* create();
    // The refill offer for gun `gunType` (1..5) at `price` gold: content kBuDanId with the gun's icon
    // and the price shown; null on failure.
    static BuyKuang* createBuDan(int gunType, int price);
    bool init() override;
    ~BuyKuang() override;

    // Claims every touch.
    bool onTouchBegan(engine::Touch* touch, engine::InputEvent* event) override;
    // Where the play field sends the moves of its own touches while the dialog is open; no effect.
    void onTouchMoved(engine::Touch* touch, engine::InputEvent* event) override;
    // Installs (true) or removes (false) the dialog's own touch listener; repeating a value does nothing.
    virtual void setAliksTouchEnabled(bool enable);

    void createDarkLayer();
    // The panel and the content of `kuangId`.
    void createChargeItem();
    // The strip under the panel.
    void createTel();
    void createTouch();
    // The panel's entrance: it moves to (400, 245) in 0.15 s.
    void runComeOut();

    // Puts the gun's icon and the price on the refill offer's picture and remembers both (the icon
    // stays that of the first call).
    void setBuDan(int gunType, int price);

    void menuOkCallback(engine::Object* sender);
    void menuCloseCallback(engine::Object* sender);

    bool aliksTouchEnabled = false;
    engine::TouchListener* touchListener = nullptr;
    int32_t kuangId = -1;
    engine::Sprite* panel = nullptr;
    engine::MenuItem* okItem = nullptr;
    // The content's picture on the panel (null when it is missing).
    engine::Sprite* itemSp = nullptr;
    // The refill offer: which gun it refills and for how much gold (-1 and 0 for other contents).
    int32_t buDanType = -1;
    int32_t buDanPrice = 0;
    engine::NumberLabel* priceLabel = nullptr;

    static constexpr int32_t kDaZhaoId = 7;
    static constexpr int32_t kBuDanId = 8;
    static constexpr int32_t kCloseId = 13;

public:
    // Use the create factories; public only so that they can allocate.
    BuyKuang() = default;
};

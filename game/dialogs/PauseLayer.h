// PauseLayer: the pause dialog. It offers two ways on: back to the game (the close button and the
// continue button, both type 2) or back to the title screen (the home button, type 1). Each time it
// opens it asks the app's Java part to show an advertisement.
//
// It follows the modal dialog frame: a veil over the whole canvas, a touch listener that claims and
// swallows every touch, and a panel ("shop/bg_2.png") that slides in from above. The opener (Play)
// pauses the field, adds the dialog at z 95 and listens to it; the dialog never removes itself and
// touches nothing of its own after sending.
//
// Ownership: owned by the scene graph once added; `panel` names a node of its own subtree; the touch
// listener is registered with the engine's dispatcher and retained here while it is installed.
#pragma once

#include "engine/2d/Layer.h"
#include "game/events/EventSender.h"

namespace engine {
class Object;
class Sprite;
class TouchListener;
} // namespace engine

class PauseLayer : public engine::Layer, public EventSender {
public:
    // The complete dialog, its panel already moving in; null on failure.
    static PauseLayer* createWithID();
    // An empty full-screen dialog with every member at its creation value; null on failure.
    static PauseLayer* create();
    bool init() override;
    ~PauseLayer() override;

    // Claims every touch.
    bool onTouchBegan(engine::Touch* touch, engine::InputEvent* event) override;
    // Installs (true) or removes (false) the dialog's own touch listener; repeating a value does nothing.
    virtual void setAliksTouchEnabled(bool enable);

    void createDarkLayer();
    // The panel and its content, then the advertisement request.
    void createChargeItem();
    void createTouch();
    // The panel's entrance: it moves to (400, 245) in 0.15 s.
    void runComeOut();

    // Close and continue: type 2. Home: type 1.
    void menuCloseCallback(engine::Object* sender);
    void menuHomeCallback(engine::Object* sender);

    bool aliksTouchEnabled = false;
    engine::TouchListener* touchListener = nullptr;
    engine::Sprite* panel = nullptr;
};

// StartLayer: the title screen: a full-screen picture, the start button and the sound toggle (one
// button for music and sound effects together), and, on the back key, the exit confirmation.
//
// Reports to the root layer (through EventSender): type 0 asks it to start a game, type 1 says that
// the player confirmed leaving. The root layer destroys the title screen while it handles type 0,
// so the title screen does nothing with itself after sending. Left alone for 30000.05 s it starts a
// game by itself, unless the exit confirmation is open then.
//
// Ownership: owned by the scene graph (a child of the root layer). The item pointers name buttons of
// its own menu and are not owned; the touch listener is registered with the engine's dispatcher and
// also retained here while it is installed. It listens to its own exit confirmation (IEventListener).
#pragma once

#include "engine/2d/Layer.h"
#include "game/events/EventSender.h"
#include "game/events/IEventListener.h"

namespace engine {
class MenuItem;
class Node;
class Object;
class TouchListener;
} // namespace engine

class StartLayer : public engine::Layer, public EventSender, public IEventListener {
public:
    // A complete title screen with its music and its idle timer; null on failure.
    static StartLayer* createTun();
    // An empty layer with every member at its creation value; null on failure.
    static StartLayer* create();
    bool init() override;
    ~StartLayer() override;

    // Claims every touch that reaches the title screen, so nothing beneath it reacts.
    bool onTouchBegan(engine::Touch* touch, engine::InputEvent* event) override;
    // Installs (true) or removes (false) the layer's own touch listener; repeating a value does nothing.
    virtual void setAliksTouchEnabled(bool enable);

    // The background, the buttons and their menu.
    void createItem();
    void createTouch();

    void menuStartCallback(engine::Object* sender);
    // The button shown while sound is on: switches music and sound off.
    void menuSoundOnCallback(engine::Object* sender);
    // The button shown while sound is off: switches music and sound on.
    void menuSoundOffCallback(engine::Object* sender);

    // Opens the exit confirmation (the root layer calls it on the back key); at most one is open.
    void showExitDialog();
    // The exit confirmation's report: close leaves the game, OK stays on the title screen.
    void onKuangEvent(const IEventListener::Event& event, const IEventListener::EventResult* result);

    bool aliksTouchEnabled = false;
    engine::TouchListener* touchListener = nullptr;
    engine::MenuItem* soundOnItem = nullptr;
    engine::MenuItem* soundOffItem = nullptr;
    bool dialogOpen = false;

public:
    // Use the create factories; public only so that they can allocate.
    StartLayer() = default;

private:
    // The end of the idle wait.
    void idleStart(engine::Node* node);
};

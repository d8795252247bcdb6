// Tips: a tip dialog over the play field. It veils the canvas, claims and swallows every touch, and
// shows a working copy of one heads-up button at that button's own place, above the veil, with an
// animated pointer on it and a picture that explains it. Pressing that copy is the only way out:
// it reports type 0 to the owner, which removes the tip and performs the button's action. Tip 1
// introduces the ultimate button (and grants a free stomp). There is no entrance animation.
//
// Reports through EventSender: the tip as sender, its tag (never set, so the node default) as
// senderTag, type 0. The tip never removes itself; after sending it touches nothing of its own.
//
// Ownership: made by createWithID and owned by the scene graph once the opener (Play::createTips)
// adds it. goonItem names a node of its own subtree and is not owned; the touch listener is
// registered with the engine's dispatcher and also retained here while it is installed.
#pragma once

#include "engine/2d/Layer.h"
#include "game/events/EventSender.h"

#include <cstdint>

namespace engine {
class MenuItem;
class Object;
class TouchListener;
} // namespace engine

class Tips : public engine::Layer, public EventSender {
public:
    // The complete tip `id` (veil, content, touch listener). Null on failure, and also when the
    // tip's button cannot be made: a tip without it could never be closed.
    static Tips* createWithID(int id);
    // An empty full-screen tip with every member at its creation value; null on failure.
    static Tips* create();
    bool init() override;
    ~Tips() override;

    // Claims every touch.
    bool onTouchBegan(engine::Touch* touch, engine::InputEvent* event) override;
    // Installs (true) or removes (false) the tip's own touch listener; repeating a value does nothing.
    virtual void setAliksTouchEnabled(bool enable);

    void createDarkLayer();
    // The button, its pointer and the explanation of `tipId`.
    void createChargeItem();
    void createTouch();

    void menuGoonCallback(engine::Object* sender);

    bool aliksTouchEnabled = false;
    engine::TouchListener* touchListener = nullptr;
    int32_t tipId = 0;
    // The tip's button, once createChargeItem has made it.
    engine::MenuItem* goonItem = nullptr;

public:
    // Use the create factories; public only so that they can allocate.
    Tips() = default;
};

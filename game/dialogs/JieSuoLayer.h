// JieSuoLayer: the result dialog that ends the bonus mode (id 1) and the guard mode (any other id;
// the play layer passes 2). It shows two rows, the zombies killed (bonus) or the flowers kept
// (guard), and the gold won, and one OK button that comes up 0.65 s after the entrance starts.
//
// It follows the modal dialog frame (DialogFrame.h) like BuyKuang: a veil over the canvas, a touch
// listener that claims and swallows every touch, a panel that slides in from above. Unlike
// BuyKuang its tag is not set to its id.
//
// Reports to its owner (through EventSender): OK sends type 1, with the dialog as sender and its
// tag as senderTag (the engine's default, -1). The dialog does nothing else: the play layer removes
// it, resumes the field and tears the mode down (Play::onJieSuanEvent).
//
// Ownership: made anew for each mode end by createWithID and owned by the scene graph once the play
// layer adds it. The pointers below name nodes of its own subtree and are not owned; the touch
// listener is registered with the engine's dispatcher and also retained here while installed.
#pragma once

#include "engine/2d/Layer.h"
#include "game/events/EventSender.h"

#include <cstdint>

namespace engine {
class Node;
class NumberLabel;
class Object;
class Sprite;
class TouchListener;
} // namespace engine

class JieSuoLayer : public engine::Layer, public EventSender {
public:
    static constexpr int32_t kOkType = 1;
    // The id of the bonus mode's results; every other id shows the guard mode's flower row.
    static constexpr int32_t kCaiJinId = 1;
    static constexpr int32_t kShouHuId = 2;

    // The dialog for mode `id`: veil, panel (still above the screen) with its title and rows, touch
    // listener installed; no button yet (runComeOut makes it). Null on failure.
    static JieSuoLayer* createWithID(int id);
    // An empty full-screen dialog with every member at its creation value; null on failure.
    static JieSuoLayer* create();
    bool init() override;
    ~JieSuoLayer() override;

    // Claims every touch (there is no touch-moved handler).
    bool onTouchBegan(engine::Touch* touch, engine::InputEvent* event) override;
    // Installs (true) or removes (false) the dialog's own touch listener; repeating a value does nothing.
    virtual void setAliksTouchEnabled(bool enable);

    void createDarkLayer();
    // The panel, the title and both rows with their figures ("0").
    void createChargeItem();
    void createTouch();
    // The panel moves to (400, 245) in 0.15 s; 0.5 s later the OK button comes (createOkBut).
    void runComeOut();
    // Makes the OK button and fades it in over 0.5 s. `node` (the panel) is not used.
    void createOkBut(engine::Node* node);
    void menuOkCallback(engine::Object* sender);

    // The figures of the first row and of the gold row, shown at once ("%d").
    void setNum(int n);
    void setGold(int n);

    bool aliksTouchEnabled = false;
    engine::TouchListener* touchListener = nullptr;
    // 1: bonus mode; any other value: guard mode.
    int32_t id = -1;
    engine::Sprite* panel = nullptr;
    engine::NumberLabel* numLabel = nullptr;
    engine::NumberLabel* goldLabel = nullptr;

public:
    // Use the create factories; public only so that they can allocate.
    JieSuoLayer() = default;
};

// CaiJinLayer: the overlay of the bonus mode, a child of the play layer at z -1 (above the garden
// background, below the zombies, the cannon and the heads-up display). It shows the bonus
// background with four bubble emitters and the countdown plate, fades in from black, and counts
// down from 60, one tick every 1.1 s of unpaused time: the figure shows 59 after 1.1 s, 0 after
// 66 s, and the 61st tick (67.1 s) reports the end. Everything else of the mode (free shots, the
// bonus zombies, 50 gold a kill, the result) is done by the play layer (PlayCaiJin.cpp).
//
// Reports to its owner (through EventSender): type 1 when the countdown has run out, sender the
// overlay, senderTag its tag (never set: -1). It keeps ticking afterwards; the result dialog that
// the owner opens pauses the field, and with it the overlay.
//
// The countdown's timing is an action of the overlay, so pausing the play field (which walks the
// tree) freezes it. Ownership: made by createWithID and owned by the scene graph once the play
// layer adds it; the pointers below name nodes of its own subtree and are not owned.
//
// The background, the countdown and the fade from black are shared with the guard overlay
// (ShouHuLayer), which uses the static helpers below.
#pragma once

#include "engine/2d/Layer.h"
#include "game/events/EventSender.h"

#include <cstdint>

namespace engine {
class FiniteTimeAction;
class Node;
class NumberLabel;
class Sprite;
} // namespace engine

class CaiJinLayer : public engine::Layer, public EventSender {
public:
    // The countdown's report.
    static constexpr int32_t kEventEnd = 1;
    static constexpr int32_t kStartSeconds = 60;
    static constexpr float kTickSeconds = 1.1f;

    // The overlay with its content (background, bubbles, plate, figure "60"); null on failure.
    static CaiJinLayer* createWithID();
    // An empty full-screen overlay: secondsLeft 60, killCount 0, goldAtStart 0; null on failure.
    static CaiJinLayer* create();
    bool init() override;
    ~CaiJinLayer() override;

    // Background, bubble emitters, countdown plate and figure.
    void createItem();
    // The fade from black (1 s) and the start of the countdown.
    void runComeOut();
    // One countdown tick; `node` is the overlay.
    void runDaoJiShi(engine::Node* node);

    // --- shared with the guard overlay ---
    // The mode background `picture` at (400, 240), added to `overlay` at z 0. Without the picture an
    // empty sprite of the canvas size takes its place, so what hangs on it keeps its coordinates.
    static engine::Sprite* addBackground(engine::Node* overlay, const char* picture);
    // The countdown plate touching the top edge and its figure "60" on it; returns the figure.
    static engine::NumberLabel* addCountdown(engine::Sprite* background);
    // A black layer over the background that fades out in 1 s and then removes itself.
    static void addBlackFade(engine::Node* overlay);
    // Runs `tick` (a call of the overlay's tick handler) on `overlay` every 1.1 s, forever.
    static void startCountdown(engine::Node* overlay, engine::FiniteTimeAction* tick);
    // One tick of the countdown value `seconds` (it drops by 1): true when it had already reached 0
    // (the end is due); otherwise the figure shows the new value and pops from scale 1.5 back to 1
    // in 0.15 s.
    static bool tickCountdown(int32_t& seconds, engine::NumberLabel* figure);

    // --- state (also read by the desktop program's state JSON) ---
    engine::Sprite* bgSprite = nullptr;
    engine::NumberLabel* timeLabel = nullptr;
    // The countdown's value: 60 at creation, one less at every tick; the figure shows it while it is
    // 0 or more. It goes to -1 at the tick that reports the end.
    int32_t secondsLeft = kStartSeconds;
    // Bonus zombies killed in this mode; the play layer adds 1 per kill.
    int32_t killCount = 0;
    // The player's gold (Play::goldNum) when the mode began; set by Play::createCaiJinLayer.
    int32_t goldAtStart = 0;

public:
    // Use the create factories; public only so that they can allocate.
    CaiJinLayer() = default;
};

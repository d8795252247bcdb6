// ShouHuLayer: the overlay of the guard mode, a child of the play layer at z -1 like the bonus
// overlay. It shows the guard background, the countdown of the bonus mode (60 down to 0, one tick
// every 1.1 s, the end reported at the 61st tick, 67.1 s after the start) and the lawn: 40 flowers
// in 4 rows of 10, children of the background. The play layer (PlayShouHu.cpp) lowers thieves onto
// the flowers, lets them eat and counts the flowers left at the end.
//
// A flower on the lawn is free (in freeFlowers) or claimed (out of freeFlowers, held by one thief
// as its `flower`); an eaten flower has left the lawn. The overlay only keeps the two lists straight:
// getFlower chooses, setFlowerHave claims, setFlowerNull frees, removeFlower takes a flower off the
// lawn. Their callers keep each flower in exactly one state.
//
// Reports to its owner (through EventSender): type 1 when the countdown has run out, sender the
// overlay, senderTag its tag (never set: -1).
//
// Ownership: made by createWithID and owned by the scene graph once the play layer adds it. The
// flowers are children of bgSprite; freeFlowers is a retained array held with one reference by the
// overlay (released in the destructor). The other pointers name nodes of its subtree (not owned).
#pragma once

#include "engine/2d/Layer.h"
#include "engine/core/RetainedArray.h"
#include "game/events/EventSender.h"

#include <cstdint>

namespace engine {
class Node;
class NumberLabel;
class Sprite;
} // namespace engine

class ShouHuLayer : public engine::Layer, public EventSender {
public:
    static constexpr int32_t kEventEnd = 1;
    static constexpr int kRows = 4;
    static constexpr int kColumns = 10;
    // The node tag of every flower on the lawn.
    static constexpr int kFlowerTag = 18;

    // The overlay with its background, plate and figure "60" (no flowers yet); null on failure.
    static ShouHuLayer* createWithID();
    // An empty full-screen overlay: freeFlowers null, secondsLeft 60; null on failure.
    static ShouHuLayer* create();
    bool init() override;
    // Empties freeFlowers and drops the overlay's reference to it.
    ~ShouHuLayer() override;

    // Background, countdown plate and figure.
    void createItem();
    // The fade from black and the countdown, as in the bonus mode, then the 40 flowers.
    void runComeOut();
    // One countdown tick; `node` is the overlay.
    void runDaoJiShi(engine::Node* node);
    // Makes freeFlowers and plants the 40 flowers on the lawn, all free.
    void createFlower();

    // A free flower chosen at random with one draw r = randomFraction() (1 counts as 0): the one at
    // index (int)(count x r). Null when there is no free flower. The flower stays free.
    engine::Sprite* getFlower();
    // Claims the flower: out of freeFlowers, still on the lawn.
    void setFlowerHave(engine::Sprite* flower);
    // Frees it again: back in freeFlowers.
    void setFlowerNull(engine::Sprite* flower);
    // Takes the flower off the lawn.
    void removeFlower(engine::Sprite* flower);

    // --- state (also read by the desktop program's state JSON) ---
    // Free flowers on the lawn: those no thief has claimed (0 before the flowers are planted).
    int freeFlowerCount() const;
    // Flowers still on the lawn, free or claimed; eaten ones are gone.
    int flowersOnLawn() const;

    engine::Sprite* bgSprite = nullptr;
    engine::NumberLabel* timeLabel = nullptr;
    // The free flowers (capacity 100); null until createFlower.
    engine::RetainedArray<engine::Sprite>* freeFlowers = nullptr;
    // The countdown's value: 60 at creation, one less at every tick (-1 at the tick that reports
    // the end).
    int32_t secondsLeft = 60;

public:
    // Use the create factories; public only so that they can allocate.
    ShouHuLayer() = default;
};

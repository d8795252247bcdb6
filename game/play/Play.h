// Play: the layer on which the game is played. (Placeholder until the play field lands: it only
// offers what the root layer calls.)
#pragma once

#include "engine/2d/Layer.h"
#include "game/events/EventSender.h"
#include "game/events/IEventListener.h"

class Play : public engine::Layer, public EventSender, public IEventListener {
public:
    static Play* createTun();
    static Play* create();
    bool init() override;

    // Opens the pause dialog (or nothing when a dialog is already open).
    void createPauseLayer();

public:
    // Use the create factories; public only so that they can allocate.
    Play() = default;

};

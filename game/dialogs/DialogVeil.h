// DialogVeil: the dark veil of a modal dialog. It covers the whole 800 x 480 screen wherever its
// dialog stands: a dialog that opens while the play field is shaken (the stomp's tip) moves with the
// field, and its veil must still leave no strip of the screen bright.
//
// It is a solid colour layer like any other (colour, opacity, size, position, anchor, all read back
// as set) that draws with its own transform only, ignoring where its ancestors have moved it.
// Owned by the dialog it is added to.
#pragma once

#include "engine/2d/ColorLayer.h"

class DialogVeil : public engine::ColorLayer {
public:
    // A veil of `color` over the whole canvas: anchor at its centre, standing at the canvas's
    // centre. Null on failure.
    static DialogVeil* create(engine::Color4 color);

    void draw(engine::RenderQueue& queue, const engine::Transform& nodeToWorld,
              engine::Color4 displayedColor) override;

public:
    // Use the create factory; public only so that it can allocate.
    DialogVeil() = default;
};

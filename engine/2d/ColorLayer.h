// ColorLayer: a solid colour rectangle (colour and opacity) of a given size; the whole canvas by
// default. Like every layer it ignores its anchor for positioning unless told otherwise
// (setIgnoreAnchorPointForPosition(false)).
//
// Implemented in ColorLayer.cpp (drawing).
#pragma once

#include "engine/2d/Layer.h"

namespace engine {

class ColorLayer : public Layer {
public:
    static ColorLayer* create(Color4 color);
    static ColorLayer* create(Color4 color, float width, float height);
    using Layer::init;
    bool init(Color4 color, float width, float height);

    void draw(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor) override;

public:
    // Use the create factories; public only so that they can allocate.
    ColorLayer() = default;
};

} // namespace engine

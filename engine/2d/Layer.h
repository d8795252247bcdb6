// Layer: a full-canvas node (content size = the design size, anchor ignored for positioning) with
// the four touch handlers that a layer's own touch listener calls. The layer does not register a
// listener by itself: the owner creates a TouchListener whose handlers call these and registers it
// at the layer's scene-graph priority.
//
// Implemented in Layer.cpp (engine core).
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Touch.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    virtual bool onTouchBegan(Touch* touch, InputEvent* event);
    virtual void onTouchMoved(Touch* touch, InputEvent* event);
    virtual void onTouchEnded(Touch* touch, InputEvent* event);
    virtual void onTouchCancelled(Touch* touch, InputEvent* event);

public:
    // Use the create factories; public only so that they can allocate.
    Layer() = default;
};

} // namespace engine

/*
 * Draws a flat rectangle in one colour. The factories pass their arguments on to init, which
 * stores the colour in the node and its alpha as the node's opacity. The draw method takes the
 * final colour from its caller, transforms the four corners of the current content size and queues
 * them as one quad.
 */
#include "engine/2d/ColorLayer.h"

#include "engine/core/Director.h"
#include "engine/core/RenderQueue.h"

namespace engine {

ColorLayer* ColorLayer::create(Color4 color) {
    const Size canvas = Director::instance().getWinSize();
    return create(color, canvas.width, canvas.height);
}

ColorLayer* ColorLayer::create(Color4 color, float width, float height) {
    return createAutoreleased<ColorLayer>(color, width, height);
}

bool ColorLayer::init(Color4 color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    setContentSize(Size(width, height));
    setColor(Color3{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor) {
    const Size size = getContentSize();
    // An invisible or empty rectangle adds nothing to the queue; a negative side counts as empty.
    if (displayedColor.a == 0 || size.width <= 0 || size.height <= 0) {
        return;
    }
    RenderQuad quad;
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = nodeToWorld.apply(corners[i]);
        quad.vertices[i] = RenderVertex{p.x, p.y, 0, 0, displayedColor};
    }
    // For a solid quad, simple means an upright rectangle: the renderer may fill it as one.
    quad.simple = nodeToWorld.b == 0 && nodeToWorld.c == 0 && nodeToWorld.a > 0 && nodeToWorld.d > 0;
    queue.add(quad);
}

} // namespace engine

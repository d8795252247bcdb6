#include "game/dialogs/DialogVeil.h"

namespace {
constexpr engine::Size kCanvas{800, 480};
} // namespace

DialogVeil* DialogVeil::create(engine::Color4 color) {
    DialogVeil* veil = engine::createAutoreleased<DialogVeil>(color, kCanvas.width, kCanvas.height);
    if (veil == nullptr) {
        return nullptr;
    }
    veil->setIgnoreAnchorPointForPosition(false);
    veil->setAnchorPoint({0.5f, 0.5f});
    veil->setPosition(kCanvas.width / 2, kCanvas.height / 2);
    return veil;
}

void DialogVeil::draw(engine::RenderQueue& queue, const engine::Transform& /*nodeToWorld*/,
                      engine::Color4 displayedColor) {
    // The screen is the canvas: the veil's own placement on it, whatever offset, scale or turn its
    // dialog and the dialog's owner have.
    engine::ColorLayer::draw(queue, getNodeToParentTransform(), displayedColor);
}

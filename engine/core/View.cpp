/*
 * Maps between window pixels and design points with one scale per axis, flipping y because the two
 * origins lie at opposite edges.
 */
#include "engine/core/View.h"

#include "engine/platform/Log.h"

namespace engine {

View* View::create(const std::string& name) {
    return createAutoreleased<View>(name);
}

void View::setDesignResolution(Size design, FitPolicy policy) {
    // Written as negated tests so that NaN is refused too; the scales divide by these sizes.
    if (!(design.width > 0) || !(design.height > 0)) {
        logDebug("engine", "design resolution %gx%g ignored", double(design.width), double(design.height));
        return;
    }
    designSize_ = design;
    policy_ = policy;
    hasDesign_ = true;
}

Vec2 View::toDesignPoint(Vec2 windowPixel) const {
    const float sx = getScaleX();
    const float sy = getScaleY();
    if (!(sx > 0) || !(sy > 0)) {
        return {};
    }
    // With an 800x480 design in a 1600x960 window both scales are 2, so pixel (400, 240) becomes
    // (200, 360).
    return {windowPixel.x / sx, (frameSize_.height - windowPixel.y) / sy};
}

Vec2 View::toWindowPixel(Vec2 designPoint) const {
    return {designPoint.x * getScaleX(), frameSize_.height - designPoint.y * getScaleY()};
}

} // namespace engine

// View: the window (or headless surface) the game draws into, and the fit between its pixels and
// the design canvas. Exact fit: the canvas is stretched over the whole window with independent
// x and y factors (window width / design width, window height / design height).
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {

enum class FitPolicy { ExactFit };

class View : public Object {
public:
    static View* create(const std::string& name);

    const std::string& getName() const { return name_; }

    // Size of the window in pixels. Before a host sets it, it equals the design size.
    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    Size getFrameSize() const { return frameSize_; }

    void setDesignResolution(Size design, FitPolicy policy);
    Size getDesignSize() const { return designSize_; }
    bool hasDesignResolution() const { return hasDesign_; }
    FitPolicy getFitPolicy() const { return policy_; }

    // Window pixels (origin top left, y down) to design points (origin bottom left, y up).
    Vec2 toDesignPoint(Vec2 windowPixel) const;
    // Design points to window pixels (origin top left, y down).
    Vec2 toWindowPixel(Vec2 designPoint) const;
    float getScaleX() const { return frameSize_.width / designSize_.width; }
    float getScaleY() const { return frameSize_.height / designSize_.height; }

    bool init(const std::string& name) {
        name_ = name;
        return true;
    }

private:
    std::string name_;
    Size frameSize_{800, 480};
    Size designSize_{800, 480};
    FitPolicy policy_ = FitPolicy::ExactFit;
    bool hasDesign_ = false;
};

} // namespace engine

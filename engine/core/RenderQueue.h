// RenderQueue: what one frame draws, as textured quads in drawing order, in design points.
// Nodes append to it in Node::draw; back ends turn it into draw calls. Positions are final
// (the node's whole transform applied); colours are the node's displayed colour and opacity,
// not premultiplied (the renderer premultiplies when the texture is).
//
// Pixel rule, for every back end alike: a quad that covers an upright rectangle of the target (an
// upright, mirrored or quarter-turned picture, a colour layer) is drawn on whole pixels, each of its
// edges moved to the pixel boundary at or before it, counted from the target's top left
// (snapPixelEdge). Neighbouring quads keep sharing their edges, and a picture at a fraction of a point
// shows its texels unblurred. Other quads are drawn where they fall.
#pragma once

#include "engine/core/Geometry.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Texture;

enum class BlendMode : uint8_t { Normal, Additive };

// An edge `pixels` from the target's left or top edge, moved to the pixel boundary at or before it
// (a float error of a thousandth of a pixel below a boundary counts as on it).
inline float snapPixelEdge(float pixels) {
    return std::floor(pixels + 1e-3f);
}

// Equal within a thousandth (of a point, a pixel or a texel): what float rounding of a transform
// leaves between two coordinates that are meant to be the same.
inline bool nearlyEqual(float a, float b) {
    return std::fabs(a - b) < 1e-3f;
}

// Whether four corners, in the order of a quad's vertices (bottom left, bottom right, top left, top
// right; any type with x and y, in any space), cover an upright rectangle: the edge from the first to
// the second runs along x or along y. These are the quads the pixel rule places on whole pixels.
template <class Point> bool coversUprightRectangle(const Point* p) {
    const bool along = nearlyEqual(p[0].y, p[1].y) && nearlyEqual(p[2].y, p[3].y) &&
                       nearlyEqual(p[0].x, p[2].x) && nearlyEqual(p[1].x, p[3].x);
    const bool across = nearlyEqual(p[0].x, p[1].x) && nearlyEqual(p[2].x, p[3].x) &&
                        nearlyEqual(p[0].y, p[2].y) && nearlyEqual(p[1].y, p[3].y);
    return along || across;
}

struct RenderVertex {
    float x = 0, y = 0; // design points, origin bottom left
    float u = 0, v = 0; // texture coordinates, 0..1, v = 0 at the top row of the texture
    Color4 color;
};

struct RenderQuad {
    Texture* texture = nullptr; // null: a solid colour quad
    // Corners in order: bottom left, bottom right, top left, top right.
    RenderVertex vertices[4];
    BlendMode blend = BlendMode::Normal;
    // True when the quad is an unrotated, unmirrored, untinted, opaque-colour axis-aligned copy of a
    // texture region: the renderer can send it on its fast path.
    bool simple = false;
};

// The queue keeps its slots from frame to frame: clearing only forgets how many are in use, so a
// steady scene fills the same memory every frame without allocating.
class RenderQueue {
public:
    void clear() { count_ = 0; }
    void add(const RenderQuad& quad) { append() = quad; }
    // The next quad, to be filled in place. It holds whatever its slot held before: the caller sets
    // every field.
    RenderQuad& append() {
        if (count_ == slots_) {
            grow();
        }
        return quads_[count_++];
    }
    std::span<const RenderQuad> getQuads() const { return {quads_.data(), count_}; }
    size_t size() const { return count_; }

private:
    // Out of line, so that the callers of append() keep their fast path short.
    [[gnu::noinline]] void grow() {
        quads_.emplace_back();
        slots_ = quads_.size();
    }

    std::vector<RenderQuad> quads_;
    size_t count_ = 0;
    // quads_.size(), kept so that append() need not work it out.
    size_t slots_ = 0;
};

} // namespace engine

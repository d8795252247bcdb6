// RenderQueue: what one frame draws, as textured quads in drawing order, in design points.
// Nodes append to it in Node::draw; back ends turn it into draw calls. Positions are final
// (the node's whole transform applied); colours are the node's displayed colour and opacity,
// not premultiplied (the renderer premultiplies when the texture is).
#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture;

enum class BlendMode : uint8_t { Normal, Additive };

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

class RenderQueue {
public:
    void clear() { quads_.clear(); }
    void add(const RenderQuad& quad) { quads_.push_back(quad); }
    // Appends a default quad to be filled in place: cheaper than building one aside and copying it
    // (copying the blank one is cheaper than value-initialising a new one).
    RenderQuad& append() {
        quads_.push_back(kBlank);
        return quads_.back();
    }
    const std::vector<RenderQuad>& getQuads() const { return quads_; }
    size_t size() const { return quads_.size(); }

private:
    static constexpr RenderQuad kBlank{};
    std::vector<RenderQuad> quads_;
};

} // namespace engine

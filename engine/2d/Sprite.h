// Sprite: a picture, from a picture file (through the TextureCache) or from a named sprite frame
// (through the SpriteFrameCache). Content size = the frame's untrimmed size; anchor (0.5, 0.5).
// A sprite that cannot be made (missing file or frame) is null: the game shows nothing for it.
// Trimmed frames are drawn at their offset inside the untrimmed box; rotated frames are turned back.
//
// Implemented in Sprite.cpp (engine core).
#pragma once

#include "engine/2d/Node.h"
#include "engine/2d/RenderQueue.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture;

class Sprite : public Node {
public:
    // An empty sprite (no picture, size 0): a carrier for children or a frame shown later.
    static Sprite* create();
    static Sprite* create(const std::string& pictureFile);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture);

    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    // Shows another frame (retained); the content size becomes the frame's. Null is ignored.
    void setSpriteFrame(SpriteFrame* frame);
    // By name; an unknown name is ignored (logged once).
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    Texture* getTexture() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_ == frame; }

    // The picture file or frame name the sprite was made from, or that it shows since
    // setSpriteFrame(name); empty for an empty sprite. Tools use it to find buttons by picture.
    const std::string& getSourceName() const { return sourceName_; }

    void setBlendMode(BlendMode mode) { blend_ = mode; }

    // A sprite without children takes a short way through the tree walk.
    void visit(RenderQueue& queue, const Transform& parentToWorld, uint8_t parentOpacity,
               Color3 parentColor) override;
    void draw(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor) override;

public:
    // Use the create factories; public only so that they can allocate.
    Sprite() { isSprite_ = true; }

private:
    // Works out the frame's quad in node space and its texture coordinates (corners: bottom left,
    // bottom right, top left, top right) once per frame change instead of once per draw.
    void cacheQuad();

    // What drawing reads, together at the front; the rest after it.
    Texture* texture_ = nullptr; // the frame's, for drawing without reading the frame
    bool drawable_ = false;
    bool rotated_ = false;
    BlendMode blend_ = BlendMode::Normal;
    // The quad's edges in node space: corner i lies at (x_[i & 1], y_[i >> 1]).
    float x_[2] = {};
    float y_[2] = {};
    // Texture coordinates (u, v) per corner.
    float uv_[4][2] = {};
    SpriteFrame* frame_ = nullptr;
    std::string sourceName_;
};

} // namespace engine

// Sprite: a picture, from a picture file (through the TextureCache) or from a named sprite frame
// (through the SpriteFrameCache). Content size = the frame's untrimmed size; anchor (0.5, 0.5).
// A sprite that cannot be made (missing file or frame) is null: the game shows nothing for it.
// Trimmed frames are drawn at their offset inside the untrimmed box; rotated frames are turned back.
//
// Implemented in Sprite.cpp (engine core).
#pragma once

#include "engine/2d/SpriteFrame.h"
#include "engine/core/Node.h"
#include "engine/core/RenderQueue.h"

#include <string>

namespace engine {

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

    // A sprite without children takes a short way through the tree walk. Final, so that the walk
    // draws without a virtual call; inlined into the walk (visitSpriteDirect): the call and its
    // frame were a tenth of a steady frame.
    void visit(RenderQueue& queue, const Transform& parentToWorld, uint8_t parentOpacity,
               Color3 parentColor) final;
    void draw(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor) final;

public:
    // Use the create factories; public only so that they can allocate.
    Sprite() { isSprite_ = true; }

private:
    // Takes the frame's quad in node space and its texture coordinates once per frame change.
    void cacheQuad();
    // The body of draw().
    void appendQuad(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor);

    // What drawing reads, together at the front; the rest after it.
    Texture* texture_ = nullptr; // the frame's, for drawing without reading the frame
    bool drawable_ = false;
    bool rotated_ = false;
    BlendMode blend_ = BlendMode::Normal;
    // The frame's quad, copied so that drawing need not read the frame.
    FrameQuad quad_;
    SpriteFrame* frame_ = nullptr;
    std::string sourceName_;
};

} // namespace engine

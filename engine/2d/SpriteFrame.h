// SpriteFrame: one picture inside a texture (a sprite sheet's frame, or a whole picture file).
//
// rect: where the picture lies in the texture, in texture pixels, with its size as shown (w x h).
// When rotated, the packer stored the picture turned a quarter turn clockwise, so the region that
// it occupies in the texture is h wide and w tall, starting at rect.origin.
// originalSize: the untrimmed size, which a sprite takes as its content size; offset: how far the
// centre of the trimmed picture lies from the centre of the untrimmed box (points, y up).
//
// A frame retains its texture. Frames are immutable once made; the SpriteFrameCache names them and
// holds one reference to each. Main thread only.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {

class Texture;

// Where a sprite that shows a frame draws it: the picture's edges in the sprite's node space
// (corner i lies at (x[i & 1], y[i >> 1]): bottom left, bottom right, top left, top right) and the
// texture coordinates (u, v) of each corner.
struct FrameQuad {
    float x[2] = {};
    float y[2] = {};
    float uv[4][2] = {};
};

class SpriteFrame : public Object {
public:
    // Null when the texture is null or the region lies outside it (or is not a finite rectangle of
    // non-negative size).
    static SpriteFrame* create(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);
    // The whole texture, untrimmed.
    static SpriteFrame* createWithTexture(Texture* texture);

    bool init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);
    ~SpriteFrame() override;

    Texture* getTexture() const { return texture_; }
    Rect getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }
    // The region the picture occupies in the texture (w and h swapped when rotated).
    Rect getStoredRect() const;
    // Worked out once when the frame is made (frames and texture sizes never change), so that a
    // sprite changing frames copies it instead of dividing by the texture size each time.
    const FrameQuad& getQuad() const { return quad_; }
    // The name under which it was first added to the frame cache; empty until then.
    const std::string& getName() const { return name_; }

    // True when `rect`, stored as `rotated` says, lies inside a texture of that size.
    static bool fitsTexture(Rect rect, bool rotated, int textureWidth, int textureHeight);

private:
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
    // Frames read from sheets are made without the autorelease pool: the cache owns them.
    friend class SpriteFrameCache;
    SpriteFrame() = default;

    Texture* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    FrameQuad quad_;
    std::string name_;
};

} // namespace engine

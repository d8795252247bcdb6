#include "engine/2d/SpriteFrame.h"

#include "engine/2d/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool finite(float a, float b) {
    return std::isfinite(a) && std::isfinite(b);
}

} // namespace

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (texture == nullptr) {
        return nullptr;
    }
    const Size size = texture->getContentSize();
    return create(texture, Rect(Vec2(), size), false, Vec2(), size);
}

bool SpriteFrame::fitsTexture(Rect rect, bool rotated, int textureWidth, int textureHeight) {
    const float storedWidth = rotated ? rect.size.height : rect.size.width;
    const float storedHeight = rotated ? rect.size.width : rect.size.height;
    if (!finite(rect.origin.x, rect.origin.y) || !finite(storedWidth, storedHeight)) {
        return false;
    }
    return rect.origin.x >= 0 && rect.origin.y >= 0 && storedWidth >= 0 && storedHeight >= 0 &&
           rect.origin.x + storedWidth <= float(textureWidth) &&
           rect.origin.y + storedHeight <= float(textureHeight);
}

bool SpriteFrame::init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
    if (texture == nullptr || !fitsTexture(rect, rotated, texture->getWidth(), texture->getHeight()) ||
        !finite(offset.x, offset.y) || !finite(originalSize.width, originalSize.height) ||
        originalSize.width < 0 || originalSize.height < 0) {
        return false;
    }
    texture->retain();
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;

    // The trimmed picture sits in the untrimmed box with its centre `offset` from the box's centre.
    const float x0 = (originalSize.width - rect.size.width) * 0.5f + offset.x;
    const float y0 = (originalSize.height - rect.size.height) * 0.5f + offset.y;
    quad_.x[0] = x0;
    quad_.x[1] = x0 + rect.size.width;
    quad_.y[0] = y0;
    quad_.y[1] = y0 + rect.size.height;

    // Texture coordinates of the stored region (v = 0 at the top row); a rotated frame is stored
    // turned a quarter clockwise, so its region is h wide and w tall.
    const float tw = float(texture->getWidth());
    const float th = float(texture->getHeight());
    const Rect stored = getStoredRect();
    const float u0 = stored.getMinX() / tw;
    const float u1 = stored.getMaxX() / tw;
    const float vTop = stored.getMinY() / th;
    const float vBottom = stored.getMaxY() / th;
    if (!rotated) {
        const float uv[4][2] = {{u0, vBottom}, {u1, vBottom}, {u0, vTop}, {u1, vTop}};
        std::copy(&uv[0][0], &uv[0][0] + 8, &quad_.uv[0][0]);
    } else {
        // Turned a quarter clockwise, the picture's bottom left lies at the region's top left, its
        // bottom right at the region's bottom left, its top left at the top right and its top right
        // at the bottom right.
        const float uv[4][2] = {{u0, vTop}, {u0, vBottom}, {u1, vTop}, {u1, vBottom}};
        std::copy(&uv[0][0], &uv[0][0] + 8, &quad_.uv[0][0]);
    }
    return true;
}

SpriteFrame::~SpriteFrame() {
    if (texture_ != nullptr) {
        texture_->release();
    }
}

Rect SpriteFrame::getStoredRect() const {
    return rotated_ ? Rect(rect_.origin, Size(rect_.size.height, rect_.size.width)) : rect_;
}

} // namespace engine

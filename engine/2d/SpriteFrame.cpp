#include "engine/2d/SpriteFrame.h"

#include "engine/2d/Texture.h"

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

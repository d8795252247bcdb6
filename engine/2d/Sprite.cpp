#include "engine/2d/Sprite.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Texture.h"
#include "engine/2d/TextureCache.h"
#include "engine/platform/Log.h"

#include <unordered_set>

namespace engine {

namespace {

// One line per missing name for the whole run: a missing picture is shown as nothing, every frame.
void logMissingOnce(const char* what, const std::string& name) {
    static std::unordered_set<std::string>* logged = new std::unordered_set<std::string>();
    if (logged->insert(name).second) {
        logDebug("engine", "%s \"%s\" not found; the sprite shows nothing", what, name.c_str());
    }
}

} // namespace

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& pictureFile) {
    Texture* texture = TextureCache::instance().addImage(pictureFile);
    if (texture == nullptr) {
        logMissingOnce("picture", pictureFile);
        return nullptr;
    }
    Sprite* sprite = createWithTexture(texture);
    if (sprite != nullptr) {
        sprite->sourceName_ = pictureFile;
    }
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrame(frameName);
    if (frame == nullptr) {
        logMissingOnce("sprite frame", frameName);
        return nullptr;
    }
    Sprite* sprite = createWithSpriteFrame(frame);
    if (sprite != nullptr) {
        sprite->sourceName_ = frameName;
    }
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite != nullptr && sprite->initWithSpriteFrame(frame)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    if (frame == nullptr) {
        return nullptr;
    }
    Sprite* sprite = createWithSpriteFrame(frame);
    if (sprite != nullptr) {
        sprite->sourceName_ = texture->getPath();
    }
    return sprite;
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr || !init()) {
        return false;
    }
    setSpriteFrame(frame);
    if (!frame->getName().empty()) {
        sourceName_ = frame->getName();
    }
    return true;
}

Sprite::~Sprite() {
    if (frame_ != nullptr) {
        frame_->release();
    }
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr || frame == frame_) {
        return;
    }
    frame->retain();
    if (frame_ != nullptr) {
        frame_->release();
    }
    frame_ = frame;
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrame(frameName);
    if (frame == nullptr) {
        logMissingOnce("sprite frame", frameName);
        return;
    }
    setSpriteFrame(frame);
    sourceName_ = frameName;
}

Texture* Sprite::getTexture() const {
    return frame_ != nullptr ? frame_->getTexture() : nullptr;
}

void Sprite::draw(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor) {
    if (frame_ == nullptr) {
        return;
    }
    Texture* texture = frame_->getTexture();
    if (texture == nullptr || texture->getWidth() <= 0 || texture->getHeight() <= 0) {
        return;
    }
    const Rect rect = frame_->getRect();
    const Vec2 offset = frame_->getOffset();
    const Size original = frame_->getOriginalSize();
    const bool rotated = frame_->isRotated();

    // The trimmed picture sits in the untrimmed box with its centre `offset` from the box's centre.
    const float x0 = (original.width - rect.size.width) * 0.5f + offset.x;
    const float y0 = (original.height - rect.size.height) * 0.5f + offset.y;
    const float x1 = x0 + rect.size.width;
    const float y1 = y0 + rect.size.height;

    // Texture coordinates of the stored region (v = 0 at the top row); a rotated frame is stored
    // turned a quarter clockwise, so its region is h wide and w tall.
    const float tw = float(texture->getWidth());
    const float th = float(texture->getHeight());
    const float storedW = rotated ? rect.size.height : rect.size.width;
    const float storedH = rotated ? rect.size.width : rect.size.height;
    const float u0 = rect.origin.x / tw;
    const float v0 = rect.origin.y / th;
    const float u1 = (rect.origin.x + storedW) / tw;
    const float v1 = (rect.origin.y + storedH) / th;

    RenderQuad quad;
    quad.texture = texture;
    quad.blend = blend_;
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    // Picture corners (bottom left, bottom right, top left, top right) to texture corners. Turned a
    // quarter clockwise, the picture's bottom left lies at the region's top left, its bottom right
    // at the region's bottom left, its top left at the top right, its top right at the bottom right.
    const float us[4] = {rotated ? u0 : u0, rotated ? u0 : u1, rotated ? u1 : u0, rotated ? u1 : u1};
    const float vs[4] = {rotated ? v0 : v1, rotated ? v1 : v1, rotated ? v0 : v0, rotated ? v1 : v0};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = nodeToWorld.apply(corners[i]);
        quad.vertices[i] = RenderVertex{p.x, p.y, us[i], vs[i], displayedColor};
    }
    quad.simple = !rotated && nodeToWorld.b == 0 && nodeToWorld.c == 0 && nodeToWorld.a > 0 &&
                  nodeToWorld.d > 0 && displayedColor == Color4{255, 255, 255, 255};
    queue.add(quad);
}

} // namespace engine

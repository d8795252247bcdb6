#include "engine/2d/Sprite.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Texture.h"
#include "engine/2d/TextureCache.h"
#include "engine/platform/Log.h"

#include <algorithm>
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
    cacheQuad();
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

void Sprite::cacheQuad() {
    drawable_ = false;
    Texture* texture = frame_ != nullptr ? frame_->getTexture() : nullptr;
    if (texture == nullptr || texture->getWidth() <= 0 || texture->getHeight() <= 0) {
        return;
    }
    drawable_ = true;
    texture_ = texture;
    rotated_ = frame_->isRotated();
    const Rect rect = frame_->getRect();
    const Vec2 offset = frame_->getOffset();
    const Size original = frame_->getOriginalSize();

    // The trimmed picture sits in the untrimmed box with its centre `offset` from the box's centre.
    const float x0 = (original.width - rect.size.width) * 0.5f + offset.x;
    const float y0 = (original.height - rect.size.height) * 0.5f + offset.y;
    const float x1 = x0 + rect.size.width;
    const float y1 = y0 + rect.size.height;
    corners_[0] = {x0, y0};
    corners_[1] = {x1, y0};
    corners_[2] = {x0, y1};
    corners_[3] = {x1, y1};

    // Texture coordinates of the stored region (v = 0 at the top row); a rotated frame is stored
    // turned a quarter clockwise, so its region is h wide and w tall.
    const float tw = float(texture->getWidth());
    const float th = float(texture->getHeight());
    const Rect stored = frame_->getStoredRect();
    const float u0 = stored.getMinX() / tw;
    const float u1 = stored.getMaxX() / tw;
    const float vTop = stored.getMinY() / th;
    const float vBottom = stored.getMaxY() / th;
    if (!rotated_) {
        const float us[4] = {u0, u1, u0, u1};
        const float vs[4] = {vBottom, vBottom, vTop, vTop};
        std::copy(us, us + 4, u_);
        std::copy(vs, vs + 4, v_);
    } else {
        // Turned a quarter clockwise, the picture's bottom left lies at the region's top left, its
        // bottom right at the region's bottom left, its top left at the top right and its top right
        // at the bottom right.
        const float us[4] = {u0, u0, u1, u1};
        const float vs[4] = {vTop, vBottom, vTop, vBottom};
        std::copy(us, us + 4, u_);
        std::copy(vs, vs + 4, v_);
    }
}

void Sprite::visit(RenderQueue& queue, const Transform& parentToWorld, uint8_t parentOpacity,
                   Color3 parentColor) {
    if (!children_.empty()) {
        Node::visit(queue, parentToWorld, parentOpacity, parentColor);
        return;
    }
    if (visible_) {
        draw(queue, parentToWorld * getNodeToParentTransform(),
             displayedColorFrom(parentOpacity, parentColor));
    }
}

void Sprite::draw(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor) {
    if (!drawable_) {
        return;
    }
    RenderQuad& quad = queue.append();
    quad.texture = texture_;
    quad.blend = blend_;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = nodeToWorld.apply(corners_[i]);
        RenderVertex& v = quad.vertices[i];
        v.x = p.x;
        v.y = p.y;
        v.u = u_[i];
        v.v = v_[i];
        v.color = displayedColor;
    }
    quad.simple = !rotated_ && nodeToWorld.b == 0 && nodeToWorld.c == 0 && nodeToWorld.a > 0 &&
                  nodeToWorld.d > 0 && displayedColor == Color4{255, 255, 255, 255};
}

} // namespace engine

#include "engine/2d/Sprite.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Texture.h"
#include "engine/2d/TextureCache.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cstring>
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
    // Frames of one sheet usually share their size: then the size (and the transform) stays.
    if (frame->getOriginalSize() != contentSize_) {
        setContentSize(frame->getOriginalSize());
    }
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
    quad_ = frame_->getQuad();
}

static_assert(sizeof(Color4) == sizeof(uint32_t), "a colour compares as one word");

// Left to the compiler, which keeps it a call from the tree walk: forced into the walk's loop it
// measured slower.
inline void Sprite::appendQuad(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor) {
    if (!drawable_) {
        return;
    }
    // Everything read first, into locals: the writes to the queue's slot may not alias this
    // sprite or the transform then, and the compiler needs no overlap checks.
    const Transform t = nodeToWorld;
    const FrameQuad q = quad_;
    Texture* const texture = texture_;
    const BlendMode blend = blend_;
    uint32_t color;
    std::memcpy(&color, &displayedColor, sizeof color);
    const bool simple = !rotated_ & (t.b == 0) & (t.c == 0) & (t.a > 0) & (t.d > 0) & (color == 0xffffffffu);
    // Each product of the transform with an edge once: the same sums as applying the transform
    // to each corner, a*x + c*y + tx and b*x + d*y + ty, without computing a product twice.
    const float ax0 = t.a * q.x[0], ax1 = t.a * q.x[1];
    const float bx0 = t.b * q.x[0], bx1 = t.b * q.x[1];
    const float cy0 = t.c * q.y[0], cy1 = t.c * q.y[1];
    const float dy0 = t.d * q.y[0], dy1 = t.d * q.y[1];

    RenderQuad& quad = queue.append();
    quad.texture = texture;
    quad.blend = blend;
    quad.simple = simple;
    RenderVertex* v = quad.vertices;
    v[0].x = ax0 + cy0 + t.tx;
    v[0].y = bx0 + dy0 + t.ty;
    v[1].x = ax1 + cy0 + t.tx;
    v[1].y = bx1 + dy0 + t.ty;
    v[2].x = ax0 + cy1 + t.tx;
    v[2].y = bx0 + dy1 + t.ty;
    v[3].x = ax1 + cy1 + t.tx;
    v[3].y = bx1 + dy1 + t.ty;
    for (int i = 0; i < 4; ++i) {
        v[i].u = q.uv[i][0];
        v[i].v = q.uv[i][1];
        v[i].color = displayedColor;
    }
}

void Sprite::draw(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor) {
    appendQuad(queue, nodeToWorld, displayedColor);
}

// Inline, and only called in this file: by the virtual table and by visitSpriteDirect.
[[gnu::always_inline]] inline void Sprite::visit(RenderQueue& queue, const Transform& parentToWorld,
                                                 uint8_t parentOpacity, Color3 parentColor) {
    if (!children_.empty()) {
        Node::visit(queue, parentToWorld, parentOpacity, parentColor);
        return;
    }
    if (visible_) {
        appendQuad(queue, parentToWorld * getNodeToParentTransform(),
                   displayedColorFrom(parentOpacity, parentColor));
    }
}

void visitSpriteDirect(Node* sprite, RenderQueue& queue, const Transform& parentToWorld,
                       uint8_t parentOpacity, Color3 parentColor) {
    static_cast<Sprite*>(sprite)->Sprite::visit(queue, parentToWorld, parentOpacity, parentColor);
}

} // namespace engine

/*
 * Keeps a tree of nodes, works out where and in what colour they appear, and walks the tree to
 * fill the render queue. Changes to the child list or to a node's shape set dirty flags; the
 * sorted list and the local transform are rebuilt when a walk or query next needs them. Entering,
 * leaving and cleaning up call handlers that may alter the tree, so those passes run over a held
 * copy of the children. Actions, updates and listeners live in managers reached through Director,
 * from which a node detaches itself on cleanup and destruction.
 */
#include "engine/core/Node.h"

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Adding 127 before dividing rounds to the nearest value, and 255 leaves the other factor
// unchanged. For 128 and 128: (16384 + 127) / 255 gives 64.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((unsigned(a) * unsigned(b) + 127u) / 255u);
}

Color3 multiply(Color3 a, Color3 b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

// Children as they stand, each held for the duration: handlers called on one child may add or
// remove its siblings.
class HeldChildren {
public:
    explicit HeldChildren(const std::vector<Node*>& children) : nodes_(children) {
        for (Node* n : nodes_) {
            n->retain();
        }
    }
    ~HeldChildren() {
        for (Node* n : nodes_) {
            n->release();
        }
    }
    // A copy would release references it never took.
    HeldChildren(const HeldChildren&) = delete;
    HeldChildren& operator=(const HeldChildren&) = delete;
    const std::vector<Node*>& get() const { return nodes_; }

private:
    std::vector<Node*> nodes_;
};

} // namespace

Node* Node::create() {
    return createAutoreleased<Node>();
}

// A subclass whose init returns false makes createAutoreleased delete the object and return null.
bool Node::init() {
    return true;
}

Node::~Node() {
    for (Node* child : children_) {
        // A child held elsewhere outlives this node, so its back pointer is cleared before the
        // reference is dropped. No onExit or cleanup is called on the children here.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    Director& director = Director::instance();
    director.getActionManager().detachTarget(this);
    director.getScheduler().unscheduleUpdate(this);
    if (listenerCount_ > 0) {
        director.getEventDispatcher().removeListenersForNode(this);
    }
}

// --- children ---

void Node::addChild(Node* child) {
    if (child != nullptr) {
        addChild(child, child->localZOrder_, child->tag_);
    } else {
        // Null goes on to the three-argument overload, which rejects and logs it in one place.
        addChild(child, 0, kInvalidTag);
    }
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child != nullptr ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child == nullptr || child == this || child->parent_ != nullptr) {
        logDebug("engine", "addChild: %s", child == nullptr ? "null child" : "the node already has a parent");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last, so the child's onEnter already sees its parent, z-order and tag. Under a parent
    // that is not running, the child enters later, through the parent's own onEnter.
    if (running_) {
        child->onEnter();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr || child->parent_ != this) {
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        return;
    }
    // Out of the list first, so that a handler below that removes it again finds nothing to do.
    children_.erase(it);
    childrenDirty_ = true;
    // The handlers run while parent_ is still set and the parent's reference is still held. The
    // release has to be the last step, because it may delete the child.
    if (child->running_) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> old;
    // Emptying the list first means a handler that removes one of these children finds nothing,
    // and a child added by a handler lands in the fresh list and survives this call.
    old.swap(children_);
    // These are plain pointers without a reference, so they must not outlast the releases below.
    drawOrder_.clear();
    childrenDirty_ = true;
    for (Node* child : old) {
        if (child->running_) {
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeFromParent(bool cleanup) {
    if (parent_ != nullptr) {
        // This may delete the node when the parent held the last reference, so nothing may touch
        // members afterwards.
        parent_->removeChild(this, cleanup);
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child == nullptr || child->parent_ != this) {
        return;
    }
    // children_ keeps its order of arrival; the new place shows at the next sort. Among equal z
    // the child returns to its arrival position, not to the end.
    child->localZOrder_ = localZOrder;
    childrenDirty_ = true;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (parent_ != nullptr) {
        // Goes through the parent so that its drawing order is marked for sorting.
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::sortChildrenIfNeeded() {
    if (!childrenDirty_) {
        return;
    }
    childrenDirty_ = false;
    // Insertion sort: stable (ties keep their order of arrival), allocation-free once the buffer
    // has grown, and linear for the usual case of one child added at the end.
    drawOrder_.assign(children_.begin(), children_.end());
    for (size_t i = 1; i < drawOrder_.size(); ++i) {
        Node* n = drawOrder_[i];
        size_t j = i;
        // The strict comparison is what keeps ties in order. With A0, B5, C-1, D0, C moves to the
        // front, then D passes B but stops behind A: C, A, D, B.
        while (j > 0 && drawOrder_[j - 1]->localZOrder_ > n->localZOrder_) {
            drawOrder_[j] = drawOrder_[j - 1];
            --j;
        }
        drawOrder_[j] = n;
    }
}

// --- geometry ---

void Node::setAnchorPoint(Vec2 anchor) {
    if (anchor_ != anchor) {
        anchor_ = anchor;
        markTransformDirty();
    }
}

void Node::setContentSize(Size size) {
    if (contentSize_ != size) {
        contentSize_ = size;
        // The size matters to the transform because the anchor in points is a fraction of it.
        markTransformDirty();
    }
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignoreAnchor_ != ignore) {
        ignoreAnchor_ = ignore;
        markTransformDirty();
    }
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX_ != scaleX || scaleY_ != scaleY) {
        scaleX_ = scaleX;
        scaleY_ = scaleY;
        markTransformDirty();
    }
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, scaleY_);
}

void Node::setScaleY(float scaleY) {
    setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees) {
    if (rotation_ != degrees) {
        rotation_ = degrees;
        markTransformDirty();
    }
}

// --- colour ---

void Node::setColor(Color3 color) {
    color_ = color;
}

Color3 Node::getDisplayedColor() const {
    // Climbs until a parent does not cascade, so the cost grows with depth. The drawing walk
    // avoids the climb by passing the product down in visit.
    if (parent_ != nullptr && parent_->cascadeColor_) {
        return multiply(color_, parent_->getDisplayedColor());
    }
    return color_;
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
}

uint8_t Node::getDisplayedOpacity() const {
    if (parent_ != nullptr && parent_->cascadeOpacity_) {
        return multiply(opacity_, parent_->getDisplayedOpacity());
    }
    return opacity_;
}

// --- transforms ---

void Node::updateLocalTransform() const {
    Transform& t = localTransform_;
    if (shapeDirty_) {
        shapeDirty_ = false;
        float cosR = 1;
        float sinR = 0;
        // Skipping the trigonometry keeps an unrotated node's terms at exactly 1 and 0.
        if (rotation_ != 0) {
            const double radians = double(rotation_) * std::numbers::pi / 180.0;
            cosR = static_cast<float>(std::cos(radians));
            sinR = static_cast<float>(std::sin(radians));
        }
        // rotate(-rotation) x scale: positive rotation turns clockwise in a y-up space.
        t.a = cosR * scaleX_;
        t.b = -sinR * scaleX_;
        t.c = sinR * scaleY_;
        t.d = cosR * scaleY_;
        const Vec2 ap = getAnchorPointInPoints();
        anchorInPoints_ = ap;
        // Where the anchor lands before translation; updateTranslation subtracts it so that the
        // anchor ends up on the position. Size 100 x 50, anchor (0.5, 0.5) and scale 2 give the
        // offset (100, 50), so position (200, 200) yields the translation (100, 150).
        anchorOffset_ = {t.a * ap.x + t.c * ap.y, t.b * ap.x + t.d * ap.y};
    }
    updateTranslation();
}

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        // The parent goes on the left, because the child's transform applies to the point first.
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

Transform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    const Transform t = getNodeToParentTransform();
    const float w = contentSize_.width;
    const float h = contentSize_.height;
    // Rotation or a negative scale can make any corner the extreme one, so all four are compared.
    // A 100 x 50 node turned 90 degrees around a (0, 0) anchor at the origin gives about x 0, y
    // -100, width 50, height 100.
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({w, 0}), t.apply({0, h}), t.apply({w, h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (action != nullptr) {
        Director::instance().getActionManager().addAction(action, this);
    }
    return action;
}

void Node::stopAllActions() {
    Director::instance().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The action alone says what to remove; this node is not passed along.
    Director::instance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::instance().getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::instance().getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::instance().getActionManager().getNumberOfRunningActions(this);
}

// --- per-frame update ---

void Node::scheduleUpdate() {
    Director::instance().getScheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    Director::instance().getScheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

// --- running, pausing, clean-up ---

void Node::pause() {
    // Set before the cancellation, so that code it reaches already sees the node as paused.
    paused_ = true;
    Director::instance().getEventDispatcher().cancelTouchesForNode(this);
}

void Node::resume() {
    paused_ = false;
}

void Node::onEnter() {
    // Set before the children enter, so that a child added by one of their handlers is entered at
    // once by addChild.
    running_ = true;
    if (children_.empty()) {
        return;
    }
    HeldChildren held(children_);
    for (Node* child : held.get()) {
        // Skip children removed meanwhile, and those a handler added (addChild entered them).
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onExit() {
    if (!children_.empty()) {
        HeldChildren held(children_);
        for (Node* child : held.get()) {
            if (child->parent_ == this && child->running_) {
                child->onExit();
            }
        }
    }
    // Cleared last: the children leave while this node still counts as running, the reverse of
    // onEnter.
    running_ = false;
}

void Node::cleanup() {
    Director& director = Director::instance();
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getScheduler().unscheduleUpdate(this);
    if (listenerCount_ > 0) {
        director.getEventDispatcher().removeListenersForNode(this);
    }
    if (children_.empty()) {
        return;
    }
    HeldChildren held(children_);
    for (Node* child : held.get()) {
        // Unlike onEnter and onExit, this does not check the parent, so a child removed meanwhile
        // is cleaned up too.
        child->cleanup();
    }
}

// --- drawing ---

// Sprites, the most common children, through a direct call: Sprite::visit is final.
inline void Node::visitChild(Node* child, RenderQueue& queue, const Transform& parentToWorld,
                             uint8_t parentOpacity, Color3 parentColor) {
    if (child->isSprite_) {
        visitSpriteDirect(child, queue, parentToWorld, parentOpacity, parentColor);
    } else {
        child->visit(queue, parentToWorld, parentOpacity, parentColor);
    }
}

void Node::visit(RenderQueue& queue, const Transform& parentToWorld, uint8_t parentOpacity,
                 Color3 parentColor) {
    if (!visible_) {
        return;
    }
    const Transform world = parentToWorld * getNodeToParentTransform();
    const Color4 displayed = displayedColorFrom(parentOpacity, parentColor);
    // White and 255 are neutral factors: without cascading, children show their own colour and
    // opacity.
    const Color3 childColor = cascadeColor_ ? Color3{displayed.r, displayed.g, displayed.b} : kWhite;
    const uint8_t childOpacity = cascadeOpacity_ ? displayed.a : uint8_t(255);

    if (children_.empty()) {
        draw(queue, world, displayed);
        return;
    }
    sortChildrenIfNeeded();
    // The index carries on across draw: children with z -1, 0 and 3 come out as -1, this node, 0,
    // 3. drawOrder_ holds no references, so children must stay alive throughout the walk.
    size_t i = 0;
    for (; i < drawOrder_.size() && drawOrder_[i]->localZOrder_ < 0; ++i) {
        visitChild(drawOrder_[i], queue, world, childOpacity, childColor);
    }
    draw(queue, world, displayed);
    for (; i < drawOrder_.size(); ++i) {
        visitChild(drawOrder_[i], queue, world, childOpacity, childColor);
    }
}

void Node::draw(RenderQueue&, const Transform&, Color4) {}

} // namespace engine

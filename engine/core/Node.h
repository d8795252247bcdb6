// Node: the element of the scene graph.
//
// Ownership: a parent retains each child; removing a child releases it, so a removed node that
// nobody else holds dies. Removal "with clean-up" also stops the node's actions, its update and its
// bound input listeners, recursively. Nothing dies under code that is using it: a node whose action
// is stepping, whose update or listener is running, is kept alive until that call returns.
//
// Children: local z-order and tag (default -1). Drawing order: children sorted by z, ties in order
// of arrival; children of negative z are drawn before their parent, the others after it.
//
// Geometry: node-to-parent = translate(position) x rotate(-rotation) x scale x translate(-anchor x
// size). Rotation is in degrees, positive clockwise; a negative x scale mirrors around the anchor.
// Layers and scenes ignore the anchor for positioning (their position is their lower left corner).
//
// Running: a node runs while it is in the running scene (between onEnter and onExit). Its actions,
// update and listeners work only while it runs and is not paused. pause()/resume() do not recurse.
//
// Colour and opacity: a node's displayed colour is its own colour, multiplied by its parent's
// displayed colour when the parent cascades colour (likewise opacity). Node and Sprite do not
// cascade; Menu and MenuItem do, so tinting a button tints its pictures.
//
// Implemented in Node.cpp (engine core).
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace engine {

class Action;
class RenderQueue;

class Node : public Object {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- children ---
    // Adding null or a node that already has a parent does nothing (logged).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int localZOrder);
    // The first child with the tag, or null.
    Node* getChildByTag(int tag) const;
    // In order of arrival (not sorted by z).
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // --- geometry ---
    // The old value is kept when equal, so a -0 never replaces a 0. Inline and without a branch
    // on whether the node moved: a slow move changes the position on some frames only.
    void setPosition(Vec2 position) {
        position_.x = position_.x == position.x ? position_.x : position.x;
        position_.y = position_.y == position.y ? position_.y : position.y;
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    // A fraction of the content size; (0.5, 0.5) for sprites, (0, 0) for plain nodes.
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // getScale() is the x scale.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // --- colour ---
    virtual void setColor(Color3 color);
    Color3 getColor() const { return color_; }
    Color3 getDisplayedColor() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // --- transforms ---
    Transform getNodeToParentTransform() const {
        if (shapeDirty_) {
            updateLocalTransform();
        } else {
            // The translation always: cheaper than a branch on whether the node moved, which a
            // slow move makes unpredictable.
            updateTranslation();
        }
        return localTransform_;
    }
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // Relative to the anchor point instead of the lower left corner.
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    // The content rectangle in the parent's space (axis-aligned box around the transformed rect).
    Rect getBoundingBox() const;

    // --- actions ---
    // Runs the action on this node; returns it (null ignored and returned).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- per-frame update ---
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // --- running, pausing, clean-up ---
    // Freeze and thaw this node's actions, update and bound listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions, update and bound listeners of this node and all its descendants.
    virtual void cleanup();

    // --- drawing ---
    // Appends this node's subtree to the queue in drawing order (skipped when invisible).
    virtual void visit(RenderQueue& queue, const Transform& parentToWorld, uint8_t parentOpacity,
                       Color3 parentColor);
    // Appends this node's own picture; a plain node draws nothing.
    virtual void draw(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor);

public:
    // Use the create factories; public only so that they can allocate.
    Node() = default;

protected:
    // This node's colour and opacity multiplied by what its parent passes down (rounded).
    Color4 displayedColorFrom(uint8_t parentOpacity, Color3 parentColor) const {
        if (parentOpacity == 255 && parentColor == kWhite) {
            return {color_.r, color_.g, color_.b, opacity_};
        }
        auto mul = [](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>((unsigned(a) * unsigned(b) + 127u) / 255u);
        };
        return {mul(color_.r, parentColor.r), mul(color_.g, parentColor.g), mul(color_.b, parentColor.b),
                mul(opacity_, parentOpacity)};
    }
    // Recomputes localTransform_ from position, anchor, scale and rotation; clears the dirty flag.
    void updateLocalTransform() const;
    // The translation of localTransform_ from the position and the cached anchor terms.
    void updateTranslation() const {
        // A node that ignores its anchor for positioning stands with its lower left corner at its
        // position; it still turns and scales around the anchor.
        const Vec2 origin = ignoreAnchor_ ? position_ + anchorInPoints_ : position_;
        localTransform_.tx = origin.x - anchorOffset_.x;
        localTransform_.ty = origin.y - anchorOffset_.y;
    }
    // Sorts children for drawing when needed (stable by z, then arrival).
    void sortChildrenIfNeeded();
    // child->visit(...), without the virtual call for a sprite.
    static void visitChild(Node* child, RenderQueue& queue, const Transform& parentToWorld,
                           uint8_t parentOpacity, Color3 parentColor);
    // For changes of anything but the position (anchor, size, scale, rotation, ignoring the anchor).
    void markTransformDirty() { shapeDirty_ = true; }

    // The fields are in three groups. First what a steady frame does not touch; then the event
    // dispatcher's and the walk's private bookkeeping; last what every frame reads or writes (the
    // walk, the actions), so that it sits in as few cache lines as it can, right before a sprite's
    // own drawing data.
    Node* parent_ = nullptr;
    int localZOrder_ = 0;
    int tag_ = kInvalidTag;
    bool childrenDirty_ = false;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;

private:
    friend class EventDispatcher;
    friend class Menu;
    friend class Animate;

    // Children in drawing order; rebuilt from children_ when childrenDirty_ is set.
    std::vector<Node*> drawOrder_;
    // Kept by the event dispatcher: how many listeners are bound to this node, and where the node
    // stood in the drawing order at the last walk of the running scene (valid when the stamp matches).
    uint32_t listenerCount_ = 0;
    uint32_t eventOrder_ = 0;
    uint64_t eventStamp_ = 0;

protected:
    std::vector<Node*> children_;
    Vec2 position_;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    Color3 color_ = kWhite;
    uint8_t opacity_ = 255;
    bool running_ = false;
    bool paused_ = false;
    // Set by Sprite's constructor: tells a sprite apart without a dynamic_cast.
    bool isSprite_ = false;
    // Set by every change but a move: the parts of the transform that do not depend on the
    // position (a, b, c, d, the anchor in points and where it lands) need recomputing.
    mutable bool shapeDirty_ = true;
    mutable Transform localTransform_;
    mutable Vec2 anchorInPoints_;
    mutable Vec2 anchorOffset_;
};

// Draws a node whose isSprite_ is set as Sprite::visit does, through a direct call (it is final).
// Sprites live a floor above this one, so it is defined beside them (engine/2d/Sprite.cpp); with
// link-time optimisation the call is inlined into Node::visit.
void visitSpriteDirect(Node* sprite, RenderQueue& queue, const Transform& parentToWorld,
                       uint8_t parentOpacity, Color3 parentColor);

} // namespace engine

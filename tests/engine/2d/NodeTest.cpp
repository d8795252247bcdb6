// Nodes: the node-to-parent transform and its round trips, drawing order, colour cascading and the
// children list.
#include "engine/core/Node.h"

#include "engine/2d/Layer.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/support/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineFixture;

namespace {

// Builds small node trees under the fixture's scene and checks where points land, what is drawn in
// which order, which colours arrive and who belongs to whom. Geometry tests describe nodes as Pose
// values, turn them into nodes with posed() and compare points within a tolerance. Drawing tests
// use Marker nodes, which record their names in a log and add a quad in their displayed colour
// when the director builds a render queue. Expected world positions assume that the scene itself
// adds no offset, scale or turn.
class NodeTest : public EngineFixture {};

// The default tolerance suits a single transform; round trips through nested nodes pass 1e-2,
// since float errors grow with each step.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The defaults let a table row stop after the size when the node is neither scaled nor turned.
struct Pose {
    Vec2 position;
    Vec2 anchor;
    Size size;
    Vec2 scale{1, 1};
    float rotation = 0;
};

Node* posed(const Pose& p) {
    Node* n = Node::create();
    n->setPosition(p.position);
    n->setAnchorPoint(p.anchor);
    n->setContentSize(p.size);
    n->setScale(p.scale.x, p.scale.y);
    n->setRotation(p.rotation);
    return n;
}

// The local point is taken relative to the anchor, scaled, turned and then moved to the position.
// For the 90 degree row, (0, 0) minus the anchor (10, 5) is (-10, -5), which turns clockwise to
// (-5, 10) and lands on (95, 60). In the last row (20, 10) minus (10, 0) is (10, 10), scaled to
// (20, 30).
TEST_F(NodeTest, TransformPlacesAnchorsAndTurnsClockwise) {
    struct Case {
        const char* name;
        Pose pose;
        Vec2 local;
        Vec2 world;
    };
    const Case cases[] = {
        {"anchor at centre", {{100, 50}, {0.5f, 0.5f}, {20, 10}}, {0, 0}, {90, 45}},
        {"anchor point lands on position", {{100, 50}, {0.25f, 1}, {20, 10}}, {5, 10}, {100, 50}},
        {"90 degrees turns clockwise", {{100, 50}, {0.5f, 0.5f}, {20, 10}, {1, 1}, 90}, {0, 0}, {95, 60}},
        {"mirror around the anchor", {{100, 50}, {0.5f, 0.5f}, {20, 10}, {-1, 1}}, {0, 0}, {110, 45}},
        {"scale around the anchor", {{0, 0}, {0.5f, 0}, {20, 10}, {2, 3}}, {20, 10}, {20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = posed(c.pose);
        scene()->addChild(n);
        expectNear(n->convertToWorldSpace(c.local), c.world);
        expectNear(n->convertToNodeSpace(c.world), c.local);
    }
}

// The poses mix mirroring, uneven scales and angles beyond a half turn, so an inverse that handles
// just simple cases would not pass.
TEST_F(NodeTest, NestedTransformsRoundTrip) {
    const Pose poses[] = {
        {{400, 240}, {0.5f, 0.5f}, {100, 60}, {-1.5f, 0.75f}, 30},
        {{10, -20}, {0, 1}, {40, 40}, {1, 2}, -135},
        {{3, 7}, {0.5f, 0.1f}, {16, 24}, {0.5f, -1}, 271},
    };
    Node* parent = scene();
    std::vector<Node*> chain;
    for (const Pose& p : poses) {
        Node* n = posed(p);
        parent->addChild(n);
        chain.push_back(n);
        parent = n;
    }
    Node* leaf = chain.back();
    for (Vec2 p : {Vec2(0, 0), Vec2(123, -45), Vec2(800, 480)}) {
        expectNear(leaf->convertToWorldSpace(leaf->convertToNodeSpace(p)), p, 1e-2f);
        expectNear(leaf->convertToNodeSpace(leaf->convertToWorldSpace(p)), p, 1e-2f);
    }
    // The chain equals the product of the parts, and a change high up reaches the leaf.
    const Vec2 local(5, 6);
    Vec2 byHand = local;
    // Goes from the leaf outwards, because a point must pass through its own node's transform
    // before that of the parent.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        byHand = (*it)->getNodeToParentTransform().apply(byHand);
    }
    expectNear(leaf->convertToWorldSpace(local), byHand);
    const Vec2 before = leaf->convertToWorldSpace(local);
    // This node sits directly under the scene, so its shift reaches the leaf unchanged; moving a
    // deeper node would have the offset scaled and turned by its ancestors. A stale cached
    // transform would show up here.
    chain.front()->setPosition(chain.front()->getPosition() + Vec2(10, 0));
    expectNear(leaf->convertToWorldSpace(local), before + Vec2(10, 0));
    // AR variants are relative to the anchor point.
    expectNear(leaf->convertToWorldSpaceAR({0, 0}),
               leaf->convertToWorldSpace(leaf->getAnchorPointInPoints()));
    expectNear(leaf->convertToNodeSpaceAR(leaf->convertToWorldSpaceAR({2, 3})), {2, 3}, 1e-2f);
}

TEST_F(NodeTest, LayersStandOnTheirLowerLeftCornerUntilTheirAnchorIsTurnedOn) {
    Layer* layer = Layer::create();
    scene()->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), Size(800, 480));
    layer->setPosition(30, 40);
    expectNear(layer->convertToWorldSpace({0, 0}), {30, 40});
    layer->setScale(0.5f); // still scales around its centre
    // The centre offset is (400, 240), and halving the scale moves the corner halfway towards it:
    // 30 + 200 = 230 and 40 + 120 = 160.
    expectNear(layer->convertToWorldSpace({0, 0}), {230, 160});
    layer->setScale(1);
    layer->setIgnoreAnchorPointForPosition(false);
    // The position now places the centre, so (400, 240) puts the lower left corner of the 800 x
    // 480 layer at the origin.
    layer->setPosition(400, 240);
    expectNear(layer->convertToWorldSpace({0, 0}), {0, 0});
}

// A quarter turn swaps 20 x 10 to 10 x 20 around the centre (100, 100), so the box starts at (95,
// 90).
TEST_F(NodeTest, BoundingBoxEnclosesTheTurnedContent) {
    Node* n = posed({{100, 100}, {0.5f, 0.5f}, {20, 10}, {1, 1}, 90});
    const Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 95, 1e-3);
    EXPECT_NEAR(box.origin.y, 90, 1e-3);
    EXPECT_NEAR(box.size.width, 10, 1e-3);
    EXPECT_NEAR(box.size.height, 20, 1e-3);
}

// A node that draws a quad whose colour says who it is.
class Marker : public Node {
public:
    // The log is borrowed, not owned, and must still exist whenever the marker is drawn.
    static Marker* create(std::vector<std::string>* log, std::string name) {
        auto* m = createAutoreleased<Marker>();
        m->log_ = log;
        m->name_ = std::move(name);
        return m;
    }
    void draw(RenderQueue& queue, const Transform&, Color4 displayed) override {
        log_->push_back(name_);
        RenderQuad quad;
        // Colours just the first vertex, which is the one the cascade test reads back.
        quad.vertices[0].color = displayed;
        queue.add(quad);
    }

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

TEST_F(NodeTest, DrawingOrderSortsByZKeepsArrivalOnTiesAndSkipsHiddenSubtrees) {
    std::vector<std::string> log;
    Marker* root = Marker::create(&log, "root");
    scene()->addChild(root);
    Marker* hidden = Marker::create(&log, "hidden");
    hidden->addChild(Marker::create(&log, "under hidden"));
    hidden->setVisible(false);
    root->addChild(Marker::create(&log, "a0"), 0);
    root->addChild(Marker::create(&log, "b-1"), -1);
    root->addChild(Marker::create(&log, "c0"), 0);
    root->addChild(Marker::create(&log, "d2"), 2);
    root->addChild(hidden, 1);
    root->addChild(Marker::create(&log, "e-1"), -1);
    RenderQueue queue;
    director().buildRenderQueue(queue);
    // Children with negative z come before their parent, the others after it. The pairs b-1, e-1
    // and a0, c0 keep the order in which they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"b-1", "e-1", "root", "a0", "c0", "d2"}));
    // One quad for each name in the log; neither the hidden marker nor its visible child adds one.
    EXPECT_EQ(queue.size(), 6u);
    log.clear();
    root->getChildByTag(-1);                       // no effect on order
    // Relies on getChildren() still listing a0 first although the draw above put b-1 ahead of it.
    // Order 5 exceeds d2's 2, so a0 is drawn last.
    root->reorderChild(root->getChildren()[0], 5); // a0 to the front
    director().buildRenderQueue(queue);
    EXPECT_EQ(log, (std::vector<std::string>{"b-1", "e-1", "root", "c0", "d2", "a0"}));
}

TEST_F(NodeTest, ColourAndOpacityCascadeOnlyFromParentsThatCascade) {
    std::vector<std::string> log;
    Marker* parent = Marker::create(&log, "parent");
    Marker* kid = Marker::create(&log, "kid");
    parent->addChild(kid);
    scene()->addChild(parent);
    parent->setColor({255, 0, 128});
    parent->setOpacity(128);
    kid->setColor({128, 255, 255});
    kid->setOpacity(255);
    for (bool cascade : {false, true}) {
        SCOPED_TRACE(cascade);
        // Switched after the colours were set, so the change itself must update what the kid
        // displays.
        parent->setCascadeColorEnabled(cascade);
        parent->setCascadeOpacityEnabled(cascade);
        // Cascading multiplies the channels over 255: 255 x 128 gives 128, 0 x 255 gives 0 and 128
        // x 255 gives 128. The opacity, 128 x 255, likewise gives 128.
        const Color3 expected = cascade ? Color3{128, 0, 128} : Color3{128, 255, 255};
        EXPECT_EQ(kid->getDisplayedColor(), expected);
        EXPECT_EQ(kid->getDisplayedOpacity(), cascade ? 128 : 255);
        RenderQueue queue;
        director().buildRenderQueue(queue);
        ASSERT_EQ(queue.size(), 2u);
        // Index 1 is the kid, which is drawn after its parent. This checks that draw receives the
        // same colour that the getters report.
        EXPECT_EQ(queue.getQuads()[1].vertices[0].color,
                  (Color4{expected.r, expected.g, expected.b, uint8_t(cascade ? 128 : 255)}));
    }
}

TEST_F(NodeTest, ChildrenTagsAndParents) {
    Node* parent = Node::create();
    scene()->addChild(parent);
    Node* a = Node::create();
    Node* b = Node::create();
    parent->addChild(a, 3, 11);
    parent->addChild(b, 0, 11);
    parent->addChild(a); // already has a parent: ignored
    // Also ignored: a node must leave its parent before another can take it.
    scene()->addChild(b);
    parent->addChild(nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    // Both children carry tag 11 and the first one added is found. Removal by tag below likewise
    // takes out a alone and leaves b.
    EXPECT_EQ(parent->getChildByTag(11), a);
    EXPECT_EQ(parent->getChildByTag(12), nullptr);
    EXPECT_EQ(a->getParent(), parent);
    // The refused second add must not have reset the order to the default.
    EXPECT_EQ(a->getLocalZOrder(), 3);
    EXPECT_TRUE(a->isRunning());
    parent->removeChildByTag(11);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b}));
    // Keeps b valid for the checks after its parent has dropped it.
    b->retain();
    parent->removeAllChildren();
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_FALSE(b->isRunning());
    parent->removeChild(b); // not a child: nothing
    b->release();
}

} // namespace

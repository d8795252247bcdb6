// Object lifetime: the per-frame pool, parents and arrays holding references, and objects kept
// alive while their own callback runs even when it removes them.
#include "engine/2d/InstantActions.h"
#include "engine/2d/IntervalActions.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/RetainedArray.h"
#include "engine/core/View.h"
#include "engine/core/support/EngineFixture.h"

#include <functional>

using namespace engine;
using enginetest::Counted;
using enginetest::EngineFixture;

namespace {

using CountedNode = Counted<Node>;

// A counted node made like a factory would make it: one reference, handed to the pool.
CountedNode* makeNode() {
    // The reference from new passes to the pool, so the count stays 1 and the caller gets a
    // borrowed pointer. It is good until the next drain unless a parent, an array or a retain
    // holds the node.
    return static_cast<CountedNode*>((new CountedNode())->autorelease());
}

class LifetimeTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The counter is static and shared by every CountedNode, so deaths from an earlier test
        // would otherwise be counted here. It is cleared after the base set-up so that the test
        // starts from exactly 0.
        CountedNode::deaths = 0;
    }
};

TEST_F(LifetimeTest, AFactoryObjectLivesUntilTheEndOfTheFrameUnlessSomeoneHoldsIt) {
    CountedNode* loose = makeNode();
    CountedNode* held = makeNode();
    scene()->addChild(held);
    EXPECT_TRUE(AutoreleasePool::instance().contains(loose));
    EXPECT_EQ(loose->getReferenceCount(), 1u);
    // The end of the frame drains the pool. The loose node goes from 1 reference to 0 and dies;
    // the held one goes from 2 (pool and parent) to 1.
    step();
    EXPECT_EQ(CountedNode::deaths, 1); // loose
    EXPECT_EQ(held->getReferenceCount(), 1u);
    // The parent now has the last reference, so the removal destroys the node at once, with no
    // further drain. The pointer must not be used after this.
    held->removeFromParent();
    EXPECT_EQ(CountedNode::deaths, 2);
}

TEST_F(LifetimeTest, ObjectsAutoreleasedWhileDrainingGoIntoTheNextDrain) {
    struct Spawner : Node {
        // Runs while the pool is draining and puts a new node into it at that moment. Spawner
        // derives from plain Node, so its own death does not show in the counter.
        ~Spawner() override { makeNode(); }
    };
    (new Spawner())->autorelease();
    // Destroys the Spawner. The node made by its destructor must be neither lost nor released in
    // this same pass: it stays as the single entry for the second drain.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(CountedNode::deaths, 0);
    EXPECT_EQ(AutoreleasePool::instance().size(), 1u);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(CountedNode::deaths, 1);
}

TEST_F(LifetimeTest, RetainedArrayHoldsOneReferencePerElement) {
    auto* array = RetainedArray<Node>::create();
    // Keeps the array itself alive across step(), whose drain gives up the references held by the
    // pool. The release near the end balances it.
    array->retain();
    CountedNode* a = makeNode();
    CountedNode* b = makeNode();
    array->append(a);
    array->append(b);
    // A duplicate is a separate element with its own reference: after the drain a is held twice
    // and b once.
    array->append(a);
    // A null is not stored, which is why the count below is 3 and not 4.
    array->append(nullptr);
    step();
    EXPECT_EQ(CountedNode::deaths, 0);
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(array->indexOf(b), 1);
    // Leaves {b, a}. The node a survives on the reference of its second element, now at index 1.
    array->remove(a); // the first occurrence
    EXPECT_EQ(array->indexOf(a), 1);
    array->removeAt(7); // out of range: nothing
    array->removeAt(0);
    EXPECT_EQ(CountedNode::deaths, 1); // b
    EXPECT_EQ(array->at(0), a);
    // Reading past the end gives null, as only one element is left.
    EXPECT_EQ(array->at(1), nullptr);
    // Destroying the array releases the a it still holds, which brings the deaths to 2.
    array->release();
    EXPECT_EQ(CountedNode::deaths, 2);
}

// The kinds of callback that run on a node, each removing the node (or its parent) from the
// scene from inside. The node must survive until the callback returns, then die; ASan proves that
// nothing touches it afterwards.
TEST_F(LifetimeTest, ANodeRemovedFromInsideItsOwnCallbackDiesAfterTheCallback) {
    struct Updating : CountedNode {
        std::function<void()> hook;
        void update(float) override { hook(); }
    };
    enum class Kind { CallFunc, RemoveSelf, RemoveParentFromCallFunc, Update, StopAllFromCallFunc };
    for (Kind kind : {Kind::CallFunc, Kind::RemoveSelf, Kind::RemoveParentFromCallFunc, Kind::Update,
                      Kind::StopAllFromCallFunc}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // The cases share one test body and so one SetUp, hence the counter is cleared again for
        // each kind.
        CountedNode::deaths = 0;
        auto* parent = Node::create();
        auto* node = new Updating();
        node->autorelease();
        parent->addChild(node);
        scene()->addChild(parent);
        int after = 0;
        // Called from inside a callback after the removal: a count of 0 there means that the node
        // has outlived its own removal.
        auto check = [&] {
            EXPECT_EQ(CountedNode::deaths, 0);
        };
        switch (kind) {
        // Both steps of the sequence are instant, so the second would follow directly if the
        // removal did not stop the sequence between them.
        case Kind::CallFunc:
            node->runAction(Sequence::create({CallFunc::create([&](Node* n) {
                                                  n->removeFromParent();
                                                  check();
                                              }),
                                              CallFunc::create([&](Node*) { ++after; })}));
            break;
        case Kind::RemoveSelf:
            node->runAction(
                Sequence::create({RemoveSelf::create(), CallFunc::create([&](Node*) { ++after; })}));
            break;
        // The node's action is started before the parent's and is expected to step first. If the
        // parent's stepped first, its callback would count once before the removal and break the
        // check on after.
        case Kind::RemoveParentFromCallFunc:
            node->runAction(RepeatForever::create(CallFunc::create([&](Node* n) {
                n->getParent()->removeFromParent();
                check();
            })));
            parent->runAction(RepeatForever::create(CallFunc::create([&](Node*) { ++after; })));
            break;
        // An update already runs in the first frame, whereas an action started before the step
        // waits for the second.
        case Kind::Update:
            node->hook = [&] {
                parent->removeFromParent();
                check();
            };
            node->scheduleUpdate();
            break;
        // Here the running sequence is stopped from within its own callback before the node leaves
        // the scene, so the callback continues after its action has been dropped.
        case Kind::StopAllFromCallFunc:
            node->runAction(Sequence::create({CallFunc::create([&](Node* n) {
                                                  n->stopAllActions();
                                                  n->getParent()->removeFromParent();
                                              }),
                                              CallFunc::create([&](Node*) { ++after; })}));
            break;
        }
        // For the actions, frame 1 skips them and drains the pool, frame 2 runs the callback, and
        // frame 3 would show anything still running.
        step(3);
        EXPECT_EQ(CountedNode::deaths, 1);
        EXPECT_EQ(after, 0); // nothing of a removed node ran after the removal
        // Both totals cover the whole director, so 0 means that neither the node nor its parent
        // left an entry behind.
        EXPECT_EQ(director().getActionManager().getTotalActionCount(), 0u);
        EXPECT_EQ(director().getScheduler().getScheduledCount(), 0u);
    }
}

TEST_F(LifetimeTest, ReplacingTheSceneFromInsideItsCallbackIsSafe) {
    auto* node = makeNode();
    scene()->addChild(node);
    // The callback belongs to a node of the scene being replaced, so the old scene and the node
    // must last until it returns.
    node->runAction(CallFunc::create([](Node*) { Director::instance().runScene(Scene::create()); }));
    step(3);
    EXPECT_EQ(CountedNode::deaths, 1);
    EXPECT_NE(director().getRunningScene(), nullptr);
}

TEST_F(LifetimeTest, ResetTearsTheDirectorDown) {
    struct Exiting : CountedNode {
        int* exits = nullptr;
        // Counts the exit and then passes it on, so the node still does its normal work on leaving
        // the scene. The exits pointer must be set before the node enters a scene.
        void onExit() override {
            ++*exits;
            Node::onExit();
        }
    };
    int exits = 0;
    auto* node = new Exiting();
    node->exits = &exits;
    node->autorelease();
    scene()->addChild(node);
    node->scheduleUpdate();
    node->runAction(RepeatForever::create(Delay::create(1)));
    director().setView(View::create("test"));
    // Gives reset a paused state to clear. Frames are counted during a pause too, so the two steps
    // also make the later check for frame count 0 meaningful.
    director().pause();
    step(2);
    director().reset();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(CountedNode::deaths, 1);
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getView(), nullptr);
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(director().getFrameCount(), 0u);
    EXPECT_EQ(director().getActionManager().getTotalActionCount(), 0u);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

TEST(ViewTest, ExactFitMapsWindowPixelsToDesignPointsAndBack) {
    struct Case {
        Size frame;
        Vec2 pixel;
        Vec2 design;
    };
    // Window y runs down and design y runs up. For the third case, x = 400 / 1600 * 800 = 200 and
    // y = 480 - 240 / 960 * 480 = 360.
    const Case cases[] = {
        {{800, 480}, {0, 0}, {0, 480}},
        {{800, 480}, {800, 480}, {800, 0}},
        {{1600, 960}, {400, 240}, {200, 360}},
        {{400, 480}, {100, 120}, {200, 360}}, // x and y stretched independently
    };
    for (const Case& c : cases) {
        View* view = View::create("test");
        view->setFrameSize(c.frame);
        view->setDesignResolution({800, 480}, FitPolicy::ExactFit);
        const Vec2 design = view->toDesignPoint(c.pixel);
        EXPECT_FLOAT_EQ(design.x, c.design.x);
        EXPECT_FLOAT_EQ(design.y, c.design.y);
        const Vec2 back = view->toWindowPixel(design);
        EXPECT_FLOAT_EQ(back.x, c.pixel.x);
        EXPECT_FLOAT_EQ(back.y, c.pixel.y);
    }
    // This test has no fixture and steps no frames, so it drains the pool itself to let go of the
    // views made in the loop.
    AutoreleasePool::instance().drain();
}

} // namespace

// Touch and key dispatch: claiming, swallowing, front-to-back order, skipped listeners, changes
// during a dispatch, cancellation, and removal of nodes from inside handlers.
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/core/support/EngineFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using enginetest::Counted;
using enginetest::EngineFixture;

namespace {

// Gives the tests one shared log. Listeners append to it as they are called, so comparing it with
// an expected list checks both who was called and in what order.
class TouchDispatchTest : public EngineFixture {
protected:
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }

    // A touch listener on `node` that logs "<name> <event>"; began claims when `claim` says so.
    TouchListener* listen(Node* node, const std::string& name, bool claim = true, bool swallow = false) {
        auto* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // The name and the claim are captured by value because the handlers run long after
        // listen() has returned. The returned bool decides whether this listener gets the moves
        // and the end of the touch.
        l->onTouchBegan = [this, name, claim](Touch*, InputEvent*) {
            log_.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, InputEvent*) {
            log_.push_back(name + " moved");
        };
        l->onTouchEnded = [this, name](Touch*, InputEvent*) {
            log_.push_back(name + " ended");
        };
        l->onTouchCancelled = [this, name](Touch*, InputEvent*) {
            log_.push_back(name + " cancelled");
        };
        // Ties the listener to the node: its place in the order follows the node's place in the
        // scene, and it is skipped while the node is paused or out of the scene.
        dispatcher().addListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // The parent holds the new node, so the returned pointer stays good for as long as the node
    // remains a child.
    Node* child(Node* parent, int z) {
        auto* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    // One whole touch with id 0. Every eligible listener may be asked at the start, but the move
    // and the end go just to those that claimed it.
    void tap() {
        dispatcher().dispatchTouchBegan(0, {10, 10});
        dispatcher().dispatchTouchMoved(0, {11, 11});
        dispatcher().dispatchTouchEnded(0, {11, 11});
    }
    std::vector<std::string> began() const {
        std::vector<std::string> names;
        for (const auto& line : log_) {
            if (line.ends_with(" began")) {
                // Cuts off the 6 characters of " began": "top began" has 9, so the first 3 remain,
                // "top".
                names.push_back(line.substr(0, line.size() - 6));
            }
        }
        return names;
    }

    std::vector<std::string> log_;
};

TEST_F(TouchDispatchTest, ListenersAreAskedFrontToBackInDrawingOrder) {
    // scene: back(z -1) { deep(z 5) }, [scene itself], a(z 0), b(z 0, added later), top(z 3) { under(z -2) }
    Node* back = child(scene(), -1);
    Node* deep = child(back, 5);
    Node* a = child(scene(), 0);
    Node* b = child(scene(), 0);
    Node* top = child(scene(), 3);
    Node* under = child(top, -2);
    for (auto [node, name] : std::vector<std::pair<Node*, std::string>>{{scene(), "scene"},
                                                                        {back, "back"},
                                                                        {deep, "deep"},
                                                                        {a, "a"},
                                                                        {b, "b"},
                                                                        {top, "top"},
                                                                        {under, "under"}}) {
        // Nobody claims, so nobody can swallow, and the touch travels through the whole list and
        // shows the full order.
        listen(node, name, false);
    }
    listen(b, "b2", false); // same node, registered last: asked first
    tap();
    EXPECT_EQ(began(), (std::vector<std::string>{"top", "under", "b2", "b", "a", "scene", "deep", "back"}));
    // Moving a node in z changes the order at the next touch.
    log_.clear();
    // Raises a from z 0 to z 10, above top at z 3, without registering its listener again. The
    // order therefore has to be worked out anew from the scene and not kept from the first tap.
    a->setLocalZOrder(10);
    tap();
    EXPECT_EQ(began().front(), "a");
}

TEST_F(TouchDispatchTest, ClaimingAndSwallowing) {
    struct Case {
        const char* name;
        bool frontClaims;
        bool frontSwallows;
        std::vector<std::string> expected;
    };
    // Swallowing takes effect only together with a claim. In the first case back is never asked;
    // in the third, front declines, so its swallow flag does nothing and back receives the whole
    // touch.
    const Case cases[] = {
        {"claim and swallow", true, true, {"front began", "front moved", "front ended"}},
        {"claim, no swallow",
         true,
         false,
         {"front began", "back began", "front moved", "back moved", "front ended", "back ended"}},
        {"no claim (swallow is moot)",
         false,
         true,
         {"front began", "back began", "back moved", "back ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh scene and dispatcher. The log is a member of the test object and
        // is cleared separately.
        TearDown();
        SetUp();
        log_.clear();
        listen(child(scene(), 0), "back", true);
        // The higher z puts front ahead of back, whichever was registered first.
        listen(child(scene(), 1), "front", c.frontClaims, c.frontSwallows);
        tap();
        EXPECT_EQ(log_, c.expected);
    }
}

// Three reasons to be passed over: a paused node, a node outside the running scene, and a disabled
// listener. The skipped ones are still registered.
TEST_F(TouchDispatchTest, PausedDisabledAndOffSceneListenersAreSkipped) {
    Node* paused = child(scene(), 3);
    Node* offScene = child(scene(), 2);
    Node* disabledNode = child(scene(), 1);
    listen(paused, "paused");
    listen(offScene, "off");
    listen(disabledNode, "disabled")->setEnabled(false);
    listen(child(scene(), 0), "plain");
    paused->pause();
    // Without clean-up the listener stays attached to the node, so it is being out of the scene
    // that silences it. No frame is stepped here, so the pool has not yet dropped its reference to
    // the node.
    offScene->removeFromParent(false);
    tap();
    EXPECT_EQ(began(), (std::vector<std::string>{"plain"}));
}

TEST_F(TouchDispatchTest, ChangesDuringADispatchTakeEffectAfterIt) {
    Node* front = child(scene(), 2);
    Node* middle = child(scene(), 1);
    Node* back = child(scene(), 0);
    TouchListener* mid = listen(middle, "middle", false);
    listen(back, "back", false);
    TouchListener* added = nullptr;
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, InputEvent*) {
        log_.push_back("front began");
        // A removal counts at once: middle has not been asked yet and is passed over in this same
        // dispatch. The second tap makes this call again, when mid is no longer registered.
        dispatcher().removeListener(mid);
        // Adds the listener during the first tap only; without the check the second tap would add
        // another.
        if (added == nullptr) {
            added = listen(child(scene(), 5), "added", false);
        }
        return false;
    };
    dispatcher().addListenerWithSceneGraphPriority(l, front);
    tap();
    // The added listener sits at z 5, ahead of front, yet is missing here: an addition made during
    // a dispatch is first asked at the next touch.
    EXPECT_EQ(began(), (std::vector<std::string>{"front", "back"}));
    log_.clear();
    tap();
    EXPECT_EQ(began(), (std::vector<std::string>{"added", "front", "back"}));
    // Left are added, front and back; middle is gone for good.
    EXPECT_EQ(dispatcher().getListenerCount(), 3u);
}

TEST_F(TouchDispatchTest, AClaimedTouchIsCancelledOnceWhenItsListenerIsDisabledOrRemovedOrAMenuPaused) {
    enum class How { PauseCancelledByPause, Disable, Remove, RemoveNodeWithCleanup };
    // Each way of losing the touch must give the same log: one cancel at the moment of the change,
    // then nothing more for held, while other carries on with its own claim.
    for (How how : {How::PauseCancelledByPause, How::Disable, How::Remove, How::RemoveNodeWithCleanup}) {
        SCOPED_TRACE(static_cast<int>(how));
        TearDown();
        SetUp();
        log_.clear();
        Node* node = child(scene(), 1);
        TouchListener* held = listen(node, "held");
        // Switched on for the pause case alone, since a pause does not cancel a held touch without
        // it.
        held->setCancelledByPause(how == How::PauseCancelledByPause);
        listen(child(scene(), 0), "other");
        dispatcher().dispatchTouchBegan(0, {1, 1});
        switch (how) {
        case How::PauseCancelledByPause:
            node->pause();
            break;
        case How::Disable:
            held->setEnabled(false);
            break;
        case How::Remove:
            dispatcher().removeListener(held);
            break;
        case How::RemoveNodeWithCleanup:
            node->removeFromParent();
            break;
        }
        dispatcher().dispatchTouchMoved(0, {2, 2});
        if (how == How::PauseCancelledByPause) {
            // Resuming before the end shows that a cancelled claim does not come back: held gets
            // no ended call although its node is running again.
            node->resume();
        }
        dispatcher().dispatchTouchEnded(0, {2, 2});
        // The cancel stands before "other moved", so it was delivered by the change itself and did
        // not wait for the next touch event.
        EXPECT_EQ(log_, (std::vector<std::string>{"held began", "other began", "held cancelled",
                                                  "other moved", "other ended"}));
    }
}

// A listener that is not cancelled by pauses keeps its touch across one: skipped while paused,
// it gets the later moves and the end after the resume; a touch that ends while it is paused ends
// for it without a call, and the next touch reaches it as usual.
TEST_F(TouchDispatchTest, APausedListenerKeepsItsTouchAndGetsTheMovesAndTheEndAfterTheResume) {
    struct Case {
        const char* what;
        bool endWhilePaused;
        std::vector<std::string> log;
    };
    // In the first case, the move to (3, 3) falls in the pause and reaches other alone, while (4,
    // 4) comes after the resume and reaches both. In the second, the end falls in the pause, so
    // held logs neither an end nor a cancel.
    const Case cases[] = {
        {"resumed before the end",
         false,
         {"held began", "other began", "held moved", "other moved", "other moved", "held moved",
          "other moved", "held ended", "other ended", "held began", "other began"}},
        {"ended while paused",
         true,
         {"held began", "other began", "held moved", "other moved", "other moved", "other ended",
          "held began", "other began"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        log_.clear();
        Node* node = child(scene(), 1);
        listen(node, "held");
        listen(child(scene(), 0), "other");
        dispatcher().dispatchTouchBegan(0, {1, 1});
        dispatcher().dispatchTouchMoved(0, {2, 2});
        node->pause();
        // Sent while the node is paused: held misses this move, and it is not delivered later.
        dispatcher().dispatchTouchMoved(0, {3, 3});
        if (c.endWhilePaused) {
            dispatcher().dispatchTouchEnded(0, {3, 3});
            node->resume();
        } else {
            node->resume();
            dispatcher().dispatchTouchMoved(0, {4, 4});
            dispatcher().dispatchTouchEnded(0, {4, 4});
        }
        // Reuses id 0. A claim still open on that id would be cancelled first, so the absence of
        // "held cancelled" shows that the earlier touch was over for held even when it ended
        // during the pause.
        dispatcher().dispatchTouchBegan(0, {5, 5});
        EXPECT_EQ(log_, c.log);
    }
}

TEST_F(TouchDispatchTest, EveryClaimEndsExactlyOnceWhenHandlersRemoveListeners) {
    // front's ended handler removes itself and back (which still holds the touch): front ends once,
    // back gets its cancel at that moment and no ended after it.
    Node* frontNode = child(scene(), 1);
    Node* backNode = child(scene(), 0);
    TouchListener* back = listen(backNode, "back");
    auto* front = TouchListener::create();
    // Claims without logging, which is why the expected log starts with "back began".
    front->onTouchBegan = [](Touch*, InputEvent*) {
        return true;
    };
    front->onTouchEnded = [&](Touch*, InputEvent*) {
        log_.push_back("front ended");
        // Removing a listener from its own ended handler must not add a cancel, as its claim has
        // already come to its end. The handler goes on running after this call.
        dispatcher().removeListener(front);
        // At this point back still has an open claim, so the removal cancels it straight away and
        // the dispatch then passes it over.
        dispatcher().removeListener(back);
    };
    front->onTouchCancelled = [&](Touch*, InputEvent*) {
        log_.push_back("front cancelled");
    };
    dispatcher().addListenerWithSceneGraphPriority(front, frontNode);
    dispatcher().dispatchTouchBegan(0, {1, 1});
    dispatcher().dispatchTouchEnded(0, {1, 1});
    dispatcher().dispatchTouchEnded(0, {1, 1}); // a stray second end reaches nobody
    EXPECT_EQ(log_, (std::vector<std::string>{"back began", "front ended", "back cancelled"}));
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
}

// The log does not show ids. In order it reads: 0 began, 1 began, 1 ended, 0 cancelled, 0 began, 0
// ended.
TEST_F(TouchDispatchTest, TouchesWithDifferentIdsAreIndependent) {
    listen(child(scene(), 0), "n");
    dispatcher().dispatchTouchBegan(0, {1, 1});
    dispatcher().dispatchTouchBegan(1, {5, 5});
    dispatcher().dispatchTouchEnded(1, {5, 5});
    dispatcher().dispatchTouchBegan(0, {1, 1}); // 0 never ended: it is cancelled first
    dispatcher().dispatchTouchEnded(0, {1, 1});
    EXPECT_EQ(log_, (std::vector<std::string>{"n began", "n began", "n ended", "n cancelled", "n began",
                                              "n ended"}));
}

TEST_F(TouchDispatchTest, AHandlerMayRemoveItsOwnNodeFromEveryTouchEvent) {
    // The node (and the listener) die once the handler has returned; ASan checks that nothing is
    // touched afterwards.
    for (int event = 0; event < 4; ++event) {
        SCOPED_TRACE(event);
        Counted<Node>::deaths = 0;
        auto* node = new Counted<Node>();
        scene()->addChild(node);
        // Gives up the creation reference directly instead of through the pool, so the scene is
        // the owner. The removal would then destroy the node in the middle of its handler if
        // nothing held it for the length of the call.
        node->release();
        auto* l = TouchListener::create();
        // Every handler calls this with its own number and just the matching one removes the node.
        // The captures are copies, so they do not depend on this loop's variables.
        auto removeNode = [node, event](int here) {
            if (here == event) {
                node->removeFromParent();
                EXPECT_EQ(Counted<Node>::deaths, 0); // still alive inside its handler
            }
        };
        l->onTouchBegan = [=](Touch*, InputEvent*) {
            removeNode(0);
            // Claims even after removing its node in case 0, so the dispatcher receives a claim
            // from a listener that is already gone.
            return true;
        };
        l->onTouchMoved = [=](Touch*, InputEvent*) {
            removeNode(1);
        };
        l->onTouchEnded = [=](Touch*, InputEvent*) {
            removeNode(2);
        };
        l->onTouchCancelled = [=](Touch*, InputEvent*) {
            removeNode(3);
        };
        dispatcher().addListenerWithSceneGraphPriority(l, node);
        dispatcher().dispatchTouchBegan(0, {1, 1});
        dispatcher().dispatchTouchMoved(0, {2, 2});
        // A normal touch never reaches the cancelled handler, so the last case ends the touch with
        // a cancel instead.
        if (event == 3) {
            dispatcher().dispatchTouchCancelled(0, {2, 2});
        } else {
            dispatcher().dispatchTouchEnded(0, {2, 2});
        }
        // Finishes a frame so that references left in the pool are dropped before the deaths are
        // counted.
        step();
        EXPECT_EQ(Counted<Node>::deaths, 1);
        EXPECT_EQ(dispatcher().getListenerCount(), 0u);
    }
}

TEST_F(TouchDispatchTest, KeyReleasedReachesKeyListenersAndAHandlerMayRemoveItsNode) {
    Counted<Node>::deaths = 0;
    auto* node = new Counted<Node>();
    scene()->addChild(node, 1);
    // As in the touch test, the scene is left as the owner, so the removal inside the key handler
    // really puts the node's life at stake.
    node->release();
    Node* pausedNode = child(scene(), 2);
    std::vector<std::string> keys;
    auto* keyListener = KeyListener::create();
    keyListener->onKeyReleased = [&](KeyCode key, InputEvent*) {
        keys.push_back(key == KeyCode::Back ? "back" : "other");
        // Takes the listener away with its node during the dispatch, so the second release of the
        // key finds no one to call.
        node->removeFromParent();
    };
    dispatcher().addListenerWithSceneGraphPriority(keyListener, node);
    auto* pausedListener = KeyListener::create();
    pausedListener->onKeyReleased = [&](KeyCode, InputEvent*) {
        keys.push_back("paused");
    };
    dispatcher().addListenerWithSceneGraphPriority(pausedListener, pausedNode);
    // This node is in front at z 2, so its listener would log before the other one if pauses did
    // not apply to keys.
    pausedNode->pause();
    listen(child(scene(), 0), "touch"); // touch listeners hear no keys
    // Neither key listener sets a handler for presses, so this must pass without a call and
    // without an entry in keys.
    dispatcher().dispatchKeyPressed(KeyCode::Back);
    dispatcher().dispatchKeyReleased(KeyCode::Back);
    dispatcher().dispatchKeyReleased(KeyCode::Back);
    step();
    EXPECT_EQ(keys, (std::vector<std::string>{"back"}));
    EXPECT_EQ(Counted<Node>::deaths, 1);
    // The log is written by touch listeners alone, so an empty one means that no key event was
    // taken for a touch.
    EXPECT_TRUE(log_.empty());
}

} // namespace

// The frame loop: the order of a frame, when new actions and updates first run, node and director
// pause, and removal with clean-up stopping every callback of a subtree.
#include "engine/2d/InstantActions.h"
#include "engine/2d/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/support/EngineFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineFixture;

namespace {

// A node whose update runs a hook.
class Updater : public Node {
public:
    static Updater* create(std::function<void(Updater*, float)> hook) {
        auto* node = createAutoreleased<Updater>();
        node->hook_ = std::move(hook);
        return node;
    }
    void update(float dt) override {
        if (hook_) {
            hook_(this, dt);
        }
    }

private:
    std::function<void(Updater*, float)> hook_;
};

class FrameLoopTest : public EngineFixture {
protected:
    // Frames counted from 1 as stepped by step().
    int frame() const { return static_cast<int>(director().getFrameCount()) + 1; }
    std::vector<std::string> log_;
};

TEST_F(FrameLoopTest, ActionsStepBeforeUpdatesAndUpdatesRunInSchedulingOrder) {
    auto* b = Updater::create([this](Updater*, float) { log_.push_back("update b"); });
    auto* a = Updater::create([this](Updater*, float) { log_.push_back("update a"); });
    scene()->addChild(a);
    scene()->addChild(b);
    b->scheduleUpdate();
    a->scheduleUpdate();
    a->scheduleUpdate(); // keeps its first place
    a->runAction(RepeatForever::create(CallFunc::create([this](Node*) { log_.push_back("action"); })));
    step(2);
    // Frame 1: the action was started before it, so it first steps in frame 2.
    EXPECT_EQ(log_, (std::vector<std::string>{"update b", "update a", "action", "update b", "update a"}));
}

TEST_F(FrameLoopTest, AnActionStartedDuringFrameKFirstStepsInFrameKPlusOne) {
    // Wherever in frame k the action starts (before the step, in an action callback, in an update),
    // its first step comes in frame k + 1.
    enum class Where { BeforeStep, InActionCallback, InUpdate };
    for (Where where : {Where::BeforeStep, Where::InActionCallback, Where::InUpdate}) {
        SCOPED_TRACE(static_cast<int>(where));
        TearDown();
        SetUp();
        int firedIn = 0;
        auto* node = Updater::create(nullptr);
        scene()->addChild(node);
        auto start = [this, node, &firedIn] {
            node->runAction(CallFunc::create([this, &firedIn](Node*) { firedIn = frame(); }));
        };
        step(2); // now in frame 3
        if (where == Where::BeforeStep) {
            start();
        } else if (where == Where::InActionCallback) {
            node->runAction(Sequence::create({Delay::create(0), CallFunc::create([&](Node*) { start(); })}));
            step(1); // frame 3 only skips the fresh sequence; frame 4 runs it and starts the action
        } else {
            auto* starter = Updater::create([&](Updater* self, float) {
                start();
                self->unscheduleUpdate();
            });
            scene()->addChild(starter);
            starter->scheduleUpdate();
        }
        const int started = where == Where::InActionCallback ? 4 : 3;
        step(3);
        EXPECT_EQ(firedIn, started + 1);
    }
}

TEST_F(FrameLoopTest, PausedNodeFreezesItsActionsAndUpdateAndLosesNoTime) {
    int updates = 0;
    auto* node = Updater::create([&](Updater*, float) { ++updates; });
    scene()->addChild(node);
    node->scheduleUpdate();
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    step(31); // 30 steps of the move
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    node->pause();
    step(100);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(updates, 31);
    node->resume();
    step(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(updates, 61);
}

TEST_F(FrameLoopTest, DirectorPauseStopsTimeAndTheFirstFrameAfterResumeAdvancesByZero) {
    std::vector<float> dts;
    auto* node = Updater::create([&](Updater*, float dt) { dts.push_back(dt); });
    scene()->addChild(node);
    node->scheduleUpdate();
    step(2);
    director().pause();
    step(5);
    EXPECT_EQ(dts.size(), 2u);
    director().resume();
    step(2);
    ASSERT_EQ(dts.size(), 4u);
    EXPECT_EQ(dts[2], 0.0f);
    EXPECT_EQ(dts[3], enginetest::kFrame);
    EXPECT_DOUBLE_EQ(director().getTime(), 3.0 * double(enginetest::kFrame));
    EXPECT_EQ(director().getFrameCount(), 9u);
}

TEST_F(FrameLoopTest, SchedulingDuringThePassWaitsAndUnschedulingDuringItSkips) {
    std::vector<std::string> log;
    auto* late = Updater::create([&](Updater*, float) { log.push_back("late"); });
    auto* victim = Updater::create([&](Updater*, float) { log.push_back("victim"); });
    auto* first = Updater::create([&](Updater* self, float) {
        log.push_back("first");
        late->scheduleUpdate();
        victim->unscheduleUpdate();
        self->unscheduleUpdate();
    });
    for (Node* n : {static_cast<Node*>(first), static_cast<Node*>(victim), static_cast<Node*>(late)}) {
        scene()->addChild(n);
    }
    first->scheduleUpdate();
    victim->scheduleUpdate();
    step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST_F(FrameLoopTest, OnlyRunningNodesUpdate) {
    int updates = 0;
    auto* node = Updater::create([&](Updater*, float) { ++updates; });
    node->retain();
    node->scheduleUpdate();
    step(1); // not in the scene yet
    scene()->addChild(node);
    step(1);
    node->removeFromParent(false); // out of the scene, still scheduled
    step(1);
    EXPECT_EQ(updates, 1);
    scene()->addChild(node);
    step(1);
    EXPECT_EQ(updates, 2);
    node->release();
}

TEST_F(FrameLoopTest, RemovalWithCleanupStopsTheWholeSubtreeForGood) {
    // With clean-up, nothing of the subtree runs again even if it comes back; without, it pauses
    // while out of the scene and goes on once back.
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup);
        int calls = 0;
        auto* parent = Node::create();
        auto* child = Updater::create([&](Updater*, float) { ++calls; });
        parent->addChild(child);
        scene()->addChild(parent);
        parent->retain();
        child->scheduleUpdate();
        child->runAction(RepeatForever::create(CallFunc::create([&](Node*) { ++calls; })));
        step(2);
        EXPECT_EQ(calls, 3);
        parent->removeFromParent(cleanup);
        EXPECT_EQ(child->getNumberOfRunningActions(), cleanup ? 0u : 1u);
        step(3);
        EXPECT_EQ(calls, 3);
        scene()->addChild(parent);
        step(2);
        EXPECT_EQ(calls, cleanup ? 3 : 7);
        parent->removeFromParent();
        parent->release();
    }
}

} // namespace

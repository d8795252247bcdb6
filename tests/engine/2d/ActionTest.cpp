// Actions: joints of sequences and repeats, the long-run timer, tags inside composites, relative
// moves, blinks, fades and frame animations.
#include "engine/2d/Animate.h"
#include "engine/2d/Animation.h"
#include "engine/2d/InstantActions.h"
#include "engine/2d/IntervalActions.h"
#include "engine/2d/Sprite.h"
#include "engine/core/RetainedArray.h"
#include "engine/core/support/EngineFixture.h"

#include <cmath>
#include <cstdint>
#include <vector>

using namespace engine;
using enginetest::EngineFixture;
using enginetest::kFrame;

namespace {

class ActionTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        node_ = Node::create();
        scene()->addChild(node_);
    }
    // The frame number (1-based) that the director is in.
    int frame() const { return static_cast<int>(director().getFrameCount()) + 1; }
    CallFunc* recordFrame(std::vector<int>& frames) {
        return CallFunc::create([this, &frames](Node*) { frames.push_back(frame()); });
    }

    Node* node_ = nullptr;
};

TEST_F(ActionTest, ASequenceHandsTheRestOfAFrameToItsNextPart) {
    // Two moves of 0.1 s; the step that ends the first one moves the second by what is left.
    struct Case {
        float dt;
        Vec2 afterFirstStep;
    };
    const Case cases[] = {
        {0.15f, {10, 5}},
        {0.25f, {10, 10}}, // both parts end in one step
        {0.05f, {5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        node_->setPosition(0, 0);
        node_->runAction(Sequence::create({MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.1f, {0, 10})}));
        step(1); // the start frame
        step(1, c.dt);
        EXPECT_NEAR(node_->getPositionX(), c.afterFirstStep.x, 1e-4);
        EXPECT_NEAR(node_->getPositionY(), c.afterFirstStep.y, 1e-4);
        node_->stopAllActions();
    }
}

TEST_F(ActionTest, RepeatForeverTimerFiresOnExactFramesForAHundredThousandFrames) {
    // wait d, call f, forever: call k must come on the first frame by which k x d of stepped time
    // has passed, however long the run (the first frame only starts the action). With a period of
    // num / den frames that is frame start + ceil(k x num / den). Time lost or rounded away at the
    // joints shows up as a late call within a few cycles.
    struct Case {
        float dt;
        float delay;
        int num;
        int den;
    };
    const Case cases[] = {{1.0f / 60, 0.7f, 42, 1},  {1.0f / 30, 0.7f, 21, 1}, {1.0f / 60, 0.71f, 213, 5},
                          {1.0f / 60, 0.25f, 15, 1}, {1.0f / 60, 0.3f, 18, 1}, {1.0f / 60, 0.1f, 6, 1},
                          {1.0f / 60, 0.005f, 3, 10}}; // several calls per frame
    const int frames = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        std::vector<int> calls;
        calls.reserve(size_t(frames) * size_t(c.den) / size_t(c.num) + 1);
        node_->runAction(
            RepeatForever::create(Sequence::create({Delay::create(c.delay), recordFrame(calls)})));
        const int start = frame();
        step(frames, c.dt);
        const int64_t stepped = frames - 1;
        ASSERT_EQ(int64_t(calls.size()), stepped * c.den / c.num);
        for (size_t k = 1; k <= calls.size(); ++k) {
            const int64_t due = (int64_t(k) * c.num + c.den - 1) / c.den;
            ASSERT_EQ(calls[k - 1], start + due) << "call " << k;
        }
        node_->stopAllActions();
    }
}

TEST_F(ActionTest, ShortPartsRunSeveralTimesInOneFrameAndInstantRepeatsOncePerFrame) {
    int quick = 0;
    int instant = 0;
    node_->runAction(RepeatForever::create(
        Sequence::create({Delay::create(0.005f), CallFunc::create([&](Node*) { ++quick; })})));
    node_->runAction(RepeatForever::create(CallFunc::create([&](Node*) { ++instant; })));
    node_->runAction(Repeat::create(CallFunc::create([&](Node*) { ++instant; }), 3)); // all three at once
    step(1 + 6, 0.01f);
    EXPECT_EQ(quick, 12);
    EXPECT_EQ(instant, 6 + 3);
}

TEST_F(ActionTest, StoppingATaggedPartStopsTheWholeSequence) {
    enum class How { StopByTag, StopAction, StopAll };
    for (How how : {How::StopByTag, How::StopAction, How::StopAll}) {
        SCOPED_TRACE(static_cast<int>(how));
        int calls = 0;
        auto* walk = MoveBy::create(1.0f, {100, 0});
        walk->retain(); // run again below, after its sequence has gone
        walk->setTag(7);
        auto* seq = Sequence::create({Delay::create(0.1f), walk, CallFunc::create([&](Node*) { ++calls; })});
        node_->runAction(RepeatForever::create(seq));
        EXPECT_EQ(node_->getActionByTag(7), walk);
        step(20);
        switch (how) {
        case How::StopByTag:
            node_->stopActionByTag(7);
            break;
        case How::StopAction:
            node_->stopAction(walk);
            break;
        case How::StopAll:
            node_->stopAllActions();
            break;
        }
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node_->getActionByTag(7), nullptr);
        const float x = node_->getPositionX();
        step(200);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(node_->getPositionX(), x);
        // The stopped action can run again from the start.
        node_->setPosition(0, 0);
        node_->runAction(walk);
        step(61);
        EXPECT_FLOAT_EQ(node_->getPositionX(), 100);
        walk->release();
    }
}

TEST_F(ActionTest, AStopFromInsideASequenceEndsItAtOnce) {
    int after = 0;
    auto* seq = Sequence::create({CallFunc::create([](Node* n) { n->stopActionByTag(3); }),
                                  CallFunc::create([&](Node*) { ++after; })});
    seq->setTag(3);
    node_->runAction(seq);
    step(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, MoveByIsRelativeToTheStartAndMovesAddUp) {
    node_->setPosition(10, 20);
    node_->runAction(MoveBy::create(1.0f, {60, 0}));
    node_->runAction(MoveBy::create(0.5f, {0, 30}));
    step(31);
    node_->setPosition(node_->getPosition() + Vec2(0, 100)); // a jump meanwhile is kept
    step(30);
    EXPECT_NEAR(node_->getPositionX(), 70, 1e-3);
    EXPECT_NEAR(node_->getPositionY(), 150, 1e-3);
    node_->runAction(MoveTo::create(0.5f, {0, 0}));
    step(31);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 0);
    EXPECT_FLOAT_EQ(node_->getPositionY(), 0);
}

TEST_F(ActionTest, IntervalActionsReachTheirEndValuesExactly) {
    node_->setOpacity(10);
    node_->setScale(3);
    node_->runAction(Spawn::create(
        {FadeTo::create(0.3f, 200), ScaleTo::create(0.2f, 0.5f, -1.0f), TintTo::create(0.1f, 10, 20, 30)}));
    step(10); // one start frame and nine steps: half way through the scale
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(node_->getScaleX(), 3 + (0.5f - 3) * 9 / 12.0f, 1e-4);
    step(9);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node_->getOpacity(), 200);
    EXPECT_EQ(node_->getScaleX(), 0.5f);
    EXPECT_EQ(node_->getScaleY(), -1.0f);
    EXPECT_EQ(node_->getColor(), (Color3{10, 20, 30}));
    node_->runAction(Sequence::create({FadeOut::create(0.1f), Hide::create()}));
    step(8);
    EXPECT_EQ(node_->getOpacity(), 0);
    EXPECT_FALSE(node_->isVisible());
    node_->runAction(Sequence::create({FadeIn::create(0), Show::create()}));
    step(2);
    EXPECT_EQ(node_->getOpacity(), 255);
    EXPECT_TRUE(node_->isVisible());
}

TEST_F(ActionTest, BlinkTogglesAndRestoresTheVisibilityItStartedWith) {
    enum class End { Finish, Stop, RemoveWithCleanup };
    for (bool visibleAtStart : {true, false}) {
        for (End end : {End::Finish, End::Stop, End::RemoveWithCleanup}) {
            SCOPED_TRACE(testing::Message() << visibleAtStart << " " << static_cast<int>(end));
            node_->setVisible(visibleAtStart);
            node_->retain();
            node_->runAction(Blink::create(1.0f, 3));
            int toggles = 0;
            bool last = node_->isVisible();
            const int frames = end == End::Finish ? 61 : 25;
            for (int i = 0; i < frames; ++i) {
                step();
                toggles += node_->isVisible() != last ? 1 : 0;
                last = node_->isVisible();
            }
            if (end == End::Finish) {
                EXPECT_GE(toggles, 5);
            } else if (end == End::Stop) {
                node_->stopAllActions();
            } else {
                node_->removeFromParent();
                scene()->addChild(node_);
            }
            EXPECT_EQ(node_->isVisible(), visibleAtStart);
            EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
            node_->release();
        }
    }
}

TEST_F(ActionTest, FrameAnimationShowsEachFrameForItsDelayAndRestoresTheOriginalIfAsked) {
    Texture* tex = makeTexture(64, 64);
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(makeFrame(tex, Rect(float(i) * 16, 0, 16, 16 + float(i))));
    }
    SpriteFrame* original = makeFrame(tex, Rect(0, 32, 20, 20));
    // Kept for both rounds: between them nothing else holds the frames.
    auto* keep = RetainedArray<SpriteFrame>::create();
    keep->retain();
    keep->append(original);
    for (SpriteFrame* f : frames) {
        keep->append(f);
    }
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore);
        Sprite* sprite = Sprite::createWithSpriteFrame(original);
        scene()->addChild(sprite);
        Animation* animation = Animation::create({frames[0], nullptr, frames[1], frames[2]}, 0.1f, 2);
        ASSERT_EQ(animation->getFrames().size(), 3u);
        EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);
        animation->setRestoreOriginalFrame(restore);
        sprite->runAction(Animate::create(animation));
        std::vector<int> shown; // index of the frame shown after each frame (-1: the original)
        for (int i = 0; i < 38; ++i) {
            step();
            const SpriteFrame* f = sprite->getSpriteFrame();
            shown.push_back(f == original ? -1
                                          : int(std::find(frames.begin(), frames.end(), f) - frames.begin()));
        }
        // Frame 1 starts it; frame k + 1 has advanced k / 60 s, and frame i of the list shows from
        // i x 0.1 s on, for two loops.
        EXPECT_EQ(shown[0], -1);
        EXPECT_EQ(shown[1], 0);
        EXPECT_EQ(shown[6], 1);  // 0.1 s
        EXPECT_EQ(shown[12], 2); // 0.2 s
        EXPECT_EQ(shown[18], 0); // 0.3 s: the second loop
        EXPECT_EQ(shown[35], 2);
        EXPECT_EQ(shown[36], restore ? -1 : 2); // 0.6 s: the end
        EXPECT_EQ(sprite->getContentSize(), restore ? Size(20, 20) : Size(16, 18));
        sprite->removeFromParent();
    }
    keep->release();
}

TEST_F(ActionTest, ARemovedNodesActionsNeverStepAgain) {
    int calls = 0;
    node_->runAction(Sequence::create({Delay::create(0.1f), CallFunc::create([&](Node*) { ++calls; })}));
    node_->runAction(Sequence::create({Delay::create(0.05f), RemoveSelf::create()}));
    node_->retain();
    step(10);
    EXPECT_EQ(node_->getParent(), nullptr);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    node_->release();
    step(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(director().getActionManager().getTotalActionCount(), 0u);
}

TEST_F(ActionTest, BadArgumentsGiveNullAndCompositesSkipNullParts) {
    EXPECT_EQ(Delay::create(-1), nullptr);
    EXPECT_EQ(MoveBy::create(NAN, {}), nullptr);
    EXPECT_EQ(Blink::create(1, 0), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_EQ(Animation::createWithFrameNames("frame_%s.png", 1, 2, 0.1f), nullptr);
    int calls = 0;
    auto* seq =
        Sequence::create({nullptr, Delay::create(0.1f), nullptr, CallFunc::create([&](Node*) { ++calls; })});
    ASSERT_NE(seq, nullptr);
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.1f);
    node_->runAction(seq);
    node_->runAction(Sequence::create({}));
    node_->runAction(nullptr);
    step(8);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

} // namespace

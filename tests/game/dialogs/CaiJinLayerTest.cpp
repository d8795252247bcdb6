// The bonus overlay on its own: its content (background, bubbles, countdown plate and figure), the
// fade from black, and the countdown from 60 with its pop, whose 61st tick reports the end.
#include "game/dialogs/CaiJinLayer.h"

#include "DialogFixture.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dialogs_test::colorLayerOf;
using dialogs_test::DialogFixture;

class CaiJinLayerTest : public DialogFixture {
protected:
    void SetUp() override { makeStage(); }

    // Started as the play layer starts it, between frames.
    CaiJinLayer* start() { return show(CaiJinLayer::createWithID(), -1); }

    // Collects the direct children that the test accepts, in child order, which the caller relies
    // on when it compares by index. The parameter is a plain function pointer, so a lambda passed
    // here cannot capture anything.
    static std::vector<engine::Node*> childrenOf(const engine::Node* parent,
                                                 bool (*is)(const engine::Node*)) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : parent->getChildren()) {
            if (is(child)) {
                found.push_back(child);
            }
        }
        return found;
    }
};

TEST_F(CaiJinLayerTest, CreateStartsTheCountsAtSixtyAndZero) {
    // Plain create() sets the counts but builds no content, so the background is still null;
    // createWithID is what the content tests use.
    CaiJinLayer* overlay = CaiJinLayer::create();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->secondsLeft, 60);
    EXPECT_EQ(overlay->killCount, 0);
    EXPECT_EQ(overlay->goldAtStart, 0);
    EXPECT_EQ(overlay->listener, nullptr);
    EXPECT_EQ(overlay->bgSprite, nullptr);
    EXPECT_EQ(overlay->getContentSize(), engine::Size(800, 480));
}

TEST_F(CaiJinLayerTest, ShowsTheBonusBackgroundBubblesAndTheCountdownAtTheTop) {
    // Not attached to a running scene, so no tick can change the figure before it is read.
    CaiJinLayer* overlay = CaiJinLayer::createWithID();
    ASSERT_NE(overlay, nullptr);
    engine::Sprite* background = overlay->bgSprite;
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getParent(), overlay);
    EXPECT_EQ(background->getLocalZOrder(), 0);
    EXPECT_EQ(background->getSourceName(), "caijin/Bg_GameMode_CJ.jpg");
    EXPECT_EQ(background->getPosition(), engine::Vec2(400, 240));
    EXPECT_EQ(background->getBoundingBox(), engine::Rect(0, 0, 800, 480));

    const auto bubbles = childrenOf(background, [](const engine::Node* n) {
        return dynamic_cast<const engine::ParticleSystem*>(n) != nullptr;
    });
    ASSERT_EQ(bubbles.size(), 4u);
    const engine::Vec2 places[] = {{91, 116}, {158, 262}, {400, 153}, {693, 181}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bubbles[i]->getPosition(), places[i]) << i;
        EXPECT_EQ(bubbles[i]->getLocalZOrder(), 0);
    }

    engine::NumberLabel* figure = overlay->timeLabel;
    ASSERT_NE(figure, nullptr);
    auto* plate = dynamic_cast<engine::Sprite*>(figure->getParent());
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getParent(), background);
    EXPECT_EQ(plate->getSourceName(), "caijin/numBg.png");
    const engine::Size size = plate->getContentSize();
    // The plate is placed by its centre, half its height below the canvas top. A plate 60 high
    // would sit at 450 and reach from 420 to 480.
    EXPECT_EQ(plate->getPosition(), engine::Vec2(400, 480 - size.height / 2));
    EXPECT_EQ(plate->getBoundingBox().getMaxY(), 480); // touching the top edge
    EXPECT_EQ(figure->getString(), "60");
    EXPECT_EQ(figure->getAtlasFile(), "num/beautyNum.png");
    EXPECT_EQ(figure->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(figure->getLocalZOrder(), 21);
    // Fractions of the plate's size, slightly left of its middle and slightly above it.
    EXPECT_EQ(figure->getPosition(), engine::Vec2(size.width * 0.475f, size.height * 0.535f));
}

TEST_F(CaiJinLayerTest, TheBackgroundEmergesFromBlackInOneSecond) {
    CaiJinLayer* overlay = start();
    ASSERT_NE(overlay, nullptr);
    engine::ColorLayer* black = colorLayerOf(overlay);
    ASSERT_NE(black, nullptr);
    EXPECT_GT(black->getLocalZOrder(), overlay->bgSprite->getLocalZOrder()); // above the background
    EXPECT_EQ(black->getBoundingBox(), engine::Rect(0, 0, 800, 480));
    EXPECT_EQ(black->getOpacity(), 255);
    EXPECT_EQ(black->getColor(), (engine::Color3{0, 0, 0}));
    // About half of the one-second fade, so the opacity must lie strictly between the two ends.
    step(31);
    // Looked up again instead of reusing the old pointer, which would dangle if the layer had
    // already been removed.
    black = colorLayerOf(overlay);
    ASSERT_NE(black, nullptr);
    EXPECT_GT(black->getOpacity(), 0);
    EXPECT_LT(black->getOpacity(), 255);
    step(30);
    // The black layer must be gone from the children, not merely transparent.
    EXPECT_EQ(colorLayerOf(overlay), nullptr);
}

TEST_F(CaiJinLayerTest, CountsDownEveryElevenTenthsWithAPopAndReportsTheEndAtTheSixtyFirstTick) {
    CaiJinLayer* overlay = start();
    ASSERT_NE(overlay, nullptr);
    engine::NumberLabel* figure = overlay->timeLabel;
    // The first tick 1.1 s after the start (the countdown's first step is a frame after it began).
    step(frames(1.1));
    EXPECT_EQ(overlay->secondsLeft, 60);
    EXPECT_EQ(figure->getString(), "60");
    step(1);
    EXPECT_EQ(overlay->secondsLeft, 59);
    EXPECT_EQ(figure->getString(), "59");
    EXPECT_EQ(figure->getScale(), 1.5f);
    // It shrinks back to 1 in 0.15 s.
    step(4);
    EXPECT_GT(figure->getScale(), 1.0f);
    EXPECT_LT(figure->getScale(), 1.5f);
    step(5);
    EXPECT_EQ(figure->getScale(), 1.0f);

    // 0 is shown after 66 s; the end is reported 1.1 s later, once, with nothing else changed.
    const uint64_t started = host().getFrame() - 10 - frames(1.1);
    while (overlay->secondsLeft > 0) {
        // Ends the test if the count stalls; without it the loop would never finish.
        ASSERT_LT(host().getFrame() - started, static_cast<uint64_t>(frames(67)));
        step();
    }
    // Sixty ticks of 1.1 s make 66 s, or 3960 frames, plus the one-frame delay at the start. One
    // frame of rounding either way is accepted.
    EXPECT_NEAR(static_cast<double>(host().getFrame() - started), 66.0 * 60.0 + 1, 1.0);
    EXPECT_EQ(figure->getString(), "0");
    // Reaching 0 is not the end yet: the report needs one more tick.
    EXPECT_TRUE(owner->events.empty());
    while (owner->events.empty()) {
        ASSERT_LT(host().getFrame() - started, static_cast<uint64_t>(frames(68)));
        step();
    }
    // The 61st tick: 67.1 s is 4026 frames, plus the same starting frame.
    EXPECT_NEAR(static_cast<double>(host().getFrame() - started), 67.1 * 60.0 + 1, 1.0);
    ASSERT_EQ(owner->events.size(), 1u);
    expectReport(owner->events[0], 1, overlay, engine::Node::kInvalidTag);
    EXPECT_EQ(figure->getString(), "0");
    // The last tick must not pop the figure again or take it below 0.
    EXPECT_EQ(figure->getScale(), 1.0f);
}

TEST_F(CaiJinLayerTest, PausingTheOverlayFreezesTheCountdown) {
    CaiJinLayer* overlay = start();
    ASSERT_NE(overlay, nullptr);
    step(frames(1.1) + 1);
    ASSERT_EQ(overlay->secondsLeft, 59);
    overlay->pause();
    // Five seconds are 300 frames, room for four ticks of 66 if the countdown were still running.
    step(frames(5));
    EXPECT_EQ(overlay->secondsLeft, 59);
    overlay->resume();
    // The pause began right at a tick, so a full interval is still due. Exactly one tick in these
    // 66 frames shows that the paused time was not counted.
    step(frames(1.1));
    EXPECT_EQ(overlay->secondsLeft, 58);
}

TEST_F(CaiJinLayerTest, WithoutItsPicturesTheCountdownStillRunsAndEnds) {
    remakeStageWithoutPictures();
    CaiJinLayer* overlay = start();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->timeLabel, nullptr);
    // Shortens the countdown to two ticks: the first brings it to 0, the second reports the end.
    // Together they take 132 frames, plus the starting one.
    overlay->secondsLeft = 1;
    step(frames(2.2) + 1);
    EXPECT_EQ(overlay->timeLabel->getString(), "0");
    ASSERT_EQ(owner->events.size(), 1u);
}

} // namespace

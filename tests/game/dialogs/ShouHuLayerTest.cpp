// The guard overlay on its own: background and countdown as in the bonus mode, the lawn of 40
// flowers planted at the end of the entrance, and the bookkeeping of free, claimed and eaten flowers.
#include "game/dialogs/ShouHuLayer.h"

#include "DialogFixture.h"
#include "engine/Engine.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using dialogs_test::colorLayerOf;
using dialogs_test::DialogFixture;

// Runs the guard overlay under the fixture's owner and checks what it shows and what it counts.
// Flowers are looked at from two sides: as children of the background picture, which is the lawn,
// and as entries of the free list, which holds just those not claimed. Claiming takes a flower
// from the list alone, while eating takes it from the lawn too, so the tests compare both counts
// after each step. The tests that need flowers begin with start(), since creating the overlay
// without showing it plants none; the countdown is then driven by stepping frames.
class ShouHuLayerTest : public DialogFixture {
protected:
    void SetUp() override { makeStage(); }

    ShouHuLayer* start() { return show(ShouHuLayer::createWithID(), -1); }

    // Flowers are told from the background's other children, such as the countdown's plate, by
    // their picture. They come back in child order, which the layout test relies on to match them
    // with the free list index by index.
    static std::vector<engine::Sprite*> lawn(const ShouHuLayer* overlay) {
        std::vector<engine::Sprite*> flowers;
        for (engine::Node* child : overlay->bgSprite->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite != nullptr && sprite->getSourceName() == "caijin/flower.png") {
                flowers.push_back(sprite);
            }
        }
        return flowers;
    }
};

TEST_F(ShouHuLayerTest, BeforeTheEntranceThereAreTheBackgroundAndTheCountdownButNoFlowers) {
    // Created but not shown, so the entrance has not run and the free list is still null. The
    // getter and both counts must cope with that.
    ShouHuLayer* overlay = ShouHuLayer::createWithID();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->secondsLeft, 60);
    EXPECT_EQ(overlay->freeFlowers, nullptr);
    EXPECT_EQ(overlay->getFlower(), nullptr);
    EXPECT_EQ(overlay->freeFlowerCount(), 0);
    EXPECT_EQ(overlay->flowersOnLawn(), 0);
    ASSERT_NE(overlay->bgSprite, nullptr);
    EXPECT_EQ(overlay->bgSprite->getSourceName(), "caijin/Bg_GameMode_SH.jpg");
    EXPECT_EQ(overlay->bgSprite->getBoundingBox(), engine::Rect(0, 0, 800, 480));
    ASSERT_NE(overlay->timeLabel, nullptr);
    EXPECT_EQ(overlay->timeLabel->getString(), "60");
    auto* plate = dynamic_cast<engine::Sprite*>(overlay->timeLabel->getParent());
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getSourceName(), "caijin/numBg.png");
    EXPECT_EQ(plate->getParent(), overlay->bgSprite);
    // No bubbles on the lawn.
    for (engine::Node* child : overlay->bgSprite->getChildren()) {
        EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(child), nullptr);
    }
}

TEST_F(ShouHuLayerTest, FortyFlowersInFourRowsOfTenAllFree) {
    ShouHuLayer* overlay = start();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->freeFlowers, nullptr);
    const std::vector<engine::Sprite*> flowers = lawn(overlay);
    ASSERT_EQ(flowers.size(), 40u);
    ASSERT_EQ(overlay->freeFlowers->count(), 40u);
    EXPECT_EQ(overlay->freeFlowerCount(), 40);
    EXPECT_EQ(overlay->flowersOnLawn(), 40);
    for (int i = 0; i < 4; ++i) {
        float x = 100;
        for (int j = 0; j < 10; ++j) {
            const size_t k = static_cast<size_t>(i * 10 + j);
            SCOPED_TRACE(k);
            // Rows stand 60 apart, at y 161, 221, 281 and 341. The comparison is exact, so x is
            // summed step by step as a float; 100 + 66.666664 * j could round differently.
            EXPECT_EQ(flowers[k]->getPosition(), engine::Vec2(x, 161.0f + 60.0f * static_cast<float>(i)));
            EXPECT_EQ(overlay->freeFlowers->at(k), flowers[k]);
            x += 66.666664f;
        }
    }
    EXPECT_NEAR(flowers[9]->getPositionX(), 700.0f, 1e-3f);
    // Planted under the black layer that is fading out.
    const engine::ColorLayer* black = colorLayerOf(overlay);
    EXPECT_TRUE(black != nullptr && black->getOpacity() == 255 &&
                black->getLocalZOrder() > overlay->bgSprite->getLocalZOrder());
}

TEST_F(ShouHuLayerTest, GetFlowerTakesOneDrawAndLeavesTheFlowerFree) {
    ShouHuLayer* overlay = start();
    ASSERT_NE(overlay, nullptr);
    for (unsigned seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        engine::Random::instance().seed(seed);
        // Scales the draw to a fraction of 1, so 0.5 would pick index 20 of 40. A draw close to
        // 2^31 rounds up to exactly 1 as a float, which would give index 40, one past the end;
        // hence the wrap to 0 below.
        float r = static_cast<float>(engine::Random::instance().next()) * 0x1p-31f;
        // The second number of the seed serves as a witness: after reseeding, it comes next only
        // if getFlower() drew exactly once.
        const int next = engine::Random::instance().next();
        if (r >= 1.0f) {
            r = 0;
        }
        const auto index = static_cast<size_t>(40.0f * r);
        engine::Random::instance().seed(seed);
        engine::Sprite* flower = overlay->getFlower();
        EXPECT_EQ(engine::Random::instance().next(), next); // one draw
        EXPECT_EQ(flower, overlay->freeFlowers->at(index));
        EXPECT_EQ(overlay->freeFlowerCount(), 40);
    }
}

TEST_F(ShouHuLayerTest, AFlowerIsFreeClaimedOrOffTheLawn) {
    ShouHuLayer* overlay = start();
    ASSERT_NE(overlay, nullptr);
    engine::Sprite* flower = overlay->freeFlowers->at(5);
    ASSERT_NE(flower, nullptr);

    overlay->setFlowerHave(flower); // claimed: still on the lawn, no longer free
    EXPECT_FALSE(overlay->freeFlowers->contains(flower));
    EXPECT_EQ(flower->getParent(), overlay->bgSprite);
    EXPECT_EQ(overlay->freeFlowerCount(), 39);
    EXPECT_EQ(overlay->flowersOnLawn(), 40);

    overlay->setFlowerNull(flower); // free again, at the end of the list
    // Index 39 is the last of 40: the flower is appended and does not return to its old index 5.
    EXPECT_EQ(overlay->freeFlowers->at(39), flower);
    EXPECT_EQ(overlay->freeFlowerCount(), 40);

    overlay->setFlowerHave(flower);
    // The claimed flower is no longer held by the free list, so leaving the lawn could destroy it
    // before its parent is read below.
    engine::KeepAlive keep(flower);
    overlay->removeFlower(flower); // eaten
    EXPECT_EQ(flower->getParent(), nullptr);
    EXPECT_EQ(overlay->freeFlowerCount(), 39);
    EXPECT_EQ(overlay->flowersOnLawn(), 39);
}

TEST_F(ShouHuLayerTest, WhenNoFlowerIsFreeGetFlowerGivesNoneAndDrawsNothing) {
    ShouHuLayer* overlay = start();
    ASSERT_NE(overlay, nullptr);
    // Loops over a snapshot because each claim removes an entry from the list itself.
    for (engine::Sprite* flower : overlay->freeFlowers->snapshot()) {
        overlay->setFlowerHave(flower);
    }
    EXPECT_EQ(overlay->freeFlowerCount(), 0);
    EXPECT_EQ(overlay->flowersOnLawn(), 40);
    engine::Random::instance().seed(3);
    const int first = engine::Random::instance().next();
    engine::Random::instance().seed(3);
    EXPECT_EQ(overlay->getFlower(), nullptr);
    EXPECT_EQ(engine::Random::instance().next(), first);
}

TEST_F(ShouHuLayerTest, CountsDownLikeTheBonusModeAndReportsTheEndAtTheSixtyFirstTick) {
    ShouHuLayer* overlay = start();
    ASSERT_NE(overlay, nullptr);
    // A tick takes 1.1 s; the one extra frame keeps the later checks just past their tick.
    step(frames(1.1) + 1);
    EXPECT_EQ(overlay->secondsLeft, 59);
    EXPECT_EQ(overlay->timeLabel->getString(), "59");
    EXPECT_EQ(overlay->timeLabel->getScale(), 1.5f);
    // Another 59 ticks make 60 in all and bring the count to 0, yet nothing is reported until one
    // more has passed.
    step(frames(1.1) * 59);
    EXPECT_EQ(overlay->secondsLeft, 0);
    EXPECT_EQ(overlay->timeLabel->getString(), "0");
    EXPECT_TRUE(owner->events.empty());
    step(frames(1.1));
    ASSERT_EQ(owner->events.size(), 1u);
    expectReport(owner->events[0], 1, overlay, engine::Node::kInvalidTag);
}

TEST_F(ShouHuLayerTest, RemovingTheOverlayTakesTheLawnAndTheFreeList) {
    ShouHuLayer* overlay = start();
    ASSERT_NE(overlay, nullptr);
    step(1); // the autorelease pool lets go of what was made
    engine::RetainedArray<engine::Sprite>* list = overlay->freeFlowers;
    // The test holds references of its own to the list and one flower, so both can still be
    // examined once the overlay is gone.
    list->retain();
    engine::Sprite* flower = list->at(0);
    flower->retain();
    EXPECT_EQ(list->getReferenceCount(), 2u);
    overlay->removeFromParent(true);
    EXPECT_EQ(list->getReferenceCount(), 1u); // the overlay's reference is gone
    EXPECT_EQ(list->count(), 0u);             // and so are its flowers
    // Only the test's reference is left, so neither the lawn nor the list still holds the flower.
    EXPECT_EQ(flower->getReferenceCount(), 1u);
    flower->release();
    list->release();
}

} // namespace

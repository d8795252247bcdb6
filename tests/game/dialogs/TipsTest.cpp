// The tip dialog: the layout of tip 1 over its veil, the pointer's animation, the one button that
// reports, and that every other touch stays with the tip.
#include "game/dialogs/Tips.h"

#include "DialogFixture.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dialogs_test::childShowing;
using dialogs_test::DialogFixture;

class TipsTest : public DialogFixture {
protected:
    // The stage over options(), with the pointer's frames loaded.
    void makeStage() {
        DialogFixture::makeStage();
        engine::SpriteFrameCache::instance().addSpriteFrames("play/tipsFrames.plist", "play/tipsFrames.png");
    }

    Tips* open(int id) { return show(Tips::createWithID(id), 90); }
};

std::string frameOf(const engine::Sprite* sprite) {
    const engine::SpriteFrame* frame = sprite->getSpriteFrame();
    return frame != nullptr ? frame->getName() : "";
}

TEST_F(TipsTest, TipOneShowsTheUltimateButtonAtItsPlaceWithAPointerAndItsExplanation) {
    makeStage();
    Tips* tip = open(1);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->tipId, 1);
    EXPECT_TRUE(tip->aliksTouchEnabled);
    EXPECT_NE(tip->touchListener, nullptr);

    ASSERT_NO_FATAL_FAILURE(expectVeil(tip));

    // The button: the pressed picture of the ultimate button for both looks, at the button's place,
    // alone in a menu at the tip's origin, above the veil.
    engine::SpriteMenuItem* button = tip->goonItem != nullptr ? findItem("play/daZhao_2.png", tip) : nullptr;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, tip->goonItem);
    EXPECT_EQ(button->getPosition(), engine::Vec2(755, 109));
    auto* pressed = dynamic_cast<engine::Sprite*>(button->getSelectedImage());
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->getSourceName(), "play/daZhao_2.png");
    engine::Node* menu = button->getParent();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), tip);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(menu->getLocalZOrder(), 2);
    EXPECT_EQ(menu->getChildrenCount(), 1u);

    engine::Sprite* explanation = childShowing(tip, "play/tips_1_info.png");
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->getPosition(), engine::Vec2(400, 68));
    EXPECT_EQ(explanation->getLocalZOrder(), 2);

    // The pointer sits at the button's centre and alternates its two frames every 0.2 s, forever.
    engine::Sprite* pointer = nullptr;
    for (engine::Node* child : button->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite != nullptr && frameOf(sprite) == "tips_1.png") {
            pointer = sprite;
        }
    }
    ASSERT_NE(pointer, nullptr);
    const engine::Size size = button->getContentSize();
    EXPECT_EQ(pointer->getPosition(), engine::Vec2(size.width / 2, size.height / 2));
    std::vector<std::string> shown;
    for (int k = 0; k < 10; ++k) {
        shown.push_back(frameOf(pointer));
        step(12);
    }
    // The first frame lasts one frame longer: the animation starts in the frame after it was run.
    EXPECT_EQ(shown, (std::vector<std::string>{"tips_1.png", "tips_1.png", "tips_2.png", "tips_1.png",
                                               "tips_2.png", "tips_1.png", "tips_2.png", "tips_1.png",
                                               "tips_2.png", "tips_1.png"}));
}

TEST_F(TipsTest, OnlyTheButtonAnswersAndTheTipWaitsForItsOwner) {
    makeStage();
    Tips* tip = open(1);
    ASSERT_NE(tip, nullptr);
    // The field, the veil, and the places of the other heads-up buttons.
    for (engine::Vec2 at :
         {engine::Vec2{400, 300}, engine::Vec2{10, 10}, engine::Vec2{760, 452}, engine::Vec2{303, 449},
          engine::Vec2{497, 449}, engine::Vec2{280, 29}, engine::Vec2{400, 68}}) {
        tapAt(at);
    }
    EXPECT_EQ(owner->touchesBelow, 0);
    EXPECT_TRUE(owner->events.empty());

    tapItem(tip->goonItem);
    ASSERT_EQ(owner->events.size(), 1u);
    expectReport(owner->events[0], 0, tip, engine::Node::kInvalidTag);
    EXPECT_EQ(tip->getParent(), owner);

    // The owner removes it from inside the report: nothing of it is touched afterwards.
    owner->removeOnReport = true;
    tapItem(tip->goonItem);
    EXPECT_EQ(owner->events.size(), 2u);
    EXPECT_TRUE(owner->getChildren().empty());
    tapAt({755, 109});
    EXPECT_EQ(owner->touchesBelow, 1);
}

TEST_F(TipsTest, ATipWithoutAButtonIsNotMade) {
    options().assetRoot = dataDir(); // no pictures at all
    makeStage();
    EXPECT_EQ(Tips::createWithID(1), nullptr);
}

TEST_F(TipsTest, AnUnknownTipIsNotMade) {
    makeStage();
    EXPECT_EQ(Tips::createWithID(2), nullptr);
}

} // namespace

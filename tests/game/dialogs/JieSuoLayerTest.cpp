// The mode result dialog in the modal frame: its rows by mode, its figures, the entrance with the
// OK button that comes 0.65 s later, what the button reports, and that it keeps every touch from
// what lies beneath it.
#include "game/dialogs/JieSuoLayer.h"

#include "DialogFixture.h"
#include "engine/Engine.h"
#include "support/LabelCells.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kOkPicture = "shop/but_goon.png";

using dialogs_test::childShowing;
using dialogs_test::DialogFixture;

class JieSuoLayerTest : public DialogFixture {
protected:
    void SetUp() override { makeStage(); }

    // Opened as the play layer opens it, between frames.
    JieSuoLayer* open(int id, int num = 0, int gold = 0) {
        JieSuoLayer* dialog = show(JieSuoLayer::createWithID(id), 95);
        if (dialog != nullptr) {
            dialog->setNum(num);
            dialog->setGold(gold);
        }
        return dialog;
    }
};

TEST_F(JieSuoLayerTest, BuildsTheFrameTheTitleAndTheRowsOfItsMode) {
    struct Case {
        int id;
        const char* firstRow;
    };
    // Only 1 is the bonus mode; 2, and any other value, the guard mode.
    const Case cases[] = {
        {1, "shop/jiesuan_jiangshi.png"}, {2, "shop/jiesuan_hua.png"}, {0, "shop/jiesuan_hua.png"},
        {-1, "shop/jiesuan_hua.png"},     {7, "shop/jiesuan_hua.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        JieSuoLayer* dialog = JieSuoLayer::createWithID(c.id);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->id, c.id);
        EXPECT_EQ(dialog->getTag(), engine::Node::kInvalidTag); // not set to the id
        EXPECT_TRUE(dialog->aliksTouchEnabled);
        EXPECT_NE(dialog->touchListener, nullptr);

        ASSERT_NO_FATAL_FAILURE(expectVeil(dialog));
        // The panel waits above the canvas without a button yet.
        engine::Sprite* panel = dialog->panel;
        ASSERT_NO_FATAL_FAILURE(expectPanelAbove(panel, "shop/bg_2.png"));
        const engine::Size size = panel->getContentSize();
        EXPECT_TRUE(findItems(kOkPicture, dialog).empty());

        // The rows and their figures, drawn on the row pictures.
        engine::Sprite* first = childShowing(panel, c.firstRow);
        engine::Sprite* gold = childShowing(panel, "shop/jiesuan_jinbi.png");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(gold, nullptr);
        EXPECT_EQ(first->getPosition(), engine::Vec2(226, 170));
        EXPECT_EQ(gold->getPosition(), engine::Vec2(226, 103));
        const struct {
            engine::Sprite* row;
            engine::NumberLabel* figure;
        } rows[] = {{first, dialog->numLabel}, {gold, dialog->goldLabel}};
        for (const auto& row : rows) {
            ASSERT_NE(row.figure, nullptr);
            EXPECT_EQ(row.figure->getParent(), row.row);
            EXPECT_EQ(row.figure->getAtlasFile(), "num/beautyNum.png");
            EXPECT_EQ(row.figure->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
            const engine::Size rowSize = row.row->getContentSize();
            EXPECT_EQ(row.figure->getPosition(), engine::Vec2(rowSize.width * 0.5f, rowSize.height * 0.475f));
            EXPECT_EQ(row.figure->getString(), "0");
        }

        engine::Sprite* plate = childShowing(panel, "shop/titleBg.png");
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->getPosition(), engine::Vec2(size.width * 0.5f, 252));
        engine::Sprite* title = childShowing(plate, "shop/titleJiesuan.png");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getPosition(), engine::Vec2(162, 44));
    }
}

TEST_F(JieSuoLayerTest, FiguresAreShownAtOnce) {
    JieSuoLayer* dialog = open(2, 7, 1400);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->numLabel->getString(), "7");
    EXPECT_EQ(dialog->goldLabel->getString(), "1400");
    // A bonus mode that lost gold (a stomp bought during it) shows the loss, its minus drawn.
    dialog->setGold(-900);
    EXPECT_EQ(dialog->goldLabel->getString(), "-900");
    EXPECT_EQ(test::drawnCells(dialog->goldLabel), (std::vector<int>{11, 9, 0, 0}));
    dialog->setNum(-3);
    EXPECT_EQ(test::drawnCells(dialog->numLabel), (std::vector<int>{11, 3}));
    dialog->setNum(0);
    EXPECT_EQ(dialog->numLabel->getString(), "0");
}

TEST_F(JieSuoLayerTest, PanelComesInIn015SecondsAndTheButtonHalfASecondLater) {
    JieSuoLayer* dialog = open(1, 3, 150);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(expectPanelComesIn(dialog->panel));
    // 0.65 s after the entrance started, the button.
    step(29);
    EXPECT_TRUE(findItems(kOkPicture, dialog).empty());
    step(1);
    const std::vector<engine::SpriteMenuItem*> oks = findItems(kOkPicture, dialog);
    ASSERT_EQ(oks.size(), 1u);
    engine::SpriteMenuItem* ok = oks[0];
    EXPECT_EQ(ok->getPosition(), engine::Vec2(dialog->panel->getContentSize().width * 0.5f, 34));
    EXPECT_EQ(ok->getParent()->getParent(), dialog->panel); // in a menu of its own on the panel
    EXPECT_EQ(ok->getParent()->getPosition(), engine::Vec2(0, 0));
    // Its pressed picture is a tinted copy.
    auto* pressed = dynamic_cast<engine::Sprite*>(ok->getSelectedImage());
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->getSourceName(), kOkPicture);
    EXPECT_EQ(pressed->getColor(), (engine::Color3{200, 200, 200}));
    // It fades in over 0.5 s.
    EXPECT_LT(ok->getOpacity(), 255);
    step(15);
    EXPECT_GT(ok->getOpacity(), 0);
    EXPECT_LT(ok->getOpacity(), 255);
    step(15);
    EXPECT_EQ(ok->getOpacity(), 255);
}

TEST_F(JieSuoLayerTest, OkReportsTypeOneAndTheDialogStays) {
    JieSuoLayer* dialog = open(2);
    ASSERT_NE(dialog, nullptr);
    step(frames(0.7));
    tapItem(findItem(kOkPicture, dialog));
    ASSERT_EQ(owner->events.size(), 1u);
    expectReport(owner->events.back(), 1, dialog, engine::Node::kInvalidTag);
    EXPECT_EQ(dialog->getParent(), owner);
    EXPECT_EQ(owner->touchesBelow, 0);
}

TEST_F(JieSuoLayerTest, OwnerMayRemoveTheDialogInsideItsReport) {
    owner->removeOnReport = true;
    JieSuoLayer* dialog = open(1);
    ASSERT_NE(dialog, nullptr);
    step(frames(0.7));
    tapItem(findItem(kOkPicture, dialog));
    ASSERT_EQ(owner->events.size(), 1u);
    EXPECT_TRUE(findItems(kOkPicture).empty());
    tapAt({20, 20});
    EXPECT_EQ(owner->touchesBelow, 1);
}

TEST_F(JieSuoLayerTest, ClaimsEveryTouchBeforeAndAfterTheButtonComes) {
    JieSuoLayer* dialog = open(1);
    ASSERT_NE(dialog, nullptr);
    // Before the button exists, a tap where it will be does nothing.
    step(12);
    tapAt({400, 245 - 141 + 34});
    tapAt({20, 20});
    EXPECT_EQ(owner->touchesBelow, 0);
    EXPECT_TRUE(owner->events.empty());
    step(frames(0.7));
    dragAcrossVeil();
    EXPECT_EQ(owner->touchesBelow, 0);
    EXPECT_TRUE(owner->events.empty());

    expectTouchSwitch(dialog);
}

TEST_F(JieSuoLayerTest, WithoutItsPicturesTheDialogStillOpensAndCanBeClosed) {
    remakeStageWithoutPictures();
    JieSuoLayer* dialog = open(1, 4, 200);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->numLabel, nullptr);
    EXPECT_EQ(dialog->numLabel->getString(), "4");
    EXPECT_EQ(dialog->goldLabel->getString(), "200");
    step(frames(0.7));
    EXPECT_EQ(dialog->panel->getPosition(), engine::Vec2(400, 245));
    // The unseen button still stands where the picture would be.
    tapAt({400, 245 + 34});
    EXPECT_EQ(owner->touchesBelow, 0);
    ASSERT_EQ(owner->events.size(), 1u);
    EXPECT_EQ(owner->events[0].type, 1);
}

} // namespace

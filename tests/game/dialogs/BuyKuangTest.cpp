// The confirmation dialog in the modal frame: its layout for both contents, its entrance, what its
// buttons report, and that it keeps every touch from what lies beneath it.
#include "game/dialogs/BuyKuang.h"

#include "DialogFixture.h"
#include "engine/Engine.h"
#include "support/DamagedPack.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dialogs_test::childShowing;
using dialogs_test::DialogFixture;

class BuyKuangTest : public DialogFixture {
protected:
    void SetUp() override { makeStage(); }

    // Passes a null dialog through, so callers assert on the result before they use it.
    BuyKuang* open(int id) { return show(BuyKuang::createWithID(id), 99); }
};

struct ContentCase {
    int id;
    const char* title;
    const char* picture;
    const char* ok;
};
// The parts that differ by id: title, picture and OK button. The frame around them is checked with
// the same values for each row.
constexpr ContentCase kContents[] = {
    {7, "shop/titleDaZhao.png", "shop/itemDaZhao.png", "shop/but_call.png"},
    {8, "shop/titleBuDan.png", "shop/itemBuDan.png", "shop/but_buy.png"},
    {13, "shop/titleClose.png", "shop/itemClose.png", "shop/but_ok.png"},
};

TEST_F(BuyKuangTest, BuildsTheFrameAndTheContentOfItsId) {
    for (const ContentCase& c : kContents) {
        SCOPED_TRACE(c.id);
        // Never added to the owner, so no entrance has started and the panel is still at its
        // waiting place above the canvas, where expectPanelAbove looks for it.
        BuyKuang* dialog = BuyKuang::createWithID(c.id);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->kuangId, c.id);
        EXPECT_EQ(dialog->getTag(), c.id);
        EXPECT_TRUE(dialog->aliksTouchEnabled);
        EXPECT_NE(dialog->touchListener, nullptr);

        ASSERT_NO_FATAL_FAILURE(expectVeil(dialog));
        engine::Sprite* panel = dialog->panel;
        // An ASSERT inside the helper leaves just the helper. The wrapper makes this test return
        // too, before a null panel is used on the next line.
        ASSERT_NO_FATAL_FAILURE(expectPanelAbove(panel, "shop/bg_2.png"));
        const engine::Size size = panel->getContentSize();

        EXPECT_NE(childShowing(panel, c.picture), nullptr);
        EXPECT_NE(childShowing(panel, "shop/tel.png"), nullptr);
        ASSERT_NE(dialog->okItem, nullptr);
        EXPECT_EQ(findItem(c.ok, dialog), dialog->okItem);
        EXPECT_EQ(dialog->okItem->getPosition(), engine::Vec2(size.width / 2, 34));
        // Two buttons share this picture and are told apart by their order in the search: first
        // the faint half-size one on the panel's right edge, then the opaque one 20 further left
        // and 31 lower (245 - 214).
        const auto closes = findItems("shop/but_close.png", dialog);
        ASSERT_EQ(closes.size(), 2u);
        EXPECT_EQ(closes[0]->getPosition(), engine::Vec2(size.width, 245));
        EXPECT_EQ(closes[0]->getOpacity(), 50);
        EXPECT_EQ(closes[0]->getScale(), 0.5f);
        EXPECT_EQ(closes[1]->getPosition(), engine::Vec2(size.width - 20, 214));
        EXPECT_EQ(closes[1]->getOpacity(), 255);

        // The checks inside the loop run just when a plate is found, so a missing plate would pass
        // unnoticed without this flag. The title is a child of the plate, not of the panel, hence
        // the nested search.
        bool titleFound = false;
        for (engine::Node* child : panel->getChildren()) {
            auto* plate = dynamic_cast<engine::Sprite*>(child);
            if (plate != nullptr && plate->getSourceName() == "shop/titleBg.png") {
                EXPECT_EQ(plate->getLocalZOrder(), 9);
                EXPECT_EQ(plate->getPosition(), engine::Vec2(size.width / 2, 252));
                titleFound = childShowing(plate, c.title) != nullptr;
            }
        }
        EXPECT_TRUE(titleFound);
    }
}

TEST_F(BuyKuangTest, PanelComesInIn015Seconds) {
    BuyKuang* dialog = open(13);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->panel, nullptr);
    expectPanelComesIn(dialog->panel);
}

TEST_F(BuyKuangTest, OkReportsZeroBothClosesReportOneAndTheDialogStays) {
    BuyKuang* dialog = open(7);
    ASSERT_NE(dialog, nullptr);
    // The buttons travel with the panel, so the taps wait for its entrance to end: one frame
    // before the move begins and nine for its 0.15 s.
    step(10);
    const auto closes = findItems("shop/but_close.png", dialog);
    ASSERT_EQ(closes.size(), 2u);
    const engine::Node* buttons[] = {dialog->okItem, closes[0], closes[1]};
    const int32_t types[] = {0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        tapItem(buttons[i]);
        // Exactly one more event per tap; a button that reported twice would fail here.
        ASSERT_EQ(owner->events.size(), static_cast<size_t>(i + 1));
        expectReport(owner->events.back(), types[i], dialog, 7);
        // Reporting does not close the dialog: removing it is left to whoever receives the report.
        EXPECT_EQ(dialog->getParent(), owner);
    }
    EXPECT_EQ(owner->touchesBelow, 0);
}

TEST_F(BuyKuangTest, OwnerMayRemoveTheDialogInsideItsReport) {
    // Makes the owner remove the dialog from within the button's own callback, while the dialog's
    // code is still on the call stack.
    owner->removeOnReport = true;
    BuyKuang* dialog = open(13);
    ASSERT_NE(dialog, nullptr);
    step(10);
    tapItem(findItem("shop/but_close.png", dialog));
    ASSERT_EQ(owner->events.size(), 1u);
    // Searched without naming the dialog as root, because its pointer may dangle once it has been
    // removed.
    EXPECT_TRUE(findItems("shop/but_close.png").empty());
    // The touches after it reach the owner again.
    tapAt({20, 20});
    EXPECT_EQ(owner->touchesBelow, 1);
}

TEST_F(BuyKuangTest, ClaimsEveryTouchUntilItsListenerIsRemoved) {
    BuyKuang* dialog = open(7);
    ASSERT_NE(dialog, nullptr);
    step(10);
    // The veil outside the panel, drags included.
    tapAt({20, 20});
    dragAcrossVeil();
    EXPECT_EQ(owner->touchesBelow, 0);
    EXPECT_TRUE(owner->events.empty());

    // Has to come last: it expects that no touch has reached the owner so far and lets exactly one
    // through.
    expectTouchSwitch(dialog);
}

TEST_F(BuyKuangTest, WithoutItsPicturesTheDialogStillOpensAndClaimsTouches) {
    // Replaces the host, the scene and the owner, so it must run before the dialog is opened.
    remakeStageWithoutPictures();
    BuyKuang* dialog = open(7);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(test::isStandIn(dialog->okItem)); // a plain button: the offer can still be taken
    step(10);
    // The point where the panel comes to rest. The same tap is repeated after the removal and then
    // reaches the owner, which proves that it was the dialog that held the first one back.
    tapAt({400, 245});
    EXPECT_EQ(owner->touchesBelow, 0);
    dialog->removeFromParent(true);
    tapAt({400, 245});
    EXPECT_EQ(owner->touchesBelow, 1);
}

} // namespace

// The pieces every dialog is built from, as the dialogs use them: where a button's picture is
// missing (a damaged pack), a plain stand-in is drawn in its place, stands where the button would
// and reports what the button would, so that every dialog can still be closed.
#include "game/dialogs/DialogFrame.h"

#include "DialogFixture.h"
#include "engine/Engine.h"
#include "game/dialogs/BuyKuang.h"
#include "game/dialogs/JieSuoLayer.h"
#include "game/dialogs/PauseLayer.h"
#include "support/DamagedPack.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using dialogs_test::DialogFixture;

// Menu items under `node` in tree order.
void collectItems(engine::Node* node, std::vector<engine::MenuItem*>& out) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        out.push_back(item);
        return;
    }
    for (engine::Node* child : node->getChildren()) {
        collectItems(child, out);
    }
}

class DialogFrameTest : public DialogFixture {
protected:
    void SetUp() override {
        options().assetRoot = test::packWithout(
            dataDir() + "/pack", {"shop/but_close.png", "shop/but_call.png", "shop/but_ok.png",
                                  "shop/but_goon.png", "pause/but_goonFree.png", "pause/but_home.png"});
        makeStage();
    }
};

TEST_F(DialogFrameTest, WithoutButtonPicturesEveryDialogHasPlainStandInsThatReportLikeTheButtons) {
    struct Button {
        engine::Vec2 position; // in the panel, W = 452 (the panel's picture is there)
        engine::Size size;
        int32_t type;
    };
    struct Case {
        const char* name;
        std::function<engine::Node*()> open;
        int z;
        std::vector<Button> buttons; // in tree order
    };
    const engine::Size close = dialog_frame::kCloseButtonSize;
    const engine::Size wide = dialog_frame::kDialogButtonSize;
    const Case cases[] = {
        {"stomp offer",
         [this] { return show(BuyKuang::createWithID(7), 99); },
         99,
         {{{452, 245}, close, 1}, {{226, 34}, wide, 0}, {{432, 214}, close, 1}}},
        {"exit question",
         [this] { return show(BuyKuang::createWithID(13), 99); },
         99,
         {{{452, 245}, close, 1}, {{226, 34}, wide, 0}, {{432, 214}, close, 1}}},
        {"pause",
         [this] { return show(PauseLayer::createWithID(), 95); },
         95,
         {{{452, 245}, close, 2}, {{96, 109}, wide, 2}, {{357, 106}, wide, 1}}},
        {"result", [this] { return show(JieSuoLayer::createWithID(1), 95); }, 95, {{{226, 34}, wide, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int buttons = static_cast<int>(c.buttons.size());
        for (int pressed = 0; pressed < buttons; ++pressed) {
            SCOPED_TRACE(pressed);
            owner->events.clear();
            engine::Node* dialog = c.open();
            ASSERT_NE(dialog, nullptr);
            step(frames(1.2)); // the entrance, and the result's button fading in after it
            std::vector<engine::MenuItem*> items;
            collectItems(dialog, items);
            ASSERT_EQ(items.size(), c.buttons.size());
            for (size_t i = 0; i < items.size(); ++i) {
                EXPECT_TRUE(test::isStandIn(items[i])) << i;
                EXPECT_EQ(items[i]->getPosition(), c.buttons[i].position) << i;
                EXPECT_EQ(items[i]->getContentSize(), c.buttons[i].size) << i;
            }
            engine::MenuItem* item = items[static_cast<size_t>(pressed)];
            // The faint half-size cross stays faint as a stand-in; the others are fully drawn.
            if (item->getScale() == 0.5f) {
                EXPECT_EQ(item->getOpacity(), 50);
            } else {
                EXPECT_EQ(item->getOpacity(), 255);
            }
            tapItem(item);
            ASSERT_EQ(owner->events.size(), 1u);
            EXPECT_EQ(owner->events[0].type, c.buttons[static_cast<size_t>(pressed)].type);
            EXPECT_EQ(owner->touchesBelow, 0);
            dialog->removeFromParent(true);
        }
    }
}

TEST_F(DialogFrameTest, AStandInLooksPressedWhileTheFingerIsOnIt) {
    BuyKuang* dialog = show(BuyKuang::createWithID(7), 99);
    ASSERT_NE(dialog, nullptr);
    step(frames(0.2));
    auto* ok = dynamic_cast<engine::SpriteMenuItem*>(dialog->okItem);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(ok->getSelectedImage(), nullptr);
    const engine::Vec2 centre = centreOf(ok);
    host().touchDown(centre);
    step();
    EXPECT_TRUE(ok->getSelectedImage()->isVisible());
    EXPECT_FALSE(ok->getNormalImage()->isVisible());
    host().touchUp(centre);
    step();
    EXPECT_FALSE(ok->getSelectedImage()->isVisible());
    ASSERT_EQ(owner->events.size(), 1u);
    EXPECT_EQ(owner->events[0].type, 0);
}

} // namespace

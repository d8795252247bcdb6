// The pause dialog's layout: the veil, the panel waiting above the canvas and its entrance, the
// strip under the panel, the three buttons in one menu at the panel's origin, the title plate and
// the explanation, each at its place.
#include "game/dialogs/PauseLayer.h"

#include "DialogFixture.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using dialogs_test::childShowing;
using dialogs_test::DialogFixture;
using engine::Vec2;

// Adds no set-up of its own, so the test below calls makeStage() itself before it creates the
// dialog.
class PauseLayerTest : public DialogFixture {};

TEST_F(PauseLayerTest, TheDialogIsLaidOutOnItsPanelAndSlidesIn) {
    makeStage();
    // Created and added by hand, with no frame stepped before the layout is read: the panel must
    // still be waiting above the canvas.
    PauseLayer* dialog = PauseLayer::createWithID();
    ASSERT_NE(dialog, nullptr);
    owner->addChild(dialog, 95);
    dialog->setListener(owner, &dialogs_test::DialogOwner::onEvent);
    EXPECT_TRUE(dialog->aliksTouchEnabled);
    EXPECT_NE(dialog->touchListener, nullptr);
    // An ASSERT that fails inside a helper returns from the helper alone; this wrapper makes the
    // test stop as well.
    ASSERT_NO_FATAL_FAILURE(expectVeil(dialog));
    ASSERT_NO_FATAL_FAILURE(expectPanelAbove(dialog->panel, "shop/bg_2.png"));

    engine::Sprite* panel = dialog->panel;
    // With its picture the panel is 452 wide, so w / 2 is 226 and the close button at x = w sits
    // on the right edge.
    const float w = panel->getContentSize().width;
    engine::Sprite* strip = childShowing(panel, "shop/tel.png");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getPosition(), Vec2(w / 2, -25));

    struct Button {
        const char* picture;
        Vec2 at;
        // False leaves the colour unchecked; it does not claim that the close button stays
        // untinted.
        bool tintedWhenPressed;
    };
    const Button buttons[] = {
        {"shop/but_close.png", {w, 245}, false},
        {"pause/but_goonFree.png", {96, 109}, true},
        {"pause/but_home.png", {357, 106}, true},
    };
    engine::Node* menu = nullptr;
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.picture);
        engine::SpriteMenuItem* item = findItem(b.picture, dialog);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getPosition(), b.at);
        auto* pressed = dynamic_cast<engine::Sprite*>(item->getSelectedImage());
        ASSERT_NE(pressed, nullptr);
        EXPECT_EQ(pressed->getSourceName(), b.picture);
        if (b.tintedWhenPressed) {
            EXPECT_EQ(pressed->getColor(), (engine::Color3{200, 200, 200}));
        }
        // One menu for the three, at the panel's origin.
        if (menu == nullptr) {
            // The first button's parent becomes the reference for the other two; the count of 3
            // below then rules out further children in that menu.
            menu = item->getParent();
        }
        EXPECT_EQ(item->getParent(), menu);
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), panel);
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    EXPECT_EQ(menu->getChildrenCount(), 3u);

    engine::Sprite* plate = childShowing(panel, "shop/titleBg.png");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getPosition(), Vec2(w / 2, 252));
    EXPECT_EQ(plate->getLocalZOrder(), 9);
    engine::Sprite* title = childShowing(plate, "pause/txt.png");
    ASSERT_NE(title, nullptr);
    // Measured in the plate's own coordinates, since the title is the plate's child and not the
    // panel's.
    EXPECT_EQ(title->getPosition(), Vec2(162, 44));
    engine::Sprite* info = childShowing(panel, "pause/info.png");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getPosition(), Vec2(226, 31));

    ASSERT_NO_FATAL_FAILURE(expectPanelComesIn(panel));
}

} // namespace

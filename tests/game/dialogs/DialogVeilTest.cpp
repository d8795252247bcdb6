// The veil of every dialog covers the whole screen wherever its owner stands: a dialog opened on a
// field that a shake has moved leaves no bright strip at any edge.
#include "game/dialogs/DialogVeil.h"

#include "DialogFixture.h"
#include "engine/Engine.h"
#include "game/dialogs/BuyKuang.h"
#include "game/dialogs/JieSuoLayer.h"
#include "game/dialogs/PauseLayer.h"
#include "game/dialogs/Tips.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using dialogs_test::DialogFixture;

class DialogVeilTest : public DialogFixture {
protected:
    void SetUp() override { makeStage(); }

    // The solid black quads at 200 of 255 in what the frame draws.
    static std::vector<engine::RenderQuad> veilQuads() {
        engine::RenderQueue queue;
        engine::Director::instance().buildRenderQueue(queue);
        std::vector<engine::RenderQuad> veils;
        for (const engine::RenderQuad& quad : queue.getQuads()) {
            const engine::Color4 c = quad.vertices[0].color;
            if (quad.texture == nullptr && c == engine::Color4{0, 0, 0, 200}) {
                veils.push_back(quad);
            }
        }
        return veils;
    }
};

TEST_F(DialogVeilTest, EveryDialogsVeilCoversTheScreenAtAnyOffsetOfItsOwner) {
    struct Opener {
        const char* name;
        std::function<engine::Node*()> open;
    };
    const Opener openers[] = {
        {"BuyKuang 7",
         [this] {
             return show(BuyKuang::createWithID(7), 99);
         }},
        {"BuyKuang 13",
         [this] {
             return show(BuyKuang::createWithID(13), 99);
         }},
        {"PauseLayer",
         [this] {
             return show(PauseLayer::createWithID(), 95);
         }},
        {"JieSuoLayer",
         [this] {
             return show(JieSuoLayer::createWithID(1), 95);
         }},
        {"Tips",
         [this] {
             return show(Tips::createWithID(1), 90);
         }},
    };
    // The stomp shakes the field within 15 points each way; a scaled owner is covered all the same.
    const engine::Vec2 offsets[] = {{0, 0}, {15, -15}, {-15, 15}, {-7.5f, -3}, {200, 120}};
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.name);
        engine::Node* dialog = opener.open();
        ASSERT_NE(dialog, nullptr);
        step(frames(0.2));
        for (const engine::Vec2 offset : offsets) {
            SCOPED_TRACE(testing::Message() << offset.x << ", " << offset.y);
            owner->setPosition(offset);
            owner->setScale(offset == engine::Vec2(200, 120) ? 0.5f : 1.0f);
            const std::vector<engine::RenderQuad> veils = veilQuads();
            ASSERT_EQ(veils.size(), 1u);
            const engine::Vec2 corners[4] = {{0, 0}, {800, 0}, {0, 480}, {800, 480}};
            for (int i = 0; i < 4; ++i) {
                EXPECT_FLOAT_EQ(veils[0].vertices[i].x, corners[i].x);
                EXPECT_FLOAT_EQ(veils[0].vertices[i].y, corners[i].y);
            }
        }
        // The veil is an ordinary layer to read back: 800 x 480 at the canvas's centre.
        const auto* veil = dynamic_cast<const DialogVeil*>(dialog->getChildren().front());
        ASSERT_NE(veil, nullptr);
        EXPECT_EQ(veil->getContentSize(), engine::Size(800, 480));
        EXPECT_EQ(veil->getPosition(), engine::Vec2(400, 240));
        dialog->removeFromParent(true);
        owner->setPosition(0, 0);
        owner->setScale(1);
    }
}

} // namespace

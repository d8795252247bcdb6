// Dialogs over the play field, end to end: a dialog veils everything of the field (the floating
// number of a kill included) over the whole screen, also while the field is shaken, and a dialog
// whose button pictures are missing can still be closed.
#include "PlayFixture.h"
#include "game/dialogs/DialogVeil.h"
#include "game/dialogs/PauseLayer.h"
#include "game/dialogs/Tips.h"
#include "support/DamagedPack.h"

#include <functional>

namespace play_test {
namespace {

using engine::Vec2;

// What the frame draws.
std::vector<engine::RenderQuad> drawnQuads() {
    engine::RenderQueue queue;
    engine::Director::instance().buildRenderQueue(queue);
    return {queue.getQuads().begin(), queue.getQuads().end()};
}

bool isVeil(const engine::RenderQuad& quad) {
    return quad.texture == nullptr && quad.vertices[0].color == engine::Color4{0, 0, 0, 200};
}

// The first menu item under `node`, in tree order, that a test predicate picks.
engine::MenuItem* findItemWhere(engine::Node* node, const std::function<bool(engine::MenuItem*)>& pick) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(node); item != nullptr && pick(item)) {
        return item;
    }
    for (engine::Node* child : node->getChildren()) {
        if (engine::MenuItem* found = findItemWhere(child, pick)) {
            return found;
        }
    }
    return nullptr;
}

class PlayDialogsTest : public PlayFixture {};

TEST_F(PlayDialogsTest, TheFloatingNumberOfAKillIsDrawnUnderEveryDialogsVeil) {
    struct Opener {
        const char* name;
        std::function<void(Play*)> open;
    };
    const Opener openers[] = {
        {"pause",
         [](Play* f) {
             f->createPauseLayer();
         }},
        {"stomp offer",
         [](Play* f) {
             f->menuDaZhaoCallback(nullptr);
         }},
        {"tip",
         [](Play* f) {
             f->createTips(1);
         }},
        {"result",
         [](Play* f) {
             f->createJieSuanLayer(1, 3, 150);
         }},
    };
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.name);
        enterQuietPlay();
        field()->showGoldAct(150, 300, 200);
        step(frames(0.3));
        opener.open(field());
        ASSERT_TRUE(field()->isPaused);
        step(frames(0.2));

        const engine::Texture* digits = engine::TextureCache::instance().addImage("num/dropGoldNum.png");
        ASSERT_NE(digits, nullptr);
        const std::vector<engine::RenderQuad> quads = drawnQuads();
        size_t veil = quads.size();
        size_t lastDigit = 0;
        size_t digitQuads = 0;
        for (size_t i = 0; i < quads.size(); ++i) {
            if (isVeil(quads[i]) && veil == quads.size()) {
                veil = i;
            }
            if (quads[i].texture == digits) {
                lastDigit = i;
                ++digitQuads;
            }
        }
        ASSERT_LT(veil, quads.size());
        EXPECT_EQ(digitQuads, 4u); // ":150"
        EXPECT_LT(lastDigit, veil);
        TearDown();
    }
}

TEST_F(PlayDialogsTest, ATipOpenedDuringAShakeVeilsTheWholeScreen) {
    enterQuietPlay();
    field()->showDaZhao();
    // Into the first shake, the field off its rest position.
    step(5);
    const Vec2 offset = field()->getPosition();
    ASSERT_NE(offset, Vec2(0, 0));
    ASSERT_TRUE(field()->createTips(1));
    step(frames(0.5));
    EXPECT_EQ(field()->getPosition(), offset); // frozen where it stood

    int veils = 0;
    for (const engine::RenderQuad& quad : drawnQuads()) {
        if (!isVeil(quad)) {
            continue;
        }
        ++veils;
        const Vec2 corners[4] = {{0, 0}, {800, 0}, {0, 480}, {800, 480}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(quad.vertices[i].x, corners[i].x);
            EXPECT_FLOAT_EQ(quad.vertices[i].y, corners[i].y);
        }
    }
    EXPECT_EQ(veils, 1);
}

TEST_F(PlayDialogsTest, ThePauseDialogWithoutItsButtonPicturesCanStillBeClosedAndLeft) {
    options().assetRoot = test::packWithout(
        dataDir() + "/pack", {"pause/but_goonFree.png", "pause/but_home.png", "shop/but_close.png"});
    enterPlay();
    play()->goldNum = 777;
    // The continue button's stand-in, then the home button's: where the pictures would have stood.
    for (const Vec2 inPanel : {Vec2(96, 109), Vec2(357, 106)}) {
        SCOPED_TRACE(inPanel.x);
        tapItem(findItem("play/but_stop.png"));
        step(frames(0.2));
        auto* dialog = fieldChild<PauseLayer>();
        ASSERT_NE(dialog, nullptr);
        engine::MenuItem* button = findItemWhere(
            dialog, [inPanel](engine::MenuItem* item) { return item->getPosition() == inPanel; });
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(test::isStandIn(button));
        tapItem(button);
        if (inPanel == Vec2(96, 109)) {
            EXPECT_EQ(fieldChild<PauseLayer>(), nullptr);
            EXPECT_FALSE(play()->isPaused);
        }
    }
    step(1);
    EXPECT_EQ(play(), nullptr);
    EXPECT_NE(startLayer(), nullptr);
    EXPECT_EQ(reopenStore()->getInt("gold", -1), 777);
}

} // namespace
} // namespace play_test

// Sprites: what draw() puts in the render queue for plain, trimmed and rotated frames, the fast-path
// flag, and sprites from files and frame names that are missing.
#include "engine/2d/Sprite.h"

#include "engine/2d/AssetFolderTest.h"
#include "engine/2d/PictureFixtures.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Texture.h"
#include "engine/core/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

class SpriteTest : public EngineFixture {
protected:
    // The one quad the sprite draws, in the space of the scene (which stands at the origin).
    static RenderQuad drawn(Sprite* sprite) {
        RenderQueue queue;
        sprite->visit(queue, Transform::identity(), 255, kWhite);
        EXPECT_EQ(queue.size(), 1u);
        return queue.size() == 1 ? queue.getQuads()[0] : RenderQuad();
    }
};

struct Corner {
    float x, y, u, v;
};

void expectCorners(const RenderQuad& quad, const Corner (&expected)[4]) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(quad.vertices[i].x, expected[i].x, 1e-3);
        EXPECT_NEAR(quad.vertices[i].y, expected[i].y, 1e-3);
        EXPECT_NEAR(quad.vertices[i].u, expected[i].u, 1e-6);
        EXPECT_NEAR(quad.vertices[i].v, expected[i].v, 1e-6);
    }
}

TEST_F(SpriteTest, AWholeFrameIsDrawnAroundItsAnchor) {
    Texture* tex = makeTexture(64, 32);
    Sprite* sprite = Sprite::createWithSpriteFrame(makeFrame(tex, Rect(16, 8, 32, 16)));
    scene()->addChild(sprite);
    sprite->setPosition(100, 50);
    EXPECT_EQ(sprite->getContentSize(), Size(32, 16));
    // Corners: bottom left, bottom right, top left, top right; v = 0 is the texture's top row.
    expectCorners(
        drawn(sprite),
        {{84, 42, 0.25f, 0.75f}, {116, 42, 0.75f, 0.75f}, {84, 58, 0.25f, 0.25f}, {116, 58, 0.75f, 0.25f}});
}

TEST_F(SpriteTest, ATrimmedFrameSitsAtItsOffsetInsideTheUntrimmedBox) {
    Texture* tex = makeTexture(128, 128);
    // 40 x 30 picture cut from a 100 x 80 original; its centre lies 5 right and 3 down of the box's.
    Sprite* sprite =
        Sprite::createWithSpriteFrame(makeFrame(tex, Rect(10, 20, 40, 30), false, {5, -3}, {100, 80}));
    scene()->addChild(sprite);
    sprite->setAnchorPoint({0, 0});
    EXPECT_EQ(sprite->getContentSize(), Size(100, 80));
    const float u0 = 10 / 128.0f, u1 = 50 / 128.0f, vTop = 20 / 128.0f, vBottom = 50 / 128.0f;
    expectCorners(drawn(sprite),
                  {{35, 22, u0, vBottom}, {75, 22, u1, vBottom}, {35, 52, u0, vTop}, {75, 52, u1, vTop}});
}

TEST_F(SpriteTest, ARotatedFrameIsTurnedBack) {
    Texture* tex = makeTexture(128, 128);
    // Shown 40 x 30; stored turned a quarter clockwise: 30 wide and 40 tall at (10, 20).
    Sprite* sprite = Sprite::createWithSpriteFrame(makeFrame(tex, Rect(10, 20, 40, 30), true));
    scene()->addChild(sprite);
    sprite->setAnchorPoint({0, 0});
    const float u0 = 10 / 128.0f, u1 = 40 / 128.0f, vTop = 20 / 128.0f, vBottom = 60 / 128.0f;
    // The picture's bottom left is the stored region's top left, its bottom right the region's
    // bottom left, its top left the top right, its top right the bottom right.
    expectCorners(drawn(sprite),
                  {{0, 0, u0, vTop}, {40, 0, u0, vBottom}, {0, 30, u1, vTop}, {40, 30, u1, vBottom}});
    EXPECT_FALSE(drawn(sprite).simple);
}

TEST_F(SpriteTest, OnlyPlainCopiesAreMarkedSimple) {
    struct Case {
        const char* name;
        float rotation;
        Vec2 scale;
        Color3 color;
        uint8_t opacity;
        bool simple;
    };
    const Case cases[] = {
        {"plain", 0, {1, 1}, kWhite, 255, true},        {"scaled up", 0, {2, 3}, kWhite, 255, true},
        {"turned", 10, {1, 1}, kWhite, 255, false},     {"mirrored", 0, {-1, 1}, kWhite, 255, false},
        {"flipped", 0, {1, -1}, kWhite, 255, false},    {"tinted", 0, {1, 1}, {255, 0, 0}, 255, false},
        {"translucent", 0, {1, 1}, kWhite, 254, false},
    };
    Texture* tex = makeTexture(8, 8);
    Sprite* sprite = Sprite::createWithTexture(tex);
    scene()->addChild(sprite);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setRotation(c.rotation);
        sprite->setScale(c.scale.x, c.scale.y);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        const RenderQuad quad = drawn(sprite);
        EXPECT_EQ(quad.simple, c.simple);
        EXPECT_EQ(quad.vertices[0].color, (Color4{c.color.r, c.color.g, c.color.b, c.opacity}));
        EXPECT_EQ(quad.texture, tex);
    }
    sprite->setBlendMode(BlendMode::Additive);
    EXPECT_EQ(drawn(sprite).blend, BlendMode::Additive);
}

TEST_F(SpriteTest, ShowingAnotherFrameTakesItsSizeAndAnEmptySpriteDrawsNothing) {
    Texture* tex = makeTexture(64, 64);
    Sprite* sprite = Sprite::create();
    scene()->addChild(sprite);
    RenderQueue queue;
    director().buildRenderQueue(queue);
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    SpriteFrame* f = makeFrame(tex, Rect(0, 0, 10, 12), false, {}, {20, 24});
    sprite->setSpriteFrame(f);
    sprite->setSpriteFrame(nullptr); // ignored
    EXPECT_TRUE(sprite->isFrameDisplayed(f));
    EXPECT_EQ(sprite->getContentSize(), Size(20, 24));
    EXPECT_EQ(sprite->getTexture(), tex);
}

class SpriteFileTest : public test::AssetFolderTest {
protected:
    void SetUp() override {
        AssetFolderTest::SetUp();
        Director::instance().reset();
    }
    void TearDown() override {
        Director::instance().reset();
        AssetFolderTest::TearDown();
    }
};

TEST_F(SpriteFileTest, SpritesComeFromFilesAndFramesAndMissingOnesAreNull) {
    write("pic/a.png", test::encodePng(6, 4, test::makePattern(6, 4)));
    Sprite* fromFile = Sprite::create("pic/a.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getContentSize(), Size(6, 4));
    EXPECT_EQ(fromFile->getSourceName(), "pic/a.png");
    EXPECT_EQ(fromFile->getAnchorPoint(), Vec2(0.5f, 0.5f));

    SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::createWithTexture(fromFile->getTexture()),
                                                "a_frame");
    Sprite* fromFrame = Sprite::createWithSpriteFrameName("a_frame");
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_EQ(fromFrame->getSourceName(), "a_frame");

    EXPECT_EQ(Sprite::create("pic/missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("pic/missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame"), nullptr);
    fromFrame->setSpriteFrame("no_such_frame"); // ignored
    fromFrame->setSpriteFrame("no_such_frame");
    EXPECT_EQ(fromFrame->getSourceName(), "a_frame");
    EXPECT_EQ(logLinesMentioning("no_such_frame"), 1u); // logged once however often asked
    AutoreleasePool::instance().drain();
}

} // namespace

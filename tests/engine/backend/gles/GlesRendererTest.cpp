// The GLES renderer on llvmpipe: texel-exact pictures, batching by texture and blend, a new context
// after the old one was lost (the same picture, no GL object leaked or deleted wrongly), failures
// reported once and never drawn as garbage.
#include "GlesFixture.h"
#include "engine/2d/ColorLayer.h"
#include "engine/2d/ImageDecoder.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/Texture.h"
#include "engine/backend/support/TexelTable.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "support/TempDir.h"

#include <GLES2/gl2.h>
#include <png.h>

namespace {

using engine::Color4;
using engine::GlesRenderer;
using engine::Texture;
using glestest::GlesFixture;

Texture* solid(int width, int height, Color4 c) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
        pixels[i + 3] = c.a;
    }
    engine::ImageDecoder::premultiply(pixels.data(), pixels.size() / 4);
    return Texture::createWithPixels("solid", width, height, std::move(pixels));
}

engine::Sprite* spriteAt(Texture* texture, float x, float y) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    sprite->setPosition(x, y);
    return sprite;
}

// GL objects alive in the current context, found by asking GL about every low name (names start at
// 1 in a new context): independent of the renderer's own bookkeeping.
int liveGlObjects() {
    int live = 0;
    for (GLuint name = 1; name <= 256; ++name) {
        live += glIsTexture(name) + glIsBuffer(name) + glIsProgram(name) + glIsShader(name);
    }
    return live;
}

class GlesRendererTest : public GlesFixture {};

TEST_F(GlesRendererTest, EveryPixelShowsItsTexel) {
    std::vector<engine::Sprite*> sprites;
    for (const test::TexelCase& c : test::kTexelCases) {
        engine::Sprite* sprite = test::makeTexelSprite(c);
        ASSERT_NE(sprite, nullptr) << c.name;
        root_->addChild(sprite);
        sprites.push_back(sprite);
    }
    draw();
    test::expectEveryPixelShowsItsTexel(sprites, pixels_, width_, height_);
}

TEST_F(GlesRendererTest, ADrawCallTakesARunOfOnePageAndOneBlend) {
    // Kinds 0 to 8 are distinct opaque textures, 9 one with soft alpha (all on one page); -1 is
    // texture 0 drawn additive; -2 an opaque colour layer, -3 a see-through one; -4 a picture too
    // wide for a page (its own texture).
    std::vector<Texture*> textures;
    for (int i = 0; i < 9; ++i) {
        textures.push_back(solid(8, 8, {uint8_t(20 * i), 0, 255, 255}));
    }
    textures.push_back(solid(8, 8, {180, 0, 255, 128}));
    Texture* wide = solid(renderer_->getPageSide() - 1, 8, {200, 0, 255, 255});
    struct Case {
        const char* name;
        std::vector<int> quads;
        int drawCalls;
        int textureBinds; // after a first frame of the same quads
    };
    const Case cases[] = {
        {"one texture", {0, 0, 0, 0}, 1, 0},
        {"nine textures of one page", {0, 1, 2, 3, 4, 5, 6, 7, 8, 0}, 1, 0},
        {"a blend change cuts a run", {0, -1, -1, 0}, 3, 0},
        {"an opaque picture joins a blended run", {9, 0, 9}, 1, 0},
        {"a see-through picture after opaque ones starts one", {0, 1, 9}, 2, 0},
        {"colour layers sample the page", {0, -2, -2, 0}, 1, 0},
        {"a see-through colour layer blends", {0, -3, 0}, 2, 0},
        {"a picture too large for a page", {0, -4, 0, -4}, 4, 4},
        {"nothing", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_->removeAllChildren();
        float x = 20;
        for (const int kind : c.quads) {
            engine::Node* node = nullptr;
            if (kind == -2 || kind == -3) {
                node = engine::ColorLayer::create({0, 255, 0, uint8_t(kind == -2 ? 255 : 100)}, 8, 8);
                node->setPosition(x, 20);
            } else {
                engine::Sprite* sprite = kind == -4 ? spriteAt(wide, 400, 200)
                                                    : spriteAt(textures[size_t(std::max(kind, 0))], x, 20);
                sprite->setBlendMode(kind == -1 ? engine::BlendMode::Additive : engine::BlendMode::Normal);
                node = sprite;
            }
            root_->addChild(node);
            x += 10;
        }
        draw();
        draw();
        EXPECT_EQ(renderer_->getFrameStats().drawCalls, c.drawCalls);
        EXPECT_EQ(renderer_->getFrameStats().quads, int(c.quads.size()));
        EXPECT_EQ(renderer_->getFrameStats().textureBinds, c.textureBinds);
        // Each quad shows its own texture.
        x = 20;
        for (const int kind : c.quads) {
            if (kind >= 0 && kind < 9) {
                EXPECT_EQ(at(int(x), 20)[0], 20 * kind) << "quad at " << x;
                EXPECT_EQ(at(int(x), 20)[2], 255) << "quad at " << x;
            }
            x += 10;
        }
    }
}

TEST_F(GlesRendererTest, AFullSurfaceOpaquePictureHidesWhatCameBeforeIt) {
    // A small picture under a full-surface one, with the small one again on top. Pixels: the
    // surface is 384000; a small quad 400. An opaque quad after a blended one of its page joins its
    // run and counts as blended.
    Texture* backdrop = solid(800, 480, {10, 200, 30, 255});
    Texture* glassy = solid(800, 480, {10, 200, 30, 254});
    Texture* small = solid(20, 20, {250, 0, 0, 255});
    struct Case {
        const char* name;
        Texture* cover;
        uint8_t opacity;
        float x; // the cover's centre
        int hidden;
        long long opaque;
        long long blended;
        uint8_t under; // the red channel where only the first small picture lay
    };
    const Case cases[] = {
        {"opaque and whole", backdrop, 255, 400, 1, 384000 + 400, 0, 10},
        {"one alpha below 255", glassy, 255, 400, 0, 400, 384000 + 400, 10},
        {"drawn at less than full opacity", backdrop, 200, 400, 0, 400, 384000 + 400, 62},
        {"a pixel short of the left edge", backdrop, 255, 401, 0, 400 + 383520 + 400, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_->removeAllChildren();
        root_->addChild(spriteAt(small, 100, 100));
        engine::Sprite* cover = spriteAt(c.cover, c.x, 240);
        cover->setOpacity(c.opacity);
        root_->addChild(cover);
        root_->addChild(spriteAt(small, 300, 100));
        renderer_->setClearColor({0, 0, 0, 255});
        draw();
        const GlesRenderer::FrameStats stats = renderer_->getFrameStats();
        EXPECT_EQ(stats.hiddenQuads, c.hidden);
        EXPECT_EQ(stats.quads, 3 - c.hidden);
        EXPECT_EQ(stats.opaquePixels, c.opaque);
        EXPECT_EQ(stats.blendedPixels, c.blended);
        EXPECT_NEAR(at(100, 100)[0], c.under, 1);
        EXPECT_EQ(at(300, 100)[0], 250);
    }
}

TEST_F(GlesRendererTest, ANewContextDrawsTheSamePictureWithTheSameObjects) {
    // One texture from a file (its pixels go once uploaded and come back from the file), one made in
    // memory (kept), and a colour layer.
    test::TempDir folder;
    const std::string previousRoot = engine::Assets::getRoot();
    engine::Assets::setRoot(folder.path());
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 16 * 16; ++i) {
        rgba.insert(rgba.end(), {uint8_t(i), 200, uint8_t(255 - i), 255});
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 16;
    image.height = 16;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_NE(png_image_write_to_file(&image, folder.file("ramp.png").c_str(), 0, rgba.data(), 64, nullptr),
              0);
    Texture* fromFile = engine::TextureCache::instance().addImage("ramp.png");
    ASSERT_NE(fromFile, nullptr);
    Texture* inMemory = solid(10, 10, {30, 60, 90, 255});
    inMemory->retain();
    root_->addChild(spriteAt(fromFile, 100, 100));
    engine::Sprite* memorySprite = spriteAt(inMemory, 200, 100);
    root_->addChild(memorySprite);
    engine::ColorLayer* layer = engine::ColorLayer::create({200, 10, 10, 128}, 50, 50);
    layer->setPosition(90, 90);
    root_->addChild(layer);

    draw();
    const std::vector<uint8_t> first = pixels_;
    const int objects = liveGlObjects();
    EXPECT_EQ(renderer_->getTextureCount(), 1u); // both on one page
    EXPECT_FALSE(fromFile->hasPixels());         // uploaded: the file gives them again
    EXPECT_TRUE(inMemory->hasPixels());          // nothing to decode them from

    // The context goes (as on a phone leaving the screen) and a new one comes.
    openContext(800, 480);
    draw();
    EXPECT_TRUE(pixels_ == first) << "the picture differs after a new context";
    EXPECT_EQ(liveGlObjects(), objects);
    EXPECT_EQ(renderer_->getTextureCount(), 1u);

    // A texture uploaded in an old context dies after a new context gave its GL name to another
    // texture: the dead name must not delete the live object.
    engine::Sprite* fileSprite = static_cast<engine::Sprite*>(root_->getChildren().front());
    fileSprite->retain();
    memorySprite->retain();
    root_->removeAllChildren();
    root_->addChild(memorySprite);
    openContext(800, 480);
    draw(); // the memory texture takes the first texture name of this context
    root_->removeAllChildren();
    root_->addChild(fileSprite);
    openContext(800, 480);
    draw(); // and the file's texture takes it in this one
    const std::vector<uint8_t> fileOnly = pixels_;
    const int fileOnlyObjects = liveGlObjects();
    memorySprite->release();
    inMemory->release();
    engine::AutoreleasePool::instance().drain();
    draw();
    EXPECT_TRUE(pixels_ == fileOnly) << "a dead texture's name deleted a live texture";
    EXPECT_EQ(liveGlObjects(), fileOnlyObjects);
    EXPECT_EQ(renderer_->getTextureCount(), 1u);
    fileSprite->release();

    engine::Assets::setRoot(previousRoot);
}

TEST_F(GlesRendererTest, AFailureIsReportedOnceAndNeverDrawnAsGarbage) {
    struct Case {
        const char* name;
        GlesRenderer::Fault fault;
        GlesRenderer::FailureKind kind;
        const char* cause;
        bool pictureDrawn; // the red sprite
        bool layerDrawn;   // the green colour layer
    };
    const Case cases[] = {
        {"shader", GlesRenderer::Fault::ShaderCompile, GlesRenderer::FailureKind::Shader,
         "fragment shader does not compile", false, false},
        {"texture allocation", GlesRenderer::Fault::TextureAllocation, GlesRenderer::FailureKind::Allocation,
         "texture not made", false, true},
        {"GL error", GlesRenderer::Fault::GlError, GlesRenderer::FailureKind::GlError, "GL_INVALID_ENUM",
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openContext(800, 480);
        std::vector<std::string> logged;
        engine::setLogSink([&logged](const std::string& tag, const std::string& line) {
            if (tag == "gles") {
                logged.push_back(line);
            }
        });
        std::vector<std::pair<GlesRenderer::FailureKind, std::string>> reported;
        renderer_->setFailureHandler([&reported](GlesRenderer::FailureKind kind, const std::string& cause) {
            reported.emplace_back(kind, cause);
        });
        renderer_->injectFault(c.fault);
        if (c.fault == GlesRenderer::Fault::ShaderCompile) {
            EXPECT_FALSE(renderer_->contextCreated());
            EXPECT_TRUE(renderer_->isBroken());
        }
        root_->removeAllChildren();
        root_->addChild(spriteAt(solid(20, 20, {255, 0, 0, 255}), 100, 100));
        engine::ColorLayer* layer = engine::ColorLayer::create({0, 255, 0, 255}, 20, 20);
        layer->setPosition(200, 100);
        root_->addChild(layer);
        renderer_->setClearColor({1, 2, 3, 255});
        for (int frame = 0; frame < 3; ++frame) {
            draw();
        }
        engine::setLogSink({});
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].first, c.kind);
        EXPECT_NE(reported[0].second.find(c.cause), std::string::npos) << reported[0].second;
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.cause), std::string::npos) << logged[0];

        const uint8_t* picture = at(100, 100);
        const uint8_t* layerPixel = at(210, 110);
        const uint8_t* elsewhere = at(400, 300);
        EXPECT_EQ(picture[0], c.pictureDrawn ? 255 : 1);
        EXPECT_EQ(picture[1], c.pictureDrawn ? 0 : 2);
        EXPECT_EQ(layerPixel[1], c.layerDrawn ? 255 : 2);
        EXPECT_EQ(elsewhere[0], 1);
        EXPECT_EQ(elsewhere[2], 3);

        renderer_->setFailureHandler({});
        renderer_->injectFault(GlesRenderer::Fault::None);
    }
}

} // namespace

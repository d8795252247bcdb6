// The SDL renderer, offscreen: a screenshot of a small scene (a tinted sprite, a rotated and mirrored
// sprite, a frame stored turned in its sheet, a label, a half-transparent colour layer, translucent
// and additive pictures) checked pixel by pixel; the lifecycle of the SDL copies of textures; PNG
// files that read back as what was drawn.
#include "engine/backend/sdl/SdlRenderer.h"

#include "engine/2d/ColorLayer.h"
#include "engine/2d/ImageDecoder.h"
#include "engine/2d/NumberLabel.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Texture.h"
#include "engine/2d/TextureCache.h"
#include "engine/backend/support/TexelTable.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/platform/Assets.h"
#include "support/DamagedPng.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

namespace {

using engine::Color4;
using engine::RenderQueue;
using engine::SdlRenderer;
using engine::Texture;
using engine::Vec2;

struct Rgb {
    int r, g, b;
};

// A texture of solid rectangles: `paint(x, y)` gives each pixel, straight alpha.
template <class Paint> Texture* makeTexture(int width, int height, Paint paint) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color4 c = paint(x, y);
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    engine::ImageDecoder::premultiply(pixels.data(), pixels.size() / 4);
    return Texture::createWithPixels("made", width, height, std::move(pixels));
}

Texture* solid(int width, int height, Color4 c) {
    return makeTexture(width, height, [c](int, int) { return c; });
}

const Color4 kRed{255, 0, 0, 255};
const Color4 kGreen{0, 255, 0, 255};
const Color4 kBlue{0, 0, 255, 255};
const Color4 kYellow{255, 255, 0, 255};
const Color4 kWhite4{255, 255, 255, 255};

class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = engine::Assets::getRoot();
        engine::Assets::setRoot(folder_.path());
        std::string error;
        renderer_ = SdlRenderer::createOffscreen(800, 480, &error);
        ASSERT_NE(renderer_, nullptr) << error;
        EXPECT_TRUE(renderer_->isSoftware());
        root_ = engine::Node::create();
        root_->retain();
    }
    void TearDown() override {
        if (root_ != nullptr) {
            root_->release();
        }
        renderer_.reset();
        engine::SpriteFrameCache::instance().clear();
        engine::TextureCache::instance().clear();
        engine::TextureCache::instance().setPixelsWanted(true);
        engine::AutoreleasePool::instance().drain();
        engine::Assets::setRoot(previousRoot_);
    }

    void draw() {
        RenderQueue queue;
        root_->visit(queue, engine::Transform::identity(), 255, engine::kWhite);
        renderer_->render(queue);
        int width = 0;
        int height = 0;
        ASSERT_TRUE(renderer_->readPixels(pixels_, width, height));
        ASSERT_EQ(width, 800);
        ASSERT_EQ(height, 480);
    }
    // The pixel at design point (x, y): y up from the bottom edge.
    Rgb at(int x, int y) const {
        const uint8_t* p = &pixels_[(size_t(479 - y) * 800 + x) * 4];
        return {p[0], p[1], p[2]};
    }
    void writeAtlas(const std::string& name, int width, int height,
                    const std::vector<Color4>& columns) const {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Color4 c = columns[size_t(x * int(columns.size()) / width)];
                rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
            }
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = png_uint_32(width);
        image.height = png_uint_32(height);
        image.format = PNG_FORMAT_RGBA;
        ASSERT_NE(
            png_image_write_to_file(&image, folder_.file(name).c_str(), 0, rgba.data(), width * 4, nullptr),
            0);
    }

    test::TempDir folder_;
    std::string previousRoot_;
    std::unique_ptr<SdlRenderer> renderer_;
    engine::Node* root_ = nullptr;
    std::vector<uint8_t> pixels_;
};

#define EXPECT_RGB_NEAR(actual, er, eg, eb)                                                                  \
    do {                                                                                                     \
        const Rgb value = (actual);                                                                          \
        EXPECT_NEAR(value.r, er, 3);                                                                         \
        EXPECT_NEAR(value.g, eg, 3);                                                                         \
        EXPECT_NEAR(value.b, eb, 3);                                                                         \
    } while (false)

TEST_F(SdlRendererTest, ScreenshotShowsEachKindOfPicture) {
    // A grey square tinted red.
    engine::Sprite* tinted = engine::Sprite::createWithTexture(solid(20, 20, {200, 200, 200, 255}));
    tinted->setPosition(100, 100);
    tinted->setColor({255, 0, 0});
    root_->addChild(tinted);

    // Quadrants red (top left), blue (top right), green (bottom left), yellow (bottom right), mirrored
    // and then turned a quarter clockwise about its centre at (300, 240).
    Texture* quadrants = makeTexture(
        40, 20, [](int x, int y) { return y < 10 ? (x < 20 ? kRed : kBlue) : (x < 20 ? kGreen : kYellow); });
    engine::Sprite* turned = engine::Sprite::createWithTexture(quadrants);
    turned->setPosition(300, 240);
    turned->setScaleX(-1);
    turned->setRotation(90);
    root_->addChild(turned);

    // The same quadrants stored turned a quarter clockwise in a 30 x 50 sheet at (5, 3): shown
    // upright at (400, 100) by undoing the turn.
    Texture* sheet = makeTexture(30, 50, [](int x, int y) {
        if (x < 5 || x >= 25 || y < 3 || y >= 43) {
            return Color4{0, 0, 0, 0};
        }
        // Stored (sx, sy) shows picture pixel (sy, 19 - sx).
        const int px = y - 3;
        const int py = 19 - (x - 5);
        return py < 10 ? (px < 20 ? kRed : kBlue) : (px < 20 ? kGreen : kYellow);
    });
    engine::SpriteFrame* frame =
        engine::SpriteFrame::create(sheet, engine::Rect(5, 3, 40, 20), true, Vec2(), engine::Size(40, 20));
    ASSERT_NE(frame, nullptr);
    engine::Sprite* unturned = engine::Sprite::createWithSpriteFrame(frame);
    unturned->setPosition(400, 100);
    root_->addChild(unturned);

    // Digits 0, 1, 2 are red, green, blue cells; 'x' lies outside the atlas. Loaded headless, so the
    // renderer decodes the atlas when it first draws it.
    engine::TextureCache::instance().setPixelsWanted(false);
    writeAtlas("digits.png", 30, 14, {kRed, kGreen, kBlue});
    engine::NumberLabel* label = engine::NumberLabel::create("2x1", "digits.png", 10, 14, '0');
    ASSERT_NE(label, nullptr);
    label->setPosition(500, 100);
    root_->addChild(label);

    // A white square under a half-transparent blue layer, with a translucent red picture on top.
    engine::Sprite* white = engine::Sprite::createWithTexture(solid(100, 100, kWhite4));
    white->setPosition(650, 350);
    root_->addChild(white);
    engine::ColorLayer* veil = engine::ColorLayer::create({0, 0, 255, 128}, 200, 100);
    veil->setPosition(600, 300);
    root_->addChild(veil);
    engine::Sprite* glass = engine::Sprite::createWithTexture(solid(20, 20, {200, 0, 0, 128}));
    glass->setPosition(620, 380);
    root_->addChild(glass);

    // Half opacity on black, and red added onto green.
    engine::Sprite* faded = engine::Sprite::createWithTexture(solid(20, 20, kWhite4));
    faded->setPosition(100, 400);
    faded->setOpacity(128);
    root_->addChild(faded);
    engine::Sprite* ground = engine::Sprite::createWithTexture(solid(20, 20, kGreen));
    ground->setPosition(200, 400);
    root_->addChild(ground);
    engine::Sprite* added = engine::Sprite::createWithTexture(solid(20, 20, kRed));
    added->setPosition(200, 400);
    added->setBlendMode(engine::BlendMode::Additive);
    root_->addChild(added);

    renderer_->setClearColor({10, 10, 10, 255});
    draw();

    struct Probe {
        const char* what;
        int x, y;
        Rgb expected;
    };
    const Probe probes[] = {
        {"tinted sprite", 100, 100, {200, 0, 0}},
        {"outside everything", 50, 50, {10, 10, 10}},
        {"turned: picture's top left", 305, 235, {255, 0, 0}},
        {"turned: picture's top right", 305, 245, {0, 0, 255}},
        {"turned: picture's bottom left", 295, 235, {0, 255, 0}},
        {"turned: picture's bottom right", 295, 245, {255, 255, 0}},
        {"stored turned: top left", 385, 105, {255, 0, 0}},
        {"stored turned: top right", 415, 105, {0, 0, 255}},
        {"stored turned: bottom left", 385, 95, {0, 255, 0}},
        {"stored turned: bottom right", 415, 95, {255, 255, 0}},
        {"label '2'", 505, 107, {0, 0, 255}},
        {"label 'x' draws nothing", 515, 107, {10, 10, 10}},
        {"label '1'", 525, 107, {0, 255, 0}},
        {"veil over black", 780, 310, {5, 5, 133}},
        {"veil over white", 650, 330, {127, 127, 255}},
        {"translucent red over veiled white", 620, 380, {163, 63, 127}},
        {"half opacity", 100, 400, {133, 133, 133}},
        {"additive red on green", 200, 400, {255, 255, 0}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_RGB_NEAR(at(p.x, p.y), p.expected.r, p.expected.g, p.expected.b);
    }
}

// Every pixel of an upright, rotated, mirrored or quarter-turned sprite shows exactly its texel.
TEST_F(SdlRendererTest, EveryPixelShowsItsTexel) {
    std::vector<engine::Sprite*> sprites;
    for (const test::TexelCase& c : test::kTexelCases) {
        engine::Sprite* sprite = test::makeTexelSprite(c);
        ASSERT_NE(sprite, nullptr) << c.name;
        root_->addChild(sprite);
        sprites.push_back(sprite);
    }
    draw();
    test::expectEveryPixelShowsItsTexel(sprites, pixels_, 800, 480);
}

TEST_F(SdlRendererTest, CopiesOfTexturesLiveAndDieWithThem) {
    Texture* texture = solid(8, 8, kRed);
    texture->retain();
    engine::Sprite* a = engine::Sprite::createWithTexture(texture);
    engine::Sprite* b = engine::Sprite::createWithTexture(texture);
    a->setPosition(10, 10);
    b->setPosition(30, 10);
    root_->addChild(a);
    root_->addChild(b);
    draw();
    EXPECT_EQ(renderer_->getUploadedCount(), 1u); // one copy per texture, however many sprites
    EXPECT_NE(texture->getBackendHandle(renderer_.get()), nullptr);

    // The texture dies: its copy goes with it.
    root_->removeAllChildren();
    engine::AutoreleasePool::instance().drain();
    texture->release();
    EXPECT_EQ(renderer_->getUploadedCount(), 0u);

    // The renderer goes first: it frees its copies and leaves the slot empty.
    Texture* survivor = solid(8, 8, kBlue);
    survivor->retain();
    root_->addChild(engine::Sprite::createWithTexture(survivor));
    draw();
    EXPECT_EQ(renderer_->getUploadedCount(), 1u);
    const SdlRenderer* gone = renderer_.get();
    renderer_.reset();
    EXPECT_EQ(survivor->getBackendHandle(gone), nullptr);
    survivor->release();

    // A texture whose pixels cannot be had draws nothing and breaks nothing.
    root_->removeAllChildren();
    engine::TextureCache::instance().setPixelsWanted(false);
    writeAtlas("cut.png", 16, 16, {kRed});
    const std::string whole = test::readFile(folder_.file("cut.png"));
    ASSERT_TRUE(test::writeFile(folder_.file("cut.png"), test::withDamagedImageData(whole)));
    renderer_ = SdlRenderer::createOffscreen(800, 480);
    engine::Sprite* broken = engine::Sprite::create("cut.png");
    ASSERT_NE(broken, nullptr);
    broken->setPosition(400, 240);
    root_->addChild(broken);
    renderer_->setClearColor({1, 2, 3, 255});
    draw();
    EXPECT_RGB_NEAR(at(400, 240), 1, 2, 3);
    EXPECT_EQ(renderer_->getUploadedCount(), 0u);
}

TEST_F(SdlRendererTest, AWindowsRendererHoldsEachPictureOnce) {
    writeAtlas("sheet.png", 16, 16, {kRed, kGreen});
    Texture* fromFile = engine::TextureCache::instance().addImage("sheet.png");
    ASSERT_NE(fromFile, nullptr);
    ASSERT_TRUE(fromFile->hasPixels());
    Texture* inMemory = solid(8, 8, kBlue);
    engine::Sprite* left = engine::Sprite::createWithTexture(fromFile);
    engine::Sprite* right = engine::Sprite::createWithTexture(inMemory);
    left->setPosition(100, 100);
    right->setPosition(300, 100);
    root_->addChild(left);
    root_->addChild(right);

    // The offscreen renderer of a screenshot leaves the pixels for the next one.
    draw();
    EXPECT_TRUE(fromFile->hasPixels());

    // A window's renderer: the picture read from a file is held by its copy alone; one made in
    // memory has no file to come back from and keeps its pixels. Both draw, then and later.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* target = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(target, nullptr);
    renderer_ = std::make_unique<SdlRenderer>(target);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        draw();
        EXPECT_FALSE(fromFile->hasPixels());
        EXPECT_TRUE(inMemory->hasPixels());
        EXPECT_RGB_NEAR(at(96, 100), 255, 0, 0);
        EXPECT_RGB_NEAR(at(104, 100), 0, 255, 0);
        EXPECT_RGB_NEAR(at(300, 100), 0, 0, 255);
    }
    // Asked again (a new context, a screenshot), the pixels come back from the file, the same.
    EXPECT_EQ(fromFile->getPixelVersion(), fromFile->getBackendVersion(renderer_.get()));
    ASSERT_NE(fromFile->getPixels(), nullptr);
    EXPECT_EQ(fromFile->getPixels()[0], 255);
    EXPECT_EQ(fromFile->getPixels()[16 * 4 - 3], 255);
    renderer_.reset();
    SDL_DestroyRenderer(target);
    SDL_FreeSurface(surface);
}

TEST_F(SdlRendererTest, SavedPngReadsBackAsDrawn) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(solid(40, 40, {30, 160, 90, 255}));
    sprite->setPosition(100, 100);
    root_->addChild(sprite);
    draw();
    const std::string path = folder_.file("shot.png");
    std::string error;
    ASSERT_TRUE(renderer_->savePng(path, &error)) << error;
    const std::string bytes = test::readFile(path);
    engine::DecodedImage image;
    ASSERT_TRUE(
        engine::ImageDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image));
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 480);
    const uint8_t* p = &image.pixels[(size_t(480 - 100) * 800 + 100) * 4];
    EXPECT_EQ((Rgb{p[0], p[1], p[2]}).g, 160);
    EXPECT_EQ(p[3], 255);

    EXPECT_FALSE(renderer_->savePng(folder_.file("no/such/folder/shot.png"), &error));
    EXPECT_FALSE(error.empty());
}

} // namespace

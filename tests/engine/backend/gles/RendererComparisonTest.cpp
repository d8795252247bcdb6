// The GLES renderer against the software renderer: one table of scenes, each drawn from the same
// render queue by both at 800 x 480 and compared pixel by pixel (the largest channel difference, the
// share of pixels off by more than 2, the peak signal-to-noise ratio). A failing case writes both
// pictures and their difference (x8) to <build>/renderer-comparison/.
//
// Tolerances: where every texel lies on one pixel (upright pictures at whole points, colour layers,
// labels) the renderers agree to within the rounding of blending (2 per channel). Turned and scaled
// pictures sample between texels: the GPU filters linearly, the software path takes the nearest
// texel, so edges differ by up to a texel's contrast; those cases are held to their signal-to-noise
// ratio and to a small share of differing pixels.
#include "BothRenderers.h"
#include "GlesFixture.h"
#include "engine/2d/ColorLayer.h"
#include "engine/2d/ImageDecoder.h"
#include "engine/2d/NumberLabel.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/Texture.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Director.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Random.h"
#include "game/play/Play.h"
#include "game/play/support/CrowdedField.h"
#include "support/GameFixture.h"
#include "support/Psnr.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <png.h>

namespace {

using engine::Color4;
using engine::RenderQueue;
using engine::Texture;

struct Difference {
    int largest = 0;        // the largest difference of one channel
    double offByMore = 0;   // share of pixels with a channel more than 2 apart
    double psnr = INFINITY; // dB over the colour channels
};

Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    size_t off = 0;
    const size_t pixels = a.size() / 4;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int delta = std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c]));
            worst = std::max(worst, delta);
        }
        d.largest = std::max(d.largest, worst);
        off += worst > 2 ? 1 : 0;
    }
    d.offByMore = double(off) / double(pixels);
    d.psnr = test::psnr(a, b);
    return d;
}

void writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), width * 4, nullptr);
}

// A round picture with soft edges and a gradient inside (straight alpha before premultiplying).
Texture* softBall(int side) {
    std::vector<uint8_t> pixels(size_t(side) * size_t(side) * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = float(x) + 0.5f - float(side) / 2;
            const float dy = float(y) + 0.5f - float(side) / 2;
            const float d = std::sqrt(dx * dx + dy * dy) / (float(side) / 2);
            const float alpha = d < 0.8f ? 1.0f : d < 1.0f ? (1.0f - d) * 5.0f : 0.0f;
            uint8_t* p = &pixels[(size_t(y) * size_t(side) + size_t(x)) * 4];
            p[0] = uint8_t(std::lround(float(60 + x * 150 / side)));
            p[1] = uint8_t(std::lround(float(200 - y * 120 / side)));
            p[2] = 120;
            p[3] = uint8_t(std::lround(alpha * 255));
        }
    }
    engine::ImageDecoder::premultiply(pixels.data(), pixels.size() / 4);
    return Texture::createWithPixels("ball", side, side, std::move(pixels));
}

struct Tolerance {
    int largest;      // no channel further apart than this
    double offByMore; // at most this share of pixels more than 2 apart
    double psnr;      // at least this many dB
};
// Every texel on its pixel: only blending's rounding apart. The software path blends straight
// colours recovered from premultiplied texels, which loses a step or two where alpha is low.
constexpr Tolerance kExact{3, 0.001, 45};
// Sampling between texels (turned, scaled): nearest against linear at the edges.
constexpr Tolerance kFiltered{255, 0.08, 30};

class RendererComparisonTest : public glestest::BothRenderers {
protected:
    void SetUp() override {
        BothRenderers::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        root_ = engine::Node::create();
        root_->retain();
        previousRoot_ = engine::Assets::getRoot();
    }
    void TearDown() override {
        if (root_ != nullptr) {
            root_->release();
        }
        BothRenderers::TearDown();
        engine::Assets::setRoot(previousRoot_);
    }

    // Draws the queue with both renderers and checks the pictures against the tolerance.
    void expectSamePicture(const char* name, const RenderQueue& queue, Tolerance tolerance,
                           Color4 clear = {20, 30, 40, 255}) {
        software_->setClearColor(clear);
        gles_->setClearColor(clear);
        software_->render(queue);
        std::vector<uint8_t> soft;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(software_->readPixels(soft, width, height));
        gles_->render(queue);
        std::vector<uint8_t> gpu;
        ASSERT_TRUE(gles_->readPixels(gpu, width, height));
        ASSERT_EQ(soft.size(), gpu.size());
        const Difference d = compare(soft, gpu);
        const bool ok =
            d.largest <= tolerance.largest && d.offByMore <= tolerance.offByMore && d.psnr >= tolerance.psnr;
        EXPECT_TRUE(ok) << name << ": largest channel difference " << d.largest << " (at most "
                        << tolerance.largest << "), " << d.offByMore * 100
                        << " % of pixels more than 2 apart (at most " << tolerance.offByMore * 100 << " %), "
                        << d.psnr << " dB (at least " << tolerance.psnr << ")";
        if (!ok) {
            const std::filesystem::path folder = std::filesystem::path(GS_BINARY_DIR) / "renderer-comparison";
            std::filesystem::create_directories(folder);
            std::vector<uint8_t> diff(soft.size());
            for (size_t i = 0; i < soft.size(); ++i) {
                diff[i] =
                    (i % 4 == 3) ? 255 : uint8_t(std::min(255, 8 * std::abs(int(soft[i]) - int(gpu[i]))));
            }
            std::string file = name;
            std::replace(file.begin(), file.end(), ' ', '-');
            writePng((folder / (file + "-software.png")).string(), soft, width, height);
            writePng((folder / (file + "-gles.png")).string(), gpu, width, height);
            writePng((folder / (file + "-difference.png")).string(), diff, width, height);
        }
    }

    void expectRootMatches(const char* name, Tolerance tolerance) {
        RenderQueue queue;
        root_->visit(queue, engine::Transform::identity(), 255, engine::kWhite);
        ASSERT_GT(queue.size(), 0u) << name;
        expectSamePicture(name, queue, tolerance);
    }

    engine::Node* root_ = nullptr;
    std::string previousRoot_;
    test::TempDir folder_;
};

TEST_F(RendererComparisonTest, SmallScenesLookTheSame) {
    struct Scene {
        const char* name;
        Tolerance tolerance;
        std::function<void(engine::Node* root, const test::TempDir& folder)> build;
    };
    const Scene scenes[] = {
        {"upright and mirrored pictures", kExact,
         [](engine::Node* root, const test::TempDir&) {
             Texture* ball = softBall(64);
             for (int i = 0; i < 6; ++i) {
                 engine::Sprite* sprite = engine::Sprite::createWithTexture(ball);
                 sprite->setPosition(float(70 + i * 120), 240);
                 sprite->setScaleX(i % 2 == 0 ? 1.0f : -1.0f);
                 sprite->setScaleY(i % 3 == 2 ? -1.0f : 1.0f);
                 sprite->setRotation(float((i / 2) * 90));
                 root->addChild(sprite);
             }
         }},
        {"pictures turned and scaled", kFiltered,
         [](engine::Node* root, const test::TempDir&) {
             Texture* ball = softBall(64);
             const float turns[] = {15, 30, 45, 120, 200, 333};
             const float scales[] = {0.5f, 0.75f, 1.5f, 2.0f, 1.25f, 0.9f};
             for (int i = 0; i < 6; ++i) {
                 engine::Sprite* sprite = engine::Sprite::createWithTexture(ball);
                 sprite->setPosition(float(70 + i * 130), float(120 + (i % 2) * 220));
                 sprite->setRotation(turns[i]);
                 sprite->setScale(scales[i]);
                 sprite->setScaleX(sprite->getScaleX() * (i == 3 ? -1.0f : 1.0f));
                 root->addChild(sprite);
             }
         }},
        {"trimmed and rotated sheet frames", kExact,
         [](engine::Node* root, const test::TempDir&) {
             Texture* ball = softBall(64);
             // A trimmed frame: the middle 40 x 30 of the picture, in an untrimmed 64 x 64 box.
             engine::SpriteFrame* trimmed =
                 engine::SpriteFrame::create(ball, {12, 17, 40, 30}, false, {3, -2}, {64, 64});
             // A frame stored turned: its 30 x 40 region shows a 40 x 30 picture.
             engine::SpriteFrame* rotated =
                 engine::SpriteFrame::create(ball, {17, 12, 40, 30}, true, {0, 0}, {40, 30});
             ASSERT_NE(trimmed, nullptr);
             ASSERT_NE(rotated, nullptr);
             const engine::SpriteFrame* frames[] = {trimmed, rotated};
             for (int i = 0; i < 4; ++i) {
                 engine::Sprite* sprite =
                     engine::Sprite::createWithSpriteFrame(const_cast<engine::SpriteFrame*>(frames[i % 2]));
                 sprite->setPosition(float(100 + i * 150), 240);
                 sprite->setScaleX(i >= 2 ? -1.0f : 1.0f);
                 root->addChild(sprite);
             }
         }},
        {"tints and opacity cascading", kExact,
         [](engine::Node* root, const test::TempDir&) {
             Texture* ball = softBall(64);
             engine::Node* parent = engine::Node::create();
             parent->setCascadeOpacityEnabled(true);
             parent->setCascadeColorEnabled(true);
             parent->setOpacity(180);
             parent->setColor({255, 200, 150});
             root->addChild(parent);
             for (int i = 0; i < 5; ++i) {
                 engine::Sprite* sprite = engine::Sprite::createWithTexture(ball);
                 sprite->setPosition(float(100 + i * 140), 240);
                 sprite->setColor({uint8_t(255 - i * 40), 255, uint8_t(100 + i * 30)});
                 sprite->setOpacity(uint8_t(255 - i * 45));
                 parent->addChild(sprite);
             }
         }},
        {"colour layers", kExact,
         [](engine::Node* root, const test::TempDir&) {
             const Color4 colours[] = {
                 {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 77}, {255, 255, 255, 30}};
             for (int i = 0; i < 4; ++i) {
                 engine::ColorLayer* layer = engine::ColorLayer::create(colours[i], 300, 200);
                 layer->setPosition(float(100 + i * 100), float(60 + i * 50));
                 root->addChild(layer);
             }
         }},
        {"number labels", kExact,
         [](engine::Node* root, const test::TempDir& folder) {
             // Ten digit cells of 12 x 16, each its own shade, with a soft edge.
             std::vector<uint8_t> rgba;
             for (int y = 0; y < 16; ++y) {
                 for (int x = 0; x < 120; ++x) {
                     const int cell = x / 12;
                     const bool edge = x % 12 == 0 || y == 0;
                     rgba.insert(rgba.end(), {uint8_t(cell * 25), uint8_t(255 - cell * 20), 90,
                                              uint8_t(edge ? 100 : 255)});
                 }
             }
             writePng(folder.file("digits.png"), rgba, 120, 16);
             const char* texts[] = {"0123456789", "2026", "77x7"};
             for (int i = 0; i < 3; ++i) {
                 engine::NumberLabel* label =
                     engine::NumberLabel::create(texts[i], "digits.png", 12, 16, '0');
                 ASSERT_NE(label, nullptr);
                 label->setPosition(float(100 + i * 200), float(100 + i * 100));
                 root->addChild(label);
             }
         }},
        {"an additive particle system", kFiltered,
         [](engine::Node* root, const test::TempDir& folder) {
             std::string definition = test::readFile(std::string(GS_ASSET_DIR) + "/caijin/bubble_01.plist");
             const std::string normal = "<integer>771</integer>";
             ASSERT_NE(definition.find(normal), std::string::npos);
             definition.replace(definition.find(normal), normal.size(), "<integer>1</integer>");
             ASSERT_TRUE(test::writeFile(folder.file("sparks.plist"), definition));
             ASSERT_TRUE(
                 test::writeFile(folder.file("bubble_01.png"),
                                 test::readFile(std::string(GS_ASSET_DIR) + "/caijin/bubble_01.png")));
             engine::Random::instance().seed(7);
             engine::ParticleSystem* sparks = engine::ParticleSystem::create("sparks.plist");
             ASSERT_NE(sparks, nullptr);
             sparks->setPosition(400, 200);
             root->addChild(sparks);
             for (int i = 0; i < 150; ++i) {
                 sparks->update(1.0f / 60.0f);
             }
             ASSERT_GT(sparks->getParticleCount(), 10u);
         }},
    };
    engine::Assets::setRoot(folder_.path());
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        root_->removeAllChildren();
        scene.build(root_, folder_);
        if (HasFatalFailure()) {
            return;
        }
        expectRootMatches(scene.name, scene.tolerance);
    }
}

TEST_F(RendererComparisonTest, TheTitleScreenLooksTheSame) {
    options().pixels = true;
    launchToTitle();
    step(30);
    RenderQueue queue;
    engine::Director::instance().buildRenderQueue(queue);
    ASSERT_GT(queue.size(), 0u);
    expectSamePicture("title screen", queue, kExact);
}

TEST_F(RendererComparisonTest, ABusyPlayFieldLooksTheSame) {
    options().pixels = true;
    Play* play = crowded_field::makeField(makeHost());
    ASSERT_NE(play, nullptr);
    for (int i = 0; i < 90; ++i) {
        crowded_field::topUp(play);
        step();
    }
    RenderQueue queue;
    engine::Director::instance().buildRenderQueue(queue);
    ASSERT_GT(queue.size(), 150u);
    expectSamePicture("busy play field", queue, kFiltered);
}

} // namespace

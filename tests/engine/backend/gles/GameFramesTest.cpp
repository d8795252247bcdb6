// The game's own screens through the GLES renderer, from real play on a headless host: what each
// frame costs the GPU (draw calls, GL calls, blended pixels), that every picture went up while the
// logo showed and nothing after the title, that the pictures equal the software renderer's, and that
// a new context draws the same picture again. The per-screen figures are printed for the record.
#include "BothRenderers.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/Texture.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Director.h"
#include "game/app/AppManager.h"
#include "game/app/ManagerScene.h"
#include "game/dialogs/BuyKuang.h"
#include "game/dialogs/JieSuoLayer.h"
#include "game/play/Play.h"
#include "support/GameFixture.h"
#include "support/Psnr.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

using engine::GlesRenderer;

struct Screen {
    const char* name;
    GlesRenderer::FrameStats stats;
    double psnr;
};

class GameFramesTest : public glestest::BothRenderers {
protected:
    void SetUp() override {
        BothRenderers::SetUp();
        options().pixels = true;
    }

    // One frame of the game, drawn by the GLES renderer as a device would.
    void frame() {
        step();
        queue_.clear();
        engine::Director::instance().buildRenderQueue(queue_);
        gles_->render(queue_);
    }

    // The frame drawn by both renderers: its counts and how alike the pictures are.
    Screen measure(const char* name) {
        queue_.clear();
        engine::Director::instance().buildRenderQueue(queue_);
        gles_->render(queue_);
        Screen screen{name, gles_->getFrameStats(), 0};
        std::vector<uint8_t> gpu;
        std::vector<uint8_t> soft;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(gles_->readPixels(gpu, width, height)) << name;
        software_->render(queue_);
        EXPECT_TRUE(software_->readPixels(soft, width, height)) << name;
        screen.psnr = test::psnr(gpu, soft);
        std::printf("%-12s draw calls %2d, GL calls %3d, binds %2d, uploaded %7lld B, blended %.3f screens, "
                    "opaque %.3f, quads %3d (%d hidden), %.2f dB\n",
                    name, screen.stats.drawCalls, screen.stats.glCalls, screen.stats.textureBinds,
                    screen.stats.bytesUploaded, double(screen.stats.blendedPixels) / kScreen,
                    double(screen.stats.opaquePixels) / kScreen, screen.stats.quads, screen.stats.hiddenQuads,
                    screen.psnr);
        return screen;
    }

    void tapAndDraw(engine::Vec2 point) {
        host().touchDown(point);
        frame();
        host().touchUp(point);
        frame();
    }

    static constexpr double kScreen = 800.0 * 480.0;
    engine::RenderQueue queue_;
};

TEST_F(GameFramesTest, EveryScreenIsCheapAndNothingIsUploadedAfterTheTitle) {
    launch();
    // The logo's frames: every picture goes up, a few at a time.
    long long largestUpload = 0;
    while (startLayer() == nullptr && host().getFrame() < 100) {
        frame();
        largestUpload = std::max(largestUpload, gles_->getFrameStats().bytesUploaded);
    }
    ASSERT_NE(startLayer(), nullptr);
    const long long uploadedBeforeTitle = gles_->getBytesUploadedTotal();
    const long long pack = 19 << 20; // the asset pack's pictures, decoded
    EXPECT_GT(uploadedBeforeTitle, pack);
    EXPECT_LT(largestUpload, uploadedBeforeTitle / 4) << "the uploads are not spread over the logo's frames";

    AppManager::sharedInstance()->gold = 1'000'000; // the settings are read at loading
    std::vector<Screen> screens;
    screens.push_back(measure("title"));
    EXPECT_EQ(screens.back().stats.bytesUploaded, 0) << "the title's first frame uploaded";
    tapAndDraw(centreOf(findItem("start/but_start.png")));
    ASSERT_NE(play(), nullptr);
    for (int i = 0; i < 180; ++i) {
        frame();
    }
    screens.push_back(measure("idle play"));

    // Heavy fire: a shot every few frames across the field, zombies walking into it.
    for (int i = 0; i < 60; ++i) {
        tapAndDraw({float(120 + (i * 97) % 560), float(150 + (i * 53) % 280)});
        frame();
    }
    const Screen fire = measure("heavy fire");
    screens.push_back(fire);
    EXPECT_LE(fire.stats.drawCalls, 4);
    EXPECT_LE(fire.stats.glCalls, 40);

    // The stomp, bought from its offer.
    tapAndDraw(centreOf(findItem("play/daZhao.png", play())));
    for (int i = 0; i < 12; ++i) { // the panel slides in
        frame();
    }
    ASSERT_NE(play()->openKuang, nullptr);
    screens.push_back(measure("stomp offer"));
    tapAndDraw(centreOf(play()->openKuang->okItem));
    ASSERT_TRUE(play()->inDaZhao);
    for (int i = 0; i < 40; ++i) {
        frame();
    }
    screens.push_back(measure("stomp"));
    while (play()->inDaZhao && host().getFrame() < 5000) {
        frame();
    }

    // The bonus mode: its background covers the garden's, which is not drawn.
    tapAndDraw(centreOf(findItem("play/but_CaiJin.png", play())));
    ASSERT_TRUE(play()->inCaiJin);
    for (int i = 0; i < 120; ++i) {
        frame();
    }
    const Screen bonus = measure("bonus");
    screens.push_back(bonus);
    EXPECT_LE(double(bonus.stats.blendedPixels) / kScreen, 1.6);
    EXPECT_GT(bonus.stats.hiddenQuads, 0);

    // A dialog over the field.
    pressBack();
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    screens.push_back(measure("pause"));

    EXPECT_EQ(gles_->getBytesUploadedTotal(), uploadedBeforeTitle) << "a picture went up after the title";
    // The software renderer takes the nearest texel where the GPU filters: no screen may fall below
    // what the renderer drew before its pictures moved onto pages (measured then, rounded down).
    const struct {
        const char* name;
        double psnr;
    } floors[] = {{"title", 73.5}, {"idle play", 52.0}, {"heavy fire", 40.0}, {"stomp offer", 49.5},
                  {"stomp", 40.5}, {"bonus", 40.5},     {"pause", 50.5}};
    ASSERT_EQ(screens.size(), std::size(floors));
    for (size_t i = 0; i < screens.size(); ++i) {
        EXPECT_STREQ(screens[i].name, floors[i].name);
        EXPECT_GE(screens[i].psnr, floors[i].psnr) << screens[i].name;
    }
}

TEST_F(GameFramesTest, TheGuardModeAndItsResultUploadNothingEither) {
    launch();
    while (startLayer() == nullptr && host().getFrame() < 100) {
        frame();
    }
    const long long uploaded = gles_->getBytesUploadedTotal();
    tapAndDraw(centreOf(findItem("start/but_start.png")));
    ASSERT_NE(play(), nullptr);
    tapAndDraw(centreOf(findItem("play/but_ShouHu.png", play())));
    ASSERT_TRUE(play()->inShouHu);
    for (int i = 0; i < 120; ++i) {
        frame();
    }
    const Screen guard = measure("guard");
    EXPECT_LE(guard.stats.drawCalls, 4);
    EXPECT_LE(double(guard.stats.blendedPixels) / kScreen, 1.6);
    EXPECT_GE(guard.psnr, 40.0);
    // The mode runs out and ends in its result dialog, which pauses the field.
    while (!play()->isPaused && host().getFrame() < 6000) {
        step(10);
        frame();
    }
    EXPECT_TRUE(play()->isPaused);
    for (int i = 0; i < 60; ++i) { // the dialog comes in
        frame();
    }
    const auto& children = play()->getChildren();
    EXPECT_TRUE(std::any_of(children.begin(), children.end(),
                            [](engine::Node* node) { return dynamic_cast<JieSuoLayer*>(node) != nullptr; }))
        << "no result dialog at frame " << host().getFrame();
    measure("guard result");
    EXPECT_EQ(gles_->getBytesUploadedTotal(), uploaded) << "a picture went up after the title";
}

TEST_F(GameFramesTest, ANewContextRebuildsThePagesOverAFewFramesAndDrawsTheSamePicture) {
    launchToTitle();
    tapItem(findItem("start/but_start.png"));
    ASSERT_NE(play(), nullptr);
    advance(2);
    queue_.clear();
    engine::Director::instance().buildRenderQueue(queue_);
    gles_->render(queue_); // the whole cache goes up, over the budget's frames
    while (gles_->getFrameStats().bytesUploaded > 0) {
        gles_->render(queue_);
    }
    const long long packed = gles_->getBytesUploadedTotal();
    EXPECT_GT(packed, 19LL << 20);
    std::vector<uint8_t> before;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(gles_->readPixels(before, width, height));
    const GlesRenderer::FrameStats steady = gles_->getFrameStats();
    const size_t pages = gles_->getPageCount();

    gles_->contextLost();
    offscreen_.reset();
    std::string error;
    offscreen_ = engine::EglOffscreen::create(800, 480, &error);
    ASSERT_NE(offscreen_, nullptr) << error;
    ASSERT_TRUE(gles_->contextCreated());
    // The first frame shows the same picture at once; the rest of the pages follow over a few frames,
    // packed as before.
    gles_->render(queue_);
    std::vector<uint8_t> after;
    ASSERT_TRUE(gles_->readPixels(after, width, height));
    EXPECT_TRUE(after == before) << "the picture differs after a new context";
    EXPECT_LT(gles_->getFrameStats().bytesUploaded, 10LL << 20);
    int frames = 1;
    while (gles_->getFrameStats().bytesUploaded > 0 && frames < 20) {
        gles_->render(queue_);
        ++frames;
    }
    EXPECT_GT(frames, 2);
    EXPECT_EQ(gles_->getBytesUploadedTotal() - packed, packed);
    EXPECT_EQ(gles_->getPageCount(), pages);
    EXPECT_EQ(gles_->getFrameStats().drawCalls, steady.drawCalls);
    EXPECT_EQ(gles_->getFrameStats().textureBinds, steady.textureBinds);
    ASSERT_TRUE(gles_->readPixels(after, width, height));
    EXPECT_TRUE(after == before);
    EXPECT_EQ(gles_->getFirstFailure(), "");
}

} // namespace

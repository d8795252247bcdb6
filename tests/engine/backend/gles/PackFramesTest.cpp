// Every frame of the asset pack's preloaded sheets, drawn upright and mirrored at one point per pixel
// by each renderer, shows each of its texels on its own pixel: over a black canvas a pixel is the
// premultiplied texel (within the software path's rounding of straight alpha). A frame read or
// placed a texel off shows a column or row of its neighbour's colours and fails.
#include "GlesFixture.h"
#include "engine/2d/PropertyList.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/Texture.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/platform/Assets.h"
#include "game/app/PreloadList.h"

#include <cmath>
#include <functional>

namespace {

struct Placed {
    std::string name;
    engine::SpriteFrame* frame;
    bool mirrored;
    int left, bottom; // the picture's lower left pixel
};

class PackFramesTest : public glestest::GlesFixture {};

TEST_F(PackFramesTest, EveryFrameShowsEachTexelOnItsOwnPixel) {
    const std::string previousRoot = engine::Assets::getRoot();
    engine::Assets::setRoot(GS_ASSET_DIR);
    std::vector<std::string> names;
    for (const PreloadSheet& sheet : PreloadList::kSheets) {
        ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFrames(sheet.plist, sheet.texture))
            << sheet.plist;
        const auto plist = engine::PropertyList::load(sheet.plist);
        ASSERT_TRUE(plist.has_value()) << sheet.plist;
        for (const auto& entry : (*plist)["frames"].getEntries()) {
            names.push_back(entry.first);
        }
    }
    ASSERT_GT(names.size(), 200u);
    auto software = engine::SdlRenderer::createOffscreen(800, 480);
    ASSERT_NE(software, nullptr);
    software->setClearColor({0, 0, 0, 255});
    renderer_->setClearColor({0, 0, 0, 255});

    // Shelves of pictures with a gap of two pixels, one canvas after another.
    std::vector<Placed> placed;
    int checkedPixels = 0;
    int failedFrames = 0;
    auto check = [&](const std::vector<uint8_t>& rgba, const char* renderer) {
        for (const Placed& p : placed) {
            const engine::Rect rect = p.frame->getRect();
            const int w = int(rect.size.width);
            const int h = int(rect.size.height);
            const uint8_t* texels = p.frame->getTexture()->getPixels();
            const int textureWidth = p.frame->getTexture()->getWidth();
            int wrong = 0;
            for (int row = 0; row < h; ++row) { // from the picture's top
                for (int column = 0; column < w; ++column) {
                    const int tx = int(rect.origin.x) + (p.frame->isRotated() ? h - 1 - row : column);
                    const int ty = int(rect.origin.y) + (p.frame->isRotated() ? column : row);
                    const uint8_t* texel = &texels[(size_t(ty) * size_t(textureWidth) + size_t(tx)) * 4];
                    const int x = p.left + (p.mirrored ? w - 1 - column : column);
                    const int y = p.bottom + h - 1 - row;
                    const uint8_t* pixel = &rgba[(size_t(479 - y) * 800 + size_t(x)) * 4];
                    for (int c = 0; c < 3; ++c) {
                        wrong += std::abs(int(pixel[c]) - int(texel[c])) > 3 ? 1 : 0;
                    }
                    ++checkedPixels;
                }
            }
            if (wrong > 0 && ++failedFrames <= 5) {
                ADD_FAILURE() << renderer << ": " << p.name << (p.mirrored ? " mirrored" : "") << ": "
                              << wrong << " channels off";
            }
        }
    };
    auto drawAndCheck = [&] {
        queue_.clear();
        root_->visit(queue_, engine::Transform::identity(), 255, engine::kWhite);
        software->render(queue_);
        std::vector<uint8_t> rgba;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(software->readPixels(rgba, width, height));
        check(rgba, "software");
        renderer_->render(queue_);
        ASSERT_TRUE(renderer_->readPixels(rgba, width, height));
        check(rgba, "gles");
        root_->removeAllChildren();
        placed.clear();
    };

    int x = 0;
    int y = 0;
    int shelf = 0;
    for (const std::string& name : names) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrame(name);
        ASSERT_NE(frame, nullptr) << name;
        const int w = int(frame->getRect().size.width);
        const int h = int(frame->getRect().size.height);
        ASSERT_EQ(float(w), frame->getRect().size.width) << name;
        if (w > 800 || h > 480) {
            continue; // a background: drawn whole by the screen tests
        }
        for (const bool mirrored : {false, true}) {
            if (x + w > 800) {
                x = 0;
                y += shelf + 2;
                shelf = 0;
            }
            if (y + h > 480) {
                drawAndCheck();
                x = 0;
                y = 0;
                shelf = 0;
            }
            // The trimmed picture alone, its lower left corner on the pixel (x, y).
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::create(
                frame->getTexture(), frame->getRect(), frame->isRotated(), {}, frame->getRect().size));
            ASSERT_NE(sprite, nullptr) << name;
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition(float(mirrored ? x + w : x), float(y));
            sprite->setScaleX(mirrored ? -1.0f : 1.0f);
            root_->addChild(sprite);
            placed.push_back({name, frame, mirrored, x, y});
            x += w + 2;
            shelf = std::max(shelf, h);
        }
    }
    drawAndCheck();
    EXPECT_EQ(failedFrames, 0);
    EXPECT_GT(checkedPixels, 100000);
    engine::Assets::setRoot(previousRoot);
}

} // namespace

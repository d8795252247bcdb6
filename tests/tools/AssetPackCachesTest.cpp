// The generated pack through the engine: every picture loads into the texture cache, the 54 sheets
// load into the sprite-frame cache in preloading order without a skipped frame, every frame the
// game's patterns form is there (and no other, but for the one sheet whose frames no Part names),
// the sizes the game's layout relies on hold, and the bubble emitter runs with its texture.
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/PropertyList.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Texture.h"
#include "engine/2d/TextureCache.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "tools/ExpectedAssets.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

class AssetPackCaches : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = engine::Assets::getRoot();
        engine::Assets::setRoot(GS_ASSET_DIR);
        reset();
        engine::setLogSink([this](const std::string&, const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        reset();
        engine::setLogSink({});
        engine::Assets::setRoot(previousRoot_);
    }
    static void reset() {
        engine::SpriteFrameCache::instance().clear();
        engine::TextureCache::instance().clear();
        engine::TextureCache::instance().setPixelsWanted(true);
    }
    static void loadAllSheets() {
        for (const auto& [plist, texture] : assetpack::sheets()) {
            ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFrames(plist, texture)) << plist;
        }
    }
    static engine::SpriteFrame* frame(const std::string& name) {
        return engine::SpriteFrameCache::instance().getSpriteFrame(name);
    }
    static engine::Size size(const std::string& frameName) {
        engine::SpriteFrame* f = frame(frameName);
        return f != nullptr ? f->getOriginalSize() : engine::Size(0, 0);
    }
    static engine::Texture* picture(const std::string& name) {
        return engine::TextureCache::instance().addImage(name);
    }
    static std::string format(const char* pattern, int n) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, pattern, n);
        return buffer;
    }

    std::vector<std::string> log_;

private:
    std::string previousRoot_;
};

TEST_F(AssetPackCaches, EveryPictureLoadsWithItsPixels) {
    for (const std::string& name : assetpack::pictures()) {
        engine::Texture* texture = picture(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_NE(texture->getPixels(), nullptr) << name;
        EXPECT_GT(texture->getWidth(), 0) << name;
    }
    EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(AssetPackCaches, TheSheetsLoadInPreloadingOrderWithoutASkippedFrame) {
    loadAllSheets();
    EXPECT_TRUE(log_.empty()) << log_.front();
    for (const auto& sheet : assetpack::sheets()) {
        EXPECT_NE(engine::TextureCache::instance().getTexture(sheet.second), nullptr) << sheet.second;
    }
}

TEST_F(AssetPackCaches, EveryFrameTheGameFormsIsInTheFrameCache) {
    loadAllSheets();
    for (const std::string& name : assetpack::frameNames()) {
        EXPECT_NE(frame(name), nullptr) << "missing frame: " << name;
    }
}

TEST_F(AssetPackCaches, NoFrameIsLeftOverButThoseOfTheUnnamedSheet) {
    ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFrames(assetpack::unnamedFramesSheet()));
    const size_t unnamed = engine::SpriteFrameCache::instance().getFrameCount();
    EXPECT_GE(unnamed, 1u) << "the button effect sheet has no frame";
    reset();
    loadAllSheets();
    const std::vector<std::string> names = assetpack::frameNames();
    const std::set<std::string> expected(names.begin(), names.end());
    EXPECT_EQ(engine::SpriteFrameCache::instance().getFrameCount(), expected.size() + unnamed);
}

TEST_F(AssetPackCaches, FullScreenPicturesCoverTheCanvas) {
    for (const char* name : {"start/logo.jpg", "start/bg.jpg", "play/Bg_GameScen.jpg",
                             "caijin/Bg_GameMode_CJ.jpg", "caijin/Bg_GameMode_SH.jpg"}) {
        engine::Texture* t = picture(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->getWidth(), 800) << name;
        EXPECT_EQ(t->getHeight(), 480) << name;
    }
}

TEST_F(AssetPackCaches, DigitAtlasesHoldTheirCells) {
    // Cells 14 x 25, 20 x 26 and 25 x 33 from '0', then the plus (':') and the minus: the game's
    // labels draw '-' with cell 11 of every atlas.
    const struct {
        const char* name;
        int cellWidth, cellHeight, cells;
    } atlases[] = {{"num/ownGoldNum.png", 14, 25, 12},
                   {"num/beautyNum.png", 20, 26, 12},
                   {"num/dropGoldNum.png", 25, 33, 12}}; // digits, plus, minus
    for (const auto& a : atlases) {
        engine::Texture* t = picture(a.name);
        ASSERT_NE(t, nullptr) << a.name;
        EXPECT_GE(t->getWidth(), a.cellWidth * a.cells) << a.name;
        EXPECT_EQ(t->getHeight(), a.cellHeight) << a.name;
        const uint8_t* pixels = t->getPixels();
        ASSERT_NE(pixels, nullptr) << a.name;
        // Every cell has ink, and each stays within its cell; the minus is a bar, wider than tall.
        for (int cell = 0; cell < a.cells; ++cell) {
            SCOPED_TRACE(testing::Message() << a.name << " cell " << cell);
            int left = a.cellWidth, right = -1, top = a.cellHeight, bottom = -1;
            for (int y = 0; y < a.cellHeight; ++y) {
                for (int x = 0; x < a.cellWidth; ++x) {
                    const size_t at =
                        (size_t(y) * size_t(t->getWidth()) + size_t(cell * a.cellWidth + x)) * 4;
                    if (pixels[at + 3] > 64) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            ASSERT_GE(right, left);
            if (cell == 11) {
                EXPECT_GT(2 * (right - left), 3 * (bottom - top));
                EXPECT_NEAR((top + bottom) / 2.0, a.cellHeight / 2.0, 2.5);
            } else {
                EXPECT_GT(bottom - top, a.cellHeight / 3);
            }
        }
    }
}

TEST_F(AssetPackCaches, DialogAndButtonSizesFitTheLayout) {
    // The dialog content stands at x = 226 = W / 2 of the panel.
    engine::Texture* panel = picture("shop/bg_2.png");
    ASSERT_NE(panel, nullptr);
    EXPECT_NEAR(panel->getWidth(), 452, 8);
    // The title text sits at (162, 44) of the title plate: its centre.
    engine::Texture* plate = picture("shop/titleBg.png");
    ASSERT_NE(plate, nullptr);
    EXPECT_NEAR(plate->getWidth(), 324, 4);
    EXPECT_NEAR(plate->getHeight(), 88, 4);
    // Gun buttons stand 51 points apart and must not overlap.
    engine::Texture* gunButton = picture("play/gunButBg.png");
    ASSERT_NE(gunButton, nullptr);
    EXPECT_LE(gunButton->getWidth(), 51);
    // Flowers stand 66.7 points apart in rows 60 points apart.
    engine::Texture* flower = picture("caijin/flower.png");
    ASSERT_NE(flower, nullptr);
    EXPECT_LE(flower->getWidth(), 66);
    EXPECT_LE(flower->getHeight(), 66);
}

TEST_F(AssetPackCaches, ZombiesHaveSteadyFramesOfASensibleSize) {
    loadAllSheets();
    const char* kinds[14] = {"yzjs",  "yrjs", "xcjs",   "qgjs", "mxjjs",  "mnyjs", "mljs",
                             "lbbjs", "hdjs", "embfjs", "dbjs", "cjdbjs", "lwjs",  "bljs"};
    float tallestOrdinary = 0;
    for (int type = 0; type < 14; ++type) {
        const std::string walk = std::string("zombie_") + kinds[type] + "_move_%d.png";
        const engine::Size first = size(format(walk.c_str(), 1));
        for (int step = 1; step <= 6; ++step) {
            const std::string name = format(walk.c_str(), step);
            ASSERT_NE(frame(name), nullptr) << name;
            // One size for the whole walk, so that the zombie does not jump from step to step.
            EXPECT_EQ(size(name).width, first.width) << name;
            EXPECT_EQ(size(name).height, first.height) << name;
            // Trimmed sensibly: the picture fills a good part of its box (the hit box).
            const engine::Rect rect = frame(name)->getRect();
            EXPECT_GT(rect.size.width * rect.size.height, 0.3f * first.width * first.height) << name;
        }
        if (type < 11) {
            EXPECT_GE(first.height, 60) << kinds[type];
            EXPECT_LE(first.height, 115) << kinds[type];
            tallestOrdinary = std::max(tallestOrdinary, first.height);
        } else {
            EXPECT_GT(first.height, tallestOrdinary) << "boss " << kinds[type] << " is not larger";
        }
        if (type < 12) {
            // The death keeps the walk's width, so the shadow and hit mark stay under the zombie.
            const std::string dead = std::string("zombie_") + kinds[type] + "_dead_%d.png";
            for (int step = 1; step <= 9; ++step) {
                EXPECT_EQ(size(format(dead.c_str(), step)).width, first.width) << format(dead.c_str(), step);
            }
        }
    }
}

TEST_F(AssetPackCaches, EveryAnimationKeepsOneSize) {
    loadAllSheets();
    for (const assetpack::FramePattern& p : assetpack::framePatterns()) {
        if (p.numbers.size() < 2 || p.pattern.find("beix") != std::string::npos) {
            continue; // single pictures; the bet badges are separate pictures, not an animation
        }
        const engine::Size first = size(format(p.pattern.c_str(), p.numbers.front()));
        for (int n : p.numbers) {
            const engine::Size s = size(format(p.pattern.c_str(), n));
            EXPECT_EQ(s.width, first.width) << format(p.pattern.c_str(), n);
            EXPECT_EQ(s.height, first.height) << format(p.pattern.c_str(), n);
        }
    }
}

TEST_F(AssetPackCaches, TheParticleDefinitionNamesItsTexture) {
    const auto definition = engine::PropertyList::load(assetpack::particleDefinition());
    ASSERT_TRUE(definition.has_value());
    for (const char* key :
         {"maxParticles", "duration", "particleLifespan", "angle", "speed", "gravityx", "gravityy",
          "startParticleSize", "finishParticleSize", "startColorAlpha", "finishColorAlpha", "blendFuncSource",
          "blendFuncDestination", "textureFileName", "emitterType"}) {
        EXPECT_TRUE(definition->has(key)) << key;
    }
    EXPECT_GT((*definition)["maxParticles"].getInt(), 0);
    EXPECT_EQ((*definition)["emitterType"].getInt(-1), 0);
    // The texture is named relative to the definition's folder: "caijin/bubble_01.png".
    const std::string texture = "caijin/" + (*definition)["textureFileName"].getString();
    EXPECT_EQ(texture, "caijin/bubble_01.png");
    EXPECT_NE(picture(texture), nullptr);
}

TEST_F(AssetPackCaches, TheBubbleEmitterRunsWithItsTexture) {
    engine::ParticleSystem* bubbles = engine::ParticleSystem::create(assetpack::particleDefinition());
    ASSERT_NE(bubbles, nullptr);
    bubbles->retain();
    EXPECT_NE(engine::TextureCache::instance().getTexture("caijin/bubble_01.png"), nullptr);
    for (int frame = 0; frame < 120; ++frame) {
        bubbles->update(1.0f / 60.0f);
    }
    EXPECT_TRUE(bubbles->isActive());
    EXPECT_GT(bubbles->getParticleCount(), 0u);
    const auto definition = engine::PropertyList::load(assetpack::particleDefinition());
    ASSERT_TRUE(definition.has_value());
    EXPECT_LE(bubbles->getParticleCount(), size_t((*definition)["maxParticles"].getInt()));
    bubbles->release();
    engine::AutoreleasePool::instance().drain();
    EXPECT_TRUE(log_.empty()) << log_.front();
}

} // namespace

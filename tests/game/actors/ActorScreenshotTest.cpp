// A picture of every actor, drawn offscreen by the SDL renderer from the real asset pack and saved to
// <build>/screenshots/actors.png for a person to look at: the 19 zombies (with shadows and the
// thief's rope), a few zombie states (hit, dying, mirrored), the six cannons aimed and flashing, and
// the six gun buttons. The test itself checks only that the picture was drawn and saved.
#include "ActorFixture.h"
#include "engine/core/RenderQueue.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/actors/GunButton.h"

#include <filesystem>
#include <string>
#include <vector>

// The picture needs the SDL renderer; a tree without it skips the picture.
#if __has_include("engine/backend/sdl/SdlRenderer.h")
#include "engine/backend/sdl/SdlRenderer.h"

namespace actors_test {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 960;

class ActorScreenshotTest : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        std::string error;
        renderer = engine::SdlRenderer::createOffscreen(kWidth, kHeight, &error);
        if (renderer == nullptr) {
            GTEST_SKIP() << "no offscreen renderer: " << error;
        }
        renderer->setDesignSize(engine::Size(kWidth, kHeight));
        renderer->setClearColor(engine::Color4{74, 122, 58, 255});
    }

    Enemy* zombie(int type, float x, float y) {
        Enemy* enemy = Enemy::createEnemy(type);
        EXPECT_NE(enemy, nullptr) << type;
        if (enemy != nullptr) {
            enemy->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            enemy->setPosition(x, y);
            scene->addChild(enemy);
        }
        return enemy;
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(ActorScreenshotTest, EveryActorDrawnToAPicture) {
    // Ordinary zombies along the top, bosses and bonus zombies below them, the thief on its rope.
    for (int type = 0; type <= 10; ++type) {
        zombie(type, 70 + 125.0f * type, 800);
    }
    for (int type = 11; type <= 13; ++type) {
        zombie(type, 150 + 280.0f * (type - 11), 560);
    }
    for (int type = 14; type <= 17; ++type) {
        zombie(type, 900 + 120.0f * (type - 14), 600);
    }
    zombie(18, 1530, 330);

    // States: hit (red, with its mark), dying, a boss dying on its still frame, mirrored as when
    // entering from the left.
    Enemy* hit = zombie(5, 900, 420);
    if (Enemy* dying = zombie(0, 1020, 420)) {
        dying->runDie();
    }
    if (Enemy* boss = zombie(12, 1250, 400)) {
        boss->runDie();
    }
    if (Enemy* mirrored = zombie(1, 1160, 280)) {
        mirrored->setScaleX(-1);
    }

    // The six cannons at the bottom, each aimed somewhere else; two of them flashing.
    const float aims[Gun::kTypeCount][2] = {{400, 480}, {100, 300}, {700, 300},
                                            {0, 60},    {800, 60},  {420, 900}};
    std::vector<Gun*> guns;
    for (int type = 0; type < Gun::kTypeCount; ++type) {
        Gun* gun = Gun::createGun(type);
        ASSERT_NE(gun, nullptr);
        gun->setPosition(120 + 150.0f * type, 35);
        scene->addChild(gun, 20);
        guns.push_back(gun);
        // Aim in the gun's own frame, as if it stood at the field's centre.
        gun->fire(aims[type][0], aims[type][1]);
    }

    // The six buttons as the play layer lays them out, gun 0 focused; one stock refilled to 99.
    for (int id = 0; id < GunButton::kGunCount; ++id) {
        GunButton* button = GunButton::createWithID(id);
        ASSERT_NE(button, nullptr);
        button->setPosition(1000 + 51.0f * id + 160, 38);
        engine::Menu* menu = engine::Menu::createWithItems({button});
        scene->addChild(menu, 90);
        if (id == 2) {
            button->setBulletNum(99);
        }
    }

    // Let recoils, the button pop and two death steps play out; then a hit and two flashes.
    step(40);
    if (hit != nullptr) {
        hit->hurt(1);
    }
    guns[1]->showSpark();
    guns[3]->showSpark();
    step(3);

    engine::RenderQueue queue;
    engine::Director::instance().buildRenderQueue(queue);
    EXPECT_GT(queue.size(), 40u);
    renderer->render(queue);

    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(renderer->readPixels(rgba, width, height));
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    size_t drawn = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        drawn += rgba[i] != 74 || rgba[i + 1] != 122 || rgba[i + 2] != 58 ? 1 : 0;
    }
    EXPECT_GT(drawn, static_cast<size_t>(kWidth * kHeight / 20));

    const std::filesystem::path folder = std::filesystem::path(GS_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    std::string error;
    EXPECT_TRUE(renderer->savePng((folder / "actors.png").string(), &error)) << error;
}

} // namespace
} // namespace actors_test
#else
TEST(ActorScreenshotTest, EveryActorDrawnToAPicture) {
    GTEST_SKIP() << "no SDL renderer in this tree";
}
#endif

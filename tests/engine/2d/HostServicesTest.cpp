// The hosts' common set-up: what HostServices installs is in place while the game runs, the game's
// objects die while every service still stands, and removal leaves the defaults behind.
#include "engine/2d/HostServices.h"

#include "AssetFolderTest.h"
#include "PictureFixtures.h"
#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

using engine::HostServices;

// What a dying node of the game finds of the services.
struct Seen {
    // The defaults differ from the values the test expects, so a field the destructor never filled
    // in cannot pass.
    bool died = false;
    bool player = false;
    int32_t setting = 0;
    std::string root;
    int64_t clockSeconds = 0;
    size_t textures = 0;
};

// Its destructor is the probe: it copies what each service answers at that moment into Seen, which
// outlives the node.
class Witness : public engine::Node {
public:
    Witness(Seen& seen, engine::AudioPlayer& player) : seen_(seen), player_(player) {}
    ~Witness() override {
        seen_.died = true;
        seen_.player = &engine::AudioPlayer::instance() == &player_;
        // The fallback of -1 tells a lost setting from the stored 300.
        seen_.setting = engine::SettingsStore::instance().getInt("gold", -1);
        seen_.root = engine::Assets::getRoot();
        seen_.clockSeconds = engine::WallClock::now().seconds;
        seen_.textures = engine::TextureCache::instance().getTextureCount();
    }

private:
    Seen& seen_;
    engine::AudioPlayer& player_;
};

class HostServicesTest : public test::AssetFolderTest {};

TEST_F(HostServicesTest, TheGameDiesWhileEveryServiceStandsAndRemovalRestoresTheDefaults) {
    write("a.png", test::encodePng(4, 4, test::makePattern(4, 4)));
    // Copied before the set-up, because removal changes the root and the witness's answer is
    // compared with it later.
    const std::string root = engine::Assets::getRoot();
    test::TempDir data;
    engine::RecordingAudioPlayer player;
    // Declared outside the block, since the witness writes to it while the services are being
    // removed at the block's end.
    Seen seen;
    {
        HostServices::Setup setup;
        setup.assetRoot = root;
        // The opposite of what the fixture asks for, so both the set-up and the return to the
        // default show as a change.
        setup.pixels = false;
        setup.dataDir = data.path();
        setup.audio = &player;
        setup.clock = [] {
            return engine::WallTime{42, 0};
        };
        setup.seed = 7;
        HostServices services(std::move(setup));

        EXPECT_EQ(&engine::AudioPlayer::instance(), &player);
        EXPECT_EQ(engine::SettingsStore::instance().getPath(), data.file("settings.xml"));
        EXPECT_FALSE(engine::TextureCache::instance().isPixelsWanted());
        EXPECT_EQ(engine::WallClock::now().seconds, 42);
        // A separate generator with the same seed must give the same first number, so nothing may
        // draw from the shared one before this comparison.
        engine::Random seven(7);
        EXPECT_EQ(engine::Random::instance().next(), seven.next());

        ASSERT_NE(engine::TextureCache::instance().addImage("a.png"), nullptr);
        engine::SettingsStore::instance().setInt("gold", 300);
        engine::Scene* scene = engine::Scene::create();
        auto* witness = new Witness(seen, player);
        scene->addChild(witness);
        // Gives up the reference from new; the scene's own is then the one that keeps the witness
        // alive, so it dies with the scene.
        witness->release();
        engine::Director::instance().runScene(scene);
        engine::Director::instance().stepFrame(1.0f / 60.0f);
    }
    // Stops here if the witness still lives, as the checks below would only read defaults.
    ASSERT_TRUE(seen.died);
    EXPECT_TRUE(seen.player);
    EXPECT_EQ(seen.setting, 300);
    EXPECT_EQ(seen.root, root);
    EXPECT_EQ(seen.clockSeconds, 42);
    // a.png was still cached when the witness died, so the textures are cleared after the scene.
    EXPECT_EQ(seen.textures, 1u);

    EXPECT_EQ(engine::Director::instance().getRunningScene(), nullptr);
    EXPECT_NE(&engine::AudioPlayer::instance(), &player);
    EXPECT_EQ(engine::SettingsStore::instance().getInt("gold", -1), -1);
    EXPECT_EQ(engine::TextureCache::instance().getTextureCount(), 0u);
    EXPECT_TRUE(engine::TextureCache::instance().isPixelsWanted());
    // Removal sets the default root, not the fixture's folder that was set before; TearDown puts
    // back the root from before the test.
    EXPECT_EQ(engine::Assets::getRoot(), ".");
    EXPECT_GT(engine::WallClock::now().seconds, 1'700'000'000); // the system's clock again
}

} // namespace

// From the start-up hook to the title screen, the root layer's switching and back key, and the
// way into and out of the background, on the headless game.
#include "engine/2d/PropertyList.h"
#include "engine/2d/TextureCache.h"
#include "engine/Engine.h"
#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "game/app/AppManager.h"
#include "game/app/ManagerScene.h"
#include "game/app/PreloadList.h"
#include "game/play/Play.h"
#include "game/title/StartLayer.h"
#include "support/GameFixture.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Director;

// Keeps call order and repeats. An empty result means no such call was recorded, and several tests
// use it that way.
std::vector<std::string> filesOf(const engine::RecordingAudioPlayer& audio, const std::string& name) {
    std::vector<std::string> files;
    for (const auto& call : audio.calls()) {
        if (call.name == name) {
            files.push_back(call.file);
        }
    }
    return files;
}

// The logo: the root layer's sprite child (the only sprite it ever has).
engine::Sprite* logoOf(const ManagerScene* root) {
    // Only direct children are searched, so a sprite inside the title layer is not mistaken for
    // the logo. Null means the logo is gone.
    for (engine::Node* child : root->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
            return sprite;
        }
    }
    return nullptr;
}

class StartupTest : public GameFixture {
protected:
    // Reads the file through a store of its own, so a value still waiting in the game's memory
    // does not count as saved.
    std::unique_ptr<engine::SettingsStore> reopenStore() {
        auto store = std::make_unique<engine::SettingsStore>();
        store->open(settingsPath());
        return store;
    }
};

TEST_F(StartupTest, LaunchLogsOnceAndRunsOneSceneOnTheDesignCanvas) {
    std::vector<std::string> mainLines;
    // Lines with other tags are dropped, so only the "main" ones are counted. The sink must be in
    // place before launch(), because the line is logged during it.
    engine::setLogSink([&](const std::string& tag, const std::string& line) {
        if (tag == "main") {
            mainLines.push_back(line);
        }
    });
    launch();
    engine::setLogSink(nullptr);
    EXPECT_EQ(mainLines.size(), 1u);

    Director& director = Director::instance();
    ASSERT_NE(director.getView(), nullptr);
    EXPECT_EQ(director.getView()->getName(), "My Game");
    EXPECT_EQ(director.getView()->getDesignSize(), engine::Size(800, 480));
    EXPECT_EQ(director.getView()->getFitPolicy(), engine::FitPolicy::ExactFit);
    EXPECT_FALSE(director.isShowingStats());
    EXPECT_EQ(director.getFrameInterval(), 1.0f / 60.0f);

    engine::Scene* scene = director.getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    ManagerScene* root = managerScene();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->startLayer, nullptr);
    EXPECT_EQ(root->playLayer, nullptr);
}

TEST_F(StartupTest, LogoStaysHalfASecondAndGoesInTheFrameTheTitleAppears) {
    launch();
    ManagerScene* root = managerScene();
    ASSERT_NE(root, nullptr);
    engine::Sprite* logo = logoOf(root);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getSourceName(), "start/logo.jpg");
    EXPECT_EQ(logo->getPosition(), engine::Vec2(400, 240));

    // 0 also means "not seen yet": it keeps the loop running, and if the title never comes, it
    // fails the lower bound after the loop.
    int titleFrame = 0;
    for (int frame = 1; frame <= kFramesToTitle && titleFrame == 0; ++frame) {
        step();
        const bool hasLogo = logoOf(root) != nullptr;
        const bool hasTitle = startLayer() != nullptr;
        // Exactly one of the two must be present in every frame. Comparing the two flags for
        // inequality catches a frame with both as well as a frame with neither.
        ASSERT_NE(hasLogo, hasTitle) << "frame " << frame;
        if (hasTitle) {
            titleFrame = frame;
        }
    }
    // 0.5 s is 30 frames; the timer's first step is in the frame after launch.
    EXPECT_GE(titleFrame, 30);
    EXPECT_LE(titleFrame, 31);
    EXPECT_EQ(root->startLayer, startLayer());
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(audio().currentMusic(), "sound/start.mp3");
    EXPECT_TRUE(audio().isMusicLooping());
}

TEST_F(StartupTest, LoadingPreloadsTheSoundsInOrderAndEverySheetFrame) {
    launchToTitle();
    const std::vector<std::string> music(PreloadList::kMusic.begin(), PreloadList::kMusic.end());
    const std::vector<std::string> effects(PreloadList::kEffects.begin(), PreloadList::kEffects.end());
    EXPECT_EQ(filesOf(audio(), "preloadMusic"), music);
    EXPECT_EQ(filesOf(audio(), "preloadEffect"), effects);

    // Every frame that a listed sheet names can be had by name alone, with its own sheet's texture
    // when no earlier sheet defined that name.
    size_t frames = 0;
    for (const PreloadSheet& sheet : PreloadList::kSheets) {
        // The sheet is read again from the asset pack, so the expected frame names come from the
        // data itself and not from a list kept here.
        const auto plist = engine::PropertyList::load(sheet.plist);
        ASSERT_TRUE(plist.has_value()) << sheet.plist << " (is the asset pack built?)";
        const auto& entries = (*plist)["frames"].getEntries();
        EXPECT_FALSE(entries.empty()) << sheet.plist;
        for (const auto& entry : entries) {
            EXPECT_NE(engine::SpriteFrameCache::instance().getSpriteFrame(entry.first), nullptr)
                << entry.first << " of " << sheet.plist;
            ++frames;
        }
    }
    // Guards the loop above: with an empty sheet list it would check nothing and still pass.
    EXPECT_GT(frames, 0u);
    // These names are written out, so they must be found whatever the preload list happens to
    // contain.
    for (const char* name : {"drop_gold_1.png", "zombie_yzjs_move_1.png", "effect_boss_trample_on_foot_1.png",
                             "handsel_model_wrjs_01_00.png"}) {
        EXPECT_NE(engine::SpriteFrameCache::instance().getSpriteFrame(name), nullptr) << name;
    }
}

// The read-ahead list is kept by hand: a picture the pack holds but the list forgot would go to a
// GPU at its first draw, in play. Every picture file of the pack (PNG or JPEG by content, whatever its
// name) is in the texture cache by the time the title shows.
TEST_F(StartupTest, EveryPictureOfThePackIsReadBeforeTheTitle) {
    launchToTitle();
    const std::filesystem::path root(GS_ASSET_DIR);
    size_t pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        unsigned char head[4] = {};
        std::FILE* file = std::fopen(entry.path().c_str(), "rb");
        ASSERT_NE(file, nullptr) << entry.path();
        const size_t got = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
        const bool png = got == 4 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
        const bool jpeg = got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
        if (!png && !jpeg) {
            continue;
        }
        ++pictures;
        const std::string name = entry.path().lexically_relative(root).generic_string();
        EXPECT_NE(engine::TextureCache::instance().getTexture(name), nullptr) << name << " is not read ahead";
    }
    EXPECT_GT(pictures, 50u);
}

TEST_F(StartupTest, BackKeyBeforeLoadingDoesNothing) {
    launch();
    step(5);
    // Five frames in, the logo is still up and neither layer exists. Handed straight to
    // onKeyReleased in that state, the same key ends the game (see ExitOperationSavesThenEnds), so
    // here it must not get that far.
    pressBack();
    step(kFramesToTitle);
    EXPECT_FALSE(Director::instance().hasEnded());
    ASSERT_NE(startLayer(), nullptr);
    EXPECT_FALSE(startLayer()->dialogOpen);
}

TEST_F(StartupTest, OtherKeysAndUnknownEventTypesChangeNothing) {
    launchToTitle();
    StartLayer* title = startLayer();
    host().keyRelease(engine::KeyCode::Menu);
    host().keyRelease(engine::KeyCode::Enter);
    step();
    EXPECT_FALSE(title->dialogOpen);

    ManagerScene* root = managerScene();
    IEventListener::Event event;
    event.sender = title;
    for (int32_t type : {-1, 2, 7}) {
        event.type = type;
        root->onEvent_StartLayer(event, nullptr);
    }
    // Type 1 is not in this list because it is the play layer's event for going home, which
    // replaces the layer.
    for (int32_t type : {-1, 0, 2}) {
        event.type = type;
        root->onEvent_PlayLayer(event, nullptr);
    }
    EXPECT_EQ(startLayer(), title);
    EXPECT_EQ(root->startLayer, title);
    EXPECT_EQ(root->playLayer, nullptr);
    EXPECT_FALSE(Director::instance().hasEnded());
}

TEST_F(StartupTest, StartReplacesTheTitleWithAPlayLayerAndBackReturnsAFreshTitle) {
    launchToTitle();
    StartLayer* title = startLayer();
    ASSERT_NE(title, nullptr);
    // Held here only to see that nobody else holds it once start is pressed.
    title->retain();
    // The tap has to carry out the whole switch: the checks below follow without a further step().
    tapItem(findItem("start/but_start.png"));

    EXPECT_EQ(title->getParent(), nullptr);
    // The one remaining reference is the retain above. A higher count would mean that something
    // still holds the replaced title.
    EXPECT_EQ(title->getReferenceCount(), 1u);
    // Drops the last reference, so `title` must not be used after this line.
    title->release();
    ManagerScene* root = managerScene();
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(root->playLayer, play());
    EXPECT_EQ(root->startLayer, nullptr);
    EXPECT_EQ(startLayer(), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    // Preloads are recorded under another call name, so the button sound is the only effect played
    // since launch.
    EXPECT_EQ(filesOf(audio(), "playEffect"), std::vector<std::string>{"button.mp3"});

    // The back key in play asks the play layer for its pause dialog and never leaves play itself.
    pressBack();
    EXPECT_NE(play(), nullptr);
    EXPECT_FALSE(Director::instance().hasEnded());

    // What the play layer sends when the player goes home.
    IEventListener::Event home;
    home.sender = play();
    home.type = 1;
    // The play layer is already gone when this returns, so home.sender must not be used
    // afterwards.
    root->onEvent_PlayLayer(home, nullptr);
    EXPECT_EQ(play(), nullptr);
    EXPECT_EQ(root->playLayer, nullptr);
    ASSERT_NE(startLayer(), nullptr);
    EXPECT_EQ(root->startLayer, startLayer());
}

TEST_F(StartupTest, BackgroundSavesAndPausesOnlyTheMusicForegroundResumesIt) {
    launchToTitle();
    AppManager* manager = AppManager::sharedInstance();
    // Neither value is a default (500 and 25), so finding them in the file proves that they were
    // written on the way into the background.
    manager->gold = 4321;
    manager->bullet3 = 7;
    const uint32_t loopingEffect = manager->playSound("sound/coin.mp3", true);
    // Drops the calls made so far, so the pause, stop and resume checks below see only those of
    // the two transitions.
    audio().clear();

    host().enterBackground();
    EXPECT_EQ(reopenStore()->getInt("gold", 0), 4321);
    EXPECT_EQ(reopenStore()->getInt("bullet_3", 0), 7);
    EXPECT_TRUE(Director::instance().isPaused());
    EXPECT_TRUE(audio().isMusicPaused());
    EXPECT_TRUE(filesOf(audio(), "pauseAllEffects").empty());
    EXPECT_TRUE(filesOf(audio(), "stopEffect").empty());
    // playSound returns 0 when it started nothing, and then there is no effect whose state could
    // be asked for.
    if (loopingEffect != 0) {
        EXPECT_FALSE(audio().isEffectPaused(loopingEffect));
    }

    // Nothing advances in the background.
    const double time = Director::instance().getTime();
    // Sixty frames of 1/60 s would move the clock on by one second if the director were not
    // paused.
    step(60);
    EXPECT_EQ(Director::instance().getTime(), time);

    host().enterForeground();
    EXPECT_FALSE(Director::instance().isPaused());
    EXPECT_FALSE(audio().isMusicPaused());
    EXPECT_EQ(audio().currentMusic(), "sound/start.mp3");
    // The sound switch is on, so AppManager::resumeAudio() would have recorded this call. Its
    // absence shows that the way back resumes the music alone, matching the effects that were
    // never paused.
    EXPECT_TRUE(filesOf(audio(), "resumeAllEffects").empty());
}

TEST_F(StartupTest, BackgroundDuringPlaySavesTheGoldOfThatMoment) {
    launchToTitle();
    tapItem(findItem("start/but_start.png"));
    ASSERT_NE(play(), nullptr);
    advance(0.2); // the field starts 0.1 s after it is built
    // This is the play layer's own count, not AppManager::gold. Saving before the next frame has
    // copied it over would store the older amount.
    play()->goldNum = 8765;
    step(); // the field hands its gold to the settings object every frame
    host().enterBackground();
    // A process killed in the background loses nothing.
    EXPECT_EQ(reopenStore()->getInt("gold", 0), 8765);
    // The stock was not touched, yet it is in the file: the default passed here is 0, so the 25
    // was really written.
    EXPECT_EQ(reopenStore()->getInt("bullet_2", 0), 25);
    host().enterForeground();
    EXPECT_NE(play(), nullptr);
}

TEST_F(StartupTest, ForegroundWithMusicOffStartsNothing) {
    launchToTitle();
    // One tap on this button turns off both switches, as the two reads at the end of the test
    // confirm.
    tapItem(findItem("start/but_soundOn.png"));
    ASSERT_FALSE(AppManager::sharedInstance()->musicEnabled);
    host().enterBackground();
    host().enterForeground();
    // One more frame, so that music started late, in the update after the return, would be noticed
    // too.
    step();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "");
    // The switches reached the store on the way into the background.
    EXPECT_FALSE(reopenStore()->getBool("music_enabled", true));
    EXPECT_FALSE(reopenStore()->getBool("sound_enabled", true));
}

TEST_F(StartupTest, ExitOperationSavesThenEnds) {
    launch();
    // Only the field is set and nothing is saved by the test, so the 99 read back must have been
    // written by the exit path.
    AppManager::sharedInstance()->gold = 99;
    // With neither layer shown (before loading) the back-key path is the exit operation itself.
    managerScene()->onKeyReleased(engine::KeyCode::Back, nullptr);
    EXPECT_TRUE(Director::instance().hasEnded());
    EXPECT_EQ(reopenStore()->getInt("gold", 0), 99);
}

TEST_F(StartupTest, DamagedSettingsFileGivesDefaultsAndIsKeptAside) {
    // The text breaks off inside the gold element and never closes the root, so it is not
    // well-formed XML.
    ASSERT_TRUE(test::writeFile(settingsPath(), "<?xml version=\"1.0\"?>\n<settings><int key=\"gold\">12"));
    launchToTitle();
    ASSERT_NE(startLayer(), nullptr);
    const AppManager* manager = AppManager::sharedInstance();
    EXPECT_EQ(manager->bullet2, 25);
    EXPECT_TRUE(manager->musicEnabled);
    // An empty path would mean that no damaged file was set aside. The next line checks that the
    // copy really exists on disk.
    EXPECT_FALSE(engine::SettingsStore::instance().getKeptAsidePath().empty());
    EXPECT_TRUE(std::filesystem::exists(engine::SettingsStore::instance().getKeptAsidePath()));
}

TEST_F(StartupTest, MissingAssetFolderRunsShowingNothing) {
    // Set before the launch, because the game loads its assets from this folder while starting.
    options().assetRoot = dataDir() + "/no-such-assets";
    launchToTitle();
    ASSERT_NE(startLayer(), nullptr);
    // The title layer is created and shown even though none of its pictures could be loaded.
    EXPECT_EQ(managerScene()->getChildrenCount(), 1u);
    EXPECT_TRUE(findItems("start/but_start.png").empty());
    EXPECT_EQ(engine::SpriteFrameCache::instance().getFrameCount(), 0u);

    // Taps everywhere, the exit confirmation, more taps: nothing to press, nothing breaks.
    for (float x = 20; x < 800; x += 130) {
        // Six columns (x from 20 to 670) by five rows (y from 20 to 460) give 30 taps spread over
        // the 800 x 480 canvas.
        for (float y = 20; y < 480; y += 110) {
            tapAt({x, y});
        }
    }
    pressBack();
    // The dialog state is set even without pictures to draw the dialog.
    EXPECT_TRUE(startLayer()->dialogOpen);
    step(20);
    tapAt({400, 245});
    pressBack();
    step(60);
    // Without pictures there is no button to confirm with, so neither the tap nor the second back
    // key may end the game.
    EXPECT_FALSE(Director::instance().hasEnded());
    EXPECT_NE(startLayer(), nullptr);
}

} // namespace

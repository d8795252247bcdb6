// The title screen on the headless game: its buttons, the sound toggle, the exit confirmation and
// the idle start.
#include "game/title/StartLayer.h"

#include "engine/Engine.h"
#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "game/app/AppManager.h"
#include "game/app/ManagerScene.h"
#include "game/dialogs/BuyKuang.h"
#include "game/play/Play.h"
#include "support/DamagedPack.h"
#include "support/GameFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Director;

constexpr const char* kStart = "start/but_start.png";
// Each sound picture names the state it shows, not what a press does: pressing the On picture
// turns the sound off, and pressing the Off picture turns it on.
constexpr const char* kSoundOn = "start/but_soundOn.png";
constexpr const char* kSoundOff = "start/but_soundOff.png";

// Counts the recorded calls whose name matches exactly. An empty file accepts a call with any
// file; otherwise the file must be equal too, folder included, so "start.mp3" would not match
// "sound/start.mp3". The count covers the recording as it stands, so tests clear it first when
// only later calls matter.
int countCalls(const engine::RecordingAudioPlayer& audio, const std::string& name,
               const std::string& file = "") {
    int count = 0;
    for (const auto& call : audio.calls()) {
        if (call.name == name && (file.empty() || call.file == file)) {
            ++count;
        }
    }
    return count;
}

class StartLayerTest : public GameFixture {
protected:
    // Looks only at the title's direct children, in child order. Without a title screen the result
    // is empty, so a caller that expects no dialogs must check separately that the title is still
    // there.
    std::vector<BuyKuang*> dialogs() const {
        std::vector<BuyKuang*> found;
        if (StartLayer* title = startLayer()) {
            for (engine::Node* child : title->getChildren()) {
                if (auto* dialog = dynamic_cast<BuyKuang*>(child)) {
                    found.push_back(dialog);
                }
            }
        }
        return found;
    }

    // Back key, then the panel's 0.15 s entrance.
    BuyKuang* openExitDialog() {
        pressBack();
        // Nine frames of 1/60 s make up the 0.15 s, so ten leave the panel at rest with one frame
        // to spare.
        step(10);
        const auto open = dialogs();
        // Two stacked dialogs also give null, so a caller's null check catches a duplicate as well
        // as a dialog that never opened.
        return open.size() == 1 ? open[0] : nullptr;
    }

    // A second store opened on the same file sees what was written to disk, not what the running
    // game holds in memory.
    std::unique_ptr<engine::SettingsStore> reopenStore() {
        auto store = std::make_unique<engine::SettingsStore>();
        store->open(settingsPath());
        return store;
    }
};

TEST_F(StartLayerTest, TitleShowsItsButtonsAndPlaysTheTitleMusic) {
    launchToTitle();
    StartLayer* title = startLayer();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->aliksTouchEnabled);
    EXPECT_NE(title->touchListener, nullptr);
    EXPECT_FALSE(title->dialogOpen);

    engine::SpriteMenuItem* start = findItem(kStart);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getPosition(), engine::Vec2(400, 73));
    EXPECT_EQ(start->getParent()->getLocalZOrder(), 99);
    ASSERT_NE(title->soundOnItem, nullptr);
    ASSERT_NE(title->soundOffItem, nullptr);
    EXPECT_TRUE(title->soundOnItem->isVisible());
    EXPECT_FALSE(title->soundOffItem->isVisible());
    EXPECT_EQ(title->soundOnItem->getPosition(), engine::Vec2(40, 444));
    EXPECT_EQ(title->soundOffItem->getPosition(), engine::Vec2(40, 444));

    EXPECT_EQ(audio().currentMusic(), "sound/start.mp3");
    EXPECT_TRUE(audio().isMusicLooping());
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(StartLayerTest, WithSoundOffAtStartTheOffButtonShowsAndNoMusicPlays) {
    // The settings have to be on disk before the launch, since the title picks its visible button
    // and decides about the music as it starts.
    ASSERT_TRUE(test::writeFile(settingsPath(), "<?xml version=\"1.0\"?>\n<settings>\n"
                                                "  <bool key=\"music_enabled\">false</bool>\n"
                                                "  <bool key=\"sound_enabled\">false</bool>\n"
                                                "</settings>\n"));
    launchToTitle();
    StartLayer* title = startLayer();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->soundOffItem, nullptr);
    ASSERT_NE(title->soundOnItem, nullptr);
    EXPECT_TRUE(title->soundOffItem->isVisible());
    EXPECT_FALSE(title->soundOnItem->isVisible());
    // Counting the calls tells music that never started from music that was started and then
    // stopped; the check below would pass for both.
    EXPECT_EQ(countCalls(audio(), "playMusic"), 0);
    EXPECT_FALSE(audio().isMusicPlaying());
}

TEST_F(StartLayerTest, SoundToggleTwiceReturnsAndRestartsTheMusicWithoutSaving) {
    launchToTitle();
    StartLayer* title = startLayer();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->soundOnItem, nullptr);
    ASSERT_NE(title->soundOffItem, nullptr);
    AppManager* manager = AppManager::sharedInstance();
    // Drops the title music's own start, so that the counts below belong to the presses alone.
    audio().clear();

    tapItem(findItem(kSoundOn));
    EXPECT_FALSE(title->soundOnItem->isVisible());
    EXPECT_TRUE(title->soundOffItem->isVisible());
    EXPECT_FALSE(manager->musicEnabled);
    EXPECT_FALSE(manager->soundEnabled);
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(countCalls(audio(), "stopMusic"), 1);

    audio().clear();
    tapItem(findItem(kSoundOff));
    EXPECT_TRUE(title->soundOnItem->isVisible());
    EXPECT_FALSE(title->soundOffItem->isVisible());
    EXPECT_TRUE(manager->musicEnabled);
    EXPECT_TRUE(manager->soundEnabled);
    // Started again from its beginning, looping; and no button sound either way.
    EXPECT_EQ(countCalls(audio(), "playMusic", "sound/start.mp3"), 1);
    EXPECT_TRUE(audio().isMusicLooping());
    EXPECT_EQ(countCalls(audio(), "playEffect"), 0);

    // Neither press saved anything.
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

TEST_F(StartLayerTest, BackKeyOpensOneExitConfirmationAtATime) {
    launchToTitle();
    BuyKuang* dialog = openExitDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->kuangId, 13);
    EXPECT_EQ(dialog->getLocalZOrder(), 99);
    EXPECT_TRUE(startLayer()->dialogOpen);
    ASSERT_NE(dialog->panel, nullptr);
    EXPECT_EQ(dialog->panel->getPosition(), engine::Vec2(400, 245));

    pressBack();
    step(10);
    EXPECT_EQ(dialogs().size(), 1u);
    // The same pointer shows that the second press kept the first dialog and did not replace it
    // with a new one.
    EXPECT_EQ(dialogs()[0], dialog);
}

TEST_F(StartLayerTest, WhileTheConfirmationIsOpenTheTitleButtonsDoNothing) {
    launchToTitle();
    ASSERT_NE(openExitDialog(), nullptr);
    StartLayer* title = startLayer();
    ASSERT_NE(title->soundOnItem, nullptr);
    // Cleared once the dialog is open, so the empty recording at the end speaks only for the two
    // taps: no button sound and no change to the music.
    audio().clear();
    // Found beneath the veil by picture; the veil's touch listener gets the taps.
    tapItem(findItem(kStart, title));
    tapItem(findItem(kSoundOn, title));
    EXPECT_EQ(startLayer(), title);
    EXPECT_EQ(play(), nullptr);
    EXPECT_TRUE(title->soundOnItem->isVisible());
    EXPECT_TRUE(AppManager::sharedInstance()->soundEnabled);
    EXPECT_TRUE(audio().calls().empty());
}

TEST_F(StartLayerTest, OkClosesTheConfirmationAndLeavesTheTitleUsable) {
    launchToTitle();
    BuyKuang* first = openExitDialog();
    ASSERT_NE(first, nullptr);
    tapItem(findItem("shop/but_ok.png"));
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(startLayer()->dialogOpen);
    // The OK button is the one that stays in the game; the close buttons are the ones that end it.
    EXPECT_FALSE(Director::instance().hasEnded());

    // A new confirmation next time, and the buttons work again.
    EXPECT_NE(openExitDialog(), nullptr);
    tapItem(findItem("shop/but_ok.png"));
    tapItem(findItem(kSoundOn));
    EXPECT_FALSE(AppManager::sharedInstance()->soundEnabled);
    tapItem(findItem(kStart));
    EXPECT_NE(play(), nullptr);
}

TEST_F(StartLayerTest, EitherCloseButtonSavesAndEndsTheGame) {
    for (size_t which : {0u, 1u}) {
        SCOPED_TRACE(which);
        // Closing ends the game, so each of the two buttons needs a game of its own.
        TearDown();
        // The first pass saves the sound as off. If that file stayed, the second launch would show
        // the Off button, and the tap on the On button would no longer set up the same state.
        std::filesystem::remove(settingsPath());
        launchToTitle();
        tapItem(findItem(kSoundOn));
        AppManager::sharedInstance()->gold = 321;
        ASSERT_NE(openExitDialog(), nullptr);
        const auto closes = findItems("shop/but_close.png");
        // Must stop the test on failure, because the next line indexes the list with 0 or 1.
        ASSERT_EQ(closes.size(), 2u);
        tapItem(closes[which]);
        EXPECT_TRUE(Director::instance().hasEnded());
        EXPECT_FALSE(startLayer()->dialogOpen);
        EXPECT_TRUE(dialogs().empty());
        const auto store = reopenStore();
        // Each fallback differs from the expected value (0 against 321, true against false), so a
        // key that was never saved fails the check.
        EXPECT_EQ(store->getInt("gold", 0), 321);
        EXPECT_FALSE(store->getBool("music_enabled", true));
        EXPECT_FALSE(store->getBool("sound_enabled", true));
    }
}

// The idle wait is about 8 hours 20 minutes: 30000.05 s (in single precision, 30000.05078125 s)
// is 1800003 frames of 1/60 s, counted from the frame after the title screen was made.
class StartLayerIdleTest : public StartLayerTest {
protected:
    static constexpr int kIdleFrames = 1800003;

    // Launches and steps until the frame in which the title screen appears.
    void launchToTitleFrame() {
        // Stops in the very frame the title appears, because the idle tests count frames from
        // there. The assertion at the end returns only from this helper, not from the test that
        // called it.
        launch();
        for (int frame = 0; frame < kFramesToTitle && startLayer() == nullptr; ++frame) {
            step();
        }
        ASSERT_NE(startLayer(), nullptr);
    }
};

TEST_F(StartLayerIdleTest, LeftAloneTheTitleStartsAGameAfter30000Seconds) {
    launchToTitleFrame();
    audio().clear();
    // Tests both sides of the boundary: after 1800002 frames the title must still stand, and one
    // more frame must start play.
    step(kIdleFrames - 1);
    ASSERT_NE(startLayer(), nullptr) << "started early";
    EXPECT_EQ(play(), nullptr);
    step(1);
    EXPECT_EQ(startLayer(), nullptr);
    EXPECT_NE(play(), nullptr);
    EXPECT_EQ(countCalls(audio(), "playEffect", "button.mp3"), 1);
}

TEST_F(StartLayerIdleTest, NoIdleStartWhileTheConfirmationIsOpenNorLater) {
    launchToTitleFrame();
    pressBack();
    // The flag is already up when pressBack returns, so the panel's entrance need not be waited
    // for.
    ASSERT_TRUE(startLayer()->dialogOpen);
    step(kIdleFrames);
    EXPECT_NE(startLayer(), nullptr);
    EXPECT_EQ(play(), nullptr);
    tapItem(findItem("shop/but_ok.png"));
    ASSERT_FALSE(startLayer()->dialogOpen);
    // The idle moment passed while the dialog was open. A further minute shows that the missed
    // start is not merely held back until the dialog closes.
    advance(60.0);
    EXPECT_NE(startLayer(), nullptr);
    EXPECT_EQ(play(), nullptr);
}

TEST_F(StartLayerTest, WithoutTheStartPictureAPlainStandInStillStartsPlay) {
    // The asset root has to be swapped before the launch, which loads the title's pictures from
    // it.
    options().assetRoot = test::packWithout(dataDir() + "/pack", {kStart});
    launchToTitle();
    ASSERT_NE(startLayer(), nullptr);
    EXPECT_EQ(findItem(kStart), nullptr);
    // Where the picture's button would have stood, at its size.
    tapAt({400, 73 + 82 / 2 - 2});
    EXPECT_EQ(startLayer(), nullptr);
    EXPECT_NE(managerScene()->playLayer, nullptr);
}

} // namespace

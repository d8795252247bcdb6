// The pause dialog over the play field: opening, freezing, the three buttons and the back key.
#include "PlayFixture.h"
#include "game/app/ManagerScene.h"
#include "game/bridge/CallJava.h"
#include "game/dialogs/CaiJinLayer.h"
#include "game/dialogs/JieSuoLayer.h"
#include "game/dialogs/PauseLayer.h"
#include "game/dialogs/ShouHuLayer.h"
#include "game/dialogs/Tips.h"
#include "support/GameFixture.h"

namespace play_test {
namespace {

class PlayPauseTest : public PlayFixture {
protected:
    PauseLayer* dialog() const { return onlyFieldChild<PauseLayer>("two pause dialogs"); }
    void openWithButton() {
        tapItem(findItem("play/but_stop.png"));
        step(frames(0.2)); // the panel's entrance
    }
    void press(const char* picture) {
        ASSERT_NE(dialog(), nullptr);
        tapItem(findItem(picture, dialog()));
    }
};

TEST_F(PlayPauseTest, ThePauseButtonFreezesTheFieldUnderTheDialogAndAsksForOneAdvertisement) {
    enterPlay();
    const int adsBefore = CallJava::sharedInstace()->showAdRequests;
    openWithButton();

    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(play()->isPaused);
    EXPECT_EQ(dialog()->getLocalZOrder(), 95);
    EXPECT_EQ(dialog()->panel->getPosition(), engine::Vec2(400, 245));
    EXPECT_EQ(CallJava::sharedInstace()->showAdRequests, adsBefore + 1);

    // Frozen: no zombie appears or moves while the dialog is open.
    const size_t zombies = play()->enemyArray->count();
    step(frames(3));
    EXPECT_EQ(play()->enemyArray->count(), zombies);
}

TEST_F(PlayPauseTest, CloseAndContinueBothResumeTheField) {
    for (const char* button : {"shop/but_close.png", "pause/but_goonFree.png"}) {
        SCOPED_TRACE(button);
        enterPlay();
        openWithButton();
        press(button);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_FALSE(play()->isPaused);
        // The field is live again: the spawn timer brings zombies.
        const size_t zombies = play()->enemyArray->count();
        step(frames(2));
        EXPECT_GT(play()->enemyArray->count(), zombies);
        TearDown();
    }
}

TEST_F(PlayPauseTest, HomeLeavesPlayForTheTitleScreenAndSavesTheGold) {
    enterPlay();
    play()->goldNum = 321;
    openWithButton();
    press("pause/but_home.png");
    step(1);
    EXPECT_EQ(play(), nullptr);
    ASSERT_NE(startLayer(), nullptr);
    EXPECT_EQ(reopenStore()->getInt("gold", -1), 321);
}

TEST_F(PlayPauseTest, TheBackKeyOpensTheDialogOnceAndNeverClosesIt) {
    enterPlay();
    pressBack();
    ASSERT_NE(dialog(), nullptr);
    const int adsAfterFirst = CallJava::sharedInstace()->showAdRequests;
    pressBack();
    pressBack();
    EXPECT_NE(dialog(), nullptr); // still one (dialog() checks there are not two)
    EXPECT_TRUE(play()->isPaused);
    EXPECT_EQ(CallJava::sharedInstace()->showAdRequests, adsAfterFirst);
}

TEST_F(PlayPauseTest, TapsOnTheFieldUnderTheDialogFireNothing) {
    enterQuietPlay();
    openWithButton();
    const int gold = play()->goldNum;
    tapAt(kStraightUp);
    step(2);
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_EQ(play()->goldNum, gold);
}

// Home during a bonus or guard mode leaves at once: no result dialog ever opens, and the gold the
// mode has brought so far stays with the player and is saved.
TEST_F(PlayPauseTest, HomeDuringAModeLeavesAtOnceKeepingAndSavingTheGold) {
    for (bool guard : {false, true}) {
        SCOPED_TRACE(guard ? "guard mode" : "bonus mode");
        launchToTitle();
        AppManager::sharedInstance()->gold = 5000;
        enterQuietPlay();
        tapItem(guard ? play()->shouHuButton : play()->caiJinButton);
        ASSERT_TRUE(guard ? play()->inShouHu : play()->inCaiJin);
        // A kill of the mode, its coins landed: 50 in the bonus mode, 10 in the guard mode.
        Enemy* target = placeEnemy(guard ? 18 : 14, {400, 150});
        target->hp = 1;
        play()->gun->fireInterval = 0;
        shoot(kStraightUp);
        advance(2.5);
        const int gold = play()->goldNum;
        ASSERT_EQ(gold, guard ? 5000 - 1 + 10 : 5000 + 50);

        openWithButton();
        press("pause/but_home.png");
        EXPECT_EQ(play(), nullptr);
        step(1);
        ASSERT_NE(startLayer(), nullptr);
        EXPECT_EQ(AppManager::sharedInstance()->gold, gold);
        EXPECT_EQ(reopenStore()->getInt("gold", -1), gold);
        step(frames(70)); // the mode's countdown is gone with the field
        EXPECT_NE(startLayer(), nullptr);
        for (engine::Node* child : managerScene()->getChildren()) {
            EXPECT_EQ(dynamic_cast<JieSuoLayer*>(child), nullptr);
        }
        EXPECT_EQ(reopenStore()->getInt("gold", -1), gold);
        TearDown();
    }
}

// Going to the background and back while a dialog or a countdown is open: nothing moves while in
// the background, the dialog is still open and the field still paused under it afterwards, and a
// countdown goes on where it stood, losing and inventing no time.
TEST_F(PlayPauseTest, BackgroundAndForegroundKeepTheTipTheResultAndTheCountdown) {
    enum class Open { Tip, Result, Countdown };
    for (Open open : {Open::Tip, Open::Result, Open::Countdown}) {
        SCOPED_TRACE(static_cast<int>(open));
        launchToTitle();
        AppManager::sharedInstance()->gold = 5000;
        AppManager::sharedInstance()->freeDaZhao = open == Open::Tip;
        enterPlay();
        engine::Node* dialog = nullptr;
        int framesBeforeTick = 0;
        if (open == Open::Tip) {
            step(frames(15) + 2);
            dialog = fieldChild<Tips>();
        } else {
            tapItem(play()->caiJinButton);
            CaiJinLayer* overlay = play()->caiJinLayer;
            ASSERT_NE(overlay, nullptr);
            if (open == Open::Result) {
                overlay->secondsLeft = 0;
                step(frames(1.2));
                dialog = fieldChild<JieSuoLayer>();
            } else {
                // Just after a tick, then half a second more.
                const int seconds = overlay->secondsLeft;
                while (overlay->secondsLeft == seconds) {
                    step();
                }
                step(30);
                framesBeforeTick = frames(1.1) - 30;
            }
        }
        if (open != Open::Countdown) {
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(play()->isPaused);
        }
        const int seconds = play()->caiJinLayer != nullptr ? play()->caiJinLayer->secondsLeft : 0;
        const size_t zombies = play()->enemyArray->count();
        const engine::Vec2 place = zombies > 0 ? play()->enemyArray->at(0)->getPosition() : engine::Vec2{};

        host().enterBackground();
        step(frames(5));
        EXPECT_EQ(play()->enemyArray->count(), zombies);
        if (zombies > 0) {
            EXPECT_EQ(play()->enemyArray->at(0)->getPosition(), place);
        }
        host().enterForeground();
        if (open == Open::Countdown) {
            ASSERT_EQ(play()->caiJinLayer->secondsLeft, seconds);
            // One frame of no time after the resume, then the rest of the 1.1 s.
            int waited = 0;
            while (play()->caiJinLayer->secondsLeft == seconds && waited < frames(2)) {
                step();
                ++waited;
            }
            EXPECT_NEAR(waited, framesBeforeTick + 1, 1);
            EXPECT_EQ(play()->caiJinLayer->secondsLeft, seconds - 1);
        } else {
            step(frames(2));
            EXPECT_TRUE(play()->isPaused);
            EXPECT_EQ(dialog->getParent(), play());
            EXPECT_EQ(play()->enemyArray->count(), zombies);
            if (play()->caiJinLayer != nullptr) {
                EXPECT_EQ(play()->caiJinLayer->secondsLeft, seconds);
            }
        }
        TearDown();
    }
}

} // namespace
} // namespace play_test

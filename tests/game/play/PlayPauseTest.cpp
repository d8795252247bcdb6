// The pause dialog over the play field: opening, freezing, the three buttons and the back key.
#include "PlayFixture.h"
#include "game/bridge/CallJava.h"
#include "game/dialogs/PauseLayer.h"
#include "support/GameFixture.h"

namespace play_test {
namespace {

class PlayPauseTest : public PlayFixture {
protected:
    PauseLayer* dialog() const {
        PauseLayer* found = nullptr;
        for (engine::Node* child : play()->getChildren()) {
            if (auto* candidate = dynamic_cast<PauseLayer*>(child)) {
                EXPECT_EQ(found, nullptr) << "two pause dialogs";
                found = candidate;
            }
        }
        return found;
    }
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

} // namespace
} // namespace play_test

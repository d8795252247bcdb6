// The field's touches: the fire line, the order of the cooldown and the line on began, moved and
// ended, and the pause that every dialog puts the field in.
#include "PlayFixture.h"
#include "game/dialogs/BuyKuang.h"
#include "game/dialogs/Tips.h"

namespace play_test {
namespace {

using engine::Vec2;

// Gun 0 may fire every 150 ms: exactly 9 frames of the virtual clock.
constexpr int kCooldownFrames = 9;

class PlayTouchTest : public PlayFixture {
protected:
    void SetUp() override {
        launchToTitle();
        AppManager::sharedInstance()->gold = 100000;
        enterQuietPlay();
    }
    // Steps one frame and tells whether a shot was fired in it.
    bool firedInStep() {
        const int before = timesPlayed("sound/pao1.mp3");
        step();
        return timesPlayed("sound/pao1.mp3") > before;
    }
};

TEST_F(PlayTouchTest, TheFireLineLiesAtSixtyNine) {
    struct Case {
        float y;
        bool fires;
    };
    for (const Case& c : {Case{68.9f, false}, Case{69.0f, true}, Case{0.0f, false}, Case{479.0f, true}}) {
        SCOPED_TRACE(c.y);
        step(kCooldownFrames);
        host().touchDown({500, c.y});
        EXPECT_EQ(firedInStep(), c.fires) << "touch down";
        host().touchUp({500, c.y});
        EXPECT_FALSE(firedInStep()); // within the cooldown

        // The same line for moves and for lifting the finger once the cooldown has passed. (The
        // finger comes down on the cost panel: the gun buttons of the strip would take the touch.)
        host().touchDown({400, 30});
        step(kCooldownFrames);
        host().touchMove({500, c.y});
        EXPECT_EQ(firedInStep(), c.fires) << "move";
        step(kCooldownFrames);
        host().touchUp({500, c.y});
        EXPECT_EQ(firedInStep(), c.fires) << "lift";
    }
}

TEST_F(PlayTouchTest, AQuickTapFiresOnceAndAHeldPressAgainOnLifting) {
    host().tap({500, 300});
    EXPECT_TRUE(timesPlayed("sound/pao1.mp3") == 1);
    step(kCooldownFrames * 2);
    EXPECT_EQ(timesPlayed("sound/pao1.mp3"), 1);

    host().touchDown({500, 300});
    EXPECT_TRUE(firedInStep());
    step(kCooldownFrames);
    host().touchUp({520, 310});
    EXPECT_TRUE(firedInStep());
    EXPECT_EQ(liveBullets(), 3u);
}

TEST_F(PlayTouchTest, DraggingAlongTheStripSpendsTheCooldown) {
    // Down in the strip: the line comes first on began, so nothing is spent here.
    host().touchDown({450, 30});
    EXPECT_FALSE(firedInStep());
    // Moves in the strip take the cooldown whenever it has passed: frames 1 and 10 of the drag.
    for (int i = 1; i <= 12; ++i) {
        host().touchMove({450.0f + static_cast<float>(i), 30});
        EXPECT_FALSE(firedInStep());
    }
    // Into the field: the first shot comes a full cooldown after the last one spent (frame 19).
    int firstShot = 0;
    for (int i = 13; i <= 25 && firstShot == 0; ++i) {
        host().touchMove({450, 300});
        if (firedInStep()) {
            firstShot = i;
        }
    }
    EXPECT_EQ(firstShot, 10 + kCooldownFrames);
}

TEST_F(PlayTouchTest, WhilePausedTouchesNeitherFireNorSpendTheCooldown) {
    host().touchDown({500, 300});
    ASSERT_TRUE(firedInStep());
    // The finger stays down while a dialog opens over the field.
    BuyKuang* dialog = BuyKuang::createWithID(7);
    ASSERT_NE(dialog, nullptr);
    field()->tunPauseLayer(field());
    field()->addChild(dialog, 99);
    field()->openKuang = dialog;
    for (int i = 0; i < kCooldownFrames; ++i) {
        host().touchMove({500, 300.0f + static_cast<float>(i)});
        EXPECT_FALSE(firedInStep());
    }
    host().touchUp({500, 300});
    EXPECT_FALSE(firedInStep());
    host().tap({400, 200}, 1);
    EXPECT_FALSE(firedInStep());

    field()->removeChild(dialog);
    field()->openKuang = nullptr;
    field()->tunResumeLayer(field());
    EXPECT_FALSE(field()->isPaused);
    // Nothing was spent meanwhile: the next tap fires at once.
    host().touchDown({500, 300});
    EXPECT_TRUE(firedInStep());
    host().touchUp({500, 300});
    step();
    EXPECT_EQ(timesPlayed("sound/pao1.mp3"), 2);
}

TEST_F(PlayTouchTest, PausingFreezesTheWholeFieldAndOneResumeLetsItGo) {
    leavePlay();
    enterPlay(); // spawn timers running
    step(frames(1.5));
    ASSERT_GE(field()->enemyCount, 2);
    Enemy* enemy = field()->enemyArray->at(0);
    enemy->hp = 1;
    field()->gun->fireInterval = 0;
    shoot({enemy->getPositionX(), 400});
    shoot({300, 400});
    ASSERT_GE(liveBullets(), 1u);

    field()->tunPauseLayer(field());
    field()->tunPauseLayer(field());
    EXPECT_TRUE(field()->isPaused);
    std::vector<std::pair<engine::Node*, Vec2>> places;
    for (engine::Node* child : field()->getChildren()) {
        EXPECT_TRUE(child->isPaused());
        places.emplace_back(child, child->getPosition());
        for (engine::Node* grandChild : child->getChildren()) {
            places.emplace_back(grandChild, grandChild->getPosition());
        }
    }
    const int count = field()->enemyCount;
    const int gold = field()->goldNum;
    step(frames(3));
    for (const auto& [node, place] : places) {
        EXPECT_EQ(node->getPosition(), place);
    }
    EXPECT_EQ(field()->enemyCount, count);
    EXPECT_EQ(field()->goldNum, gold);

    // A plain flag, not a count: one resume undoes any number of pauses.
    field()->tunResumeLayer(field());
    EXPECT_FALSE(field()->isPaused);
    EXPECT_FALSE(static_cast<engine::Node*>(field())->isPaused());
    step(frames(0.7) + 1);
    EXPECT_NE(enemy->getPosition(), places.front().second);
    EXPECT_GT(field()->enemyArray->count(), static_cast<size_t>(0));
    bool moved = false;
    for (const auto& [node, place] : places) {
        moved = moved || (node->getParent() != nullptr && node->getPosition() != place);
    }
    EXPECT_TRUE(moved);
}

// A finger held on the field when the 15 s tip opens keeps its touch: under the tip its moves fire
// nothing, a second finger presses the tip's button, and once the field runs again the held finger
// drags on firing and fires once more as it lifts.
TEST_F(PlayTouchTest, ADragHeldAcrossTheFifteenSecondTipDragsOnAfterIt) {
    TearDown();
    launchToTitle();
    AppManager::sharedInstance()->gold = 100000;
    ASSERT_TRUE(AppManager::sharedInstance()->freeDaZhao);
    enterPlay(); // with the tip's timer
    const auto tip = [this] {
        return fieldChild<Tips>();
    };
    step(frames(14.5));
    host().touchDown({500, 300});
    EXPECT_TRUE(firedInStep());
    int frame = 0;
    while (tip() == nullptr && frame++ < frames(1.0)) {
        step();
    }
    ASSERT_NE(tip(), nullptr);
    ASSERT_TRUE(field()->isPaused);

    const int shots = timesPlayed("sound/pao1.mp3");
    for (float x : {520.0f, 540.0f, 560.0f}) {
        host().touchMove({x, 300});
        step(kCooldownFrames);
    }
    EXPECT_EQ(timesPlayed("sound/pao1.mp3"), shots);

    const Vec2 button = centreOf(tip()->goonItem);
    host().touchDown(button, 1);
    step();
    host().touchUp(button, 1);
    step();
    ASSERT_EQ(tip(), nullptr);
    ASSERT_FALSE(field()->isPaused);

    host().touchMove({580, 300});
    EXPECT_TRUE(firedInStep());
    step(kCooldownFrames);
    host().touchMove({600, 320});
    EXPECT_TRUE(firedInStep());
    step(kCooldownFrames);
    host().touchUp({600, 320});
    EXPECT_TRUE(firedInStep());
}

} // namespace
} // namespace play_test

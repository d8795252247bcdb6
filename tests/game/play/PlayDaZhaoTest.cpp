// The ultimate stomp: its offer for 1000 gold, the stomp's course (feet, dust, shakes) and its end,
// the unmultiplied rewards while it runs, pausing in the middle of it, and the free stomp that the
// tip offers once per player 15 s into play.
#include "PlayFixture.h"
#include "game/dialogs/BuyKuang.h"
#include "game/dialogs/Tips.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace play_test {
namespace {

using engine::Vec2;

constexpr const char* kDaZhaoButton = "play/daZhao.png";
constexpr const char* kStampSound = "sound/zhongdan6.mp3";
constexpr const char* kFreeDaZhaoKey = "_freeDaZhao";
constexpr int kShockTag = 776;
// showDaZhao to showDaZhaoOver: 1.901 s of unpaused time.
constexpr double kStompSeconds = 1.901;

class PlayDaZhaoTest : public PlayFixture {
protected:
    void enterQuietPlayWithGold(int gold) {
        launchToTitle();
        AppManager::sharedInstance()->gold = gold;
        enterQuietPlay();
    }

    // Taps the ultimate button and lets the panel slide in.
    BuyKuang* openConfirmation() {
        tapItem(findItem(kDaZhaoButton, field()));
        step(frames(0.2));
        return field()->openKuang;
    }

    // Steps until the stomp is over; the frames that took (-1 when it did not end in time).
    int stepUntilStompOver(double seconds = 3) {
        for (int i = 0; i < frames(seconds); ++i) {
            if (!field()->inDaZhao) {
                return i;
            }
            step();
        }
        return field()->inDaZhao ? -1 : frames(seconds);
    }

    Tips* openTip() const { return fieldChild<Tips>(); }

    size_t childrenAtZ(int z) const {
        const auto& children = field()->getChildren();
        return static_cast<size_t>(
            std::count_if(children.begin(), children.end(),
                          [z](const engine::Node* node) { return node->getLocalZOrder() == z; }));
    }

    void setMultiplier(int multiplier) {
        for (int i = 0; i < 6 && field()->betMultiplier() != multiplier; ++i) {
            tapItem(field()->fanBeiButton);
        }
        ASSERT_EQ(field()->betMultiplier(), multiplier);
    }
};

struct GoldCase {
    int gold;
    bool stomps;
};

class PlayDaZhaoGoldTest : public PlayDaZhaoTest, public testing::WithParamInterface<GoldCase> {};

TEST_P(PlayDaZhaoGoldTest, OkStompsOnlyWhenTheGoldCoversAThousand) {
    const GoldCase c = GetParam();
    enterQuietPlayWithGold(c.gold);
    BuyKuang* dialog = openConfirmation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->kuangId, 7);
    EXPECT_EQ(dialog->getParent(), field());
    EXPECT_EQ(dialog->getLocalZOrder(), 99);
    EXPECT_TRUE(field()->isPaused);

    tapItem(dialog->okItem);
    EXPECT_EQ(field()->openKuang, nullptr);
    EXPECT_EQ(field()->getChildByTag(7), nullptr);
    EXPECT_FALSE(field()->isPaused);
    EXPECT_EQ(field()->inDaZhao, c.stomps);
    EXPECT_EQ(field()->goldNum, c.stomps ? c.gold - 1000 : c.gold);
    step();
    EXPECT_EQ(AppManager::sharedInstance()->gold, field()->goldNum);
    EXPECT_EQ(timesPlayed(kStampSound), c.stomps ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(AtTheLimit, PlayDaZhaoGoldTest,
                         testing::Values(GoldCase{1000, true}, GoldCase{999, false}),
                         [](const testing::TestParamInfo<GoldCase>& param) {
                             return "Gold" + std::to_string(param.param.gold);
                         });

// The ultimate button works from the moment the field is built, while intoPlay, which takes the
// stored gold into goldNum, comes 0.1 s of unpaused time later. A stomp bought in between is paid
// for good: the thousand does not come back when play starts, nor after leaving.
TEST_F(PlayDaZhaoTest, AStompBoughtBeforePlayStartsStaysPaidFor) {
    launchToTitle();
    AppManager::sharedInstance()->gold = 5000;
    pressStart();
    ASSERT_FALSE(field()->aliksTouchEnabled);
    BuyKuang* dialog = openConfirmation();
    ASSERT_NE(dialog, nullptr);
    tapItem(dialog->okItem);
    ASSERT_TRUE(field()->inDaZhao);
    EXPECT_EQ(field()->goldNum, 4000);
    waitForPlay();
    step();
    EXPECT_EQ(field()->goldNum, 4000);
    EXPECT_EQ(AppManager::sharedInstance()->gold, 4000);
    leavePlay();
    EXPECT_EQ(reopenStore()->getInt("gold", 0), 4000);
}

TEST_F(PlayDaZhaoTest, EitherCloseButtonClosesWithoutSpending) {
    enterQuietPlayWithGold(1000);
    for (size_t which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        BuyKuang* dialog = openConfirmation();
        ASSERT_NE(dialog, nullptr);
        const std::vector<engine::SpriteMenuItem*> closes = findItems("shop/but_close.png", dialog);
        ASSERT_EQ(closes.size(), 2u);
        tapItem(closes[which]);
        EXPECT_EQ(field()->openKuang, nullptr);
        EXPECT_EQ(field()->getChildByTag(7), nullptr);
        EXPECT_FALSE(field()->isPaused);
        EXPECT_FALSE(field()->inDaZhao);
        EXPECT_EQ(field()->goldNum, 1000);
    }
}

TEST_F(PlayDaZhaoTest, TheButtonIsRefusedWhilePausedOrStompingAndWorksAfterwards) {
    enterQuietPlayWithGold(5000);
    field()->tunPauseLayer(field());
    field()->menuDaZhaoCallback(nullptr);
    EXPECT_EQ(field()->openKuang, nullptr);
    field()->tunResumeLayer(field());

    tapItem(openConfirmation()->okItem);
    ASSERT_TRUE(field()->inDaZhao);
    step(frames(1.0));
    EXPECT_EQ(openConfirmation(), nullptr);
    EXPECT_FALSE(field()->isPaused);
    ASSERT_GE(stepUntilStompOver(), 0);
    EXPECT_NE(openConfirmation(), nullptr);
    EXPECT_EQ(field()->goldNum, 4000);
}

TEST_F(PlayDaZhaoTest, TheStompStampsTwiceRaisesTwelveCloudsAndShakesTheFieldBackToRest) {
    enterQuietPlayWithGold(1000);
    tapItem(openConfirmation()->okItem);
    ASSERT_TRUE(field()->inDaZhao);

    // The first foot at the top right; its picture's top edge on the top of the canvas.
    step();
    std::vector<engine::Sprite*> feet = spritesShowing("effect_boss_trample_on_foot_1.png");
    ASSERT_EQ(feet.size(), 1u);
    EXPECT_EQ(feet[0]->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(feet[0]->getPositionX(), 550);
    EXPECT_FLOAT_EQ(feet[0]->getPositionY() + feet[0]->getContentSize().height / 2, 480);

    float widest = 0;
    size_t mostClouds = 0;
    bool secondFootSeen = false;
    for (int i = 0; field()->inDaZhao && i < frames(3); ++i) {
        step();
        const Vec2 at = field()->getPosition();
        widest = std::max({widest, std::abs(at.x), std::abs(at.y)});
        mostClouds = std::max(mostClouds, childrenAtZ(11));
        for (const engine::Node* child : field()->getChildren()) {
            secondFootSeen =
                secondFootSeen || (child->getLocalZOrder() == 10 && child->getPositionX() == 100);
        }
    }
    EXPECT_FALSE(field()->inDaZhao);
    EXPECT_TRUE(secondFootSeen);
    EXPECT_EQ(mostClouds, 12u);
    EXPECT_GT(widest, 0.0f);
    EXPECT_LE(widest, 15.0f);
    EXPECT_EQ(timesPlayed(kStampSound), 2);
    EXPECT_EQ(field()->goldNum, 0); // nobody on the field: nothing won
    EXPECT_EQ(childrenAtZ(10), 0u); // both feet gone
    EXPECT_EQ(field()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(field()->getActionByTag(kShockTag), nullptr);

    // The clouds drift off and go 3.4 s after they came (the last at 1.4 s).
    step(frames(4.8 - kStompSeconds) + 2);
    EXPECT_EQ(childrenAtZ(11), 0u);
}

TEST_F(PlayDaZhaoTest, TwoStompsAtOnceEndWithTheFieldAtRest) {
    enterQuietPlayWithGold(0);
    field()->showDaZhao();
    step(frames(0.3));
    ASSERT_NE(field()->getActionByTag(kShockTag), nullptr);
    EXPECT_NE(field()->getPosition(), Vec2(0, 0));
    field()->showDaZhao(); // the free stomp's path: it runs alongside
    step(frames(kStompSeconds) + 2);
    EXPECT_FALSE(field()->inDaZhao);
    EXPECT_EQ(field()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(field()->getActionByTag(kShockTag), nullptr);
}

// The free stomp started while a bought one runs: the flag holds until the second ends, so its kills
// stay unmultiplied and the ultimate button stays refused until then.
TEST_F(PlayDaZhaoTest, OverlappingStompsHoldTheFlagUntilTheLastEnds) {
    enterQuietPlayWithGold(100000);
    setMultiplier(50);
    allowRapidFire();
    field()->showDaZhao();
    step(frames(1.0));
    field()->showDaZhao(); // the free stomp's path
    step(frames(kStompSeconds - 1.0) + 2);
    ASSERT_TRUE(field()->inDaZhao) << "the first stomp's end cleared the flag";
    tapItem(findItem(kDaZhaoButton, field()));
    EXPECT_EQ(field()->openKuang, nullptr);
    EXPECT_FALSE(field()->isPaused);

    Enemy* target = placeEnemy(9, {400, 200});
    target->hp = 1;
    const int value = target->value; // 80
    const int gold = field()->goldNum;
    shoot(kStraightUp);
    for (int i = 0; i < frames(0.5) && !target->isDying; ++i) {
        step();
    }
    ASSERT_TRUE(target->isDying);
    ASSERT_TRUE(field()->inDaZhao);
    const int framesLeft = stepUntilStompOver();
    ASSERT_GT(framesLeft, 0);
    advance(2.5);
    EXPECT_EQ(field()->goldNum, gold - cannon()->cost * 50 + value);
    EXPECT_NE(openConfirmation(), nullptr); // and the button works again
}

TEST_F(PlayDaZhaoTest, TheEndKillsEveryZombieNotDyingEachWorthItsValueUnmultiplied) {
    enterQuietPlayWithGold(100000);
    setMultiplier(50);
    allowRapidFire();
    Enemy* walker = placeEnemy(9, {150, 150});
    Enemy* boss = placeEnemy(12, {650, 120});
    Enemy* bonus = placeEnemy(14, {250, 250}); // no death animation: leaves during the end's walk
    Enemy* dying = placeEnemy(3, {550, 280});
    Enemy* shotDead = placeEnemy(9, {400, 200});
    shotDead->hp = 1;
    ASSERT_EQ(boss->hp, 220);
    const int values = walker->value + boss->value + bonus->value + dying->value + shotDead->value;
    const int gold = field()->goldNum;

    tapItem(openConfirmation()->okItem);
    ASSERT_TRUE(field()->inDaZhao);
    EXPECT_EQ(field()->goldNum, gold - 1000);

    // A bullet kills one while the field shakes; at 1 s another starts to die and a late one arrives.
    step(frames(0.3) - 1);
    shoot(kStraightUp);
    int elapsed = frames(0.3) + 1;
    for (; !shotDead->isDying && elapsed < frames(1.0); ++elapsed) {
        step();
    }
    ASSERT_TRUE(shotDead->isDying);
    step(frames(1.0) - elapsed);
    dying->runDie();
    Enemy* late = placeEnemy(9, {650, 300});
    const int lateValue = late->value;

    const int framesLeft = stepUntilStompOver();
    ASSERT_GE(framesLeft, 0);
    EXPECT_NEAR(framesLeft, frames(kStompSeconds - 1.0), 3);
    for (const Enemy* enemy : {walker, boss, late}) {
        EXPECT_TRUE(enemy->isDying);
    }
    EXPECT_FALSE(field()->enemyArray->contains(bonus));

    // The one already dying finishes at its own time (2.25 s after its death began), the others
    // 2.25 s after the end.
    step(frames(2.25 - (kStompSeconds - 1.0)) + 2);
    EXPECT_FALSE(field()->enemyArray->contains(dying));
    EXPECT_TRUE(field()->enemyArray->contains(walker));
    step(frames(1.5));
    EXPECT_EQ(field()->enemyCount, 0);
    const int shot = cannon()->cost * 50;
    EXPECT_EQ(field()->goldNum, gold - 1000 - shot + values + lateValue);
}

TEST_F(PlayDaZhaoTest, AStompFreezesUnderThePauseDialogAndGoesOnAfterwards) {
    enterQuietPlayWithGold(1000);
    Enemy* zombie = placeEnemy(9, {300, 200});
    tapItem(openConfirmation()->okItem);
    step(frames(0.5) - 2);
    tapItem(findItem("play/but_stop.png", field()));
    ASSERT_TRUE(field()->isPaused);
    const Vec2 shaken = field()->getPosition();
    const size_t clouds = childrenAtZ(11);

    step(frames(5));
    EXPECT_TRUE(field()->inDaZhao);
    EXPECT_FALSE(zombie->isDying);
    EXPECT_EQ(field()->getPosition(), shaken);
    EXPECT_EQ(childrenAtZ(11), clouds);
    EXPECT_EQ(childrenAtZ(10), 1u);

    tapItem(findItem("pause/but_goonFree.png", field()));
    ASSERT_FALSE(field()->isPaused);
    const int framesLeft = stepUntilStompOver();
    EXPECT_NEAR(framesLeft, frames(kStompSeconds - 0.5), 3);
    EXPECT_TRUE(zombie->isDying);
    step(frames(0.5));
    EXPECT_EQ(field()->getPosition(), Vec2(0, 0));
}

TEST_F(PlayDaZhaoTest, LeavingPlayInTheMiddleOfAStompEndsIt) {
    enterQuietPlayWithGold(1500);
    placeEnemy(9, {300, 200});
    tapItem(openConfirmation()->okItem);
    step(frames(1.0));
    leavePlay();
    step(frames(2.0)); // nothing of the stomp calls into the dead field
    EXPECT_EQ(play(), nullptr);
    EXPECT_EQ(reopenStore()->getInt("gold", -1), 500);
}

TEST_F(PlayDaZhaoTest, TheFreeTipOpensAfterFifteenSecondsOfPlayAndStompsForNothing) {
    launchToTitle();
    ASSERT_TRUE(AppManager::sharedInstance()->freeDaZhao);
    AppManager::sharedInstance()->gold = 300;
    enterPlay();
    step(frames(15) - 2);
    EXPECT_EQ(openTip(), nullptr);
    step(3);
    Tips* tip = openTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->tipId, 1);
    EXPECT_EQ(tip->getLocalZOrder(), 90);
    EXPECT_TRUE(field()->isPaused);
    EXPECT_FALSE(AppManager::sharedInstance()->freeDaZhao);

    // Under the tip nothing reacts: the field, the other heads-up buttons, the zombies.
    const size_t zombies = field()->enemyArray->count();
    for (Vec2 at : {kStraightUp, Vec2{760, 452}, Vec2{303, 449}, Vec2{497, 449}, Vec2{280, 29}}) {
        tapAt(at);
    }
    step(frames(1));
    EXPECT_EQ(openTip(), tip);
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_EQ(field()->openKuang, nullptr);
    EXPECT_EQ(field()->betMultiplier(), 1);
    EXPECT_EQ(field()->enemyArray->count(), zombies);

    const int gold = field()->goldNum;
    tapItem(tip->goonItem);
    EXPECT_EQ(openTip(), nullptr);
    EXPECT_FALSE(field()->isPaused);
    EXPECT_TRUE(field()->inDaZhao);
    EXPECT_EQ(field()->goldNum, gold);
    ASSERT_GE(stepUntilStompOver(), 0);

    // Saved when play ends: never offered again, in this run or the next.
    leavePlay();
    EXPECT_FALSE(reopenStore()->getBool(kFreeDaZhaoKey, true));
    AppManager::resetForTests();
    EXPECT_FALSE(AppManager::sharedInstance()->freeDaZhao);
    step(frames(0.5));
    enterPlay();
    step(frames(16));
    EXPECT_EQ(openTip(), nullptr);
    EXPECT_FALSE(field()->isPaused);
}

TEST_F(PlayDaZhaoTest, TheTipsClockStopsWhileADialogIsOpen) {
    launchToTitle();
    enterPlay();
    step(frames(10));
    ASSERT_NE(openConfirmation(), nullptr);
    step(frames(10));
    EXPECT_EQ(openTip(), nullptr);
    tapItem(findItems("shop/but_close.png", field()->openKuang).back());
    // Unpaused so far: 10 s and the frame of the tap that opened the dialog, and the frame of the
    // tap that closed it.
    step(frames(5) - 4);
    EXPECT_EQ(openTip(), nullptr);
    step(4);
    EXPECT_NE(openTip(), nullptr);
}

TEST_F(PlayDaZhaoTest, NoOfferDuringAModeOrOnceItWasMade) {
    struct Case {
        bool inCaiJin, inShouHu, flag, opens;
    };
    enterQuietPlayWithGold(0);
    for (const Case& c : {Case{true, false, true, false}, Case{false, true, true, false},
                          Case{false, false, false, false}, Case{false, false, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.inCaiJin << c.inShouHu << c.flag);
        field()->inCaiJin = c.inCaiJin;
        field()->inShouHu = c.inShouHu;
        AppManager::sharedInstance()->freeDaZhao = c.flag;
        field()->showFreeDaZhao(field());
        EXPECT_EQ(openTip() != nullptr, c.opens);
        EXPECT_EQ(field()->isPaused, c.opens);
        EXPECT_EQ(AppManager::sharedInstance()->freeDaZhao, c.flag && !c.opens);
    }
}

TEST_F(PlayDaZhaoTest, WithoutItsPicturesTheStompStillEndsAndTheTipStaysAway) {
    // A pack without the tip's button: such a tip could never be closed, so it does not open.
    namespace fs = std::filesystem;
    const fs::path pack = fs::path(dataDir()) / "pack";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(GS_ASSET_DIR)) {
        const fs::path relative = fs::relative(entry.path(), GS_ASSET_DIR);
        if (entry.is_directory()) {
            fs::create_directories(pack / relative);
        } else if (relative != "play/daZhao_2.png") {
            fs::create_symlink(entry.path(), pack / relative);
        }
    }
    options().assetRoot = pack.string();
    enterPlay();
    for (int i = 1; i <= 4; ++i) {
        engine::SpriteFrameCache::instance().removeSpriteFrame("effect_boss_trample_on_foot_" +
                                                               std::to_string(i) + ".png");
    }
    step(frames(15) + 2);
    EXPECT_EQ(openTip(), nullptr);
    EXPECT_FALSE(field()->isPaused);
    EXPECT_TRUE(AppManager::sharedInstance()->freeDaZhao);

    field()->showDaZhao();
    EXPECT_NEAR(stepUntilStompOver(), frames(kStompSeconds), 3);
    EXPECT_EQ(field()->enemyCount, static_cast<int>(field()->enemyArray->count()));
    for (size_t i = 0; i < field()->enemyArray->count(); ++i) {
        EXPECT_TRUE(field()->enemyArray->at(i)->isDying);
    }
    step(frames(0.5));
    EXPECT_EQ(field()->getPosition(), Vec2(0, 0));
}

} // namespace
} // namespace play_test

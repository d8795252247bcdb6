// The play layer: its display, the start of play 0.1 s after it is built, and what it hands back
// when it ends.
#include "PlayFixture.h"
#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "game/app/ManagerScene.h"

namespace play_test {
namespace {

using engine::Vec2;

// Adds nothing to PlayFixture; the type only gives these tests their own suite. The tests differ
// in how far they go: pressStart() leaves the field built but play not yet started, while
// waitForPlay() carries it past the start delay. Where the stored gold matters, launchToTitle()
// comes first, so that AppManager can be set before the field is built.
class PlayDisplayTest : public PlayFixture {};

// Menu items are tried first and answer with their normal picture, sprites with their source name.
// Any other node, and null too since dynamic_cast passes it through, gives an empty string, so a
// wrong node fails the comparison instead of crashing the test.
std::string pictureOf(const engine::Node* node) {
    if (const auto* item = dynamic_cast<const engine::SpriteMenuItem*>(node)) {
        return item->getNormalPictureName();
    }
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        return sprite->getSourceName();
    }
    return "";
}

TEST_F(PlayDisplayTest, DisplayIsBuiltInOrderWithItsPlacesAndDepths) {
    pressStart();
    Play* layer = field();
    const std::vector<engine::Node*>& children = layer->getChildren();
    // 1 + 1 + 6 + 1 + 1 + 1. This has to stop the test on a mismatch, because the fixed indices
    // below would otherwise read the wrong child or run past the end.
    ASSERT_EQ(children.size(), 11u); // background, gold panel, six gun menus, cost panel, menu, cannon

    EXPECT_EQ(children[0], layer->bgSprite);
    EXPECT_EQ(pictureOf(children[0]), "play/Bg_GameScen.jpg");
    EXPECT_EQ(children[0]->getPosition(), Vec2(400, 240));
    EXPECT_EQ(children[0]->getLocalZOrder(), -2);

    engine::Node* goldPanel = children[1];
    EXPECT_EQ(pictureOf(goldPanel), "play/Bg_gold.png");
    EXPECT_EQ(goldPanel->getPosition(), Vec2(111, 28));
    EXPECT_EQ(goldPanel->getLocalZOrder(), 90);
    ASSERT_NE(layer->goldNumLabel, nullptr);
    EXPECT_EQ(layer->goldNumLabel->getParent(), goldPanel);
    EXPECT_EQ(layer->goldNumLabel->getLocalZOrder(), 21);
    EXPECT_EQ(layer->goldNumLabel->getAtlasFile(), "num/ownGoldNum.png");
    EXPECT_EQ(layer->goldNumLabel->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const engine::Size panelSize = goldPanel->getContentSize();
    EXPECT_EQ(layer->goldNumLabel->getPosition(), Vec2(panelSize.width / 2, panelSize.height / 2));

    ASSERT_EQ(layer->gunButtons->count(), 6u);
    for (int i = 0; i < 6; ++i) {
        // The six gun menus take indices 2 to 7, which is why the cost panel is looked up at 8.
        engine::Node* menu = children[2 + static_cast<size_t>(i)];
        EXPECT_NE(dynamic_cast<engine::Menu*>(menu), nullptr);
        EXPECT_EQ(menu->getLocalZOrder(), 90);
        EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
        GunButton* gunButton = button(i);
        EXPECT_EQ(gunButton->id, i);
        EXPECT_EQ(gunButton->getParent(), menu);
        EXPECT_EQ(menu->getChildrenCount(), 1u);
        // Buttons stand 51 apart: id 0 at x = 509, id 5 at 509 + 255 = 764.
        EXPECT_EQ(gunButton->getPosition(), Vec2(509.0f + 51.0f * static_cast<float>(i), 38)) << i;
    }

    engine::Node* costPanel = children[8];
    EXPECT_EQ(costPanel, layer->payGoldBg);
    EXPECT_EQ(pictureOf(costPanel), "play/payGoldBg.png");
    // The height comes from the panel itself, so a picture of another size moves the expected
    // place along with it.
    EXPECT_EQ(costPanel->getPosition(), Vec2(400, costPanel->getContentSize().height / 2));
    EXPECT_EQ(costPanel->getLocalZOrder(), 90);
    ASSERT_NE(layer->payGoldLabel, nullptr);
    EXPECT_EQ(layer->payGoldLabel->getParent(), costPanel);
    EXPECT_EQ(layer->payGoldLabel->getAtlasFile(), "num/beautyNum.png");
    EXPECT_EQ(layer->payGoldLabel->getLocalZOrder(), 21);
    EXPECT_EQ(layer->payGoldLabel->getScale(), 0.6f);
    const engine::Size costSize = costPanel->getContentSize();
    EXPECT_EQ(layer->payGoldLabel->getPosition(), Vec2(costSize.width * 0.77f, costSize.height * 0.5f));

    // The heads-up menu: its five buttons in order, each with its pressed picture tinted.
    engine::Node* menu = children[9];
    EXPECT_NE(dynamic_cast<engine::Menu*>(menu), nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 90);
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    struct Hud {
        const char* picture;
        Vec2 position;
    };
    // The order matters: entries 0 to 2 are matched with the layer's own button pointers further
    // down, and entry 4 is taken as the ultimate button.
    const Hud hud[] = {{"play/but_bei.png", {280, 29}},
                       {"play/but_CaiJin.png", {303, 449}},
                       {"play/but_ShouHu.png", {497, 449}},
                       {"play/but_stop.png", {760, 452}},
                       {"play/daZhao.png", {755, 109}}};
    ASSERT_EQ(menu->getChildrenCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        auto* item = dynamic_cast<engine::SpriteMenuItem*>(menu->getChildren()[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getNormalPictureName(), hud[i].picture);
        EXPECT_EQ(item->getPosition(), hud[i].position) << hud[i].picture;
        // Must stop here on null, as the next line dereferences the pressed picture.
        ASSERT_NE(item->getSelectedImage(), nullptr) << hud[i].picture;
        EXPECT_EQ(item->getSelectedImage()->getColor(), (engine::Color3{200, 200, 200})) << hud[i].picture;
    }
    EXPECT_EQ(menu->getChildren()[0], layer->fanBeiButton);
    EXPECT_EQ(menu->getChildren()[1], layer->caiJinButton);
    EXPECT_EQ(menu->getChildren()[2], layer->shouHuButton);
    EXPECT_EQ(pictureOf(dynamic_cast<engine::SpriteMenuItem*>(menu->getChildren()[4])->getSelectedImage()),
              "play/daZhao_2.png");

    // The multiplier lives on the bet button's picture, starting at 1.
    ASSERT_NE(layer->beiSprite, nullptr);
    EXPECT_EQ(layer->beiSprite->getParent(), layer->fanBeiButton);
    // The tag carries the multiplier as a number, and the frame name shows the same value, so both
    // are checked.
    EXPECT_EQ(layer->beiSprite->getTag(), 1);
    EXPECT_EQ(layer->beiSprite->getSpriteFrame()->getName(), "beix1.png");
    const engine::Size betSize = layer->fanBeiButton->getContentSize();
    EXPECT_EQ(layer->beiSprite->getPosition(), Vec2(betSize.width / 2, betSize.height / 2));

    // The ultimate button carries its blinking spark and its caption above it.
    engine::Node* daZhao = menu->getChildren()[4];
    const engine::Size daZhaoSize = daZhao->getContentSize();
    std::vector<engine::Sprite*> sparks = spritesShowing("play/dazhaoSpark.png");
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_EQ(sparks[0]->getParent(), daZhao);
    EXPECT_EQ(sparks[0]->getPosition(), Vec2(daZhaoSize.width / 2, daZhaoSize.height / 2));
    EXPECT_EQ(sparks[0]->getNumberOfRunningActions(), 1u);
    std::vector<engine::Sprite*> captions = spritesShowing("play/dazhaoTxt.png");
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0]->getParent(), daZhao);
    // The caption sits above the button's top edge by 0.7 of its own height: a caption 20 high
    // would be placed 14 above the edge.
    EXPECT_EQ(captions[0]->getPosition(),
              Vec2(daZhaoSize.width / 2, daZhaoSize.height + 0.7f * captions[0]->getContentSize().height));

    // The cannon is last in the list although its depth of 20 is below the panels' 90: the indices
    // follow the order of building, not the depth.
    EXPECT_EQ(children[10], layer->gun);
    EXPECT_EQ(cannon()->type, 0);
    EXPECT_EQ(cannon()->getPosition(), Vec2(400, 35));
    EXPECT_EQ(cannon()->getLocalZOrder(), 20);
    EXPECT_EQ(cannon()->listener, layer);

    EXPECT_EQ(layer->enemyCount, 0);
    EXPECT_FALSE(layer->inCaiJin || layer->inShouHu || layer->inDaZhao || layer->isPaused);
}

TEST_F(PlayDisplayTest, PlayStartsATenthOfASecondAfterTheFieldIsBuilt) {
    launchToTitle();
    AppManager::sharedInstance()->gold = 1234;
    pressStart();
    Play* layer = field();
    EXPECT_EQ(layer->payGoldLabel->getString(), "1");
    EXPECT_EQ(layer->goldNumLabel->getString(), "0");
    EXPECT_EQ(layer->touchListener, nullptr);
    // Forgets the calls made so far, so that the first call examined at the end belongs to the
    // start of play.
    audio().clear();

    // A tap in the field before play starts fires nothing.
    host().tap(kStraightUp);
    // A single frame, short of the 0.1 s delay, so the tap is handled while the field still has no
    // touch listener.
    step();
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_EQ(timesPlayed("sound/pao1.mp3"), 0);
    EXPECT_EQ(layer->goldNumLabel->getString(), "0");
    EXPECT_NE(audio().currentMusic(), "sound/changjing1.mp3");

    waitForPlay();
    EXPECT_EQ(layer->goldNumLabel->getString(), "1234");
    EXPECT_EQ(layer->goldNum, 1234);
    EXPECT_NE(layer->touchListener, nullptr);
    EXPECT_EQ(audio().currentMusic(), "sound/changjing1.mp3");
    EXPECT_TRUE(audio().isMusicLooping());
    ASSERT_FALSE(audio().calls().empty());
    // The old music is stopped before anything else is played.
    EXPECT_EQ(audio().calls().front().name, "stopMusic");

    // The same spot that fired nothing before now yields one bullet, which shows that the earlier
    // tap failed on timing and not on its position.
    shoot(kStraightUp);
    EXPECT_EQ(liveBullets(), 1u);
}

// A kill at multiplier 10 (200 gold), then the player leaves before its coins land: by every way
// out the reward is the player's, added once, before the gold is handed back and saved.
TEST_F(PlayDisplayTest, EveryWayOutKeepsTheRewardsStillInFlight) {
    enum class Way { Home, RootRemovesPlay, AppExit, BackgroundThenHome };
    for (Way way : {Way::Home, Way::RootRemovesPlay, Way::AppExit, Way::BackgroundThenHome}) {
        SCOPED_TRACE(static_cast<int>(way));
        launchToTitle();
        AppManager::sharedInstance()->gold = 1000;
        // A second saved value besides gold, looked for in the store after leaving.
        AppManager::sharedInstance()->bullet4 = 9;
        enterQuietPlay();
        for (int i = 0; i < 3; ++i) {
            tapItem(field()->fanBeiButton); // 2, 5, 10
        }
        ASSERT_EQ(field()->betMultiplier(), 10);
        Enemy* enemy = placeEnemy(0, {400, 150}); // worth 20
        // One hit point left, so the single shot below is enough to kill.
        enemy->hp = 1;
        shoot(kStraightUp);
        // Bounded to one second, so a miss fails the assertion below instead of hanging. Stopping
        // at the first dying frame leaves the coins still in the air.
        for (int i = 0; i < frames(1) && !enemy->isDying; ++i) {
            step();
        }
        ASSERT_TRUE(enemy->isDying);
        ASSERT_EQ(spritesShowing("drop_gold_1.png").size(), 5u); // the reward is on its way
        // The shot at multiplier 10 cost 10: 1000 - 10 = 990. The reward of 20 x 10 = 200 is held
        // apart in goldInFlight(), so every way out must end at 990 + 200 = 1190.
        ASSERT_EQ(field()->goldNum, 990);
        ASSERT_EQ(field()->goldInFlight(), 200);

        switch (way) {
        case Way::Home:
            tapItem(findItem("play/but_stop.png"));
            step(frames(0.2));
            tapItem(findItem("pause/but_home.png"));
            break;
        case Way::RootRemovesPlay:
            leavePlay();
            break;
        case Way::AppExit:
            // The root layer's exit saves while the field still stands.
            managerScene()->menuCloseCallback(nullptr);
            EXPECT_EQ(reopenStore()->getInt("gold", -1), 1190);
            break;
        case Way::BackgroundThenHome:
            // A process ended in the background loses nothing; back in front, the coins land
            // and count once.
            host().enterBackground();
            step();
            // The save counts the coins in flight, but must not move them into goldNum: they land
            // after the return, and counting them twice would give 1390.
            EXPECT_EQ(reopenStore()->getInt("gold", -1), 1190);
            host().enterForeground();
            advance(2);
            ASSERT_EQ(field()->goldNum, 1190);
            ASSERT_EQ(field()->goldInFlight(), 0);
            leavePlay();
            break;
        }
        // After the app exit the field still stands, so the checks for a removed field apply only
        // to the other ways.
        if (way != Way::AppExit) {
            step();
            EXPECT_EQ(play(), nullptr);
            EXPECT_EQ(AppManager::sharedInstance()->gold, 1190);
            EXPECT_EQ(reopenStore()->getInt("bullet_4", -1), 9);
            // Time enough for a leftover coin to land; if one still paid out after the field was
            // gone, the gold would pass 1190.
            advance(3);
            EXPECT_EQ(AppManager::sharedInstance()->gold, 1190);
            // A new field starts from that gold, at multiplier 1.
            enterPlay();
            EXPECT_EQ(field()->goldNumLabel->getString(), "1190");
            EXPECT_EQ(field()->betMultiplier(), 1);
        }
        EXPECT_EQ(reopenStore()->getInt("gold", -1), 1190);
        // Each pass needs a fresh launch, so it is torn down by hand. The test framework calls
        // TearDown() once more after the body, so it has to bear a repeated call.
        TearDown();
    }
}

// Until play starts the field's gold label reads 0 and the stored amount has not been taken over.
// Leaving in that state must not write the field's own count over the 777.
TEST_F(PlayDisplayTest, LeavingBeforePlayStartsKeepsTheStoredGold) {
    launchToTitle();
    AppManager::sharedInstance()->gold = 777;
    pressStart();
    // Makes sure the field is really left before the start of play; otherwise the test would pass
    // without covering this case.
    ASSERT_FALSE(field()->aliksTouchEnabled);
    leavePlay();
    EXPECT_EQ(AppManager::sharedInstance()->gold, 777);
    EXPECT_EQ(reopenStore()->getInt("gold", -1), 777);
}

} // namespace
} // namespace play_test

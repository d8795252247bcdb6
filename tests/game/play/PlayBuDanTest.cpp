// Refilling an empty gun: the offer a tap on its button opens, buying and declining, what is saved,
// and when no offer is made.
#include "PlayFixture.h"
#include "game/dialogs/BuyKuang.h"
#include "game/dialogs/CaiJinLayer.h"
#include "support/LabelCells.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace play_test {
namespace {

using engine::Vec2;

class PlayBuDanTest : public PlayFixture {
protected:
    // Play entered (spawning stopped) with the stocks of guns 1..5 at `stock` and `gold` gold.
    void enterWith(int stock, int gold) {
        launchToTitle();
        for (int type = 1; type <= 5; ++type) {
            *AppManager::sharedInstance()->bulletStock(type) = stock;
        }
        AppManager::sharedInstance()->gold = gold;
        enterQuietPlay();
    }
    BuyKuang* offer() const { return onlyFieldChild<BuyKuang>("two confirmation dialogs"); }
    // Taps the gun's button and lets the offer's panel come in.
    void tapGun(int type) {
        tapItem(button(type));
        step(frames(0.2));
    }
};

TEST_F(PlayBuDanTest, AnEmptyGunsButtonSelectsItAndOffersTwentyFiveShotsForTwentyFiveTimesItsCost) {
    const int prices[] = {0, 125, 250, 375, 500, 750};
    for (int type = 1; type <= 5; ++type) {
        SCOPED_TRACE(type);
        enterWith(0, 5000);
        // The bet does not change the price: it is the cost per shot at x1.
        field()->menuFanBeiCallback(nullptr);
        tapGun(type);
        EXPECT_EQ(cannon()->type, type);
        EXPECT_TRUE(button(type)->isFocus);
        BuyKuang* dialog = offer();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Play::buDanPrice(type), prices[type]);
        EXPECT_EQ(dialog->kuangId, BuyKuang::kBuDanId);
        EXPECT_EQ(dialog->getLocalZOrder(), 99);
        EXPECT_EQ(field()->openKuang, dialog);
        EXPECT_TRUE(field()->isPaused);
        EXPECT_EQ(dialog->buDanType, type);
        EXPECT_EQ(dialog->buDanPrice, prices[type]);
        ASSERT_NE(dialog->priceLabel, nullptr);
        EXPECT_EQ(dialog->priceLabel->getString(), std::to_string(prices[type]));
        EXPECT_EQ(dialog->panel->getPosition(), Vec2(400, 245));
        ASSERT_NE(dialog->itemSp, nullptr);
        EXPECT_EQ(dialog->itemSp->getSourceName(), "shop/itemBuDan.png");
        EXPECT_EQ(dialog->priceLabel->getParent(), dialog->itemSp);
        EXPECT_EQ(spritesShowing("play/pao" + std::to_string(type + 1) + ".png").size(), 2u); // button, offer
        EXPECT_EQ(findItem("shop/but_buy.png", dialog), dialog->okItem);
        TearDown();
    }
}

TEST_F(PlayBuDanTest, OkBuysWhenTheGoldCoversThePriceAndTheStockPopsAndEverythingIsSaved) {
    for (const int gold : {375, 1000}) { // exactly the price, and more
        SCOPED_TRACE(gold);
        enterWith(0, gold);
        tapGun(3);
        tapItem(offer()->okItem);
        EXPECT_EQ(offer(), nullptr);
        EXPECT_EQ(field()->openKuang, nullptr);
        EXPECT_FALSE(field()->isPaused);
        EXPECT_EQ(field()->goldNum, gold - 375);
        EXPECT_EQ(button(3)->bulletNum, 25);
        EXPECT_EQ(button(3)->bulletNumLabel->getString(), "25");
        // The refill's pop: at 1.8 and back to 1.0 in 0.3 s.
        EXPECT_GT(button(3)->getScale(), 1.5f);
        step(frames(0.3) + 1);
        EXPECT_EQ(button(3)->getScale(), 1.0f);
        // Saved at once, gold and stock together.
        const auto store = reopenStore();
        EXPECT_EQ(store->getInt("gold", -1), gold - 375);
        EXPECT_EQ(store->getInt("bullet_4", -1), 25);
        // The gun fires again, while the gold lasts.
        allowRapidFire();
        shoot(kStraightUp);
        EXPECT_EQ(liveBullets(), gold > 375 ? 1u : 0u);
        EXPECT_EQ(button(3)->bulletNum, gold > 375 ? 24 : 25);
        TearDown();
    }
}

TEST_F(PlayBuDanTest, ClosingOrTooLittleGoldLeavesGoldAndStockAsTheyWere) {
    struct Case {
        const char* name;
        int gold;
        int pressed; // 0: OK, 1: the faint close, 2: the second close
    };
    const Case cases[] = {{"OK, one gold short", 499, 0}, {"faint close", 5000, 1}, {"close", 5000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterWith(0, c.gold);
        tapGun(4);
        BuyKuang* dialog = offer();
        ASSERT_NE(dialog, nullptr);
        const auto closes = findItems("shop/but_close.png", dialog);
        ASSERT_EQ(closes.size(), 2u);
        tapItem(c.pressed == 0 ? dialog->okItem : closes[static_cast<size_t>(c.pressed - 1)]);
        EXPECT_EQ(offer(), nullptr);
        EXPECT_FALSE(field()->isPaused);
        EXPECT_EQ(field()->goldNum, c.gold);
        EXPECT_EQ(button(4)->bulletNum, 0);
        EXPECT_EQ(cannon()->type, 4); // still chosen, still empty
        TearDown();
    }
}

TEST_F(PlayBuDanTest, AStoredNegativeStockShowsItsMinusFiresNothingAndIsRefilledToTwentyFive) {
    enterWith(-7, 5000);
    // Drawn with the atlas's minus (cell 11), not as a bare "7".
    EXPECT_EQ(button(2)->bulletNumLabel->getString(), "-7");
    EXPECT_EQ(test::drawnCells(button(2)->bulletNumLabel), (std::vector<int>{11, 7}));
    tapGun(2);
    ASSERT_NE(offer(), nullptr);
    tapItem(findItems("shop/but_close.png", offer()).back());
    ASSERT_EQ(offer(), nullptr);
    allowRapidFire();
    shoot(kStraightUp);
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_EQ(field()->goldNum, 5000);
    // Chosen again (already in use), it is offered again; buying fills it, the minus not carried over.
    tapGun(2);
    ASSERT_NE(offer(), nullptr);
    tapItem(offer()->okItem);
    EXPECT_EQ(field()->goldNum, 5000 - 250);
    EXPECT_EQ(button(2)->bulletNum, 25);
    EXPECT_EQ(test::drawnCells(button(2)->bulletNumLabel), (std::vector<int>{2, 5}));
    EXPECT_EQ(reopenStore()->getInt("bullet_3", 0), 25);
}

TEST_F(PlayBuDanTest, TheOfferIsMadeOnlyForAnEmptyGunOutsideTheModes) {
    struct Case {
        const char* name;
        int stock;
        int type;
        int mode; // 0 none, 1 bonus, 2 guard
        bool offers;
    };
    const Case cases[] = {
        {"empty gun", 0, 2, 0, true},
        {"gun with shots", 3, 2, 0, false},
        {"gun with a negative stock", -1, 5, 0, true},
        {"gun 0", 0, 0, 0, false},
        {"empty gun in the bonus mode", 0, 2, 1, false},
        {"empty gun in the guard mode", 0, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterWith(c.stock, 5000);
        if (c.type == 0) {
            field()->setGun(1); // so that gun 0's button is not the one in use
        }
        if (c.mode == 1) {
            field()->createCaiJinLayer();
        } else if (c.mode == 2) {
            field()->createShouHuLayer();
        }
        step(frames(0.2));
        tapGun(c.type);
        EXPECT_EQ(offer() != nullptr, c.offers);
        EXPECT_EQ(field()->isPaused, c.offers);
        if (c.mode != 2) {
            EXPECT_EQ(cannon()->type, c.type); // chosen as always
        }
        TearDown();
    }
}

TEST_F(PlayBuDanTest, TheGunInUseRunningOutIsOfferedItsRefillAndTheFieldWaitsUnderTheOffer) {
    launchToTitle();
    AppManager::sharedInstance()->bullet2 = 1;
    AppManager::sharedInstance()->gold = 5000;
    enterPlay(); // zombies keep coming
    tapItem(button(1));
    allowRapidFire();
    shoot(kStraightUp);
    ASSERT_EQ(button(1)->bulletNum, 0);
    ASSERT_TRUE(button(1)->isFocus);
    tapGun(1);
    ASSERT_NE(offer(), nullptr);
    // Paused: no zombie comes or moves, no gold changes while the offer is open.
    const int zombies = field()->enemyCount;
    const int gold = field()->goldNum;
    step(frames(3));
    EXPECT_EQ(field()->enemyCount, zombies);
    EXPECT_EQ(field()->goldNum, gold);
    // Taps on the field under it fire nothing.
    tapAt(kStraightUp);
    EXPECT_EQ(field()->goldNum, gold);
    tapItem(offer()->okItem);
    EXPECT_EQ(field()->goldNum, gold - 125);
    EXPECT_EQ(button(1)->bulletNum, 25);
    step(frames(2));
    EXPECT_GT(field()->enemyCount, zombies);
}

TEST(PlayBuDanPriceTest, TheReadmeListsThePriceOfEveryRefill) {
    const std::string readme = test::readFile(std::string(GS_SOURCE_DIR) + "/README.md");
    ASSERT_FALSE(readme.empty());
    for (int type = 1; type < Gun::kTypeCount; ++type) {
        const std::string row = "| " + std::to_string(type) + " | " + std::to_string(Gun::costOf(type)) +
                                " | " + std::to_string(Play::buDanPrice(type)) + " gold |";
        EXPECT_NE(readme.find(row), std::string::npos) << row;
        EXPECT_EQ(Play::buDanPrice(type), Play::kBuDanShots * Gun::costOf(type));
    }
    EXPECT_EQ(Play::buDanPrice(0), 0);
    EXPECT_EQ(Play::buDanPrice(6), 0);
}

} // namespace
} // namespace play_test

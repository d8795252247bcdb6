// The gun selector buttons, built headless from the real asset pack: stock from AppManager, label,
// icon and highlight, the stock updates with their clamp and pop, the focus, and a tap in a menu.
#include "game/actors/GunButton.h"

#include "ActorFixture.h"

#include <string>

namespace actors_test {
namespace {

class GunButtonTest : public ActorFixture {
protected:
    // A button placed as the play layer places it: in a menu of its own.
    GunButton* place(int id) {
        // An id without a gun gives null, which is returned before a menu is built around it.
        GunButton* button = GunButton::createWithID(id);
        if (button == nullptr) {
            return nullptr;
        }
        button->setPosition(509 + 51.0f * id, 38);
        engine::Menu* menu = engine::Menu::createWithItems({button});
        scene->addChild(menu, 90);
        return button;
    }

    // Compares the whole name, unlike a prefix search, and returns the first match or null.
    // Comparing its result with a button's own pointer proves that the pointer refers to a real
    // child showing the expected picture.
    static engine::Sprite* childNamed(engine::Node* node, const std::string& name) {
        for (engine::Node* child : node->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite != nullptr && sprite->getSourceName() == name) {
                return sprite;
            }
        }
        return nullptr;
    }

    // Finds the label by its type, so that a button without stock can be shown to have no label
    // among its children, and not just a null pointer in its field.
    static engine::NumberLabel* labelOf(engine::Node* node) {
        for (engine::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<engine::NumberLabel*>(child)) {
                return label;
            }
        }
        return nullptr;
    }

    // Asks for the instance on every call, so no reference is kept across resetForTests.
    AppManager& app() { return *AppManager::sharedInstance(); }
};

// stock is a pointer to a member, read as app().*row.stock, which lets one loop check a different
// field for each button. Ids and field names are one apart: id 1 goes with bullet2, id 5 with
// bullet6.
struct ButtonRow {
    int id;
    const char* icon;
    int32_t AppManager::*stock; // null for gun 0
};

constexpr ButtonRow kButtonRows[] = {
    {0, "play/pao1.png", nullptr},
    {1, "play/pao2.png", &AppManager::bullet2},
    {2, "play/pao3.png", &AppManager::bullet3},
    {3, "play/pao4.png", &AppManager::bullet4},
    {4, "play/pao5.png", &AppManager::bullet5},
    {5, "play/pao6.png", &AppManager::bullet6},
};

TEST_F(GunButtonTest, EachButtonShowsItsIconStockAndFocus) {
    // Set before the buttons are made, because each one reads its stock on creation. The five
    // values all differ, so a button reading a neighbour's field is noticed, and they cover an
    // empty stock and one to three digits.
    app().bullet2 = 7;
    app().bullet3 = 0;
    app().bullet4 = 25;
    app().bullet5 = 123;
    app().bullet6 = 4;
    for (const ButtonRow& row : kButtonRows) {
        SCOPED_TRACE(row.id);
        GunButton* button = place(row.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->id, row.id);
        EXPECT_EQ(button->getTag(), row.id);
        auto* background = dynamic_cast<engine::Sprite*>(button->getNormalImage());
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->getSourceName(), "play/gunButBg.png");
        EXPECT_EQ(button->getSelectedImage(), nullptr);
        EXPECT_EQ(button->getDisabledImage(), nullptr);
        const engine::Size size = button->getContentSize();
        EXPECT_EQ(size.width, background->getContentSize().width);
        EXPECT_GT(size.width, 0);
        const engine::Vec2 centre(size.width * 0.5f, size.height * 0.5f);

        ASSERT_NE(button->iconSp, nullptr);
        EXPECT_EQ(button->iconSp, childNamed(button, row.icon));
        EXPECT_EQ(button->iconSp->getPosition(), centre);
        EXPECT_EQ(button->iconSp->getLocalZOrder(), 1);
        ASSERT_NE(button->maskSp, nullptr);
        EXPECT_EQ(button->maskSp, childNamed(button, "play/gunButMask.png"));
        EXPECT_EQ(button->maskSp->getPosition(), centre);
        EXPECT_EQ(button->maskSp->getLocalZOrder(), 2);
        // Every play starts with gun 0.
        EXPECT_EQ(button->isFocus, row.id == 0);
        EXPECT_EQ(button->maskSp->isVisible(), row.id == 0);

        // Gun 0 has no stock field, so the label checks do not apply to it and the loop moves on
        // to the next button.
        if (row.stock == nullptr) {
            EXPECT_EQ(button->bulletNum, 0);
            EXPECT_EQ(button->bulletNumLabel, nullptr);
            EXPECT_EQ(labelOf(button), nullptr);
            continue;
        }
        EXPECT_EQ(button->bulletNum, app().*row.stock);
        engine::NumberLabel* label = button->bulletNumLabel;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label, labelOf(button));
        EXPECT_EQ(label->getString(), std::to_string(app().*row.stock));
        EXPECT_EQ(label->getAtlasFile(), "num/beautyNum.png");
        // Anchored at its lower right corner, the label keeps its right edge at 0.9 of the
        // button's width and grows to the left. "123" is 60 wide before scaling and 24 at scale
        // 0.4.
        EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(1, 0));
        EXPECT_FLOAT_EQ(label->getPositionX(), size.width * 0.9f);
        EXPECT_FLOAT_EQ(label->getPositionY(), size.height * 0.15f);
        EXPECT_EQ(label->getLocalZOrder(), 9);
        EXPECT_FLOAT_EQ(label->getScale(), 0.4f);
        // 20 x 26 cells, one per digit.
        EXPECT_EQ(label->getContentSize().width, 20.0f * label->getString().size());
        EXPECT_EQ(label->getContentSize().height, 26.0f);
    }
}

TEST_F(GunButtonTest, OnlyGunsZeroToFiveHaveButtons) {
    EXPECT_EQ(GunButton::createWithID(-1), nullptr);
    EXPECT_EQ(GunButton::createWithID(6), nullptr);
}

// before is the stock when the button is made and n is the argument; shown and stored are the
// results after the clamp, so -3 gives "0" and 0. pops is true only where n is greater than
// before: 10 to 12 pops, 10 to 10 does not.
struct StockRow {
    int32_t before;
    int n;
    const char* shown;
    int32_t stored;
    bool pops;
};

TEST_F(GunButtonTest, SetBulletNumShowsStoresClampsAndPopsOnARise) {
    constexpr StockRow kRows[] = {
        {10, 4, "4", 4, false},  {10, 12, "12", 12, true}, {10, 10, "10", 10, false},
        {10, -3, "0", 0, false}, {0, 0, "0", 0, false},    {0, 25, "25", 25, true},
    };
    for (const StockRow& row : kRows) {
        SCOPED_TRACE(::testing::Message() << row.before << " -> " << row.n);
        app().bullet3 = row.before;
        GunButton* button = place(2);
        ASSERT_NE(button, nullptr);
        button->setBulletNum(row.n);
        EXPECT_EQ(button->bulletNum, row.stored);
        EXPECT_EQ(button->bulletNumLabel->getString(), row.shown);
        // The new number must reach AppManager as well as the button and its label, or the next
        // button made from it would start with the old stock.
        EXPECT_EQ(app().bullet3, row.stored);
        if (row.pops) {
            // The jump to 1.8 happens inside the call. The button then shrinks back over 0.3 s, so
            // frame 9 must lie between the two sizes and frame 18 must be exactly 1.
            EXPECT_FLOAT_EQ(button->getScale(), 1.8f);
            markTime();
            stepTo(frames(0.15));
            EXPECT_GT(button->getScale(), 1.0f);
            EXPECT_LT(button->getScale(), 1.8f);
            stepTo(frames(0.3));
            EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
        } else {
            EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
            // Scale 1 alone could also mean a pop that has not begun, so the test also makes sure
            // that no action was started.
            EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
        }
        // Removes the button's whole menu, as each button was placed in one of its own.
        button->getParent()->removeFromParent();
    }
}

TEST_F(GunButtonTest, EveryButtonWritesItsOwnStockField) {
    for (const ButtonRow& row : kButtonRows) {
        if (row.stock == nullptr) {
            continue;
        }
        SCOPED_TRACE(row.id);
        // Puts every stock back to 25, so the 3 written in an earlier row cannot be mistaken for a
        // write by this button.
        AppManager::resetForTests();
        GunButton* button = place(row.id);
        ASSERT_NE(button, nullptr);
        button->setBulletNum(3);
        for (const ButtonRow& other : kButtonRows) {
            if (other.stock != nullptr) {
                EXPECT_EQ(app().*other.stock, other.id == row.id ? 3 : 25) << other.id;
            }
        }
    }
}

TEST_F(GunButtonTest, SetBulletNumOnGunZeroChangesNothing) {
    GunButton* button = place(0);
    ASSERT_NE(button, nullptr);
    // A copy by value, so later writes to the shared instance cannot change what they are compared
    // with.
    const AppManager saved = app();
    button->setBulletNum(5);
    button->setBulletNum(-1);
    EXPECT_EQ(button->bulletNum, 0);
    EXPECT_EQ(labelOf(button), nullptr);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    for (const ButtonRow& row : kButtonRows) {
        if (row.stock != nullptr) {
            EXPECT_EQ(app().*row.stock, saved.*row.stock);
        }
    }
}

TEST_F(GunButtonTest, FocusShowsTheHighlightWithAShortPop) {
    GunButton* button = place(4);
    ASSERT_NE(button, nullptr);
    button->setFocus(true);
    EXPECT_TRUE(button->isFocus);
    EXPECT_TRUE(button->maskSp->isVisible());
    EXPECT_FLOAT_EQ(button->getScale(), 1.25f);
    markTime();
    // The focus pop starts at 1.25 and lasts 9 frames: at frame 8 the button is still larger than
    // 1, at frame 9 it is back. Losing the focus, below, must change the highlight without
    // starting any action.
    stepTo(frames(0.15) - 1);
    EXPECT_GT(button->getScale(), 1.0f);
    stepTo(frames(0.15));
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);

    button->setFocus(false);
    EXPECT_FALSE(button->isFocus);
    EXPECT_FALSE(button->maskSp->isVisible());
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
}

TEST_F(GunButtonTest, TapReachesTheCallbackWithTheButtonAsSender) {
    GunButton* third = place(3);
    GunButton* fourth = place(4);
    ASSERT_NE(third, nullptr);
    ASSERT_NE(fourth, nullptr);
    std::vector<engine::Object*> senders;
    auto record = [&senders](engine::Object* sender) {
        senders.push_back(sender);
    };
    third->setCallback(record);
    fourth->setCallback(record);
    step(1);
    // The two buttons stand 51 apart, at x 662 and 713, and record into the same list. Exactly one
    // entry therefore proves that the tap reached the fourth and not its neighbour too. The tap
    // counts as part of the coming frame, so one step follows it.
    host->tap(fourth->getPosition());
    step(1);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], fourth);
}

struct Receiver {
    void onTap(engine::Object* sender) { last = sender; }
    engine::Object* last = nullptr;
};

TEST_F(GunButtonTest, CreateTakesATargetAndSelectorOrNone) {
    Receiver receiver;
    GunButton* button = GunButton::create(engine::Sprite::create("play/gunButBg.png"), nullptr, nullptr,
                                          &receiver, &Receiver::onTap);
    ASSERT_NE(button, nullptr);
    // Made without createWithID, the button has no gun: its id is -1, its stock 0, and it has no
    // focus.
    EXPECT_EQ(button->id, -1);
    EXPECT_EQ(button->bulletNum, 0);
    EXPECT_FALSE(button->isFocus);
    button->activate();
    EXPECT_EQ(receiver.last, button);

    // The cast gives the null target a type that fits the selector's class. Activating this button
    // must call nothing, which the last check shows: the receiver still holds the first button as
    // its latest sender.
    GunButton* silent = GunButton::create(engine::Sprite::create("play/gunButBg.png"), nullptr, nullptr,
                                          static_cast<Receiver*>(nullptr), &Receiver::onTap);
    ASSERT_NE(silent, nullptr);
    silent->activate();
    EXPECT_EQ(receiver.last, button);
}

} // namespace
} // namespace actors_test

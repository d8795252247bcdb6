// Menus: when a menu claims a touch, which item it presses, activation, cancellation, and items or
// menus removed from inside their own callbacks.
#include "engine/2d/Menu.h"

#include "engine/2d/AssetFolderTest.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/PictureFixtures.h"
#include "engine/2d/Sprite.h"
#include "engine/core/EventListener.h"
#include "engine/core/support/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::Counted;
using enginetest::EngineFixture;

namespace {

// Sends touches to a menu through the dispatcher and compares a shared log with the expected
// result. Item callbacks log their names, and a listener behind the menu logs "behind" when the
// menu lets a touch pass, so the log shows who reacted and in what order. Tests of a finger that
// moves or is interrupted send the began, moved and ended steps singly, while the others tap at
// one point. Table-driven tests rebuild the scene for each case by calling TearDown and SetUp
// themselves. The remaining tests check how items built from nodes or picture files choose what
// they show.
class MenuTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Needed because some tests call SetUp again on the same fixture object, where entries
        // from the previous case would otherwise remain.
        log_.clear();
        // Behind everything: sees the touches that no menu claims.
        auto* l = TouchListener::create();
        // Returning false declines the touch, so a tap adds "behind" once, when it begins, and
        // nothing when it ends.
        l->onTouchBegan = [this](Touch*, InputEvent*) {
            log_.push_back("behind");
            return false;
        };
        auto* back = Node::create();
        // Scene graph priority follows drawing order: at -10 this node lies behind the menu, which
        // is added at the default order and is therefore asked first.
        scene()->addChild(back, -10);
        dispatcher().addListenerWithSceneGraphPriority(l, back);
        menu_ = Menu::create();
        scene()->addChild(menu_);
    }
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }

    // An item of 40 x 20 centred on `centre` that logs its activation.
    MenuItem* item(const std::string& name, Vec2 centre, int z = 0) {
        // The name is captured by value because the callback runs long after the caller's string
        // is gone.
        MenuItem* i = MenuItem::create([this, name](Object* sender) {
            log_.push_back(name);
            EXPECT_NE(dynamic_cast<MenuItem*>(sender), nullptr);
        });
        // Around a centre of (100, 100) this covers x from 80 to 120 and y from 90 to 110; the
        // touch points in the tests rely on these edges.
        i->setContentSize({40, 20});
        i->setPosition(centre);
        menu_->addChild(i, z);
        return i;
    }
    void tap(Vec2 p) {
        dispatcher().dispatchTouchBegan(0, p);
        dispatcher().dispatchTouchEnded(0, p);
    }

    Menu* menu_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(MenuTest, AMenuClaimsOnlyTouchesOnAnEnabledVisibleItem) {
    struct Case {
        const char* name;
        void (*change)(Menu*, MenuItem*);
        bool claims;
    };
    const Case cases[] = {
        {"on the item", [](Menu*, MenuItem*) {}, true},
        {"item hidden", [](Menu*, MenuItem* i) { i->setVisible(false); }, false},
        {"item disabled", [](Menu*, MenuItem* i) { i->setEnabled(false); }, false},
        {"menu hidden", [](Menu* m, MenuItem*) { m->setVisible(false); }, false},
        {"ancestor hidden", [](Menu* m, MenuItem*) { m->getParent()->setVisible(false); }, false},
        {"menu disabled", [](Menu* m, MenuItem*) { m->setEnabled(false); }, false},
        {"menu paused", [](Menu* m, MenuItem*) { m->pause(); }, false},
        {"item scaled up reaches the finger", [](Menu*, MenuItem* i) { i->setScale(3); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once and will run TearDown at the end, so this order
        // keeps the pairs balanced while giving each case a fresh scene.
        TearDown();
        SetUp();
        auto* holder = Node::create(); // an ancestor between the scene and the menu
        // Leaving the scene drops the parent's reference, so this one keeps the menu alive until
        // the holder has taken its own.
        menu_->retain();
        menu_->removeFromParent();
        holder->addChild(menu_);
        menu_->release();
        scene()->addChild(holder);
        MenuItem* a = item("a", {100, 100});
        c.change(menu_, a);
        // Scaled by 3 the item is 120 wide and reaches x = 160, so 150 hits it although the
        // unscaled edge is at 120. The other cases touch (110, 105), inside the unscaled item.
        const Vec2 p = std::string(c.name).starts_with("item scaled") ? Vec2(150, 100) : Vec2(110, 105);
        tap(p);
        // Comparing the whole log also proves that a claimed touch does not reach the listener
        // behind as well.
        EXPECT_EQ(log_, (std::vector<std::string>{c.claims ? "a" : "behind"}));
    }
}

TEST_F(MenuTest, TheFrontMostItemUnderTheFingerWins) {
    item("low", {100, 100}, 0);
    MenuItem* high = item("high", {110, 100}, 1);
    item("later", {120, 100}, 0); // later arrival, same z as low: in front of low only
    // The items span x 80 to 120, 90 to 130 and 100 to 140, so 105 lies on all three, and 125 on
    // "high" and "later".
    tap({105, 100});
    tap({125, 100});
    // A disabled item no longer blocks those beneath it: at 105 the choice is now between "low"
    // and "later", which share a z order.
    high->setEnabled(false);
    tap({105, 100});
    EXPECT_EQ(log_, (std::vector<std::string>{"high", "high", "later"}));
}

TEST_F(MenuTest, AnItemIsActivatedOnlyWhenTheFingerLiftsOverIt) {
    MenuItem* a = item("a", {100, 100});
    item("b", {200, 100});
    dispatcher().dispatchTouchBegan(0, {100, 100});
    EXPECT_TRUE(a->isSelected());
    dispatcher().dispatchTouchMoved(0, {200, 100}); // onto b: a unselected, b not pressed
    EXPECT_FALSE(a->isSelected());
    // The press began on a, so lifting over b activates neither of them.
    dispatcher().dispatchTouchEnded(0, {200, 100});
    EXPECT_TRUE(log_.empty());
    dispatcher().dispatchTouchBegan(0, {100, 100});
    // This point is outside both items, yet the menu keeps following the touch, so coming back can
    // select a again.
    dispatcher().dispatchTouchMoved(0, {300, 300});
    dispatcher().dispatchTouchMoved(0, {101, 101}); // back on it
    EXPECT_TRUE(a->isSelected());
    dispatcher().dispatchTouchEnded(0, {101, 101});
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(log_, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTest, PausingHidingOrDisablingDuringATouchDropsThePress) {
    struct Case {
        const char* name;
        void (*change)(Menu*);
    };
    const Case cases[] = {
        {"pause",
         [](Menu* m) {
             m->pause();
         }},
        {"disable",
         [](Menu* m) {
             m->setEnabled(false);
         }},
        {"hide",
         [](Menu* m) {
             m->setVisible(false);
         }},
        {"remove without clean-up",
         [](Menu* m) {
             // The menu is put back further down and must still answer a tap, so it is taken out
             // without clean-up.
             m->removeFromParent(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MenuItem* a = item("a", {100, 100});
        // Keeps the menu alive through the case that removes it from its parent; the release at
        // the end of the loop balances this.
        menu_->retain();
        dispatcher().dispatchTouchBegan(0, {100, 100});
        c.change(menu_);
        dispatcher().dispatchTouchEnded(0, {100, 100});
        // The interruption must undo the highlight as well as prevent the activation, since the
        // finger lifts exactly where it pressed.
        EXPECT_FALSE(a->isSelected());
        EXPECT_TRUE(log_.empty());
        // Ready for the next touch once it is back.
        menu_->resume();
        menu_->setEnabled(true);
        menu_->setVisible(true);
        // True just for the removal case; in the others the menu never left the scene.
        if (menu_->getParent() == nullptr) {
            scene()->addChild(menu_);
        }
        tap({100, 100});
        EXPECT_EQ(log_, (std::vector<std::string>{"a"}));
        menu_->release();
    }
}

TEST_F(MenuTest, ACallbackMayRemoveItsItemOrItsWholeMenu) {
    for (bool wholeMenu : {false, true}) {
        SCOPED_TRACE(wholeMenu);
        // The counter is static and would carry over from the previous round.
        Counted<MenuItem>::deaths = 0;
        auto* victim = new Counted<MenuItem>();
        victim->init([&](Object* sender) {
            auto* self = static_cast<MenuItem*>(sender);
            if (wholeMenu) {
                self->getParent()->removeFromParent();
            } else {
                self->removeFromParent();
            }
            self->setCallback(nullptr); // even dropping the running callback is safe
            // The item has left its parent but must outlive its own running callback; its
            // destruction is expected by the end of step().
            EXPECT_EQ(Counted<MenuItem>::deaths, 0);
            log_.push_back("removed");
        });
        // Hands the creation reference to the pool, so once the menu lets go nothing else keeps
        // the item alive and its death can be counted.
        victim->autorelease();
        victim->setContentSize({40, 20});
        victim->setPosition(100, 100);
        menu_->addItem(victim);
        tap({100, 100});
        step();
        EXPECT_EQ(Counted<MenuItem>::deaths, 1);
        // With the item gone the same point falls through to the listener behind, whether or not
        // the menu is still there.
        tap({100, 100});
        EXPECT_EQ(log_, (std::vector<std::string>{"removed", "behind"}));
        log_.clear();
        // menu_ may point to a destroyed object after this round, so no further round may use it.
        if (wholeMenu) {
            break;
        }
    }
}

TEST_F(MenuTest, SpriteItemsShowOneLookAtATime) {
    auto look = [] {
        Node* n = Node::create();
        n->setContentSize({30, 10});
        return n;
    };
    Node* normal = look();
    Node* selected = look();
    Node* disabled = look();
    SpriteMenuItem* full = SpriteMenuItem::create(normal, selected, disabled);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getContentSize(), Size(30, 10));
    // Adds one letter for each visible look, so two looks showing at once would give a string such
    // as "ns" and fail.
    auto shown = [&] {
        return std::string(normal->isVisible() ? "n" : "") + (selected->isVisible() ? "s" : "") +
               (disabled->isVisible() ? "d" : "");
    };
    EXPECT_EQ(shown(), "n");
    full->selected();
    EXPECT_EQ(shown(), "s");
    full->unselected();
    full->setEnabled(false);
    EXPECT_EQ(shown(), "d");
    Node* lone = look();
    SpriteMenuItem* bare = SpriteMenuItem::create(lone, nullptr);
    bare->selected();
    bare->setEnabled(false);
    EXPECT_TRUE(lone->isVisible()); // no other look: the normal one stays
    // The normal look is the one that cannot be left out: without it no item is created.
    EXPECT_EQ(SpriteMenuItem::create(nullptr, look()), nullptr);
    EXPECT_EQ(bare->getNormalPictureName(), "");
}

// Does not build on EngineFixture, so it resets the director itself, after the asset folder is set
// up and again before the folder is torn down.
class ImageMenuItemTest : public test::AssetFolderTest {
protected:
    void SetUp() override {
        AssetFolderTest::SetUp();
        Director::instance().reset();
    }
    void TearDown() override {
        Director::instance().reset();
        AssetFolderTest::TearDown();
    }
};

TEST_F(ImageMenuItemTest, ImageItemsComeFromPictureFilesAndAMissingNormalPictureGivesNull) {
    write("b/n.png", test::encodePng(12, 8, test::makePattern(12, 8)));
    write("b/s.png", test::encodePng(12, 8, test::makePattern(12, 8, 2)));
    ImageMenuItem* item = ImageMenuItem::create("b/n.png", "b/s.png");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(12, 8));
    EXPECT_EQ(item->getNormalPictureName(), "b/n.png");
    EXPECT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    // A missing selected picture is tolerated and leaves that image null, unlike a missing normal
    // picture, which makes create return null.
    ImageMenuItem* noSelected = ImageMenuItem::create("b/n.png", "b/gone.png");
    ASSERT_NE(noSelected, nullptr);
    EXPECT_EQ(noSelected->getSelectedImage(), nullptr);
    EXPECT_EQ(ImageMenuItem::create("b/gone.png", "b/s.png"), nullptr);
    // Destroys the autoreleased items here, before TearDown resets the director and takes down the
    // asset folder.
    AutoreleasePool::instance().drain();
}

} // namespace

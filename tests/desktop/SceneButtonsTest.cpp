// Which buttons `press` and the state's button list see: visible (with every ancestor), enabled,
// in an enabled menu that runs unpaused, front to back in drawing order.
#include "desktop/automation/SceneButtons.h"

#include "ProgramRun.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Sprite.h"
#include "engine/backend/headless/HeadlessHost.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace {

// Builds small scenes of menu buttons under a headless host and compares what SceneButtons reports
// with what the scene should offer. The helper that adds a button wraps it in a menu of its own,
// so a test can change visibility, enabling, pausing or depth for one button at a time. A scene is
// first filled, then handed to the Director with runScene, and queried after that. The host reads
// pictures from the generated asset pack, since the buttons are found by picture name.
class SceneButtonsTest : public ::testing::Test {
protected:
    // The host member is built before the constructor body runs, so the scene is created with the
    // host already in place.
    SceneButtonsTest() : host_(hostOptions()) { scene_ = engine::Scene::create(); }

    static engine::HeadlessHost::Options hostOptions() {
        engine::HeadlessHost::Options options;
        options.assetRoot = desktop_test::assetDir();
        return options;
    }

    // An item showing `picture` at `position`, in a new menu added to `parent` at `z`.
    engine::SpriteMenuItem* addButton(engine::Node* parent, const std::string& picture, engine::Vec2 position,
                                      int z = 0) {
        engine::Sprite* normal = engine::Sprite::create(picture);
        EXPECT_NE(normal, nullptr) << picture;
        engine::SpriteMenuItem* item = engine::SpriteMenuItem::create(normal, nullptr);
        item->setPosition(position);
        // One menu per button: z then orders whole menus against each other, and getParent() on
        // the returned item gives a menu that can be hidden, disabled or paused alone.
        engine::Menu* menu = engine::Menu::createWithItems({item});
        parent->addChild(menu, z);
        return item;
    }

    // Keeps the order of SceneButtons::list(), so comparing pointers checks both which buttons are
    // reported and their order.
    std::vector<engine::MenuItem*> listed() {
        std::vector<engine::MenuItem*> items;
        for (const SceneButtons::Button& button : SceneButtons::list()) {
            items.push_back(button.item);
        }
        return items;
    }

    engine::HeadlessHost host_;
    engine::Scene* scene_ = nullptr;
};

TEST_F(SceneButtonsTest, ListsWhatATouchCouldReachFrontToBack) {
    engine::SpriteMenuItem* back = addButton(scene_, "start/but_start.png", {400, 73}, 0);
    engine::SpriteMenuItem* front = addButton(scene_, "start/but_start.png", {100, 100}, 5);
    engine::SpriteMenuItem* middle = addButton(scene_, "start/but_soundOn.png", {40, 444}, 2);
    // Behind its parent: a negative z is drawn first, whatever the order of arrival.
    engine::Node* holder = engine::Node::create();
    // The holder's z of 3 is what ranks its button against the rest of the scene; the button's own
    // -1 counts just among the holder and its children. From the front this gives 5, 3, 2, 0:
    // front, beneath, middle, back.
    scene_->addChild(holder, 3);
    engine::SpriteMenuItem* beneath = addButton(holder, "start/but_soundOff.png", {40, 444}, -1);

    addButton(scene_, "play/but_stop.png", {1, 1})->setVisible(false);
    addButton(scene_, "play/but_stop.png", {2, 2})->setEnabled(false);
    addButton(scene_, "play/but_stop.png", {3, 3})->getParent()->setVisible(false);
    static_cast<engine::Menu*>(addButton(scene_, "play/but_stop.png", {4, 4})->getParent())
        ->setEnabled(false);
    addButton(scene_, "play/but_stop.png", {5, 5})->getParent()->pause();
    engine::Node* hidden = engine::Node::create();
    hidden->setVisible(false);
    // At z 9 this button would head the list if its parent's visibility were ignored.
    scene_->addChild(hidden, 9);
    addButton(hidden, "play/but_stop.png", {6, 6});

    engine::Director::instance().runScene(scene_);
    EXPECT_EQ(listed(), (std::vector<engine::MenuItem*>{front, beneath, middle, back}));
    // Two listed buttons show this picture, at z 5 and z 0; find() must give the one in front.
    EXPECT_EQ(SceneButtons::find("start/but_start.png")->item, front);
    EXPECT_FALSE(SceneButtons::find("play/but_stop.png").has_value());
}

TEST_F(SceneButtonsTest, BoxesAreInDesignPointsThroughEveryTransform) {
    engine::Node* holder = engine::Node::create();
    holder->setPosition(100, 50);
    holder->setScale(2);
    scene_->addChild(holder);
    engine::SpriteMenuItem* item = addButton(holder, "start/but_start.png", {10, 20});
    engine::Director::instance().runScene(scene_);

    const engine::Size size = item->getContentSize();
    // With an empty size, the doubled width below would compare 0 with 0 and prove nothing.
    ASSERT_GT(size.width, 0);
    const std::optional<SceneButtons::Button> button = SceneButtons::find("start/but_start.png");
    ASSERT_TRUE(button.has_value());
    // The holder's scale applies to the item's position before the holder's own offset: x is 100 +
    // 2 * 10 = 120 and y is 50 + 2 * 20 = 90.
    EXPECT_FLOAT_EQ(button->box.getMidX(), 100 + 2 * 10);
    EXPECT_FLOAT_EQ(button->box.getMidY(), 50 + 2 * 20);
    EXPECT_FLOAT_EQ(button->box.size.width, 2 * size.width);
    EXPECT_FLOAT_EQ(button->box.size.height, 2 * size.height);
}

} // namespace

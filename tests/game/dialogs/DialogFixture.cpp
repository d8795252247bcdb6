/*
 * Builds the running scene on which the dialog tests open their dialogs, and holds the checks they
 * share. The owner layer sits beneath the dialog with its own touch listener, so its count shows
 * which touches a dialog let through, and its event list shows what the dialog reported. A test
 * must make the stage before it shows anything; making it again replaces the owner, and pointers
 * into the old stage are then no longer valid.
 */
#include "DialogFixture.h"

namespace dialogs_test {

bool DialogOwner::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    auto* touches = engine::TouchListener::create();
    // Listeners tied to nodes are served from the topmost node down, so this one runs just for
    // touches that nothing above has claimed. Counting at the start of a touch makes a whole drag
    // count once.
    touches->onTouchBegan = [this](engine::Touch*, engine::InputEvent*) {
        ++touchesBelow;
        return true;
    };
    engine::Director::instance().getEventDispatcher().addListenerWithSceneGraphPriority(touches, this);
    return true;
}

void DialogOwner::onEvent(const Event& event, const EventResult* /*result*/) {
    // Stored before the removal, as a copy. Its sender pointer may dangle afterwards, so tests may
    // compare it but must not follow it.
    events.push_back(event);
    if (removeOnReport && removeSender) {
        removeSender(event.sender);
    }
}

void DialogFixture::makeStage() {
    makeHost();
    engine::Scene* scene = engine::Scene::create();
    owner = DialogOwner::create();
    scene->addChild(owner);
    engine::Director::instance().runScene(scene);
}

void DialogFixture::remakeStageWithoutPictures() {
    TearDown();
    // Set between the two calls because the host is made over the options: a change made while the
    // old host still ran would come too late for it.
    options().assetRoot = dataDir() + "/no-such-assets";
    makeStage();
}

engine::Sprite* childShowing(const engine::Node* parent, const std::string& picture) {
    for (engine::Node* child : parent->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite != nullptr && sprite->getSourceName() == picture) {
            return sprite;
        }
    }
    return nullptr;
}

engine::ColorLayer* colorLayerOf(const engine::Node* parent) {
    for (engine::Node* child : parent->getChildren()) {
        if (auto* layer = dynamic_cast<engine::ColorLayer*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

void DialogFixture::expectVeil(const engine::Node* dialog) {
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->getChildren().empty());
    // The veil must be the very first child; a colour layer further back in the list does not
    // count.
    auto* veil = dynamic_cast<engine::ColorLayer*>(dialog->getChildren().front());
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getBoundingBox(), engine::Rect(0, 0, 800, 480));
    EXPECT_EQ(veil->getOpacity(), 200);
    EXPECT_EQ(veil->getColor(), (engine::Color3{0, 0, 0}));
}

void DialogFixture::expectPanelAbove(const engine::Sprite* panel, const std::string& picture) {
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getSourceName(), picture);
    // The centre waits a full panel height above the canvas top, so the lower edge clears it by
    // half a height: for a panel 300 high, 780 and 630.
    EXPECT_EQ(panel->getPosition(), engine::Vec2(400, 480 + panel->getContentSize().height));
    EXPECT_GE(panel->getBoundingBox().getMinY(), 480);
}

void DialogFixture::expectPanelComesIn(const engine::Sprite* panel) {
    ASSERT_NE(panel, nullptr);
    // One frame passes before the move begins, so nine frames cover eight of its nine steps and
    // the panel is still above its goal. The tenth must land exactly.
    step(9);
    EXPECT_GT(panel->getPositionY(), 245);
    step(1);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(400, 245));
}

void DialogFixture::expectReport(const IEventListener::Event& event, int32_t type, const void* sender,
                                 int32_t tag) {
    EXPECT_EQ(event.type, type);
    // Compares addresses alone, so the check also holds for a sender that has since been removed.
    EXPECT_EQ(event.sender, sender);
    EXPECT_EQ(event.senderTag, tag);
    EXPECT_EQ(event.data, nullptr);
    EXPECT_EQ(event.value, 0);
}

void DialogFixture::dragAcrossVeil() {
    host().touchDown({780, 460});
    // Lets the press arrive in a frame of its own, ahead of the move and the release, which share
    // the next one.
    step();
    host().touchMove({700, 300});
    host().touchUp({700, 300});
    step();
}

} // namespace dialogs_test

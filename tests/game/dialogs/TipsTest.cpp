// The tip dialog: the layout of tip 1 over its veil, the pointer's animation, the one button that
// reports, and that every other touch stays with the tip.
#include "game/dialogs/Tips.h"

#include "engine/Engine.h"
#include "game/events/IEventListener.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Stands in for the play field: a layer with a touch listener of its own beneath the tip,
// recording what reaches it.
class Owner : public engine::Layer, public IEventListener {
public:
    static Owner* create() { return engine::createAutoreleased<Owner>(); }

    bool init() override {
        if (!engine::Layer::init()) {
            return false;
        }
        auto* touches = engine::TouchListener::create();
        touches->onTouchBegan = [this](engine::Touch*, engine::InputEvent*) {
            ++touchesBelow;
            return true;
        };
        engine::Director::instance().getEventDispatcher().addListenerWithSceneGraphPriority(touches, this);
        return true;
    }

    void onEvent(const Event& event, const EventResult* /*result*/) {
        events.push_back(event);
        if (removeOnReport) {
            static_cast<Tips*>(event.sender)->removeFromParent(true);
        }
    }

    std::vector<Event> events;
    int touchesBelow = 0;
    bool removeOnReport = false;
};

class TipsTest : public GameFixture {
protected:
    // The host over the asset pack (or over `assetRoot`), the pointer frames loaded, and a scene
    // with the owner in it.
    void makeStage() {
        makeHost();
        engine::SpriteFrameCache::instance().addSpriteFrames("play/tipsFrames.plist", "play/tipsFrames.png");
        engine::Scene* scene = engine::Scene::create();
        owner = Owner::create();
        scene->addChild(owner);
        engine::Director::instance().runScene(scene);
    }

    Tips* open(int id) {
        Tips* tip = Tips::createWithID(id);
        if (tip != nullptr) {
            owner->addChild(tip, 90);
            tip->setListener(owner, &Owner::onEvent);
        }
        return tip;
    }

    Owner* owner = nullptr;
};

std::string frameOf(const engine::Sprite* sprite) {
    const engine::SpriteFrame* frame = sprite->getSpriteFrame();
    return frame != nullptr ? frame->getName() : "";
}

TEST_F(TipsTest, TipOneShowsTheUltimateButtonAtItsPlaceWithAPointerAndItsExplanation) {
    makeStage();
    Tips* tip = open(1);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->tipId, 1);
    EXPECT_TRUE(tip->aliksTouchEnabled);
    EXPECT_NE(tip->touchListener, nullptr);

    ASSERT_FALSE(tip->getChildren().empty());
    auto* veil = dynamic_cast<engine::ColorLayer*>(tip->getChildren().front());
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getBoundingBox(), engine::Rect(0, 0, 800, 480));
    EXPECT_EQ(veil->getOpacity(), 200);

    // The button: the pressed picture of the ultimate button for both looks, at the button's place,
    // alone in a menu at the tip's origin, above the veil.
    engine::SpriteMenuItem* button = tip->goonItem != nullptr ? findItem("play/daZhao_2.png", tip) : nullptr;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, tip->goonItem);
    EXPECT_EQ(button->getPosition(), engine::Vec2(755, 109));
    auto* pressed = dynamic_cast<engine::Sprite*>(button->getSelectedImage());
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->getSourceName(), "play/daZhao_2.png");
    engine::Node* menu = button->getParent();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), tip);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(menu->getLocalZOrder(), 2);
    EXPECT_EQ(menu->getChildrenCount(), 1u);

    engine::Sprite* explanation = nullptr;
    for (engine::Node* child : tip->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite != nullptr && sprite->getSourceName() == "play/tips_1_info.png") {
            explanation = sprite;
        }
    }
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->getPosition(), engine::Vec2(400, 68));
    EXPECT_EQ(explanation->getLocalZOrder(), 2);

    // The pointer sits at the button's centre and alternates its two frames every 0.2 s, forever.
    engine::Sprite* pointer = nullptr;
    for (engine::Node* child : button->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite != nullptr && frameOf(sprite) == "tips_1.png") {
            pointer = sprite;
        }
    }
    ASSERT_NE(pointer, nullptr);
    const engine::Size size = button->getContentSize();
    EXPECT_EQ(pointer->getPosition(), engine::Vec2(size.width / 2, size.height / 2));
    std::vector<std::string> shown;
    for (int k = 0; k < 10; ++k) {
        shown.push_back(frameOf(pointer));
        step(12);
    }
    // The first frame lasts one frame longer: the animation starts in the frame after it was run.
    EXPECT_EQ(shown, (std::vector<std::string>{"tips_1.png", "tips_1.png", "tips_2.png", "tips_1.png",
                                               "tips_2.png", "tips_1.png", "tips_2.png", "tips_1.png",
                                               "tips_2.png", "tips_1.png"}));
}

TEST_F(TipsTest, OnlyTheButtonAnswersAndTheTipWaitsForItsOwner) {
    makeStage();
    Tips* tip = open(1);
    ASSERT_NE(tip, nullptr);
    // The field, the veil, and the places of the other heads-up buttons.
    for (engine::Vec2 at :
         {engine::Vec2{400, 300}, engine::Vec2{10, 10}, engine::Vec2{760, 452}, engine::Vec2{303, 449},
          engine::Vec2{497, 449}, engine::Vec2{280, 29}, engine::Vec2{400, 68}}) {
        tapAt(at);
    }
    EXPECT_EQ(owner->touchesBelow, 0);
    EXPECT_TRUE(owner->events.empty());

    tapItem(tip->goonItem);
    ASSERT_EQ(owner->events.size(), 1u);
    EXPECT_EQ(owner->events[0].sender, tip);
    EXPECT_EQ(owner->events[0].senderTag, engine::Node::kInvalidTag);
    EXPECT_EQ(owner->events[0].type, 0);
    EXPECT_EQ(owner->events[0].data, nullptr);
    EXPECT_EQ(owner->events[0].value, 0);
    EXPECT_EQ(tip->getParent(), owner);

    // The owner removes it from inside the report: nothing of it is touched afterwards.
    owner->removeOnReport = true;
    tapItem(tip->goonItem);
    EXPECT_EQ(owner->events.size(), 2u);
    EXPECT_TRUE(owner->getChildren().empty());
    tapAt({755, 109});
    EXPECT_EQ(owner->touchesBelow, 1);
}

TEST_F(TipsTest, ATipWithoutAButtonIsNotMade) {
    options().assetRoot = dataDir(); // no pictures at all
    makeStage();
    EXPECT_EQ(Tips::createWithID(1), nullptr);
}

TEST_F(TipsTest, AnUnknownTipIsNotMade) {
    makeStage();
    EXPECT_EQ(Tips::createWithID(2), nullptr);
}

} // namespace

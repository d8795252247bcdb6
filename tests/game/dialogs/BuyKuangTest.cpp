// The confirmation dialog in the modal frame: its layout for both contents, its entrance, what its
// buttons report, and that it keeps every touch from what lies beneath it.
#include "game/dialogs/BuyKuang.h"

#include "engine/Engine.h"
#include "game/events/IEventListener.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Stands in for the dialog's owner (the play field or the title screen): a layer with a button and
// a touch listener of its own beneath the dialog, recording what reaches it.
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
            static_cast<BuyKuang*>(event.sender)->removeFromParent(true);
        }
    }

    std::vector<Event> events;
    int touchesBelow = 0;
    bool removeOnReport = false;
};

class BuyKuangTest : public GameFixture {
protected:
    void SetUp() override {
        makeHost();
        engine::Scene* scene = engine::Scene::create();
        owner = Owner::create();
        scene->addChild(owner);
        engine::Director::instance().runScene(scene);
    }

    BuyKuang* open(int id) {
        BuyKuang* dialog = BuyKuang::createWithID(id);
        if (dialog != nullptr) {
            owner->addChild(dialog, 99);
            dialog->setListener(owner, &Owner::onEvent);
            dialog->runComeOut();
        }
        return dialog;
    }

    Owner* owner = nullptr;
};

struct ContentCase {
    int id;
    const char* title;
    const char* picture;
    const char* ok;
};
constexpr ContentCase kContents[] = {
    {7, "shop/titleDaZhao.png", "shop/itemDaZhao.png", "shop/but_call.png"},
    {13, "shop/titleClose.png", "shop/itemClose.png", "shop/but_ok.png"},
};

bool hasSpriteOf(const engine::Node* parent, const std::string& picture) {
    for (engine::Node* child : parent->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite != nullptr && sprite->getSourceName() == picture) {
            return true;
        }
    }
    return false;
}

TEST_F(BuyKuangTest, BuildsTheFrameAndTheContentOfItsId) {
    for (const ContentCase& c : kContents) {
        SCOPED_TRACE(c.id);
        BuyKuang* dialog = BuyKuang::createWithID(c.id);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->kuangId, c.id);
        EXPECT_EQ(dialog->getTag(), c.id);
        EXPECT_TRUE(dialog->aliksTouchEnabled);
        EXPECT_NE(dialog->touchListener, nullptr);

        // The veil: first child, black at 200 of 255, the whole canvas.
        ASSERT_FALSE(dialog->getChildren().empty());
        auto* veil = dynamic_cast<engine::ColorLayer*>(dialog->getChildren().front());
        ASSERT_NE(veil, nullptr);
        EXPECT_EQ(veil->getBoundingBox(), engine::Rect(0, 0, 800, 480));
        EXPECT_EQ(veil->getOpacity(), 200);
        EXPECT_EQ(veil->getColor(), (engine::Color3{0, 0, 0}));

        // The panel waits entirely above the canvas.
        engine::Sprite* panel = dialog->panel;
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getSourceName(), "shop/bg_2.png");
        const engine::Size size = panel->getContentSize();
        EXPECT_EQ(panel->getPosition(), engine::Vec2(400, 480 + size.height));
        EXPECT_GE(panel->getBoundingBox().getMinY(), 480);

        EXPECT_TRUE(hasSpriteOf(panel, c.picture));
        EXPECT_TRUE(hasSpriteOf(panel, "shop/tel.png"));
        ASSERT_NE(dialog->okItem, nullptr);
        EXPECT_EQ(findItem(c.ok, dialog), dialog->okItem);
        EXPECT_EQ(dialog->okItem->getPosition(), engine::Vec2(size.width / 2, 34));
        const auto closes = findItems("shop/but_close.png", dialog);
        ASSERT_EQ(closes.size(), 2u);
        EXPECT_EQ(closes[0]->getPosition(), engine::Vec2(size.width, 245));
        EXPECT_EQ(closes[0]->getOpacity(), 50);
        EXPECT_EQ(closes[0]->getScale(), 0.5f);
        EXPECT_EQ(closes[1]->getPosition(), engine::Vec2(size.width - 20, 214));
        EXPECT_EQ(closes[1]->getOpacity(), 255);

        bool titleFound = false;
        for (engine::Node* child : panel->getChildren()) {
            auto* plate = dynamic_cast<engine::Sprite*>(child);
            if (plate != nullptr && plate->getSourceName() == "shop/titleBg.png") {
                EXPECT_EQ(plate->getLocalZOrder(), 9);
                EXPECT_EQ(plate->getPosition(), engine::Vec2(size.width / 2, 252));
                titleFound = hasSpriteOf(plate, c.title);
            }
        }
        EXPECT_TRUE(titleFound);
    }
}

TEST_F(BuyKuangTest, PanelComesInIn015Seconds) {
    BuyKuang* dialog = open(13);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->panel, nullptr);
    // Opened between frames, as by a tap in the next frame's input: the move's first step is in
    // the frame after that, and 9 steps of 1/60 s make 0.15 s.
    step(9);
    EXPECT_GT(dialog->panel->getPositionY(), 245);
    step(1);
    EXPECT_EQ(dialog->panel->getPosition(), engine::Vec2(400, 245));
}

TEST_F(BuyKuangTest, OkReportsZeroBothClosesReportOneAndTheDialogStays) {
    BuyKuang* dialog = open(7);
    ASSERT_NE(dialog, nullptr);
    step(10);
    const auto closes = findItems("shop/but_close.png", dialog);
    ASSERT_EQ(closes.size(), 2u);
    const engine::Node* buttons[] = {dialog->okItem, closes[0], closes[1]};
    const int32_t types[] = {0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        tapItem(buttons[i]);
        ASSERT_EQ(owner->events.size(), static_cast<size_t>(i + 1));
        const IEventListener::Event& event = owner->events.back();
        EXPECT_EQ(event.type, types[i]);
        EXPECT_EQ(event.sender, dialog);
        EXPECT_EQ(event.senderTag, 7);
        EXPECT_EQ(event.data, nullptr);
        EXPECT_EQ(event.value, 0);
        EXPECT_EQ(dialog->getParent(), owner);
    }
    EXPECT_EQ(owner->touchesBelow, 0);
}

TEST_F(BuyKuangTest, OwnerMayRemoveTheDialogInsideItsReport) {
    owner->removeOnReport = true;
    BuyKuang* dialog = open(13);
    ASSERT_NE(dialog, nullptr);
    step(10);
    tapItem(findItem("shop/but_close.png", dialog));
    ASSERT_EQ(owner->events.size(), 1u);
    EXPECT_TRUE(findItems("shop/but_close.png").empty());
    // The touches after it reach the owner again.
    tapAt({20, 20});
    EXPECT_EQ(owner->touchesBelow, 1);
}

TEST_F(BuyKuangTest, ClaimsEveryTouchUntilItsListenerIsRemoved) {
    BuyKuang* dialog = open(7);
    ASSERT_NE(dialog, nullptr);
    step(10);
    // The veil outside the panel, drags included.
    tapAt({20, 20});
    host().touchDown({780, 460});
    step();
    host().touchMove({700, 300});
    host().touchUp({700, 300});
    step();
    EXPECT_EQ(owner->touchesBelow, 0);
    EXPECT_TRUE(owner->events.empty());

    dialog->setAliksTouchEnabled(true); // unchanged: still one listener
    dialog->setAliksTouchEnabled(false);
    EXPECT_EQ(dialog->touchListener, nullptr);
    dialog->setAliksTouchEnabled(false);
    tapAt({20, 20});
    EXPECT_EQ(owner->touchesBelow, 1);

    dialog->setAliksTouchEnabled(true);
    tapAt({20, 20});
    EXPECT_EQ(owner->touchesBelow, 1);
}

TEST_F(BuyKuangTest, WithoutItsPicturesTheDialogStillOpensAndClaimsTouches) {
    TearDown();
    options().assetRoot = dataDir() + "/no-such-assets";
    SetUp();
    BuyKuang* dialog = open(7);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->okItem, nullptr);
    step(10);
    tapAt({400, 245});
    EXPECT_EQ(owner->touchesBelow, 0);
    dialog->removeFromParent(true);
    tapAt({400, 245});
    EXPECT_EQ(owner->touchesBelow, 1);
}

} // namespace

// DialogFixture: the stage shared by the tests of the dialogs and the mode overlays. A running scene
// holds one DialogOwner, a layer standing in for the play field or the title screen: it has a touch
// listener of its own beneath whatever is opened on it, counts the touches that reach it and records
// every report it is sent (and, when asked, removes the sender from inside its report).
//
//     void SetUp() override { makeStage(); }
//     BuyKuang* dialog = show(BuyKuang::createWithID(7), 99);
//     step(10);
//     tapItem(dialog->okItem);
//     expectReport(owner->events.back(), 0, dialog, 7);
//
// The checks of the common frame (the veil, the panel waiting above the canvas, its entrance) use
// ASSERT inside: wrap them in ASSERT_NO_FATAL_FAILURE where the test must stop on a missing node.
#pragma once

#include "engine/Engine.h"
#include "game/events/IEventListener.h"
#include "support/GameFixture.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dialogs_test {

// The first direct child of `parent` that is a sprite of `picture`; null when there is none.
engine::Sprite* childShowing(const engine::Node* parent, const std::string& picture);
// The first direct child of `parent` that is a colour layer; null when there is none.
engine::ColorLayer* colorLayerOf(const engine::Node* parent);

class DialogOwner : public engine::Layer, public IEventListener {
public:
    static DialogOwner* create() { return engine::createAutoreleased<DialogOwner>(); }
    bool init() override;

    // Records the event, then removes its sender when removeOnReport is set.
    void onEvent(const Event& event, const EventResult* result);

    std::vector<Event> events;
    int touchesBelow = 0;
    bool removeOnReport = false;
    // Removes a sender of the type last shown (set by DialogFixture::show).
    std::function<void(void*)> removeSender;
};

class DialogFixture : public GameFixture {
protected:
    // Whole frames of 1/60 s in `seconds`, rounded.
    static constexpr int frames(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }

    // The host over options(), and a running scene with a fresh owner in it.
    void makeStage();
    // Drops the host and makes the stage again over an asset root with no pictures in it.
    void remakeStageWithoutPictures();

    // Adds `dialog` to the owner at `z` and wires its reports to the owner, as the game's openers do
    // between frames; a dialog with an entrance (runComeOut) is started on it. Null passes through.
    template <class D> D* show(D* dialog, int z) {
        if (dialog == nullptr) {
            return nullptr;
        }
        owner->addChild(dialog, z);
        dialog->setListener(owner, &DialogOwner::onEvent);
        owner->removeSender = [](void* sender) {
            static_cast<D*>(sender)->removeFromParent(true);
        };
        if constexpr (requires { dialog->runComeOut(); }) {
            dialog->runComeOut();
        }
        return dialog;
    }

    // The veil: the dialog's first child, black at 200 of 255 over the whole canvas.
    static void expectVeil(const engine::Node* dialog);
    // The panel shows `picture` and waits entirely above the canvas, centred horizontally.
    static void expectPanelAbove(const engine::Sprite* panel, const std::string& picture);
    // Steps through the entrance of a panel shown between frames, as by a tap in the next frame's
    // input: the move's first step is in the frame after that, and 9 steps of 1/60 s make 0.15 s.
    void expectPanelComesIn(const engine::Sprite* panel);
    // A report with no payload: `type` from `sender`, whose tag is `tag`.
    static void expectReport(const IEventListener::Event& event, int32_t type, const void* sender,
                             int32_t tag);

    // A drag on the veil, away from any panel: down at the top right corner, moved and released.
    void dragAcrossVeil();
    // Switches the dialog's own touch listener while no touch has reached the owner yet: turning it
    // on again changes nothing, off (twice) lets a tap on the veil through, on claims the next one.
    template <class D> void expectTouchSwitch(D* dialog) {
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

    DialogOwner* owner = nullptr;
};

} // namespace dialogs_test

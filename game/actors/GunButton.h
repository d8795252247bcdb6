// GunButton: one of the six gun selectors along the bottom right of the play field. A menu item whose
// normal image is the button background, with the gun's icon, a highlight shown while its gun is in
// use and, for guns 1..5, the number of shots left in that gun's stock. Icon, highlight and label are
// children (owned by the scene graph). The stock itself lives in AppManager: the button reads it once
// when made and writes every change back (in memory; AppManager::saveAll makes it durable).
//
// Taps reach the play layer through the menu item's own callback, with the button as sender; the
// EventSender part is carried but never sends. Main thread only.
#pragma once

#include "engine/2d/MenuItem.h"
#include "game/events/EventSender.h"

#include <cstdint>

namespace engine {
class NumberLabel;
class Sprite;
} // namespace engine

class GunButton : public engine::SpriteMenuItem, public EventSender {
public:
    static constexpr int kGunCount = 6;

    // The button of gun `id` (0..5) with its stock, label, icon and highlight; no callback yet. Null
    // when `id` is outside 0..5 or the background picture is missing.
    static GunButton* createWithID(int id);
    // A button from the given images and callback (any of which may be null; the callback can be
    // set later). Null without a normal image.
    static GunButton* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                             engine::MenuItem::Callback callback = nullptr);
    // The same with a member function of `target` as the callback (no callback when either is null).
    template <class T>
    static GunButton* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled, T* target,
                             void (T::*selector)(engine::Object*)) {
        return create(normal, selected, disabled,
                      target != nullptr && selector != nullptr ? engine::menuCallback(target, selector)
                                                               : engine::MenuItem::Callback());
    }

    ~GunButton() override;

    // Reads the stock from AppManager and makes its label (guns 1..5; nothing for gun 0).
    void initBulletNum();
    // Makes the icon and the highlight; gun 0 starts focused, the others not.
    void initGunIcon();
    // Shows and stores a new stock, clamped at 0; a rise pops the button. Nothing for gun 0.
    void setBulletNum(int n);
    // Marks the button as the gun in use (highlight and a short pop) or not.
    void setFocus(bool on);

    // The gun type 0..5; also the button's tag.
    int32_t id = -1;
    // Shots left in this gun's stock (guns 1..5); stays 0 for gun 0.
    int32_t bulletNum = 0;
    // This button's gun is the one in use.
    bool isFocus = false;
    // Children, not owned; null when not made.
    engine::NumberLabel* bulletNumLabel = nullptr;
    engine::Sprite* maskSp = nullptr;
    engine::Sprite* iconSp = nullptr;

public:
    // Use the create factories; public only so that they can allocate.
    GunButton() = default;
};

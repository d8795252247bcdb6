// Menu: holds menu items and turns touches into button presses.
//
// On touch began the menu claims the touch (and swallows it) only if the menu and all its
// ancestors are visible, the menu is enabled, and an enabled, visible item lies under the finger
// (the front-most item wins). The item shows its selected look while the finger stays on it; on
// touch ended over the same item the item is activated (if the menu is still visible). A cancelled
// touch unselects. A menu presses one item at a time: while one touch holds an item, other touches
// pass through it.
// The menu registers its own touch listener when it enters the running scene and removes it when
// it leaves. Default position (0, 0), anchor ignored, content size = the design size.
//
// Implemented in Menu.cpp (engine core).
#pragma once

#include "engine/2d/Layer.h"

#include <vector>

namespace engine {

class MenuItem;
class TouchListener;

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool initWithItems(const std::vector<MenuItem*>& items);
    ~Menu() override;

    void addItem(MenuItem* item);
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The item whose box contains the point (world space), front-most first; null if none.
    MenuItem* getItemForTouch(Vec2 worldPoint) const;

    void onEnter() override;
    void onExit() override;

public:
    // Use the create factories; public only so that they can allocate.
    Menu() = default;

private:
    // Holds the item pressed by the current touch (retained while it is pressed).
    void select(MenuItem* item);
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled();

    bool enabled_ = true;
    TouchListener* listener_ = nullptr;
    MenuItem* selectedItem_ = nullptr;
};

} // namespace engine

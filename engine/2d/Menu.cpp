/*
 * Turns one touch at a time into a press on a child item. The handlers that onEnter installs on
 * the listener forward to the private touch methods, which hit-test the children and share
 * selectedItem_, the retained item under press. That pointer is null while no press is running, so
 * a late move, end or cancel does nothing. Leaving the scene unregisters the listener but keeps it
 * for the next onEnter.
 */
#include "engine/2d/Menu.h"

#include "engine/2d/MenuItem.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"

namespace engine {

namespace {

bool visibleWithAncestors(const Node* node) {
    // A node's own flag says nothing about its parents, so a visible menu under a hidden parent is
    // caught only by walking up to the root.
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

} // namespace

Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new (std::nothrow) Menu();
    if (menu != nullptr && menu->initWithItems(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setPosition(0, 0);
    for (MenuItem* item : items) {
        addItem(item);
    }
    return true;
}

Menu::~Menu() {
    if (listener_ != nullptr) {
        // The handlers point at this menu: unhook them before anyone can call them again.
        listener_->onTouchBegan = nullptr;
        listener_->onTouchMoved = nullptr;
        listener_->onTouchEnded = nullptr;
        listener_->onTouchCancelled = nullptr;
        Director::instance().getEventDispatcher().removeListener(listener_);
        listener_->release();
    }
    if (selectedItem_ != nullptr) {
        selectedItem_->release();
    }
}

void Menu::addItem(MenuItem* item) {
    if (item != nullptr) {
        addChild(item);
    }
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling the listener cancels a touch the menu holds, which drops the selection.
    if (listener_ != nullptr) {
        listener_->setEnabled(enabled);
    }
}

MenuItem* Menu::getItemForTouch(Vec2 worldPoint) const {
    // drawOrder_ must be current before the reverse walk below, which meets the item drawn last,
    // and so front-most, first.
    const_cast<Menu*>(this)->sortChildrenIfNeeded();
    for (auto it = drawOrder_.rbegin(); it != drawOrder_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        // The item's box starts at (0, 0) in its own space: for a 100 by 40 item, local (99, 10)
        // hits and (101, 10) misses.
        const Vec2 local = item->convertToNodeSpace(worldPoint);
        const Size size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // Retain comes before release, or passing the item already held could drop its last reference.
    if (item != nullptr) {
        item->retain();
    }
    if (selectedItem_ != nullptr) {
        selectedItem_->release();
    }
    selectedItem_ = item;
}

bool Menu::touchBegan(Touch* touch) {
    if (!enabled_ || selectedItem_ != nullptr || !visibleWithAncestors(this)) {
        return false;
    }
    MenuItem* item = getItemForTouch(touch->getLocation());
    if (item == nullptr) {
        return false;
    }
    select(item);
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    MenuItem* item = selectedItem_;
    if (item == nullptr) {
        return;
    }
    // The pressed item shows its selected look only while the finger stays on it.
    const bool over = getItemForTouch(touch->getLocation()) == item;
    // The isSelected checks make the virtual calls run on a change, not on every move. An item
    // hidden, disabled or covered by another during the press also counts as left.
    if (over && !item->isSelected()) {
        item->selected();
    } else if (!over && item->isSelected()) {
        item->unselected();
    }
}

void Menu::touchEnded(Touch* touch) {
    MenuItem* item = selectedItem_;
    if (item == nullptr) {
        return;
    }
    // select(nullptr) gives up the menu's reference while the item is still needed below.
    KeepAlive keep(item);
    select(nullptr);
    // Settled before unselected(), since an override may move or resize the item.
    const bool over = item->getParent() == this && visibleWithAncestors(this) &&
                      getItemForTouch(touch->getLocation()) == item;
    item->unselected();
    if (over) {
        // Comes last: the callback may remove the menu, so no member may be used after it.
        item->activate();
    }
}

void Menu::touchCancelled() {
    MenuItem* item = selectedItem_;
    if (item == nullptr) {
        return;
    }
    KeepAlive keep(item);
    select(nullptr);
    item->unselected();
}

void Menu::onEnter() {
    Layer::onEnter();
    if (listener_ == nullptr) {
        listener_ = TouchListener::create();
        listener_->retain();
        listener_->setSwallowTouches(true);
        // A paused menu drops the touch it holds (and its selection) at once.
        listener_->setCancelledByPause(true);
        listener_->onTouchBegan = [this](Touch* touch, InputEvent*) {
            return touchBegan(touch);
        };
        listener_->onTouchMoved = [this](Touch* touch, InputEvent*) {
            touchMoved(touch);
        };
        listener_->onTouchEnded = [this](Touch* touch, InputEvent*) {
            touchEnded(touch);
        };
        listener_->onTouchCancelled = [this](Touch*, InputEvent*) {
            touchCancelled();
        };
    }
    // setEnabled may have run before the listener existed, so the flag is copied over here.
    listener_->setEnabled(enabled_);
    if (!listener_->isRegistered()) {
        Director::instance().getEventDispatcher().addListenerWithSceneGraphPriority(listener_, this);
    }
}

void Menu::onExit() {
    if (listener_ != nullptr && listener_->isRegistered()) {
        // Cancels a touch the menu holds, which drops the selection.
        Director::instance().getEventDispatcher().removeListener(listener_);
    }
    // Ends a press that the removal did not cancel; if it did, selectedItem_ is already null and
    // this returns at once.
    touchCancelled();
    Layer::onExit();
}

} // namespace engine

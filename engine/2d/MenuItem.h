// Menu items: buttons held by a Menu. An item is a node: it can be tinted, scaled, hidden and run
// actions; it cascades colour and opacity to its pictures. The menu decides which item a touch
// hits and calls selected/unselected/activate; activate runs the callback with the item as sender,
// keeping the item alive while it runs (the callback may remove the item or its whole menu).
//
// MenuItem and the touch logic: MenuItem.cpp (engine core). SpriteMenuItem/ImageMenuItem pictures:
// SpriteMenuItem.cpp.
#pragma once

#include "engine/core/Node.h"

#include <functional>
#include <string>

namespace engine {

class Sprite;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Object* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    using Node::init;
    bool init(Callback callback);

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The item's box in its parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }

public:
    // Use the create factories; public only so that they can allocate.
    MenuItem() = default;

protected:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// A member function as a menu callback: menuCallback(this, &StartLayer::menuStartCallback).
template <class T> MenuItem::Callback menuCallback(T* target, void (T::*method)(Object*)) {
    return [target, method](Object* sender) {
        (target->*method)(sender);
    };
}

// A button drawn with nodes (normally sprites) for its normal, selected and disabled looks.
// Content size = the normal image's; the images sit at the item's lower left corner.
class SpriteMenuItem : public MenuItem {
public:
    // selected and disabled may be null (the normal image is shown instead).
    static SpriteMenuItem* create(Node* normal, Node* selectedImage, Node* disabled = nullptr,
                                  Callback callback = nullptr);
    bool init(Node* normal, Node* selectedImage, Node* disabled, Callback callback);

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    // The picture name of the normal image when it is a Sprite (its source name), else empty.
    std::string getNormalPictureName() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

public:
    // Use the create factories; public only so that they can allocate.
    SpriteMenuItem() = default;

protected:
    void updateImagesVisibility();

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// A button from picture files. A missing picture gives an item without that image; a missing
// normal picture gives null.
class ImageMenuItem : public SpriteMenuItem {
public:
    static ImageMenuItem* create(const std::string& normalFile, const std::string& selectedFile,
                                 Callback callback = nullptr);
    static ImageMenuItem* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Callback callback);
    bool init(const std::string& normalFile, const std::string& selectedFile, const std::string& disabledFile,
              Callback callback);

public:
    // Use the create factories; public only so that they can allocate.
    ImageMenuItem() = default;
};

} // namespace engine

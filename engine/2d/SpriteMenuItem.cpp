/*
 * Menu items that look different when normal, selected or disabled, by keeping up to three child
 * nodes and showing one at a time. Images enter through the setters, which swap the child by way
 * of replaceImage. After each image or state change, updateImagesVisibility works out afresh which
 * child shows, so no separate record of the current look is kept. ImageMenuItem only builds
 * sprites from file names and passes them to SpriteMenuItem::init.
 */
#include "engine/2d/MenuItem.h"
#include "engine/2d/Sprite.h"

namespace engine {

// --- SpriteMenuItem ---

SpriteMenuItem* SpriteMenuItem::create(Node* normal, Node* selectedImage, Node* disabled, Callback callback) {
    auto* item = new (std::nothrow) SpriteMenuItem();
    if (item != nullptr && item->init(normal, selectedImage, disabled, std::move(callback))) {
        item->autorelease();
        return item;
    }
    // Covers both failures: deleting null does nothing when the allocation itself failed.
    delete item;
    return nullptr;
}

bool SpriteMenuItem::init(Node* normal, Node* selectedImage, Node* disabled, Callback callback) {
    // Only the normal image is mandatory; the other two may be null.
    if (normal == nullptr || !MenuItem::init(std::move(callback))) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selectedImage);
    setDisabledImage(disabled);
    return true;
}

namespace {

// Puts `image` in place of `slot` as a child of `item` at its lower left corner.
void replaceImage(Node* item, Node*& slot, Node* image) {
    // Without this, setting the current image again would remove the very child that should stay.
    // It also ends the null-for-null case.
    if (image == slot) {
        return;
    }
    if (image != nullptr && image->getParent() != nullptr) {
        return; // already shown elsewhere: a programmer error, and addChild would refuse it anyway
    }
    if (slot != nullptr) {
        item->removeChild(slot, true);
    }
    slot = image;
    if (image != nullptr) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        item->addChild(image);
    }
}

} // namespace

void SpriteMenuItem::setNormalImage(Node* image) {
    if (image == nullptr) {
        return; // an item always has its normal look
    }
    replaceImage(this, normal_, image);
    // The normal look alone sets the item's size, so a larger selected image does not change it.
    setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void SpriteMenuItem::setSelectedImage(Node* image) {
    replaceImage(this, selectedImage_, image);
    updateImagesVisibility();
}

void SpriteMenuItem::setDisabledImage(Node* image) {
    replaceImage(this, disabled_, image);
    updateImagesVisibility();
}

// The normal look may be any node; one that is not a Sprite gives an empty name.
std::string SpriteMenuItem::getNormalPictureName() const {
    const auto* sprite = dynamic_cast<const Sprite*>(normal_);
    return sprite != nullptr ? sprite->getSourceName() : std::string();
}

void SpriteMenuItem::selected() {
    // The base call comes first because the visibility update reads the state it changes; the same
    // order holds in the two methods below.
    MenuItem::selected();
    updateImagesVisibility();
}

void SpriteMenuItem::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void SpriteMenuItem::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void SpriteMenuItem::updateImagesVisibility() {
    // Exactly one look shows; a missing selected or disabled look falls back to the normal one.
    Node* shown = normal_;
    // Disabled takes precedence over selected: a disabled item without a disabled image shows the
    // normal one, even if it is selected and has a selected image.
    if (!enabled_ && disabled_ != nullptr) {
        shown = disabled_;
    } else if (enabled_ && selected_ && selectedImage_ != nullptr) {
        shown = selectedImage_;
    }
    for (Node* image : {normal_, selectedImage_, disabled_}) {
        if (image != nullptr) {
            image->setVisible(image == shown);
        }
    }
}

// --- ImageMenuItem ---

ImageMenuItem* ImageMenuItem::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
    // The empty name means no disabled image.
    return create(normalFile, selectedFile, std::string(), std::move(callback));
}

ImageMenuItem* ImageMenuItem::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    auto* item = new (std::nothrow) ImageMenuItem();
    if (item != nullptr && item->init(normalFile, selectedFile, disabledFile, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool ImageMenuItem::init(const std::string& normalFile, const std::string& selectedFile,
                         const std::string& disabledFile, Callback callback) {
    Sprite* normal = Sprite::create(normalFile);
    if (normal == nullptr) {
        return false;
    }
    // An optional file that yields no sprite counts the same as an empty name: the item is still
    // made and falls back to its normal look.
    Sprite* selectedImage = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    return SpriteMenuItem::init(normal, selectedImage, disabled, std::move(callback));
}

} // namespace engine

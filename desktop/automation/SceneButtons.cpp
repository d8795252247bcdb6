/*
 * Finds the menu items that can be pressed now by walking the node tree in drawing order and then
 * reversing the list, so that the frontmost comes first. find searches in that order, so among
 * buttons with the same picture it returns the one in front.
 */
#include "desktop/automation/SceneButtons.h"

#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace {

// Children in drawing order: by z, ties in order of arrival (the engine sorts the same way, stably).
std::vector<engine::Node*> drawingOrder(const engine::Node* node) {
    // Sorts a copy, so the node's own child list keeps its order.
    std::vector<engine::Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](const engine::Node* a, const engine::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    return children;
}

bool isPressable(const engine::MenuItem* item) {
    // An item whose direct parent is not a Menu fails here, as does one in a paused menu.
    const auto* menu = dynamic_cast<const engine::Menu*>(item->getParent());
    return item->isEnabled() && menu != nullptr && menu->isEnabled() && menu->isRunning() &&
           !menu->isPaused();
}

engine::Rect worldBox(const engine::Node* node) {
    const engine::Transform toWorld = node->getNodeToWorldTransform();
    const engine::Size size = node->getContentSize();
    // All four corners are needed because a rotation can make any of them the outermost: a 100 by
    // 40 node turned by 90 degrees gives a box 40 wide and 100 high.
    const engine::Vec2 corners[] = {toWorld.apply({0, 0}), toWorld.apply({size.width, 0}),
                                    toWorld.apply({0, size.height}),
                                    toWorld.apply({size.width, size.height})};
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const engine::Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Appends the subtree's buttons in drawing order; hidden subtrees draw nothing and take no touch.
void collect(engine::Node* node, std::vector<SceneButtons::Button>& out) {
    if (!node->isVisible()) {
        return;
    }
    const std::vector<engine::Node*> children = drawingOrder(node);
    auto child = children.begin();
    // Children with negative z are drawn before their parent, the others after it. With children
    // at -1, 0 and 2, the order is -1, the node itself, 0, 2.
    for (; child != children.end() && (*child)->getLocalZOrder() < 0; ++child) {
        collect(*child, out);
    }
    if (auto* item = dynamic_cast<engine::MenuItem*>(node); item != nullptr && isPressable(item)) {
        // Items of other classes are listed too, with an empty picture name.
        const auto* sprite = dynamic_cast<const engine::SpriteMenuItem*>(item);
        out.push_back(
            {sprite != nullptr ? sprite->getNormalPictureName() : std::string(), worldBox(item), item});
    }
    for (; child != children.end(); ++child) {
        collect(*child, out);
    }
}

} // namespace

std::vector<SceneButtons::Button> SceneButtons::list(engine::Node* root) {
    // Null stands for the running scene; if there is none either, the list is empty.
    if (root == nullptr) {
        root = engine::Director::instance().getRunningScene();
    }
    std::vector<Button> buttons;
    if (root != nullptr) {
        collect(root, buttons);
    }
    std::reverse(buttons.begin(), buttons.end());
    return buttons;
}

std::optional<SceneButtons::Button> SceneButtons::find(const std::string& picture, engine::Node* root) {
    for (Button& button : list(root)) {
        if (button.picture == picture) {
            return button;
        }
    }
    return std::nullopt;
}

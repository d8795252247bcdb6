/*
 * Searches the running scene's node tree by type, picture name and visibility. A search gathers
 * matches depth first, hidden ones included, and findItem() then filters them by walking up each
 * one's parents.
 */
#include "support/SceneSearch.h"

#include "engine/Engine.h"
#include "game/app/ManagerScene.h"

namespace test {

namespace {

// Tests a node before its children, so the root itself can match and results come in pre-order.
void collectItems(engine::Node* node, const std::string& picture,
                  std::vector<engine::SpriteMenuItem*>& found) {
    if (auto* item = dynamic_cast<engine::SpriteMenuItem*>(node)) {
        if (item->getNormalPictureName() == picture) {
            found.push_back(item);
        }
    }
    for (engine::Node* child : node->getChildren()) {
        collectItems(child, picture, found);
    }
}

} // namespace

ManagerScene* managerScene() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr || scene->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<ManagerScene*>(scene->getChildren().front());
}

std::vector<engine::SpriteMenuItem*> findItems(const std::string& picture, engine::Node* root) {
    std::vector<engine::SpriteMenuItem*> found;
    if (root == nullptr) {
        root = engine::Director::instance().getRunningScene();
    }
    // Still null when no scene is running; the result is then empty.
    if (root != nullptr) {
        collectItems(root, picture, found);
    }
    return found;
}

engine::SpriteMenuItem* findItem(const std::string& picture, engine::Node* root) {
    for (engine::SpriteMenuItem* item : findItems(picture, root)) {
        // An item's own flag is not enough: a button inside a hidden layer must be passed over.
        if (visibleInTree(item)) {
            return item;
        }
    }
    return nullptr;
}

// A null node gives true, as the loop never runs.
bool visibleInTree(const engine::Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// The node must not be null. For a 100 x 40 node, local (50, 20) is converted.
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

} // namespace test

// SceneSearch: finding the game's root layer, its children and its buttons in the running scene, for the test
// fixtures and the headless trace program (which links no test framework). Null when nothing matches.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

#include <string>
#include <vector>

namespace engine {
class SpriteMenuItem;
} // namespace engine

class ManagerScene;

namespace test {

// The game's root layer: the running scene's first child.
ManagerScene* managerScene();

// The first child of `parent` (null: none) that is a T.
template <class T> T* childOf(const engine::Node* parent) {
    if (parent != nullptr) {
        for (engine::Node* child : parent->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Menu items under `root` (the running scene when null) whose normal picture is `picture`, in tree
// order; findItem gives the first visible one.
std::vector<engine::SpriteMenuItem*> findItems(const std::string& picture, engine::Node* root = nullptr);
engine::SpriteMenuItem* findItem(const std::string& picture, engine::Node* root = nullptr);
// Whether the node and every node above it are visible.
bool visibleInTree(const engine::Node* node);
// The centre of a node's content, in design points.
engine::Vec2 centreOf(const engine::Node* node);

} // namespace test

// SceneButtons: the buttons a finger could press right now: every menu item of the running scene
// that is visible (with all its ancestors), enabled, and held by an enabled menu that runs and is not
// paused, listed front to back (the reverse of the drawing order, as touches are offered). Tools find
// buttons by the picture they show instead of by coordinates that change with the layout.
// Reads the scene only.
#pragma once

#include "engine/core/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class MenuItem;
class Node;
} // namespace engine

class SceneButtons {
public:
    struct Button {
        // The normal picture's file or frame name; empty for an item drawn otherwise.
        std::string picture;
        // The item's box in design points (around its transformed content).
        engine::Rect box;
        engine::MenuItem* item = nullptr;
    };

    // The buttons under `root` (the running scene when null), front to back.
    static std::vector<Button> list(engine::Node* root = nullptr);
    // The front-most button showing `picture`, if any.
    static std::optional<Button> find(const std::string& picture, engine::Node* root = nullptr);
};

// Scene: the root of a scene graph that the director runs. Content size = the design size.
//
// Implemented in Scene.cpp (engine core).
#pragma once

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

public:
    // Use the create factories; public only so that they can allocate.
    Scene() = default;
};

} // namespace engine

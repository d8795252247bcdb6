// Touch: one finger (or the desktop's left mouse button, id 0) from down to up, in design points.
// The dispatcher owns the touch; handlers may retain it but normally just read it.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Object.h"

namespace engine {

class Touch : public Object {
public:
    static Touch* create(int id, Vec2 location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Moves the touch to a new location (the previous one is kept for getDelta).
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

    bool init(int id, Vec2 location) {
        id_ = id;
        location_ = previous_ = start_ = location;
        return true;
    }

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

// Passed to every input handler beside the touch or key; carries nothing the game reads.
class InputEvent {
public:
    enum class Kind { Touch, Key };
    explicit InputEvent(Kind kind) : kind_(kind) {}
    Kind getKind() const { return kind_; }

private:
    Kind kind_;
};

// Key codes: the desktop's Escape and Android's Back are the same code.
enum class KeyCode { Unknown, Back, Menu, Enter, Space };

} // namespace engine

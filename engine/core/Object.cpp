/*
 * Hands one reference to the autorelease pool without changing the count itself.
 */
#include "engine/core/Object.h"

#include "engine/core/AutoreleasePool.h"

namespace engine {

Object::~Object() = default;

Object* Object::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

} // namespace engine

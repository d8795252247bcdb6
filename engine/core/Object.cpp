#include "engine/core/Object.h"

#include "engine/core/AutoreleasePool.h"

#include <cassert>

namespace engine {

Object::~Object() = default;

void Object::retain() {
    assert(referenceCount_ > 0 && "retain on a dead object");
    ++referenceCount_;
}

void Object::release() {
    assert(referenceCount_ > 0 && "release without a matching reference");
    if (--referenceCount_ == 0) {
        delete this;
    }
}

Object* Object::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

} // namespace engine

#include "engine/core/AutoreleasePool.h"

#include "engine/core/Object.h"

#include <algorithm>

namespace engine {

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects may still be autoreleased while the process exits.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Object* object) {
    if (object != nullptr) {
        objects_.push_back(object);
    }
}

void AutoreleasePool::drain() {
    // Swapping keeps both buffers' capacity, so a steady frame rate of autoreleases allocates
    // nothing; objects autoreleased by the destructors below land in objects_ for the next drain.
    draining_.swap(objects_);
    for (Object* object : draining_) {
        object->release();
    }
    draining_.clear();
}

bool AutoreleasePool::contains(const Object* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end() ||
           std::find(draining_.begin(), draining_.end(), object) != draining_.end();
}

} // namespace engine

// AutoreleasePool: holds the references that factories hand over, and drops them once per frame.
// The director drains the pool at the end of every frame (after drawing); a host that drives the
// engine outside the frame loop (tests, tools) may drain it itself.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Object;

class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Object* object);
    // Releases every object added so far, once per time it was added. Objects autoreleased while
    // draining go into the next drain.
    void drain();
    size_t size() const { return objects_.size(); }
    bool contains(const Object* object) const;

private:
    std::vector<Object*> objects_;
    std::vector<Object*> draining_;
};

} // namespace engine

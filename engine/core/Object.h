// Object: the base of every engine object, with an intrusive reference count.
//
// Ownership rule, once for the whole engine: an object is born with one reference, held by whoever
// called `new`. Static factories (`create...`) hand that reference to the autorelease pool, which
// drops it at the end of the frame, so a created object that nobody retained dies then. A parent
// node retains its children, a RetainedArray its elements, the action manager its running actions.
// Objects are used on the main thread only; the count is not atomic.
#pragma once

#include <cassert>
#include <cstdint>
#include <new>
#include <utility>

namespace engine {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Inline: the frame loop retains and releases every object whose code it runs.
    void retain() {
        assert(referenceCount_ > 0 && "retain on a dead object");
        ++referenceCount_;
    }
    // Drops one reference; the object is deleted when the count reaches zero.
    void release() {
        assert(referenceCount_ > 0 && "release without a matching reference");
        if (--referenceCount_ == 0) {
            delete this;
        }
    }
    // Hands one reference to the current autorelease pool; returns this.
    Object* autorelease();
    uint32_t getReferenceCount() const { return referenceCount_; }
    // The object's number in creation order (from 1): a run that creates the same objects numbers
    // them the same, whatever the allocator and whatever else the process allocates. Tools that
    // follow objects from frame to frame tell them apart by it, never by address: a freed object's
    // address is soon handed to a new one. Counts wrap after 2^32 objects, far beyond any object's
    // lifetime.
    uint32_t getSerial() const { return serial_; }

public:
    // Use the create factories; public only so that they can allocate.
    Object() : serial_(++lastSerial_) {}

private:
    // Main thread only, as every object.
    static inline uint32_t lastSerial_ = 0;
    uint32_t referenceCount_ = 1;
    uint32_t serial_;
};

// Allocates a T, runs `init(args...)` and autoreleases it; null (and nothing leaked) when allocation
// or init fails. The usual body of a `create` factory.
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object != nullptr && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Keeps an object alive for a scope: retains on construction, releases on destruction.
// Used wherever a callback may remove the object that is running it.
class KeepAlive {
public:
    explicit KeepAlive(Object* object) : object_(object) {
        if (object_ != nullptr) {
            object_->retain();
        }
    }
    ~KeepAlive() {
        if (object_ != nullptr) {
            object_->release();
        }
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Object* object_;
};

} // namespace engine

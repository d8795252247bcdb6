// RetainedArray<T>: an ordered array that holds one reference to each element.
// Removing an element releases it. The array itself is an Object (the game keeps its arrays for
// the life of their owner and releases them explicitly).
#pragma once

#include "engine/core/Object.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <class T> class RetainedArray : public Object {
public:
    static RetainedArray* create(size_t capacity = 0) {
        auto* array = new (std::nothrow) RetainedArray();
        if (array == nullptr) {
            return nullptr;
        }
        array->items_.reserve(capacity);
        array->autorelease();
        return array;
    }
    ~RetainedArray() override { removeAll(); }

    // Appends and retains; null is ignored.
    void append(T* item) {
        if (item != nullptr) {
            item->retain();
            items_.push_back(item);
        }
    }
    // Removes the first occurrence (if any) and releases it.
    void remove(T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it != items_.end()) {
            items_.erase(it);
            item->release();
        }
    }
    void removeAt(size_t index) {
        if (index < items_.size()) {
            T* item = items_[index];
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
            item->release();
        }
    }
    void removeAll() {
        std::vector<T*> old;
        old.swap(items_);
        for (T* item : old) {
            item->release();
        }
    }
    // Index of the first occurrence, or -1.
    long indexOf(const T* item) const {
        auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
    }
    bool contains(const T* item) const { return indexOf(item) >= 0; }
    size_t count() const { return items_.size(); }
    T* at(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    // A copy of the element pointers, for iterating while the array may change.
    std::vector<T*> snapshot() const { return items_; }

    typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items_.end(); }

private:
    RetainedArray() = default;
    std::vector<T*> items_;
};

} // namespace engine

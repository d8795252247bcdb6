// CountingAllocator: replaces the test program's global allocation functions with ones that count
// every allocation, so that a test can assert that a steady frame allocates nothing. Include it in
// exactly one source of a test program: it defines the replacements (a second definition would not
// link). Allocations made inside system libraries that do not go through operator new (a GPU
// driver's malloc) are not counted.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace counting_allocator {

inline std::atomic<long> allocations{0};

} // namespace counting_allocator

void* operator new(std::size_t size) {
    counting_allocator::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    counting_allocator::allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

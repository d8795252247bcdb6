// The steady state allocates nothing: once a scene of running actions has warmed up, a frame
// (actions, updates, drawing, the pool) makes no heap allocation. Counted by replacing the global
// allocation functions of this test program.
#include "engine/core/support/EngineFixture.h"
#include "engine/core/support/FrameScene.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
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

namespace {

using enginetest::EngineFixture;

class SteadyStateTest : public EngineFixture {};

TEST_F(SteadyStateTest, ARunningSceneOfRepeatingActionsAllocatesNothingPerFrame) {
    enginetest::NullRenderer renderer;
    director().setRenderer(&renderer);
    enginetest::FrameSceneSpec spec;
    spec.pulse = true; // sequences restart inside repeat-forevers all the time
    enginetest::buildFrameScene(scene(), spec);
    step(120); // warm up: every action started, restarted and every buffer grown
    const long before = allocations.load();
    ASSERT_GT(before, 0); // the counter sees this program's allocations
    step(600);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(renderer.quads, 720u * 100u);
    EXPECT_EQ(director().getActionManager().getTotalActionCount(), 300u);
}

} // namespace

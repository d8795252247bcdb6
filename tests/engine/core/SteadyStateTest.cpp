// The steady state allocates nothing: once a scene of running actions has warmed up, a frame
// (actions, updates, drawing, the pool) makes no heap allocation. Counted by replacing the global
// allocation functions of this test program.
#include "engine/core/support/EngineFixture.h"
#include "engine/core/support/FrameScene.h"
#include "support/CountingAllocator.h"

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
    const long before = counting_allocator::allocations.load();
    ASSERT_GT(before, 0); // the counter sees this program's allocations
    step(600);
    EXPECT_EQ(counting_allocator::allocations.load() - before, 0);
    EXPECT_EQ(renderer.quads, 720u * 100u);
    EXPECT_EQ(director().getActionManager().getTotalActionCount(), 300u);
}

} // namespace

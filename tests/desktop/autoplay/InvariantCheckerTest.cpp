// The invariants accept what the game allows, played by the bot on a seeded store.
#include "desktop/autoplay/AutoplayRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// A stored gold at the int32 limit that kills cannot raise (the game's sums saturate), and stored
// negative stocks, which the game loads unchanged and never takes lower.
TEST(InvariantCheckerTest, SaturatedGoldAndStoredNegativeStocksBreakNoInvariant) {
    struct Case {
        int32_t gold;
        int32_t stock;
    };
    for (const Case c : {Case{std::numeric_limits<int32_t>::max() - 5, 100}, Case{100000, -3}}) {
        SCOPED_TRACE(c.gold);
        test::TempDir data;
        ASSERT_TRUE(AutoplayRun::seedStore(data.path(), c.gold, c.stock));
        AutoplayRun::Options options;
        options.minutes = 0.5;
        options.assetDir = GS_ASSET_DIR;
        options.dataDir = data.path();
        options.bot.policy = AutoplayBot::Policy::Aim;
        AutoplayRun run(options);
        EXPECT_TRUE(run.run()) << run.failure();
        EXPECT_GT(run.ledger().shotsFired, 0);
    }
}

} // namespace

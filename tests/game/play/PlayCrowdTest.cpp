// A crowded field over many frames: the books stay straight (every zombie and bullet that is
// counted is on the field, and the gold is what the shots and kills say it is).
#include "engine/backend/headless/HeadlessHost.h"
#include "game/app/AppManager.h"
#include "support/CrowdedField.h"

#include <gtest/gtest.h>
#include <set>

namespace play_test {
namespace {

TEST(PlayCrowdTest, ACrowdedFieldLosesAndInventsNoGold) {
    engine::HeadlessHost::Options options;
    options.assetRoot = GS_ASSET_DIR;
    options.seed = 3;
    engine::HeadlessHost host(options);
    AppManager::resetForTests();
    Play* play = crowded_field::makeField(host);
    ASSERT_NE(play, nullptr);

    int shots = 0;
    int64_t rewards = 0;
    std::set<const Enemy*> dead;
    auto countKills = [&] {
        for (const Enemy* enemy : *play->enemyArray) {
            if (enemy->isDying && dead.insert(enemy).second) {
                rewards += enemy->value; // multiplier 1
            }
        }
    };
    for (int frame = 0; frame < 600; ++frame) {
        shots += crowded_field::topUp(play);
        host.step();
        countKills();
        ASSERT_EQ(static_cast<size_t>(play->enemyCount), play->enemyArray->count());
        ASSERT_LE(play->bulletArray->count(), crowded_field::kBullets);
        for (const Enemy* enemy : *play->enemyArray) {
            ASSERT_EQ(enemy->getParent(), play);
        }
        for (const engine::Sprite* bullet : *play->bulletArray) {
            ASSERT_NE(bullet->getParent(), nullptr);
            ASSERT_EQ(bullet->getParent()->getParent(), play);
        }
        // A dead zombie leaves the list when its death ends; forget it then (its address may be
        // reused by a new zombie).
        std::erase_if(dead, [&](const Enemy* enemy) { return !play->enemyArray->contains(enemy); });
    }
    EXPECT_GT(rewards, 0);
    // The last bullets fly out and the last coins land.
    for (int frame = 0; frame < 5 * 60; ++frame) {
        host.step();
        countKills();
        std::erase_if(dead, [&](const Enemy* enemy) { return !play->enemyArray->contains(enemy); });
    }
    EXPECT_EQ(play->bulletArray->count(), 0u);
    EXPECT_EQ(play->goldNum, crowded_field::kGold - 10 * static_cast<int64_t>(shots) + rewards);
}

} // namespace
} // namespace play_test

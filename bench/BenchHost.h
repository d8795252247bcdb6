// BenchHost: what the benchmarks that run the game on the headless host share: a settings folder
// of their own for the run (a field saves the settings when it ends), the host's options, and a play
// field with a player who keeps shooting.
#pragma once

#include "engine/Engine.h"
#include "engine/backend/headless/HeadlessHost.h"
#include "game/actors/Enemy.h"
#include "game/app/AppManager.h"
#include "game/play/Play.h"
#include "tests/game/play/support/CrowdedField.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

class DataDir {
public:
    DataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "garden-siege-bench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) != nullptr) {
            path_ = buffer.data();
        }
    }
    ~DataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The generated asset pack, the settings in `dir`, seed 1.
inline engine::HeadlessHost::Options hostOptions(const DataDir& dir) {
    engine::HeadlessHost::Options options;
    options.assetRoot = GS_ASSET_DIR;
    options.dataDir = dir.path();
    options.seed = 1;
    return options;
}

// A play field of gun 1 at x1 in a new scene, starting with `gold`; null when it cannot
// be made.
inline Play* startPlaying(int32_t gold) {
    AppManager::resetForTests();
    AppManager::sharedInstance()->gold = gold;
    AppManager::sharedInstance()->freeDaZhao = false; // no tip that waits for a press at 15 s
    crowded_field::loadSheets();
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance().runScene(scene);
    Play* play = Play::createTun();
    if (play != nullptr) {
        scene->addChild(play);
    }
    return play;
}

// Where to tap: the zombie nearest the middle of the field, or straight ahead when there is none.
inline engine::Vec2 aimPoint(const Play* play) {
    engine::Vec2 best{400, 300};
    float bestDistance = 1e9f;
    for (const Enemy* enemy : *play->enemyArray) {
        const engine::Vec2 at{enemy->getPositionX(), enemy->getPositionY() + 40};
        const float distance = std::abs(at.x - 400);
        if (!enemy->isDying && at.x > 20 && at.x < 780 && distance < bestDistance) {
            best = at;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace bench

/*
 * Looks up the running play field first, because in play the field has its own gold count and gun
 * buttons, which a write to the settings object alone would leave behind. A grant goes through
 * Play when there is one, otherwise straight to AppManager's fields, and is then saved.
 */
#include "game/bridge/AppGrants.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/app/AppManager.h"
#include "game/app/ManagerScene.h"
#include "game/app/Saturated.h"
#include "game/play/Play.h"

#include <algorithm>

namespace app_grants {

namespace {

// The running play field, or null off the play screen.
Play* runningPlay() {
    const engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr || scene->getChildren().empty()) {
        return nullptr;
    }
    // The root layer is the scene's only child; under any other root the cast gives null, which
    // counts as not in play.
    const auto* root = dynamic_cast<const ManagerScene*>(scene->getChildren().front());
    return root != nullptr ? root->playLayer : nullptr;
}

} // namespace

bool grantGold(int32_t amount) {
    if (amount <= 0) {
        return false;
    }
    AppManager* manager = AppManager::sharedInstance();
    if (Play* play = runningPlay()) {
        play->grantGold(amount); // also into the settings object
    } else {
        // With 2147483600 gold, a grant of 100 ends at 2147483647 instead of wrapping to a
        // negative number.
        manager->gold = saturatedInt32(int64_t(manager->gold) + amount);
    }
    manager->saveAll();
    return true;
}

bool grantShots(int32_t gunType, int32_t shots) {
    AppManager* manager = AppManager::sharedInstance();
    if (shots <= 0 || manager->bulletStock(gunType) == nullptr) {
        return false;
    }
    if (Play* play = runningPlay()) {
        play->addBullets(gunType, shots);
    } else {
        // A negative stock counts as 0: 10 shots on a stock of -5 give 10, not 5.
        int32_t* stock = manager->bulletStock(gunType);
        *stock = saturatedInt32(int64_t(std::max(*stock, 0)) + shots);
    }
    manager->saveAll();
    return true;
}

int32_t gold() {
    const Play* play = runningPlay();
    return play != nullptr ? play->goldNum : AppManager::sharedInstance()->gold;
}

int32_t shots(int32_t gunType) {
    const int32_t* stock = AppManager::sharedInstance()->bulletStock(gunType);
    return stock != nullptr ? *stock : 0;
}

} // namespace app_grants

/*
 * Looks up the root layer afresh on each request and lets it run the exit, or ends the director
 * directly when the running scene has no such layer.
 */
#include "desktop/automation/GameExit.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/app/ManagerScene.h"

ManagerScene* GameExit::rootLayer() {
    const engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr || scene->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<ManagerScene*>(scene->getChildren().front());
}

void GameExit::request() {
    if (ManagerScene* root = rootLayer()) {
        root->menuCloseCallback(root);
        return;
    }
    engine::Director::instance().end();
}

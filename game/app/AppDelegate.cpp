#include "game/app/AppDelegate.h"

#include "engine/Engine.h"
#include "game/app/AppManager.h"
#include "game/app/ManagerScene.h"

#include <memory>
#include <new>

namespace {

constexpr engine::Size kDesignSize{800, 480};
constexpr float kFrameInterval = 1.0f / 60.0f;
constexpr const char* kWindowName = "My Game";

std::unique_ptr<AppDelegate> gDelegate;

} // namespace

AppDelegate* AppDelegate::create() {
    // The old delegate goes first, so that the engine's registration ends with the new one.
    gDelegate.reset();
    gDelegate.reset(new (std::nothrow) AppDelegate());
    return gDelegate.get();
}

AppDelegate* AppDelegate::instance() {
    return gDelegate.get();
}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::onLaunchFinished() {
    engine::Director& director = engine::Director::instance();
    if (director.getView() == nullptr) {
        engine::View* view = engine::View::create(kWindowName);
        if (view == nullptr) {
            return false;
        }
        director.setView(view);
    }
    // Exact fit: on a screen that is not 5:3 the canvas is stretched, never cropped or letterboxed.
    director.getView()->setDesignResolution(kDesignSize, engine::FitPolicy::ExactFit);
    director.setShowStats(false);
    director.setFrameInterval(kFrameInterval);

    engine::Scene* scene = ManagerScene::scene();
    if (scene == nullptr) {
        return false;
    }
    director.runScene(scene);
    return true;
}

void AppDelegate::onEnterBackground() {
    // Saved first: a process killed in the background must lose nothing.
    AppManager::sharedInstance()->saveAll();
    engine::Director::instance().pause();
    AppManager::sharedInstance()->pauseMusic();
}

void AppDelegate::onEnterForeground() {
    engine::Director::instance().resume();
    AppManager::sharedInstance()->resumeMusic();
}

#include "engine/core/Director.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"

namespace engine {

Director& Director::instance() {
    // Never destroyed: nodes that die during process exit still unregister from its services.
    static Director* director = new Director();
    return *director;
}

Director::~Director() = default;

void Director::setView(View* view) {
    if (view == view_) {
        return;
    }
    if (view != nullptr) {
        view->retain();
    }
    if (view_ != nullptr) {
        view_->release();
    }
    view_ = view;
}

void Director::runScene(Scene* scene) {
    if (scene == nullptr || scene == runningScene_) {
        return;
    }
    scene->retain();
    Scene* old = runningScene_;
    runningScene_ = scene;
    if (old != nullptr) {
        old->onExit();
        old->cleanup();
        // The switch may come from a callback of a node in the old scene: let it die with the frame.
        old->autorelease();
    }
    scene->onEnter();
}

Size Director::getWinSize() const {
    if (view_ == nullptr) {
        return {800, 480};
    }
    return view_->hasDesignResolution() ? view_->getDesignSize() : view_->getFrameSize();
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    if (paused_) {
        paused_ = false;
        resumedThisFrame_ = true;
    }
}

void Director::stepFrame(float dt) {
    if (!(dt > 0)) {
        dt = 0; // negative or NaN: a host fault; time does not run backwards
    }
    if (!paused_) {
        const float step = resumedThisFrame_ ? 0.0f : dt;
        resumedThisFrame_ = false;
        actionManager_.update(step);
        scheduler_.update(step);
        time_ += step;
    }
    if (renderer_ != nullptr) {
        buildRenderQueue(queue_);
        renderer_->render(queue_);
    }
    AutoreleasePool::instance().drain();
    actionManager_.endFrame();
    ++frameCount_;
}

void Director::buildRenderQueue(RenderQueue& queue) {
    queue.clear();
    if (runningScene_ != nullptr) {
        runningScene_->visit(queue, Transform::identity(), 255, kWhite);
    }
}

void Director::reset() {
    if (runningScene_ != nullptr) {
        Scene* scene = runningScene_;
        runningScene_ = nullptr;
        scene->onExit();
        scene->cleanup();
        scene->release();
    }
    actionManager_.clear();
    scheduler_.clear();
    dispatcher_.clear();
    setView(nullptr);
    renderer_ = nullptr;
    showStats_ = false;
    paused_ = false;
    resumedThisFrame_ = false;
    ended_ = false;
    frameInterval_ = 1.0f / 60.0f;
    frameCount_ = 0;
    time_ = 0;
    queue_.clear();
    // Destructors may autorelease more; a few rounds settle it.
    for (int round = 0; round < 8 && AutoreleasePool::instance().size() > 0; ++round) {
        AutoreleasePool::instance().drain();
    }
}

} // namespace engine

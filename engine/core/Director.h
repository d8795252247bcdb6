// Director: the frame loop, the running scene and the engine-wide services.
//
// One frame (stepFrame), on the main thread:
//   1. input: the host dispatches queued touches and keys before calling stepFrame;
//   2. all running actions advance by dt;
//   3. every scheduled update(dt) runs;
//   4. the scene is drawn, if a renderer is set (headless: none);
//   5. the autorelease pool is drained.
// While the director is paused nothing advances; the first frame after resume() advances by 0.
// dt is given by the host: exactly the frame interval headless, the measured time (clamped to 0.1 s)
// on the desktop.
#pragma once

#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Geometry.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/Scheduler.h"

#include <cstdint>

namespace engine {

class RenderQueue;
class Scene;
class View;

// Draws a frame's render queue; implemented by the back ends.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(const RenderQueue& queue) = 0;
};

class Director {
public:
    static Director& instance();

    View* getView() const { return view_; }
    // Retains the view.
    void setView(View* view);

    void setShowStats(bool show) { showStats_ = show; }
    bool isShowingStats() const { return showStats_; }
    void setFrameInterval(float seconds) { frameInterval_ = seconds; }
    float getFrameInterval() const { return frameInterval_; }

    // Runs the first scene (or replaces the running one); retains it and calls its onEnter.
    void runScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }

    // The design size once the view has a design resolution (800 x 480), else the view's frame size.
    Size getWinSize() const;

    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Asks the main loop to end; the host stops after the current frame.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }

    void stepFrame(float dt);
    // Fills a render queue from the running scene (for renderers and screenshots).
    void buildRenderQueue(RenderQueue& queue);

    uint64_t getFrameCount() const { return frameCount_; }
    // Game time: the sum of the dt that frames advanced by (pauses excluded).
    double getTime() const { return time_; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return dispatcher_; }

    // Non-owning; null draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // Tears everything down: the running scene (onExit, cleanup, release), actions, updates,
    // listeners, the view, the renderer, the pause and end flags, the frame interval, the counters;
    // drains the pool. For hosts and tests.
    void reset();

private:
    Director() = default;
    ~Director();

    View* view_ = nullptr;
    Scene* runningScene_ = nullptr;
    Renderer* renderer_ = nullptr;
    bool showStats_ = false;
    bool paused_ = false;
    bool resumedThisFrame_ = false;
    bool ended_ = false;
    float frameInterval_ = 1.0f / 60.0f;
    uint64_t frameCount_ = 0;
    double time_ = 0;
    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher dispatcher_;
    // Reused every frame, so drawing allocates nothing in the steady state.
    RenderQueue queue_;
};

} // namespace engine

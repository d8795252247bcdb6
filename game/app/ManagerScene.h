// ManagerScene: the root layer, the only child of the game's one scene. It shows the logo, reads the
// game's pictures a few a frame while the logo shows (update), loads every sound and sprite sheet
// 0.5 s later (loading), then owns exactly one top-level layer at a
// time, the title screen (StartLayer) or the play layer (Play), and switches between them when they
// report. It handles the back key from the end of loading on.
//
// Ownership: the top-level layer is a child of this layer, owned by the scene graph; `startLayer`
// and `playLayer` only point at it and are cleared in the same step that removes it.
#pragma once

#include "engine/2d/Layer.h"
#include "engine/core/Touch.h"
#include "game/events/IEventListener.h"

#include <cstddef>

namespace engine {
class Object;
class Scene;
} // namespace engine

class Play;
class StartLayer;

class ManagerScene : public engine::Layer, public IEventListener {
public:
    // The game's one scene with a new root layer as its only child; null if either cannot be made.
    static engine::Scene* scene();
    static ManagerScene* create();

    ~ManagerScene() override;
    // The logo and the 0.5 s timer that starts loading.
    bool init() override;
    // While the logo shows: reads the next few pictures of the preload list (the sheets' textures,
    // then PreloadList::kPictures, then one background a frame) into the texture cache, so that a GPU
    // renderer uploads them over these frames instead of at their first draw in play. Stops when all are read
    // or loading runs.
    void update(float dt) override;

    // Preloads the sounds and sheets, installs the back-key listener, shows the title screen and
    // removes `node` (the logo). Runs once, from the logo's timer.
    void loading(engine::Node* node);

    // The back key: pause dialog in play, exit confirmation on the title, otherwise exit.
    void onKeyReleased(engine::KeyCode keyCode, engine::InputEvent* event);

    void onEvent_StartLayer(const IEventListener::Event& event, const IEventListener::EventResult* result);
    void onEvent_PlayLayer(const IEventListener::Event& event, const IEventListener::EventResult* result);

    void createStartLayer();
    void createPlayLayer();

    // The exit operation: saves every setting, then ends the engine's main loop.
    void menuCloseCallback(engine::Object* sender);

    Play* playLayer = nullptr;        // not owned
    StartLayer* startLayer = nullptr; // not owned

public:
    // Use the create factories; public only so that they can allocate.
    ManagerScene() = default;

private:
    // Reads up to `count` more pictures of the read-ahead list; unschedules update() after the last.
    void readAhead(size_t count);

    // How many pictures of the read-ahead list update() has read.
    size_t picturesRead = 0;
};

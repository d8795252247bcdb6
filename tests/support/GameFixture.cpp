/*
 * Runs the game for a test by passing each call on to one lazily made headless host and to the
 * scene finders in test::. Input, stepping and audio go through host(), so the first such call
 * builds the host from options_ as they stand then. The finders never build one; they look at
 * whatever scene the Director is running.
 */
#include "support/GameFixture.h"

#include "engine/Engine.h"
#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "engine/platform/Startup.h"
#include "game/app/AppManager.h"
#include "game/app/ManagerScene.h"
#include "game/play/Play.h"
#include "game/title/StartLayer.h"
#include "support/SceneSearch.h"

#include <functional>

// Runs as the initializer of options_, so dataDir_ must stay declared before options_ for its path
// to exist here.
engine::HeadlessHost::Options GameFixture::defaultOptions() const {
    engine::HeadlessHost::Options options;
    options.assetRoot = GS_ASSET_DIR;
    options.dataDir = dataDir_.path();
    options.seed = 1;
    options.frameInterval = 1.0f / 60.0f;
    return options;
}

// Destroys the host while the data folder still exists, since dataDir_ goes only with the fixture
// itself.
void GameFixture::TearDown() {
    host_.reset();
}

engine::HeadlessHost& GameFixture::makeHost() {
    if (host_ == nullptr) {
        host_ = std::make_unique<engine::HeadlessHost>(options_);
        // The settings object outlives every host in the process: make it read this test's store.
        AppManager::resetForTests();
    }
    // Later calls return the same host, so changes to options() no longer reach it.
    return *host_;
}

engine::HeadlessHost& GameFixture::host() {
    return makeHost();
}

engine::RecordingAudioPlayer& GameFixture::audio() {
    return host().getAudio();
}

void GameFixture::launch() {
    engine::setAppStartup(&engine_app_startup); // links the game's hook in
    ASSERT_TRUE(makeHost().launch());
}

void GameFixture::launchToTitle() {
    launch();
    // At 1/60 s a frame, 32 frames are about 0.53 s.
    step(kFramesToTitle);
}

void GameFixture::step(int frames) {
    host().step(frames);
}

void GameFixture::advance(double seconds) {
    host().advance(seconds);
}

ManagerScene* GameFixture::managerScene() const {
    return test::managerScene();
}

StartLayer* GameFixture::startLayer() const {
    return test::childOf<StartLayer>(managerScene());
}

Play* GameFixture::play() const {
    return test::childOf<Play>(managerScene());
}

std::vector<engine::SpriteMenuItem*> GameFixture::findItems(const std::string& picture, engine::Node* root) {
    return test::findItems(picture, root);
}

engine::SpriteMenuItem* GameFixture::findItem(const std::string& picture, engine::Node* root) {
    return test::findItem(picture, root);
}

engine::Vec2 GameFixture::centreOf(const engine::Node* node) {
    return test::centreOf(node);
}

void GameFixture::tapAt(engine::Vec2 point) {
    host().tap(point);
    step(1);
}

void GameFixture::tapItem(const engine::Node* item) {
    // Must precede centreOf(), which dereferences the node.
    ASSERT_NE(item, nullptr);
    tapAt(centreOf(item));
}

void GameFixture::pressBack() {
    host().keyRelease(engine::KeyCode::Back);
    step(1);
}

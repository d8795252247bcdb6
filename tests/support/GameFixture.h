// GameFixture: the whole game on a headless host, for end-to-end tests of game behaviour.
//
// Each test gets a fresh temporary data folder (the settings file lives there) and, once it calls
// makeHost() or launch(), a HeadlessHost over the generated asset pack (GS_ASSET_DIR), seeded, at
// exactly 1/60 s per frame. Change options() before the host is made to use another asset root, seed
// or frame interval; write settings.xml (settingsPath()) before launch() to start from a stored state.
//
//     launchToTitle();                       // logo, loading, title screen
//     tapItem(findItem("start/but_start.png"));
//     ASSERT_NE(play(), nullptr);
//
// The finders walk the running scene: the root layer is the scene's first child, the title screen
// or the play layer the root layer's child. They return null when the node is not there. Taps are in
// design points; tapAt and tapItem step the frames that deliver both the touch's down and its up.
#pragma once

#include "engine/backend/headless/HeadlessHost.h"
#include "engine/core/Geometry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
class RecordingAudioPlayer;
class SpriteMenuItem;
} // namespace engine

class ManagerScene;
class Play;
class StartLayer;

class GameFixture : public ::testing::Test {
protected:
    // Frames from launch until loading has run: the logo's 0.5 s, and one frame for the action start.
    static constexpr int kFramesToTitle = 32;

    void TearDown() override;

    engine::HeadlessHost::Options& options() { return options_; }
    // Makes the host (opens the store in the data folder) and reloads the settings object from it.
    engine::HeadlessHost& makeHost();
    engine::HeadlessHost& host();
    engine::RecordingAudioPlayer& audio();
    // makeHost() if needed, then the start-up hook and launch finished; expects success.
    void launch();
    // launch(), then the frames until the title screen is shown.
    void launchToTitle();
    void step(int frames = 1);
    void advance(double seconds);

    const std::string& dataDir() const { return dataDir_.path(); }
    std::string settingsPath() const { return dataDir_.file("settings.xml"); }

    ManagerScene* managerScene() const;
    StartLayer* startLayer() const;
    Play* play() const;

    // Menu items under `root` (the running scene when null) whose normal picture is `picture`, in
    // tree order; findItem gives the first visible one.
    static std::vector<engine::SpriteMenuItem*> findItems(const std::string& picture,
                                                          engine::Node* root = nullptr);
    static engine::SpriteMenuItem* findItem(const std::string& picture, engine::Node* root = nullptr);
    // The centre of a node's content, in design points.
    static engine::Vec2 centreOf(const engine::Node* node);

    // Down, a frame, up, a frame: the tap has been handled when these return.
    void tapAt(engine::Vec2 point);
    // Taps the centre of the item; fails the test when it is null.
    void tapItem(const engine::Node* item);
    // Releases the back key and steps the frame that delivers it.
    void pressBack();

private:
    test::TempDir dataDir_;
    engine::HeadlessHost::Options options_ = defaultOptions();
    std::unique_ptr<engine::HeadlessHost> host_;

    engine::HeadlessHost::Options defaultOptions() const;
};

// HeadlessHost: runs the game with no window and no sound, on virtual time, as fast as the machine
// goes. Tests, tools and the desktop program's --headless mode drive the game through it.
//
// Frame k: queued input is dispatched, then Director::stepFrame(frame interval). The wall clock
// (WallClock) follows the virtual clock: it starts at a fixed instant and advances by exactly the
// frame interval each frame, so a seeded run is the same every time.
// The host installs the engine's services (HostServices) with a RecordingAudioPlayer, the store at
// <dataDir>/settings.xml, the asset root and the seed, and removes them on destruction.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Touch.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class RecordingAudioPlayer;

class HeadlessHost {
public:
    struct Options {
        std::string assetRoot = ".";
        // Folder of the settings file; empty: the store is not opened (values stay in memory).
        std::string dataDir;
        unsigned seed = 1;
        // Decode pixels (for screenshots); headless runs normally read only picture sizes.
        bool pixels = false;
        float frameInterval = 1.0f / 60.0f;
    };

    explicit HeadlessHost(const Options& options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Calls the game's start-up hook (when the game provides one) and the application's
    // launch-finished. Returns its result (false when no application exists).
    bool launch();

    // Runs n frames.
    void step(int frames = 1);
    // Runs the frames that cover the given time (rounded up to whole frames).
    void advance(double seconds);

    // Input, in design points; dispatched at the start of the next frame.
    void touchDown(Vec2 point, int id = 0);
    void touchMove(Vec2 point, int id = 0);
    void touchUp(Vec2 point, int id = 0);
    void touchCancel(Vec2 point, int id = 0);
    // Down, one frame, up (dispatched at the start of the following frame).
    void tap(Vec2 point, int id = 0);
    void keyPress(KeyCode key);
    void keyRelease(KeyCode key);
    // The app loses / regains the foreground (the application's handlers run at once). Fingers
    // down are cancelled on the way out; input that arrives in the background is dropped, as on a
    // phone. Repeating the current state does nothing.
    void enterBackground();
    void enterForeground();

    uint64_t getFrame() const;
    double getTime() const;
    RecordingAudioPlayer& getAudio();
    const Options& getOptions() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine

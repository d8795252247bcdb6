// DeviceHost: runs the game on a phone's GL surface, driven the way a GL surface view drives its
// renderer: surface created, surface changed, draw frame, and the activity's pause and resume, with
// the touches of each motion event and the back key in between. Every call comes from the one
// thread that owns the GL context (the GL thread); the game has no thread of its own.
//
// - surfaceCreated: a new context (the first or one after a loss): the renderer makes its resources
//   again and is given the last known surface size; the next frame steps 0.
// - surfaceChanged(width, height): the surface's size in pixels, the view's frame (the fit policy
//   maps it onto the 800 x 480 design).
// - drawFrame(nanoseconds): one frame. dt is the real time since the previous frame, at most 0.1 s;
//   the first frame, and the first after a pause or a new surface, steps 0. A time that goes back,
//   or lies further from the last than a 64-bit clock holds, steps 0 too (and the next frame counts
//   from it). Input that arrived since the previous frame is dispatched at its start, then the
//   director steps and draws.
// - pause / resume: the game's background (it saves, the music pauses; the effects pause too, and
//   resume brings back only those; fingers down are cancelled; input is dropped until resume) and
//   foreground. Repeating the current state does nothing.
// - touch: one motion event with every pointer (id and position in surface pixels, origin top left,
//   as the event carries them). Down, pointer down, pointer up and up act on the pointer at the
//   action index; move moves every pointer whose position changed; cancel cancels every finger.
//   Each pointer id is its own touch for the engine, so several fingers act at once. An event with
//   a negative pointer id or an action index out of range is ignored, a pointer whose coordinates
//   are not numbers is skipped (lifted, it ends where it was last seen), pointers beyond
//   kMaxPointers are dropped; an up of a pointer that is not down does nothing, and a down for an
//   id that is still down cancels the old touch first.
//
// Misuse (a size <= 0, a time going back or overflowing, the malformed events above) is ignored
// and logged once per kind for the host's life (MisuseLog); the game goes on.
// - backKey: the back key's release, dispatched at the next frame.
//
// Gameplay's wall clock (WallClock) follows the frame times given to drawFrame, from a fixed start:
// real time on the phone, and the same times for the same frames in tests.
// The host installs the engine's services (HostServices) with the audio player and the asset
// source it is given (or silence and the asset folder), the store at <dataDir>/settings.xml and the
// seed, and removes them on destruction, before its renderer goes.
#pragma once

#include "engine/backend/device/SurfaceRenderer.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/AudioPlayer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine {

class DeviceHost {
public:
    // MotionEvent's action codes (the masked action).
    enum MotionAction : int {
        kActionDown = 0,
        kActionUp = 1,
        kActionMove = 2,
        kActionCancel = 3,
        kActionPointerDown = 5,
        kActionPointerUp = 6,
    };
    // The most pointers one event may carry; more are dropped.
    static constexpr size_t kMaxPointers = 16;

    struct Pointer {
        int id = 0;
        float x = 0; // surface pixels, origin top left, y down
        float y = 0;
    };

    struct Options {
        // Folder of the asset pack; ignored when `assets` is given.
        std::string assetRoot = ".";
        std::shared_ptr<AssetSource> assets;
        // Folder of the settings file; empty: the store is not opened (values stay in memory).
        std::string dataDir;
        unsigned seed = 1;
        // The sound of the game; null: silence. Owned by the host.
        std::unique_ptr<AudioPlayer> audio;
        // Draws the frames; null: nothing is drawn (the game runs all the same). Owned by the host.
        std::unique_ptr<SurfaceRenderer> renderer;
    };

    explicit DeviceHost(Options options);
    ~DeviceHost();
    DeviceHost(const DeviceHost&) = delete;
    DeviceHost& operator=(const DeviceHost&) = delete;

    // Calls the game's start-up hook (unless an application exists already: loading the library
    // into a Java VM has run it) and the application's launch-finished. Returns its result.
    bool launch();

    void surfaceCreated();
    void surfaceChanged(int width, int height);
    void drawFrame(int64_t nanoseconds);
    void pause();
    void resume();
    void touch(int action, int actionIndex, std::span<const Pointer> pointers);
    void backKey();

    bool isPaused() const;
    // Whether the renderer can draw on the current surface.
    bool isSurfaceReady() const;
    uint64_t getFrame() const;
    // The dt of the last frame drawn, in seconds.
    float getLastStep() const;
    AudioPlayer& getAudio();
    SurfaceRenderer* getRenderer();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine

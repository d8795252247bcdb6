// HostServices: the engine's process-wide services as a host installs them for one game, and
// removes them when the game goes. Every host (headless, window, device, browser) makes one when it
// starts and drops it when it ends, so they all share one order and its exact reverse:
//
//   install                                       remove (when the object is destroyed)
//   1. the asset source (a folder or a source)    7. the default source (the current folder)
//   2. the caches (pixels wanted or not)          6. the caches emptied (frames, then textures)
//   3. the settings store (opened at              5. the store closed (its values dropped)
//      <dataDir>/settings.xml, or in memory)
//   4. the audio player (or silence)              4. silence
//   5. the wall clock's source (or the system's)  3. the system clock
//   6. the random generator's seed                2. (nothing to undo)
//   7. a fresh director                           1. the director reset: the scene, its actions,
//                                                    timers, listeners, view and renderer gone,
//                                                    the autorelease pool drained
//
// The game's objects die in step 1 of the removal, while every other service still stands: a node
// that stops its sound, reads a setting or releases a texture as it dies finds what it expects.
// What a host owns besides (its renderer, its sound device, its window) must outlive this object:
// textures hand back their GPU copies while the caches empty. The view and the renderer are the
// host's to give the director once this object stands, and launching the game (the start-up hook,
// the application's launch-finished) is the host's too.
//
// One at a time, on the game's thread. Not copyable; the player and the clock's captures must live
// as long as the object (or until setAudio replaces the player).
#pragma once

#include "engine/platform/AssetSource.h"
#include "engine/platform/Clock.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioPlayer;

class HostServices {
public:
    struct Setup {
        // Folder of the asset pack; ignored when `assets` is given.
        std::string assetRoot = ".";
        std::shared_ptr<AssetSource> assets;
        // Decode pixels when a picture loads (false: sizes only, pixels on first use, for headless runs).
        bool pixels = true;
        // Folder of the settings file; empty: the store is not opened (values stay in memory).
        std::string dataDir;
        // The game's sound; null: silence. Not owned.
        AudioPlayer* audio = nullptr;
        // Where gameplay's wall clock reads the time; empty: the system's clock.
        std::function<WallTime()> clock;
        unsigned seed = 1;
    };

    explicit HostServices(Setup setup);
    ~HostServices();
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    // Installs another player in the audio player's place (null: silence): a window opens its sound
    // device after it starts. Removal still goes in the order above.
    void setAudio(AudioPlayer* audio);
};

} // namespace engine

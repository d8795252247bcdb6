/*
 * Sets up the process-wide services for one game in the constructor and takes them down in the
 * destructor. The object holds no state of its own: everything lives in the singletons and static
 * setters it calls, so a second instance alive at once would overwrite the first one's services.
 */
#include "engine/2d/HostServices.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/TextureCache.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/platform/Assets.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"

#include <utility>

namespace engine {

HostServices::HostServices(Setup setup) {
    if (setup.assets != nullptr) {
        Assets::setSource(std::move(setup.assets));
    } else {
        Assets::setRoot(setup.assetRoot);
    }
    TextureCache::instance().setPixelsWanted(setup.pixels);
    SpriteFrameCache::instance();
    // Runs even without a data folder, so values left by an earlier game do not carry over.
    SettingsStore::instance().reset();
    // A store that cannot be opened still keeps its values in memory; the host reports why.
    if (!setup.dataDir.empty()) {
        SettingsStore::instance().open(setup.dataDir + "/settings.xml");
    }
    AudioPlayer::setInstance(setup.audio);
    WallClock::setSource(std::move(setup.clock));
    Random::instance().seed(setup.seed);
    Director::instance().reset();
}

HostServices::~HostServices() {
    Director::instance().reset();
    // Objects still waiting in the pool die here, while the audio player and settings store are
    // installed.
    AutoreleasePool::instance().drain();
    WallClock::useSystemClock();
    AudioPlayer::setInstance(nullptr);
    SettingsStore::instance().reset();
    SpriteFrameCache::instance().clear();
    TextureCache::instance().clear();
    // Back to the default of Setup::pixels, so a headless run's false does not outlast it.
    TextureCache::instance().setPixelsWanted(true);
    AutoreleasePool::instance().drain();
    Assets::setSource(nullptr);
}

void HostServices::setAudio(AudioPlayer* audio) {
    AudioPlayer::setInstance(audio);
}

} // namespace engine

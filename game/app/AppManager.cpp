#include "game/app/AppManager.h"

#include "engine/Engine.h"

#include <iterator>

namespace {

// Keys of the settings store; the names are part of the stored file and must never change.
constexpr const char* kMusicKey = "music_enabled";
constexpr const char* kSoundKey = "sound_enabled";
constexpr const char* kGoldKey = "gold";
constexpr const char* kFreeDaZhaoKey = "_freeDaZhao";

constexpr bool kDefaultMusic = true;
constexpr bool kDefaultSound = true;
constexpr int32_t kDefaultGold = 500;
constexpr bool kDefaultFreeDaZhao = true;
constexpr int32_t kDefaultBullets = 25;

// The stock of gun type t (1 to 5) is stored under "bullet_" t + 1.
struct BulletSlot {
    const char* key;
    int32_t AppManager::*field;
};
// The order counts: bulletStock() indexes with gunType - 1, so gun type 3 takes entry 2, the key
// "bullet_4" and the field bullet4. Reordering the entries would hand guns each other's stocks.
constexpr BulletSlot kBulletSlots[] = {
    {"bullet_2", &AppManager::bullet2}, {"bullet_3", &AppManager::bullet3},
    {"bullet_4", &AppManager::bullet4}, {"bullet_5", &AppManager::bullet5},
    {"bullet_6", &AppManager::bullet6},
};

AppManager* gInstance = nullptr;

} // namespace

AppManager* AppManager::sharedInstance() {
    if (gInstance == nullptr) {
        // Never destroyed: objects that outlive every scene (a Play being torn down at exit) still
        // save through it.
        gInstance = new AppManager();
        // The fields start as false and 0; without this read a first saveAll() would write those
        // over the stored values.
        gInstance->readAll();
    }
    return gInstance;
}

void AppManager::resetForTests() {
    // The object is assigned over, not replaced, so pointers got from sharedInstance() or
    // bulletStock() stay valid.
    AppManager* manager = sharedInstance();
    *manager = AppManager();
    manager->readAll();
}

// Replaces what is in memory, so changes made since the last saveAll() are lost.
void AppManager::readAll() {
    const engine::SettingsStore& store = engine::SettingsStore::instance();
    musicEnabled = store.getBool(kMusicKey, kDefaultMusic);
    soundEnabled = store.getBool(kSoundKey, kDefaultSound);
    gold = store.getInt(kGoldKey, kDefaultGold);
    for (const BulletSlot& slot : kBulletSlots) {
        this->*slot.field = store.getInt(slot.key, kDefaultBullets);
    }
    freeDaZhao = store.getBool(kFreeDaZhaoKey, kDefaultFreeDaZhao);
}

void AppManager::saveAll() {
    engine::SettingsStore& store = engine::SettingsStore::instance();
    store.setBool(kMusicKey, musicEnabled);
    store.setBool(kSoundKey, soundEnabled);
    store.setBool(kFreeDaZhaoKey, freeDaZhao);
    store.setInt(kGoldKey, gold);
    for (const BulletSlot& slot : kBulletSlots) {
        store.setInt(slot.key, this->*slot.field);
    }
    // The store keeps the values for the next attempt; the player loses nothing while the game runs.
    // With saving off the store has said so once already.
    if (!store.flush() && !store.isSavingOff()) {
        engine::logDebug("AppManager", "settings not saved: %s", store.lastError().c_str());
    }
}

// Changes the switch only: music already playing is not touched, so the caller stops or starts it.
void AppManager::setMusicEnabled(bool enabled) {
    musicEnabled = enabled;
}

void AppManager::setSoundEnabled(bool enabled) {
    soundEnabled = enabled;
}

// A request made while music is off is dropped, not remembered; switching music on later needs a
// new call.
void AppManager::playMusic(const std::string& file, bool loop) {
    if (musicEnabled) {
        engine::AudioPlayer::instance().playMusic(file, loop);
    }
}

void AppManager::stopMusic(bool releaseData) {
    engine::AudioPlayer::instance().stopMusic(releaseData);
}

uint32_t AppManager::playSound(const std::string& file, bool loop) {
    if (!soundEnabled) {
        return 0;
    }
    return engine::AudioPlayer::instance().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void AppManager::resumeAudio() {
    engine::AudioPlayer& audio = engine::AudioPlayer::instance();
    if (musicEnabled) {
        audio.resumeMusic();
    }
    if (soundEnabled) {
        audio.resumeAllEffects();
    }
}

void AppManager::pauseMusic() {
    engine::AudioPlayer::instance().pauseMusic();
}

void AppManager::resumeMusic() {
    engine::AudioPlayer::instance().resumeMusic();
}

void AppManager::preloadMusic(const std::string& file) {
    engine::AudioPlayer::instance().preloadMusic(file);
}

void AppManager::preloadEffect(const std::string& file) {
    engine::AudioPlayer::instance().preloadEffect(file);
}

// Clears the flag, in spite of the name: the free stomp is spent, and the store learns of it at
// the next saveAll().
void AppManager::setFreeDazhao() {
    freeDaZhao = false;
}

int32_t* AppManager::bulletStock(int gunType) {
    // Types 0 and 6 would index entries -1 and 5, both outside the table.
    if (gunType < 1 || gunType > static_cast<int>(std::size(kBulletSlots))) {
        return nullptr;
    }
    return &(this->*kBulletSlots[gunType - 1].field);
}

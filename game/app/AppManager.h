// AppManager: the player's persistent state (gold, the bullet stocks of gun types 1 to 5, the one
// free ultimate stomp) and the two audio switches, loaded from and saved to the settings store.
// Every sound and every piece of music is started through it, so the switches are honoured in one
// place. One instance per process, created on first use and never destroyed; used on the main
// thread only. Values change in memory; only saveAll() writes them to the store.
#pragma once

#include <cstdint>
#include <string>

class AppManager {
public:
    static AppManager* sharedInstance();

    // Loads every field from the store; absent keys take their defaults.
    void readAll();
    // Writes every field to the store, then flushes it once.
    void saveAll();

    void setMusicEnabled(bool enabled);
    void setSoundEnabled(bool enabled);
    void playMusic(const std::string& file, bool loop);
    void stopMusic(bool releaseData);
    // Returns the audio player's effect id, or 0 when sound is off.
    uint32_t playSound(const std::string& file, bool loop);
    void resumeAudio();
    // The background and foreground path: pause and resume the background music only (sound
    // effects are left alone). Resuming never starts music that was stopped or never played.
    void pauseMusic();
    void resumeMusic();
    // Loading ahead, so that the first play does not touch the disk.
    void preloadMusic(const std::string& file);
    void preloadEffect(const std::string& file);
    void setFreeDazhao();

    // The stock field of gun type 1..5 (null for any other type).
    int32_t* bulletStock(int gunType);

    bool musicEnabled = false;
    bool soundEnabled = false;
    int32_t gold = 0;
    bool freeDaZhao = false;
    int32_t bullet2 = 0;
    int32_t bullet3 = 0;
    int32_t bullet4 = 0;
    int32_t bullet5 = 0;
    int32_t bullet6 = 0;

    // Tests and hosts: forget the instance's values and read them again from the store.
    static void resetForTests();

private:
    AppManager() = default;
};

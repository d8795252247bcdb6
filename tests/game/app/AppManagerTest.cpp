// The settings object: defaults, what reaches the store and when, and the audio switches.
#include "game/app/AppManager.h"

#include "engine/Engine.h"
#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "support/GameFixture.h"

#include <cerrno>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Call = engine::RecordingAudioPlayer::Call;

// Reduces the recorded calls to their names in call order, so a test can compare a whole sequence
// with one vector. The arguments of a call have to be checked on the entry itself.
std::vector<std::string> callNames(const engine::RecordingAudioPlayer& audio) {
    std::vector<std::string> names;
    for (const Call& call : audio.calls()) {
        names.push_back(call.name);
    }
    return names;
}

class AppManagerTest : public GameFixture {
protected:
    // The host is made before the settings object is fetched. A test that needs stored values
    // therefore writes the file before its first call here.
    AppManager& manager() {
        makeHost();
        return *AppManager::sharedInstance();
    }

    // The file as a fresh process would read it.
    std::unique_ptr<engine::SettingsStore> reopenStore() {
        // This store is separate from SettingsStore::instance(), so its values come from the file
        // and not from what the running game holds in memory.
        auto store = std::make_unique<engine::SettingsStore>();
        store->open(settingsPath());
        return store;
    }
};

TEST_F(AppManagerTest, FirstStartWithAnEmptyStoreHasTheDefaults) {
    const AppManager& m = manager();
    EXPECT_TRUE(m.musicEnabled);
    EXPECT_TRUE(m.soundEnabled);
    EXPECT_EQ(m.gold, 500);
    EXPECT_TRUE(m.freeDaZhao);
    for (int32_t stock : {m.bullet2, m.bullet3, m.bullet4, m.bullet5, m.bullet6}) {
        EXPECT_EQ(stock, 25);
    }
}

TEST_F(AppManagerTest, StoredValuesLoadUnchangedEvenOutOfRange) {
    // bullet_3 and bullet_5 are left out, so one load shows both stored values and the default of
    // 25. The extremes of int32_t and the -1 must come through without clamping.
    ASSERT_TRUE(test::writeFile(settingsPath(), "<?xml version=\"1.0\"?>\n<settings>\n"
                                                "  <bool key=\"music_enabled\">false</bool>\n"
                                                "  <bool key=\"sound_enabled\">true</bool>\n"
                                                "  <int key=\"gold\">-2147483648</int>\n"
                                                "  <bool key=\"_freeDaZhao\">false</bool>\n"
                                                "  <int key=\"bullet_2\">2147483647</int>\n"
                                                "  <int key=\"bullet_4\">-1</int>\n"
                                                "  <int key=\"bullet_6\">0</int>\n"
                                                "</settings>\n"));
    const AppManager& m = manager();
    EXPECT_FALSE(m.musicEnabled);
    EXPECT_TRUE(m.soundEnabled);
    EXPECT_EQ(m.gold, INT32_MIN);
    EXPECT_FALSE(m.freeDaZhao);
    EXPECT_EQ(m.bullet2, INT32_MAX);
    EXPECT_EQ(m.bullet3, 25); // absent
    EXPECT_EQ(m.bullet4, -1);
    EXPECT_EQ(m.bullet5, 25);
    EXPECT_EQ(m.bullet6, 0);
}

TEST_F(AppManagerTest, SaveAllWritesEveryFieldUnderItsKeyAndType) {
    AppManager& m = manager();
    m.musicEnabled = false;
    m.soundEnabled = false;
    m.gold = 123456;
    // Takes no argument and only clears the flag: it starts as true, and the store must hold false
    // afterwards.
    m.setFreeDazhao();
    m.bullet2 = 1;
    m.bullet3 = 2;
    m.bullet4 = 3;
    m.bullet5 = 4;
    m.bullet6 = -5;
    m.saveAll();

    const auto store = reopenStore();
    // The default passed to each read differs from the expected value, so a key that was never
    // written fails the check instead of passing by accident.
    EXPECT_FALSE(store->getBool("music_enabled", true));
    EXPECT_FALSE(store->getBool("sound_enabled", true));
    EXPECT_FALSE(store->getBool("_freeDaZhao", true));
    EXPECT_EQ(store->getInt("gold", 0), 123456);
    const char* keys[] = {"bullet_2", "bullet_3", "bullet_4", "bullet_5", "bullet_6"};
    const int32_t expected[] = {1, 2, 3, 4, -5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(store->getInt(keys[i], 99), expected[i]) << keys[i];
    }
    // Booleans are stored as booleans, integers as integers.
    EXPECT_EQ(store->getInt("music_enabled", 77), 77);
    EXPECT_TRUE(store->getBool("gold", true));
}

TEST_F(AppManagerTest, ChangesWithoutSaveAllNeverReachTheStore) {
    AppManager& m = manager();
    // Puts the defaults on disk first. Without this save the file would hold no keys, and the
    // reads below would return their own defaults, false and 0, instead of true and 500.
    m.saveAll();
    m.setMusicEnabled(false);
    m.setSoundEnabled(false);
    m.gold = 1;
    // A process killed now: the next start reads the last saved state.
    const auto store = reopenStore();
    EXPECT_TRUE(store->getBool("music_enabled", false));
    EXPECT_TRUE(store->getBool("sound_enabled", false));
    EXPECT_EQ(store->getInt("gold", 0), 500);
}

TEST_F(AppManagerTest, AFailedSaveLogsOneLineAndTheNextSaveWritesEverything) {
    AppManager& m = manager();
    std::vector<std::string> lines;
    // The sink captures `lines` by reference, so it has to be removed before that vector goes out
    // of scope.
    engine::setLogSink([&](const std::string&, const std::string& line) { lines.push_back(line); });
    // Every disk step asked about reports a full disk until the hook is set back to nullptr.
    engine::SettingsStore::instance().setWriteHook(
        [](engine::SettingsStore::DiskStep, const std::string&) { return ENOSPC; });
    m.gold = 777;
    m.saveAll();
    EXPECT_EQ(lines.size(), 1u);
    // -1 is the default passed in, so getting it back means the failed save left no gold value in
    // the file.
    EXPECT_EQ(reopenStore()->getInt("gold", -1), -1);

    engine::SettingsStore::instance().setWriteHook(nullptr);
    // gold is not assigned again before this save. If the failed attempt had marked 777 as already
    // written, this one would have nothing to do and the last check would still read -1.
    m.saveAll();
    engine::setLogSink(nullptr);
    // Still one line: the save that succeeded logged nothing.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(reopenStore()->getInt("gold", -1), 777);
}

TEST_F(AppManagerTest, SoundEffectsFollowTheSoundSwitch) {
    AppManager& m = manager();
    m.setSoundEnabled(false);
    // With the switch off, the returned id is 0 and the player is not called at all.
    EXPECT_EQ(m.playSound("sound/coin.mp3", false), 0u);
    EXPECT_TRUE(audio().calls().empty());

    m.setSoundEnabled(true);
    m.playSound("sound/coin.mp3", true);
    // A single entry also shows that turning the switch on records no call of its own.
    ASSERT_EQ(audio().calls().size(), 1u);
    const Call& call = audio().calls()[0];
    EXPECT_EQ(call.name, "playEffect");
    EXPECT_EQ(call.file, "sound/coin.mp3");
    EXPECT_TRUE(call.loop);
    EXPECT_EQ(call.pitch, 1.0f);
    EXPECT_EQ(call.pan, 0.0f);
    EXPECT_EQ(call.gain, 1.0f);
}

TEST_F(AppManagerTest, MusicFollowsTheMusicSwitchButStopAlwaysStops) {
    AppManager& m = manager();
    m.setMusicEnabled(false);
    m.playMusic("sound/start.mp3", true);
    EXPECT_TRUE(audio().calls().empty());

    // Music is still switched off here, yet the stop goes through, so a track that was already
    // playing can be silenced. The argument arrives as releaseData.
    m.stopMusic(false);
    ASSERT_EQ(callNames(audio()), std::vector<std::string>{"stopMusic"});
    EXPECT_FALSE(audio().calls()[0].releaseData);

    audio().clear();
    m.setMusicEnabled(true);
    m.playMusic("sound/start.mp3", true);
    ASSERT_EQ(callNames(audio()), std::vector<std::string>{"playMusic"});
    EXPECT_EQ(audio().calls()[0].file, "sound/start.mp3");
    EXPECT_TRUE(audio().calls()[0].loop);
}

TEST_F(AppManagerTest, ResumeAudioResumesOnlyWhatTheSwitchesAllow) {
    struct Case {
        bool music;
        bool sound;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {false, false, {}},
        {true, false, {"resumeMusic"}},
        {false, true, {"resumeAllEffects"}},
        {true, true, {"resumeMusic", "resumeAllEffects"}},
    };
    AppManager& m = manager();
    for (const Case& c : cases) {
        // Cleared before the setters run, so a call made by a setter would show up as well. The
        // first row expects an empty list after both setters and resumeAudio().
        audio().clear();
        m.setMusicEnabled(c.music);
        m.setSoundEnabled(c.sound);
        m.resumeAudio();
        EXPECT_EQ(callNames(audio()), c.calls) << c.music << c.sound;
    }
}

TEST_F(AppManagerTest, BulletStockNamesTheFieldOfEachLimitedGun) {
    AppManager& m = manager();
    // Addresses are compared, not values: the caller gets a pointer into the settings object and
    // can change the stock through it. Type 1 maps to bullet2 and type 5 to bullet6.
    int32_t* const fields[] = {&m.bullet2, &m.bullet3, &m.bullet4, &m.bullet5, &m.bullet6};
    for (int type = 1; type <= 5; ++type) {
        EXPECT_EQ(m.bulletStock(type), fields[type - 1]) << type;
    }
    // These types have no stock field, so callers must check for null before reading through the
    // pointer.
    for (int type : {-1, 0, 6}) {
        EXPECT_EQ(m.bulletStock(type), nullptr) << type;
    }
}

} // namespace

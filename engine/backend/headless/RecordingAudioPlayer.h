// RecordingAudioPlayer: the headless audio back end. It plays nothing; it writes down the calls in
// order and keeps the state a real player would be in, so that tests can assert on what would have
// been heard ("the title music loops", "the coin sound played three times").
//
// Memory stays flat however long a game runs: the player keeps the last kKeptCalls calls, a count of
// all of them, and one play count per file; a session of game hours holds no more than one of
// seconds.
//
// State model: the current music is the file last started by playMusic, until stopMusic; pausing keeps
// it current and marks it paused. A file that does not exist under the asset root plays nothing (the
// call is still recorded, with id 0 for an effect). The player has no time, so music never ends by
// itself; a one-shot effect counts as heard when it is played and is not kept as playing, while a
// looping effect plays until stopEffect. Queries (isMusicPlaying and the accessors) are not recorded.
//
// Owned by the host or test that makes it, installed with AudioPlayer::setInstance; main thread only.
#pragma once

#include "engine/platform/AudioPlayer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>

namespace engine {

class RecordingAudioPlayer : public AudioPlayer {
public:
    // One recorded call. `name` is the method's name ("playMusic", "stopEffect", ...); fields that
    // the method does not take keep their defaults.
    struct Call {
        std::string name;
        std::string file;
        bool loop = false;
        // The id playEffect returned (0 when nothing played), or the id given to stopEffect.
        uint32_t id = 0;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
        bool releaseData = false;
    };

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void preloadEffect(const std::string& file) override;
    uint32_t playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(uint32_t effectId) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    // How many calls are kept: enough for any test's sequence, little against a game hour's.
    static constexpr size_t kKeptCalls = 4096;

    // The last calls since clear(), oldest first: all of them until there are more than kKeptCalls.
    const std::deque<Call>& calls() const { return calls_; }
    // Every call since clear(), kept or not.
    uint64_t callCount() const { return callCount_; }
    // The music started and not stopped (playing or paused), or empty.
    const std::string& currentMusic() const { return currentMusic_; }
    bool isMusicLooping() const { return musicLooping_; }
    bool isMusicPaused() const { return musicPaused_; }
    // How many playEffect calls for `file` played (returned an id) since the last clear().
    int timesPlayed(const std::string& file) const;
    // The files that playEffect played since the last clear(), each with timesPlayed().
    const std::map<std::string, int>& playCounts() const { return playCounts_; }
    // Looping effects that are playing or paused, with their files.
    const std::map<uint32_t, std::string>& loopingEffects() const { return loopingFiles_; }
    bool isEffectPaused(uint32_t effectId) const;

    // Forgets the recorded calls and the play counts; the music and effect state stays, so a test can
    // clear after its set-up and assert on what follows.
    void clear();
    // Back to a new player: no calls, no music, no effects.
    void reset();

private:
    Call& record(const char* name, const std::string& file = std::string());

    std::deque<Call> calls_;
    uint64_t callCount_ = 0;
    std::map<std::string, int> playCounts_;
    std::string currentMusic_;
    bool musicLooping_ = false;
    bool musicPaused_ = false;
    std::map<uint32_t, std::string> loopingFiles_;
    std::set<uint32_t> pausedEffects_;
    uint32_t lastEffectId_ = 0;
};

} // namespace engine

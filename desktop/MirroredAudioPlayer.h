// MirroredAudioPlayer: the window's audio front: every call goes to the real player (SDL_mixer) and
// to a RecordingAudioPlayer, so that the `state` command reports the music and the effects of a
// windowed game exactly as it does headless.
#pragma once

#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "engine/platform/AudioPlayer.h"

#include <map>

class MirroredAudioPlayer : public engine::AudioPlayer {
public:
    // `player` is not owned and must outlive this one.
    explicit MirroredAudioPlayer(engine::AudioPlayer& player) : player_(player) {}

    const engine::RecordingAudioPlayer& record() const { return record_; }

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

private:
    engine::AudioPlayer& player_;
    engine::RecordingAudioPlayer record_;
    // The real player's id of a looping effect -> the record's id of the same effect.
    std::map<uint32_t, uint32_t> recordIds_;
};

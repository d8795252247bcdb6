// WebAudioPlayer: the game's sound in a web page, through the browser's Web Audio. The page's audio
// object (window.gardenAudio, web/audio.js) holds the decoded sounds and plays them; this side keeps
// the player's rules (AudioPlayer.h) with it and hands each file's bytes over once, read through
// Assets, so a sound is decoded once however often it plays. The music's state (playing, paused,
// run to its end) lives on the page's side alone, which must know it anyway to start music at the
// first gesture or once its sound is decoded.
//
// - Music: one AudioBufferSourceNode that loops the decoded buffer itself, so a loop has no gap.
//   Pause remembers where it was; resume continues from there, and only when a pause stopped it.
// - Effects: one source node each with its own pitch (playback rate), pan and gain; pauseAllEffects
//   pauses those that play, and resumeAllEffects continues exactly those.
// - Decoding is asynchronous: a sound asked for before its bytes are decoded starts when they are,
//   unless it was stopped or paused meanwhile. A file that cannot be decoded plays nothing.
// - Browsers keep an audio context silent until the first user gesture: the page unlocks it then;
//   whatever plays before that starts being heard at the gesture.
#pragma once

#include "engine/platform/AudioPlayer.h"

#include <set>
#include <string>

namespace engine {

class WebAudioPlayer : public AudioPlayer {
public:
    WebAudioPlayer() = default;
    ~WebAudioPlayer() override;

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
    // Hands the file's bytes to the page once; false when the file is missing.
    bool ensureLoaded(const std::string& file);

    std::set<std::string> loaded_;
    std::string musicFile_;
    uint32_t nextEffectId_ = 1;
};

} // namespace engine

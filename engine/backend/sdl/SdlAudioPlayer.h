// SdlAudioPlayer: the desktop audio back end, on SDL_mixer. Music streams from its file through one
// music slot; effects are decoded once, cached by asset name, and played on mixer channels, each
// playEffect on a channel of its own (the mixer grows to at most 256 channels, beyond which an effect
// is dropped and returns 0).
//
// Life: make it, open() it, install it with AudioPlayer::setInstance, and uninstall it before it is
// destroyed. If the audio device cannot be opened, open() logs one line and the player stays silent
// (every call does nothing, playEffect returns 0), so a machine without sound still runs the game.
// A file that cannot be loaded is logged once and plays nothing. Pitch is not supported by the mixer
// and is ignored; pan and gain are applied per effect.
//
// Main thread only; the mixer's own audio thread is SDL's business.
#pragma once

#include "engine/platform/AudioPlayer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlAudioPlayer : public AudioPlayer {
public:
    SdlAudioPlayer() = default;
    ~SdlAudioPlayer() override;

    // Opens the default audio device (initialising SDL's audio part when nobody else has). True when
    // sound can be heard; calling it again while open does nothing.
    bool open();
    // Stops everything, frees every loaded file and closes the device; open() may be called again.
    void close();
    bool isOpen() const { return open_; }

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    // With `releaseData`, every loaded music file is freed, not only the one that played.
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
    _Mix_Music* loadMusic(const std::string& file);
    Mix_Chunk* loadEffect(const std::string& file);
    int freeChannel();

    bool open_ = false;
    bool startedAudioSubsystem_ = false;
    bool musicPaused_ = false;
    // Failed loads stay in the caches as null, so a missing file is looked for and logged once.
    std::map<std::string, _Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> effects_;
    // The id of the effect last started on each channel, and the way back from an id to its channel.
    std::vector<uint32_t> channelOwners_;
    std::map<uint32_t, int> effectChannels_;
    uint32_t lastEffectId_ = 0;
};

} // namespace engine

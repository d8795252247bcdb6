// SdlAudioPlayer: the desktop audio back end, on SDL_mixer. Music files are decoded whole when they
// are first needed and mixed by SdlMusicMixer, which loops them sample-exactly and ramps them in and
// out over a few milliseconds (start, stop, pause, resume, a change of music), so that no edge clicks.
// Effects are decoded once, cached by asset name, and played on mixer channels, each playEffect on a
// channel of its own (the mixer grows to at most 256 channels, beyond which an effect is dropped and
// returns 0) - except that starts of one effect that does not loop, made within kSameStartWindow of
// the first of them (one frame's worth of starts), merge into that first one: they would play in
// phase and add up to a clipping sum. The merged sound takes the largest gain asked for; each start
// still gets an id of its own, and stopping any of them stops the one sound they became. Music and
// effects are mixed with headroom and brought back to level through SdlMixLimiter, so the sum of
// everything never clips.
//
// Life: make it, open() it, install it with AudioPlayer::setInstance, and uninstall it before it is
// destroyed. If the audio device cannot be opened, open() logs one line and the player stays silent
// (every call does nothing, playEffect returns 0), so a machine without sound still runs the game.
// A file that cannot be loaded is logged once and plays nothing. Pitch is not supported by the mixer
// and is ignored; pan and gain are applied per effect.
//
// Main thread only; the mixer's own audio thread is SDL's business (and SdlMusicMixer's).
#pragma once

#include "engine/backend/sdl/SdlMixLimiter.h"
#include "engine/backend/sdl/SdlMusicMixer.h"
#include "engine/platform/AudioPlayer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class SdlAudioPlayer : public AudioPlayer {
public:
    // Starts of one effect this close to the first of them are one frame's starts (a frame is 16.7 ms
    // at 60 frames a second; the starts of one frame come microseconds apart).
    static constexpr std::chrono::milliseconds kSameStartWindow{10};

    SdlAudioPlayer() = default;
    ~SdlAudioPlayer() override;

    // Opens the default audio device (initialising SDL's audio part when nobody else has). True when
    // sound can be heard; calling it again while open does nothing.
    bool open();
    // Fades everything out (waiting the few milliseconds the ramps take), frees every loaded file and
    // closes the device; open() may be called again.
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
    // The first start of an effect in the current window, and the channel it plays on.
    struct RecentStart {
        std::chrono::steady_clock::time_point at;
        int channel = -1;
        float gain = 0;
    };

    // One channel's ramp. `audible` is the main thread's wish; `gain` is the audio thread's, moved
    // toward it a step a frame; `silent` tells the main thread that a fade out has been mixed to
    // its end.
    struct EffectFade {
        std::atomic<bool> audible{true};
        std::atomic<bool> silent{false};
        double gain = 1;
        double step = 1;
        int channels = 2;
        // Set up for the channel's current sound (main thread, while no sound plays on it).
        bool registered = false;
    };
    static void SDLCALL fadeChannel(int channel, void* stream, int length, void* fade);
    // Ramps every channel that sounds to silence and waits until the mixer has faded them out (or a
    // deadline has passed); with `music`, the music too.
    void fadeOutEverything(bool music);

    Mix_Chunk* loadMusic(const std::string& file);
    Mix_Chunk* loadEffect(const std::string& file);
    // Frees the music chunks that were let go while still fading out, once the mixer is done with them.
    void freeRetiredMusic();
    int freeChannel();
    uint32_t nextEffectId(int channel);
    // The channel's ids forgotten (it is being reused or stopped).
    void releaseChannel(int channel);

    bool open_ = false;
    bool startedAudioSubsystem_ = false;
    SdlMusicMixer musicMixer_;
    SdlMixLimiter limiter_;
    // The share of full volume that an effect of gain 1 gets: the mix's headroom under the limiter.
    float effectLevel_ = 1.0f;
    // The effects' ramps step as the music's do.
    double fadeStep_ = 1;
    int outputChannels_ = 2;
    bool rampsEffects_ = false;
    // One ramp for each channel the mixer may ever have; they never move, the audio thread holds them.
    std::unique_ptr<EffectFade[]> fades_;
    // Failed loads stay in the caches as null, so a missing file is looked for and logged once.
    std::map<std::string, Mix_Chunk*> music_;
    std::vector<Mix_Chunk*> retiredMusic_;
    std::map<std::string, Mix_Chunk*> effects_;
    std::map<std::string, RecentStart> recentStarts_;
    // The ids of the effect started on each channel (more than one when starts merged), and the way
    // back from an id to its channel.
    std::vector<std::vector<uint32_t>> channelOwners_;
    std::map<uint32_t, int> effectChannels_;
    uint32_t lastEffectId_ = 0;
};

} // namespace engine

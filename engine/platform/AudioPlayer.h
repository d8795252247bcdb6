// AudioPlayer: background music and sound effects, behind one small interface so that the game never
// sees a sound library. Back ends: the SDL_mixer player on the desktop, the recording player in
// headless runs and tests, and the built-in silent player that is used until a host installs another.
//
// The rules every back end keeps:
// - File names are asset names, resolved against the asset root (Assets). A file that is missing or
//   cannot be decoded plays nothing: playEffect returns 0 and, for music, isMusicPlaying() stays false.
// - There is one background music at a time. playMusic replaces whatever music plays (also when the
//   new file turns out to be missing, which leaves silence) and starts the file from its beginning,
//   even when it is the one already playing.
// - Resume continues only what a pause stopped: resumeMusic never starts music that was stopped or
//   never played, and resumeAllEffects restarts only the effects that pauseAllEffects paused. Pausing
//   what is not playing does nothing.
// - Effect ids are never 0 and are not reused while the player lives; stopping an effect that has
//   ended, or an id the player never gave, does nothing.
// - The player does not know the game's sound switches: honouring them is the caller's job.
//
// All calls come from the main thread. instance() is the process-wide player; the host installs its
// back end with setInstance before the game starts and keeps it alive while it is installed.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class AudioPlayer {
public:
    // The installed player, or the silent one when none is (or after setInstance(nullptr)).
    static AudioPlayer& instance();
    // Does not take ownership; the caller uninstalls the player before destroying it.
    static void setInstance(AudioPlayer* player);

    AudioPlayer() = default;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;
    virtual ~AudioPlayer() = default;

    // Loads the music so that a later playMusic of the same file starts without delay. No sound.
    virtual void preloadMusic(const std::string& file) = 0;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    // Stops the music (paused or not); with `releaseData` its decoded data is freed too.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while music is heard: started, not stopped, not paused and not run to its end.
    virtual bool isMusicPlaying() const = 0;

    // Loads and keeps the effect so that playing it later does not touch the disk. No sound.
    virtual void preloadEffect(const std::string& file) = 0;
    // `pitch` 1 is the recorded pitch (back ends that cannot shift pitch ignore it), `pan` runs from -1
    // (left) to 1 (right), `gain` from 0 to 1; values outside are clamped. Returns the effect's id, or 0
    // when nothing plays.
    virtual uint32_t playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(uint32_t effectId) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
};

} // namespace engine

#include "engine/backend/sdl/SdlAudioPlayer.h"

#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>

namespace engine {

namespace {

constexpr const char* kTag = "audio";
constexpr int kFirstChannelCount = 32;
constexpr int kMostChannels = 256;

} // namespace

SdlAudioPlayer::~SdlAudioPlayer() {
    close();
}

bool SdlAudioPlayer::open() {
    if (open_) {
        return true;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logDebug(kTag, "no audio device (%s); the game runs silent", SDL_GetError());
            return false;
        }
        startedAudioSubsystem_ = true;
    }
    const int decoders = Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logDebug(kTag, "cannot open the audio device (%s); the game runs silent", Mix_GetError());
        Mix_Quit();
        if (startedAudioSubsystem_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            startedAudioSubsystem_ = false;
        }
        return false;
    }
    if ((decoders & MIX_INIT_MP3) == 0) {
        logDebug(kTag, "no MP3 decoder (%s); MP3 files will not play", Mix_GetError());
    }
    channelOwners_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannelCount)), 0);
    open_ = true;
    return true;
}

void SdlAudioPlayer::close() {
    if (!open_) {
        return;
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, chunk] : effects_) {
        Mix_FreeChunk(chunk);
    }
    for (auto& [file, music] : music_) {
        Mix_FreeMusic(music);
    }
    effects_.clear();
    music_.clear();
    channelOwners_.clear();
    effectChannels_.clear();
    musicPaused_ = false;
    Mix_CloseAudio();
    Mix_Quit();
    if (startedAudioSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedAudioSubsystem_ = false;
    }
    open_ = false;
}

Mix_Music* SdlAudioPlayer::loadMusic(const std::string& file) {
    const auto found = music_.find(file);
    if (found != music_.end()) {
        return found->second;
    }
    Mix_Music* music = Assets::exists(file) ? Mix_LoadMUS(Assets::resolve(file).c_str()) : nullptr;
    if (music == nullptr) {
        logDebug(kTag, "cannot load the music %s", file.c_str());
    }
    music_.emplace(file, music);
    return music;
}

Mix_Chunk* SdlAudioPlayer::loadEffect(const std::string& file) {
    const auto found = effects_.find(file);
    if (found != effects_.end()) {
        return found->second;
    }
    Mix_Chunk* chunk = Assets::exists(file) ? Mix_LoadWAV(Assets::resolve(file).c_str()) : nullptr;
    if (chunk == nullptr) {
        logDebug(kTag, "cannot load the sound %s", file.c_str());
    }
    effects_.emplace(file, chunk);
    return chunk;
}

void SdlAudioPlayer::preloadMusic(const std::string& file) {
    if (open_) {
        loadMusic(file);
    }
}

void SdlAudioPlayer::playMusic(const std::string& file, bool loop) {
    if (!open_) {
        return;
    }
    Mix_HaltMusic();
    musicPaused_ = false;
    Mix_Music* music = loadMusic(file);
    if (music != nullptr && Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
        logDebug(kTag, "cannot play the music %s (%s)", file.c_str(), Mix_GetError());
    }
}

void SdlAudioPlayer::stopMusic(bool releaseData) {
    if (!open_) {
        return;
    }
    Mix_HaltMusic();
    musicPaused_ = false;
    if (releaseData) {
        for (auto& [file, music] : music_) {
            Mix_FreeMusic(music);
        }
        music_.clear();
    }
}

void SdlAudioPlayer::pauseMusic() {
    if (open_ && !musicPaused_ && Mix_PlayingMusic() != 0) {
        Mix_PauseMusic();
        musicPaused_ = true;
    }
}

void SdlAudioPlayer::resumeMusic() {
    if (open_ && musicPaused_) {
        Mix_ResumeMusic();
        musicPaused_ = false;
    }
}

bool SdlAudioPlayer::isMusicPlaying() const {
    return open_ && !musicPaused_ && Mix_PlayingMusic() != 0;
}

void SdlAudioPlayer::preloadEffect(const std::string& file) {
    if (open_) {
        loadEffect(file);
    }
}

int SdlAudioPlayer::freeChannel() {
    const int count = static_cast<int>(channelOwners_.size());
    for (int channel = 0; channel < count; ++channel) {
        if (Mix_Playing(channel) == 0) {
            return channel;
        }
    }
    if (count >= kMostChannels) {
        return -1;
    }
    channelOwners_.resize(static_cast<size_t>(Mix_AllocateChannels(std::min(count * 2, kMostChannels))), 0);
    return static_cast<int>(channelOwners_.size()) > count ? count : -1;
}

uint32_t SdlAudioPlayer::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                    float gain) {
    if (!open_) {
        return 0;
    }
    Mix_Chunk* chunk = loadEffect(file);
    const int channel = chunk != nullptr ? freeChannel() : -1;
    if (channel < 0) {
        return 0;
    }
    // Only this thread starts sounds, so the free channel stays free while it is set up; setting the
    // volume and panning before starting means no sample is mixed with the previous effect's.
    pan = std::clamp(pan, -1.0f, 1.0f);
    gain = std::clamp(gain, 0.0f, 1.0f);
    const auto left = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f - pan));
    const auto right = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f + pan));
    Mix_SetPanning(channel, left, right);
    Mix_Volume(channel, static_cast<int>(gain * MIX_MAX_VOLUME));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        return 0;
    }
    lastEffectId_ = lastEffectId_ == UINT32_MAX ? 1 : lastEffectId_ + 1;
    const uint32_t id = lastEffectId_;
    effectChannels_.erase(channelOwners_[static_cast<size_t>(channel)]);
    channelOwners_[static_cast<size_t>(channel)] = id;
    effectChannels_[id] = channel;
    return id;
}

void SdlAudioPlayer::stopEffect(uint32_t effectId) {
    const auto found = effectChannels_.find(effectId);
    if (!open_ || found == effectChannels_.end()) {
        return;
    }
    const int channel = found->second;
    effectChannels_.erase(found);
    channelOwners_[static_cast<size_t>(channel)] = 0;
    Mix_HaltChannel(channel);
}

void SdlAudioPlayer::pauseAllEffects() {
    if (open_) {
        // Only this call pauses channels, so resuming all of them later resumes exactly these.
        Mix_Pause(-1);
    }
}

void SdlAudioPlayer::resumeAllEffects() {
    if (open_) {
        Mix_Resume(-1);
    }
}

} // namespace engine

#include "engine/backend/sdl/SdlAudioPlayer.h"

#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "audio";
constexpr int kFirstChannelCount = 32;
constexpr int kMostChannels = 256;
// Longest wait for the mixer to play out a fade: a few device buffers (23 ms each) and the ramp.
constexpr auto kFadeWait = std::chrono::milliseconds(250);

// Decodes a whole file of the installed asset source (whatever it is) in the device's format.
Mix_Chunk* decodeAsset(const std::string& file) {
    const std::optional<std::vector<uint8_t>> bytes = Assets::read(file);
    // SDL takes the size as an int, so a larger file is refused before the cast below.
    if (!bytes || bytes->empty() || bytes->size() > static_cast<size_t>(INT32_MAX)) {
        return nullptr;
    }
    // SDL reads these bytes in place without copying them; bytes outlives the decoding, which
    // finishes before the return.
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 makes SDL_mixer close source, also when decoding fails.
    return source != nullptr ? Mix_LoadWAV_RW(source, 1) : nullptr;
}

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
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const bool limited = limiter_.install(frequency, format, channels);
    effectLevel_ = limited ? static_cast<float>(SdlMixLimiter::kHeadroom) : 1.0f;
    if (!limited || !musicMixer_.install(frequency, format, channels, effectLevel_)) {
        logDebug(kTag, "the audio device's format is not 16-bit; music will not play");
    }
    channelOwners_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannelCount)), {});
    fadeStep_ = SdlMusicMixer::rampStep(frequency);
    outputChannels_ = channels;
    // The ramps work on the same 16-bit samples as the limiter; on another format they stay off.
    rampsEffects_ = limited;
    if (!fades_) {
        fades_ = std::make_unique<EffectFade[]>(kMostChannels);
    }
    open_ = true;
    return true;
}

void SdlAudioPlayer::close() {
    if (!open_) {
        return;
    }
    // The program's exit: whatever sounds fades out over its ramp, as at every other stop.
    fadeOutEverything(true);
    Mix_HaltChannel(-1);
    musicMixer_.uninstall();
    limiter_.uninstall();
    for (auto& [file, chunk] : effects_) {
        Mix_FreeChunk(chunk);
    }
    for (auto& [file, chunk] : music_) {
        Mix_FreeChunk(chunk);
    }
    for (Mix_Chunk* chunk : retiredMusic_) {
        Mix_FreeChunk(chunk);
    }
    effects_.clear();
    music_.clear();
    retiredMusic_.clear();
    recentStarts_.clear();
    channelOwners_.clear();
    effectChannels_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    if (startedAudioSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedAudioSubsystem_ = false;
    }
    open_ = false;
}

Mix_Chunk* SdlAudioPlayer::loadMusic(const std::string& file) {
    freeRetiredMusic();
    const auto found = music_.find(file);
    if (found != music_.end()) {
        return found->second;
    }
    // Decoded whole, in the device's format, with the decoder's padding already trimmed.
    Mix_Chunk* music = decodeAsset(file);
    if (music == nullptr) {
        logDebug(kTag, "cannot load the music %s", file.c_str());
    }
    // Null is stored too, so a bad file is read and logged once, until stopMusic() with
    // releaseData empties the cache.
    music_.emplace(file, music);
    return music;
}

void SdlAudioPlayer::freeRetiredMusic() {
    // Runs backwards so that erasing an entry does not shift those still to be visited. Chunks the
    // music mixer still uses stay for a later call.
    for (size_t i = retiredMusic_.size(); i-- > 0;) {
        if (!musicMixer_.uses(retiredMusic_[i])) {
            Mix_FreeChunk(retiredMusic_[i]);
            retiredMusic_.erase(retiredMusic_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

Mix_Chunk* SdlAudioPlayer::loadEffect(const std::string& file) {
    const auto found = effects_.find(file);
    if (found != effects_.end()) {
        return found->second;
    }
    Mix_Chunk* chunk = decodeAsset(file);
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
    // A missing file still replaces what played (it fades out), leaving silence.
    musicMixer_.play(loadMusic(file), loop);
}

void SdlAudioPlayer::stopMusic(bool releaseData) {
    if (!open_) {
        return;
    }
    musicMixer_.stop();
    if (releaseData) {
        for (auto& [file, chunk] : music_) {
            if (chunk != nullptr) {
                // Not freed directly, as the mixer may still be using the chunk after stop(); what
                // stays in use is freed on a later load or in close().
                retiredMusic_.push_back(chunk);
            }
        }
        music_.clear();
        freeRetiredMusic();
    }
}

void SdlAudioPlayer::pauseMusic() {
    if (open_) {
        musicMixer_.pause();
    }
}

void SdlAudioPlayer::resumeMusic() {
    if (open_) {
        musicMixer_.resume();
    }
}

bool SdlAudioPlayer::isMusicPlaying() const {
    return open_ && musicMixer_.isPlaying();
}

void SdlAudioPlayer::preloadEffect(const std::string& file) {
    if (open_) {
        loadEffect(file);
    }
}

int SdlAudioPlayer::freeChannel() {
    const int count = static_cast<int>(channelOwners_.size());
    for (int channel = 0; channel < count; ++channel) {
        // A paused channel still counts as playing, so a paused effect keeps its channel.
        if (Mix_Playing(channel) == 0) {
            return channel;
        }
    }
    if (count >= kMostChannels) {
        return -1;
    }
    channelOwners_.resize(static_cast<size_t>(Mix_AllocateChannels(std::min(count * 2, kMostChannels))));
    // After growing from 32 to 64, channel 32 is the first new one and is returned; if the mixer
    // gave no more, there is none.
    return static_cast<int>(channelOwners_.size()) > count ? count : -1;
}

uint32_t SdlAudioPlayer::nextEffectId(int channel) {
    // Wraps to 1 rather than 0, because 0 tells the caller that nothing played.
    lastEffectId_ = lastEffectId_ == UINT32_MAX ? 1 : lastEffectId_ + 1;
    channelOwners_[static_cast<size_t>(channel)].push_back(lastEffectId_);
    effectChannels_[lastEffectId_] = channel;
    return lastEffectId_;
}

// Ids of an effect that ended by itself stay mapped until its channel is reused or stopped; this
// is where they go.
void SdlAudioPlayer::releaseChannel(int channel) {
    for (uint32_t id : channelOwners_[static_cast<size_t>(channel)]) {
        effectChannels_.erase(id);
    }
    channelOwners_[static_cast<size_t>(channel)].clear();
}

uint32_t SdlAudioPlayer::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                    float gain) {
    if (!open_) {
        return 0;
    }
    Mix_Chunk* chunk = loadEffect(file);
    if (chunk == nullptr) {
        return 0;
    }
    gain = std::clamp(gain, 0.0f, 1.0f);
    const auto now = std::chrono::steady_clock::now();
    if (!loop) {
        const auto recent = recentStarts_.find(file);
        if (recent != recentStarts_.end() && now - recent->second.at < kSameStartWindow) {
            RecentStart& first = recent->second;
            const bool stillThere = Mix_Playing(first.channel) != 0 && Mix_GetChunk(first.channel) == chunk &&
                                    !channelOwners_[static_cast<size_t>(first.channel)].empty();
            if (stillThere) {
                if (gain > first.gain) {
                    first.gain = gain;
                    Mix_Volume(first.channel, static_cast<int>(gain * effectLevel_ * MIX_MAX_VOLUME));
                }
                return nextEffectId(first.channel);
            }
        }
    }
    const int channel = freeChannel();
    if (channel < 0) {
        return 0;
    }
    // Only this thread starts sounds, so the free channel stays free while it is set up; setting the
    // volume and panning before starting means no sample is mixed with the previous effect's.
    pan = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f - pan));
    const auto right = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f + pan));
    Mix_SetPanning(channel, left, right);
    Mix_Volume(channel, static_cast<int>(gain * effectLevel_ * MIX_MAX_VOLUME));
    // The channel is idle, so its ramp is the main thread's until the stage is registered; the
    // mixer drops the stage when the sound ends or is halted.
    EffectFade& fade = fades_[static_cast<size_t>(channel)];
    fade.audible = true;
    fade.silent = false;
    fade.gain = 1;
    fade.step = fadeStep_;
    fade.channels = outputChannels_;
    Mix_UnregisterEffect(channel, &SdlAudioPlayer::fadeChannel); // left over by a start that failed
    fade.registered =
        rampsEffects_ && Mix_RegisterEffect(channel, &SdlAudioPlayer::fadeChannel, nullptr, &fade) != 0;
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        return 0;
    }
    releaseChannel(channel);
    if (!loop) {
        recentStarts_[file] = {now, channel, gain};
    }
    return nextEffectId(channel);
}

void SdlAudioPlayer::stopEffect(uint32_t effectId) {
    const auto found = effectChannels_.find(effectId);
    if (!open_ || found == effectChannels_.end()) {
        return;
    }
    // Copied out first, because releaseChannel() erases the entry that found points to. Every id
    // sharing the channel ends with it.
    const int channel = found->second;
    releaseChannel(channel);
    Mix_HaltChannel(channel);
}

void SdlAudioPlayer::pauseAllEffects() {
    if (open_) {
        // Faded out first, then paused where the fade ended: no wave is cut. Only this call pauses
        // channels, so resuming all of them later resumes exactly these.
        fadeOutEverything(false);
        Mix_Pause(-1);
    }
}

void SdlAudioPlayer::resumeAllEffects() {
    if (!open_) {
        return;
    }
    // Silent where they were paused, they ramp back in from there.
    for (size_t channel = 0; channel < channelOwners_.size(); ++channel) {
        fades_[channel].silent = false;
        fades_[channel].audible = true;
    }
    Mix_Resume(-1);
}

void SdlAudioPlayer::fadeOutEverything(bool music) {
    if (music) {
        musicMixer_.stop();
    }
    const int count = static_cast<int>(channelOwners_.size());
    for (int channel = 0; channel < count; ++channel) {
        if (Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0) {
            fades_[static_cast<size_t>(channel)].audible = false;
        }
    }
    const auto faded = [&] {
        for (int channel = 0; channel < count; ++channel) {
            const EffectFade& fade = fades_[static_cast<size_t>(channel)];
            if (fade.registered && !fade.audible && !fade.silent && Mix_Playing(channel) != 0 &&
                Mix_Paused(channel) == 0) {
                return false;
            }
        }
        return !music || musicMixer_.isQuiet();
    };
    // The audio thread mixes the ramps; the main thread waits the few buffers that takes.
    const auto deadline = std::chrono::steady_clock::now() + kFadeWait;
    while (!faded() && std::chrono::steady_clock::now() < deadline) {
        SDL_Delay(1);
    }
}

void SDLCALL SdlAudioPlayer::fadeChannel(int /*channel*/, void* stream, int length, void* data) {
    auto* fade = static_cast<EffectFade*>(data);
    if (fade == nullptr || stream == nullptr || length <= 0) {
        return;
    }
    const double target = fade->audible.load() ? 1.0 : 0.0;
    if (fade->gain == target && target == 1.0) {
        return; // heard at full level: nothing to do
    }
    auto* samples = static_cast<int16_t*>(stream);
    const auto channels = static_cast<size_t>(std::max(1, fade->channels));
    const size_t frames = static_cast<size_t>(length) / (sizeof(int16_t) * channels);
    for (size_t f = 0; f < frames; ++f) {
        fade->gain = SdlMusicMixer::rampToward(fade->gain, target, fade->step);
        for (size_t c = 0; c < channels; ++c) {
            int16_t& sample = samples[f * channels + c];
            sample = static_cast<int16_t>(std::lround(static_cast<double>(sample) * fade->gain));
        }
    }
    if (target == 0.0 && fade->gain <= 0.0) {
        fade->silent = true;
    }
}

} // namespace engine

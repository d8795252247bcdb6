/*
 * Brings a quiet mix back to full level and lowers the gain in any frame that would pass the
 * ceiling. install sets up the state and then hooks postMix into SDL_mixer, which passes each
 * buffer on to process as whole frames. gain_ carries over between buffers, so a release runs on
 * across their edges.
 */
#include "engine/backend/sdl/SdlMixLimiter.h"

#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

SdlMixLimiter::~SdlMixLimiter() {
    uninstall();
}

bool SdlMixLimiter::install(int frequency, uint16_t format, int channels) {
    if (format != AUDIO_S16SYS || channels < 1 || frequency <= 0) {
        return false;
    }
    // The state must be ready before the hook goes in, as the audio thread can call postMix at
    // once.
    reset(frequency, channels);
    installed_ = true;
    Mix_SetPostMix(&SdlMixLimiter::postMix, this);
    return true;
}

void SdlMixLimiter::reset(int frequency, int channels) {
    channels_ = std::max(1, channels);
    gain_ = 1.0;
    // Each frame closes this share of the gap back to full gain: 63 % of it in kReleaseSeconds.
    release_ = 1.0 - std::exp(-1.0 / (kReleaseSeconds * std::max(1, frequency)));
}

void SdlMixLimiter::uninstall() {
    if (installed_) {
        Mix_SetPostMix(nullptr, nullptr);
        installed_ = false;
    }
}

void SdlMixLimiter::process(int16_t* samples, size_t frames) {
    constexpr double kFullScale = 32768.0;
    const double makeUp = 1.0 / kHeadroom;
    const auto channels = static_cast<size_t>(channels_);
    for (size_t f = 0; f < frames; ++f) {
        int16_t* frame = samples + f * channels;
        int loudest = 0;
        for (size_t c = 0; c < channels; ++c) {
            loudest = std::max(loudest, std::abs(static_cast<int>(frame[c])));
        }
        gain_ += (1.0 - gain_) * release_;
        // For a loudest sample of 24576, peak is 24576 * 2 / 32768 = 1.5, so a gain of 1 drops to
        // 0.95 / 1.5 = 0.633 and the sample leaves as 31130. One gain serves the whole frame,
        // which keeps the balance between channels.
        const double peak = loudest * makeUp / kFullScale;
        if (peak * gain_ > kCeiling) {
            gain_ = kCeiling / peak;
        }
        const double scale = makeUp * gain_;
        for (size_t c = 0; c < channels; ++c) {
            const long value = std::lround(frame[c] * scale);
            frame[c] = static_cast<int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
        }
    }
}

void SDLCALL SdlMixLimiter::postMix(void* self, Uint8* stream, int length) {
    auto* limiter = static_cast<SdlMixLimiter*>(self);
    if (limiter == nullptr || stream == nullptr || length <= 0) {
        return;
    }
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(limiter->channels_);
    limiter->process(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / frameBytes);
}

} // namespace engine

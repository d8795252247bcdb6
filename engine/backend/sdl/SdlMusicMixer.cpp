/*
 * Mixes background music into SDL_mixer's output, one voice for the current piece and a list of
 * voices on their way out. The main-thread calls only change targets, flags and which voice is
 * current; the audible work happens when SDL calls mix, which hands the buffer to fill and then to
 * mixVoice, where each gain moves a step per frame. Both sides share the voices under mutex_.
 * install has to succeed before play will start anything.
 */
#include "engine/backend/sdl/SdlMusicMixer.h"

#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace engine {

double SdlMusicMixer::rampStep(int frequency) {
    // At 44100 frames a second the ramp takes 441 frames, so the step is 1/441. The inner max
    // keeps a very low rate, where the product rounds to 0, from dividing by zero; the ramp is
    // then one frame long.
    return 1.0 / std::max(1.0, std::round(kFadeSeconds * frequency));
}

double SdlMusicMixer::rampToward(double gain, double target, double step) {
    if (gain < target) {
        // Clamping lands the gain exactly on the target, and mixVoice and isQuiet need that exact
        // 0 to recognise silence.
        return std::min(target, gain + step);
    }
    if (gain > target) {
        return std::max(target, gain - step);
    }
    return gain;
}

SdlMusicMixer::~SdlMusicMixer() {
    uninstall();
}

bool SdlMusicMixer::install(int frequency, uint16_t format, int channels, double level) {
    // Samples are read and written as int16_t, and the channel count later serves as a divisor, so
    // neither may be anything else.
    if (format != AUDIO_S16SYS || channels < 1 || frequency <= 0) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        channels_ = channels;
        level_ = level;
        gainStep_ = rampStep(frequency);
        current_.reset();
        fading_.clear();
        paused_ = false;
        installed_ = true;
    }
    // Called with mutex_ released: the audio thread holds SDL's audio lock when mix asks for
    // mutex_, so taking the two in the opposite order here could deadlock.
    Mix_HookMusic(&SdlMusicMixer::mix, this);
    return true;
}

void SdlMusicMixer::uninstall() {
    if (!installed_) {
        return;
    }
    // The mixer takes the audio lock to swap the hook, so no buffer is being filled after this.
    Mix_HookMusic(nullptr, nullptr);
    std::lock_guard<std::mutex> lock(mutex_);
    installed_ = false;
    current_.reset();
    fading_.clear();
    paused_ = false;
}

void SdlMusicMixer::play(const Mix_Chunk* chunk, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Comes before the checks, so an unusable chunk still fades out the old music.
    retireCurrent();
    const size_t frameBytes = sizeof(int16_t) * size_t(channels_);
    // A chunk shorter than one frame would give a voice of 0 frames, and looping it would read
    // past its end.
    if (!installed_ || chunk == nullptr || chunk->abuf == nullptr || chunk->alen < frameBytes) {
        return;
    }
    Voice voice;
    voice.chunk = chunk;
    voice.samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    // Rounds down, dropping a partial last frame: 4410 bytes of stereo make 1102 frames, with 2
    // bytes left over.
    voice.frames = chunk->alen / frameBytes;
    voice.loop = loop;
    current_ = voice;
}

void SdlMusicMixer::stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    retireCurrent();
}

void SdlMusicMixer::retireCurrent() {
    // Also a paused piece: it may still be on its way down (one already silent is dropped at once).
    if (current_ && !current_->finished) {
        current_->target = 0;
        // The copy keeps its position and gain, so the fade carries on from the present loudness
        // without a jump.
        fading_.push_back(*current_);
    }
    current_.reset();
    paused_ = false;
}

void SdlMusicMixer::pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_ && !paused_ && !current_->finished) {
        current_->target = 0;
        paused_ = true;
    }
}

void SdlMusicMixer::resume() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_ && paused_) {
        // Only the target changes, so resuming during the fade-out turns the gain round from
        // wherever it is.
        current_->target = 1;
        paused_ = false;
    }
}

bool SdlMusicMixer::isPlaying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_ && !paused_ && !current_->finished;
}

bool SdlMusicMixer::isPaused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_ && paused_;
}

bool SdlMusicMixer::uses(const Mix_Chunk* chunk) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_ && current_->chunk == chunk) {
        return true;
    }
    // Tells the caller when a chunk can be freed. A finished piece still counts while it is
    // current_.
    return std::any_of(fading_.begin(), fading_.end(), [chunk](const Voice& v) { return v.chunk == chunk; });
}

bool SdlMusicMixer::isQuiet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool currentQuiet = !current_ || current_->finished || (paused_ && current_->gain <= 0);
    return currentQuiet && fading_.empty();
}

void SDLCALL SdlMusicMixer::mix(void* self, Uint8* stream, int length) {
    auto* mixer = static_cast<SdlMusicMixer*>(self);
    if (mixer == nullptr || stream == nullptr || length <= 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(mixer->mutex_);
    const size_t frames = size_t(length) / (sizeof(int16_t) * size_t(mixer->channels_));
    mixer->fill(reinterpret_cast<int16_t*>(stream), frames);
}

void SdlMusicMixer::fill(int16_t* out, size_t frames) {
    if (current_ && !current_->finished) {
        // A paused piece holds its place once it is silent; it is never dropped by fading.
        mixVoice(*current_, out, frames, false);
    }
    // Runs backwards so that erasing an entry shifts only voices already mixed into this buffer.
    for (size_t i = fading_.size(); i-- > 0;) {
        if (!mixVoice(fading_[i], out, frames, true)) {
            fading_.erase(fading_.begin() + std::ptrdiff_t(i));
        }
    }
}

bool SdlMusicMixer::mixVoice(Voice& voice, int16_t* out, size_t frames, bool dropWhenSilent) {
    const auto channels = size_t(channels_);
    for (size_t f = 0; f < frames; ++f) {
        voice.gain = rampToward(voice.gain, voice.target, gainStep_);
        // Returns before position advances, so a paused piece resumes at the next unheard frame. A
        // new voice also starts at gain 0, but its target of 1 keeps it from being taken for
        // silent.
        if (voice.gain <= 0 && voice.target <= 0) {
            return !dropWhenSilent; // silent: a paused piece stays where it is
        }
        // Checked before each read, so a loop's first frame directly follows its last, even in
        // mid-buffer.
        if (voice.position >= voice.frames) {
            if (!voice.loop) {
                voice.finished = true;
                return false;
            }
            voice.position = 0;
        }
        const int16_t* in = voice.samples + voice.position * channels;
        int16_t* to = out + f * channels;
        const double scale = voice.gain * level_;
        for (size_t c = 0; c < channels; ++c) {
            const long sum = long(to[c]) + std::lround(double(in[c]) * scale);
            // Added in a wider type and then limited: 30000 + 10000 becomes 32767 instead of
            // wrapping to a negative sample.
            to[c] = int16_t(std::clamp<long>(sum, INT16_MIN, INT16_MAX));
        }
        ++voice.position;
    }
    return true;
}

} // namespace engine

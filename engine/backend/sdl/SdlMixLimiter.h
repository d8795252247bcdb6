// SdlMixLimiter: the last stage of the desktop mix. SDL_mixer adds the music and every effect channel
// into 16-bit samples and clamps the sum; a stomp's boom over the music over a burst of shots can pass
// full scale, and the clamp then clips. So the sources are mixed at kHeadroom (half scale: the clamp
// is two times further away), and this stage, installed as the mixer's post-mix callback, brings the
// level back up by 1 / kHeadroom through a peak limiter: a sample that would pass kCeiling lowers the
// gain at once to what keeps it there, and the gain then recovers over about kReleaseSeconds. Below
// the ceiling the output is the sources' sum exactly; above it, nothing ever clips.
//
// The callback runs on SDL's audio thread and owns its state; install and uninstall (main thread)
// swap it under the mixer's audio lock.
#pragma once

#include <SDL.h>
#include <cstdint>

namespace engine {

class SdlMixLimiter {
public:
    static constexpr double kHeadroom = 0.5;
    static constexpr double kCeiling = 0.95; // of full scale, about -0.45 dBFS
    static constexpr double kReleaseSeconds = 0.08;

    SdlMixLimiter() = default;
    SdlMixLimiter(const SdlMixLimiter&) = delete;
    SdlMixLimiter& operator=(const SdlMixLimiter&) = delete;
    ~SdlMixLimiter();

    // Becomes the post-mix stage of an open device of `frequency` frames a second and `channels`
    // interleaved signed 16-bit channels. False (and nothing installed) for another format.
    bool install(int frequency, uint16_t format, int channels);
    void uninstall();
    bool isInstalled() const { return installed_; }

    // Sets the stage up for `frequency` and `channels` at full gain, without installing it (install
    // does this first; tests call it to drive process by hand).
    void reset(int frequency, int channels);
    // The stage itself, on interleaved frames: restores the level and limits.
    void process(int16_t* samples, size_t frames);

    static void SDLCALL postMix(void* self, Uint8* stream, int length);

private:
    bool installed_ = false;
    int channels_ = 2;
    double gain_ = 1.0;
    double release_ = 0.0;
};

} // namespace engine

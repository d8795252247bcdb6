// SdlMusicMixer: the desktop's background music, mixed through SDL_mixer's music hook from a file
// decoded whole into memory (a Mix_Chunk in the device's format). Doing the mixing here rather than in
// the mixer's own music player lets the music loop sample-exactly and ramp its gain over a few
// milliseconds whenever it starts, stops, pauses, resumes or gives way to other music, so that no edge
// clicks: a stopped or replaced piece fades out on its own while the next one fades in.
//
// Threads: play, stop, pause, resume and the queries come from the main thread; mix runs on SDL's
// audio thread through the hook. One mutex guards the state; the audio thread holds it only while it
// fills one buffer. The chunks are the caller's: it keeps a chunk alive while uses(chunk) is true,
// and after uninstall().
#pragma once

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

struct Mix_Chunk;

namespace engine {

class SdlMusicMixer {
public:
    // The length of every ramp.
    static constexpr double kFadeSeconds = 0.01;
    // The gain's change per frame of a ramp at `frequency` frames a second.
    static double rampStep(int frequency);
    // One frame of a ramp: `gain` moved by `step` toward `target`, never past it.
    static double rampToward(double gain, double target, double step);

    SdlMusicMixer() = default;
    SdlMusicMixer(const SdlMusicMixer&) = delete;
    SdlMusicMixer& operator=(const SdlMusicMixer&) = delete;
    ~SdlMusicMixer();

    // Takes over the mixer's music slot for an open device of `frequency` frames a second and
    // `channels` interleaved signed 16-bit channels, mixing the music at `level` (the mix's
    // headroom). False (and nothing installed) for another format.
    bool install(int frequency, uint16_t format, int channels, double level);
    // Gives the slot back and forgets every piece at once; the chunks may be freed after it.
    void uninstall();

    // Starts the chunk from its beginning (fading in); whatever played fades out meanwhile.
    void play(const Mix_Chunk* chunk, bool loop);
    // Fades the music out and forgets it (paused or not).
    void stop();
    // Fades the music out and holds its place; resume fades it back in from there.
    void pause();
    void resume();
    // Started, not stopped, not paused and not run to its end (a piece that does not loop ends).
    bool isPlaying() const;
    bool isPaused() const;
    // Whether the chunk is still being read, also by a piece that is fading out.
    bool uses(const Mix_Chunk* chunk) const;
    // Nothing is heard any more and nothing is on its way down: no piece plays, every fade has been
    // mixed to its end (a paused piece counts once it is silent).
    bool isQuiet() const;

    // The hook: adds the music to one buffer of the device's output.
    static void SDLCALL mix(void* self, Uint8* stream, int length);

private:
    struct Voice {
        const Mix_Chunk* chunk = nullptr;
        const int16_t* samples = nullptr;
        size_t frames = 0;
        size_t position = 0; // in frames
        bool loop = false;
        bool finished = false;
        double gain = 0;
        double target = 1;
    };

    // Hands the current piece to the fading ones (under the lock).
    void retireCurrent();
    void fill(int16_t* out, size_t frames);
    // Adds the voice to `out`; false when it has nothing more to give (ended, or faded out to stop).
    bool mixVoice(Voice& voice, int16_t* out, size_t frames, bool dropWhenSilent);

    mutable std::mutex mutex_;
    bool installed_ = false;
    int channels_ = 2;
    double gainStep_ = 1.0;
    double level_ = 1.0;
    std::optional<Voice> current_;
    bool paused_ = false;
    std::vector<Voice> fading_;
};

} // namespace engine

// Synth: the sound kit of the asset pack. Mono float samples at 22050 Hz, made by a few oscillators,
// seeded noise, one-pole filters and envelopes, and a small step sequencer for the two music loops;
// encodeMp3 turns them into MP3 data with libmp3lame (no ID3 tag, CBR with an info tag), so the
// same samples always give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gsassets {

constexpr int kSampleRate = 22050;
using Samples = std::vector<float>;

// Phase-accumulating oscillator: each call advances one sample at frequency f.
class Osc {
public:
    double sine(double f);
    double triangle(double f);
    double square(double f, double duty = 0.5);
    double saw(double f);

private:
    double advance(double f);
    double phase_ = 0;
};

// Seeded white noise in [-1, 1).
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed * 2654435761u + 1) {}
    double white();

private:
    uint64_t state_;
};

// One-pole low-pass (and the matching high-pass).
class OnePole {
public:
    double lowPass(double x, double cutoffHz);
    double highPass(double x, double cutoffHz);

private:
    double y_ = 0;
    // The coefficient of the last cutoff: most voices keep one cutoff, and the exponential is the
    // costliest step of rendering the music.
    double cutoff_ = -1;
    double k_ = 0;
};

// Attack then exponential decay: 0 before t = 0, peak 1 at t = attack, then exp(-(t - attack) / decay).
double envelope(double t, double attack, double decay);
// Linear fade in and out over `edge` seconds at both ends of [0, length].
double gate(double t, double length, double edge);

Samples silence(double seconds);
// The mean taken off every sample.
void removeDc(Samples& samples);
// Root mean square, as a fraction of full scale.
double rms(const Samples& samples);
// Music levelling: no DC, `targetRms` RMS, and peaks bent softly so that none passes `ceiling`.
void levelMusic(Samples& samples, double targetRms, double ceiling);
// Scales so that the largest sample magnitude is `peak`.
void normalize(Samples& samples, double peak);
// Adds `src` into `dst` from sample `offset` on, wrapping around the end (for seamless loops).
void mixWrapped(Samples& dst, const Samples& src, size_t offset, double gain);

// A tiny step sequencer for the music loops.
enum class Instrument { Lead, Bell, Bass, Pad, Kick, Snare, Hat, Pluck };
struct Note {
    double beat;   // start, in beats from the loop start
    double length; // in beats
    int midi;      // pitch (ignored by drums)
    Instrument instrument;
    double gain;
};
// Renders `beats` beats at `bpm` and levels it as music; note tails that pass the end wrap to the
// start, so the loop is seamless.
Samples renderLoop(const std::vector<Note>& notes, double bpm, double beats, uint64_t seed);

// MP3 data (MPEG-2 layer III, mono, 22050 Hz) at a constant bit rate in kbit/s, led by an info tag
// frame with the encoder delay and padding (written only from 56 kbit/s on: a smaller frame cannot
// hold it), so that decoders that honour it give back exactly the samples that went in.
std::vector<uint8_t> encodeMp3(const Samples& samples, int kbps);

} // namespace gsassets

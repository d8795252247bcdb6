/*
 * Renders lists of notes into looping music and packs samples into MP3 data. renderLoop builds
 * each note with voice, adds it to the loop through mixWrapped and hands the finished mix to
 * levelMusic. Oscillators and filters start afresh for each note, but one noise generator runs
 * through the whole loop, so reordering the drum notes changes their samples. Oscillators and
 * filters carry state from sample to sample and expect one call per sample.
 */
#include "tools/Synth.h"

#include <algorithm>
#include <cmath>
#include <lame/lame.h>

namespace gsassets {

namespace {

constexpr double kTau = 6.283185307179586;

// The music's level: -20 dBFS RMS, no peak above -6 dBFS, which leaves the effects room on top.
constexpr double kMusicRms = 0.1;
constexpr double kMusicCeiling = 0.5;

// Equal temperament around A4: note 69 gives 440 Hz and each 12 steps double it, so 81 gives 880
// Hz and 57 gives 220 Hz.
double midiToHz(int midi) {
    return 440.0 * std::pow(2.0, double(midi - 69) / 12.0);
}

// One note of an instrument, `seconds` long (plus its natural release).
Samples voice(Instrument instrument, double hz, double seconds, Noise& noise) {
    const double release = instrument == Instrument::Pad ? 0.25 : 0.08;
    const double total = seconds + release;
    Samples out(size_t(total * kSampleRate));
    Osc a, b;
    OnePole filter, filter2;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // 1 while the note is held, then a straight fall to 0 over the release, so the buffer ends
        // near silence instead of with a click. The drums leave it out and cut themselves off at a
        // fixed time.
        const double held = t < seconds ? 1.0 : std::max(0.0, 1.0 - (t - seconds) / release);
        double v = 0;
        switch (instrument) {
        case Instrument::Lead: {
            // Vibrato of 0.6% at 5.5 Hz, faded in over the first quarter of a second so that the
            // attack stays in tune.
            const double vib = 1.0 + 0.006 * std::sin(kTau * 5.5 * t) * std::min(1.0, t * 4);
            v = 0.55 * a.square(hz * vib, 0.25) + 0.25 * b.triangle(hz * 2 * vib);
            v = filter.lowPass(v, 3200) * envelope(t, 0.01, 0.5 + seconds) * held;
            break;
        }
        case Instrument::Bell:
            v = (a.sine(hz) + 0.35 * b.sine(hz * 2.76)) * envelope(t, 0.002, 0.35) * held;
            break;
        case Instrument::Pluck:
            // The cutoff slides from 3900 Hz down toward 900 Hz, which dulls the string as it
            // rings; OnePole recomputes its coefficient as the cutoff moves.
            v = filter.lowPass(a.saw(hz), 900 + 3000 * std::exp(-t * 18)) * envelope(t, 0.003, 0.18) * held;
            break;
        case Instrument::Bass:
            v = (0.8 * a.triangle(hz) + 0.35 * b.square(hz, 0.5)) * envelope(t, 0.005, 0.35 + seconds) * held;
            v = filter.lowPass(v, 700);
            break;
        case Instrument::Pad:
            // Two saws, 0.3% flat and 0.3% sharp, beat slowly against each other: about 1.3 times
            // a second for a 220 Hz note.
            v = 0.5 * (a.saw(hz * 0.997) + b.saw(hz * 1.003));
            v = filter.lowPass(filter2.lowPass(v, 1200), 1500) * std::min(1.0, t / 0.12) * held;
            break;
        case Instrument::Kick: {
            const double f = 45 + 110 * std::exp(-t * 28);
            v = a.sine(f) * envelope(t, 0.001, 0.16) * (t < 0.35 ? 1 : 0);
            break;
        }
        case Instrument::Snare:
            v = (0.75 * filter.highPass(noise.white(), 900) + 0.3 * a.sine(190)) * envelope(t, 0.001, 0.09) *
                (t < 0.3 ? 1 : 0);
            break;
        case Instrument::Hat:
            v = filter.highPass(noise.white(), 6000) * envelope(t, 0.0005, 0.025) * (t < 0.12 ? 1 : 0);
            break;
        }
        out[i] = float(v);
    }
    return out;
}

} // namespace

// --- Osc ---

double Osc::advance(double f) {
    // Returns the phase before the step, so a new oscillator starts at 0. The wrap keeps it in [0,
    // 1), counted in cycles, as the wave shapes below expect.
    const double p = phase_;
    phase_ += f / kSampleRate;
    phase_ -= std::floor(phase_);
    return p;
}

double Osc::sine(double f) {
    return std::sin(kTau * advance(f));
}
double Osc::triangle(double f) {
    const double p = advance(f);
    return 1.0 - 4.0 * std::fabs(p - 0.5);
}
// With a duty of 0.25 the two levels are 1.5 and -0.5, so the peak passes 1 while the mean stays
// 0.
double Osc::square(double f, double duty) {
    // Less the wave's mean, so that a narrow pulse carries no DC into the mix.
    return (advance(f) < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0);
}
double Osc::saw(double f) {
    return 2.0 * advance(f) - 1.0;
}

double Noise::white() {
    // Xorshift step: a state of 0 would stay 0 for good, so the constructor adds 1 and even seed 0
    // starts at 1.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    // The top 53 bits are what a double holds exactly; they are scaled to [0, 2) before the shift
    // down by 1.
    return double(state_ >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

double OnePole::lowPass(double x, double cutoffHz) {
    if (cutoffHz != cutoff_) {
        cutoff_ = cutoffHz;
        k_ = 1.0 - std::exp(-kTau * cutoffHz / kSampleRate);
    }
    y_ += k_ * (x - y_);
    return y_;
}

// Advances the low-pass state as well, so each signal needs a OnePole of its own.
double OnePole::highPass(double x, double cutoffHz) {
    return x - lowPass(x, cutoffHz);
}

double envelope(double t, double attack, double decay) {
    if (t < 0) {
        return 0;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

double gate(double t, double length, double edge) {
    if (t < 0 || t > length) {
        return 0;
    }
    return std::min({1.0, t / edge, (length - t) / edge});
}

Samples silence(double seconds) {
    return Samples(size_t(seconds * kSampleRate), 0.0f);
}

void normalize(Samples& samples, double peak) {
    float top = 0;
    for (float s : samples) {
        top = std::max(top, std::fabs(s));
    }
    if (top <= 0) {
        return;
    }
    const float k = float(peak / top);
    for (float& s : samples) {
        s *= k;
    }
}

void mixWrapped(Samples& dst, const Samples& src, size_t offset, double gain) {
    if (dst.empty()) {
        return;
    }
    for (size_t i = 0; i < src.size(); ++i) {
        // The modulo also handles an offset past the end and a source longer than the loop, which
        // then overlaps itself.
        dst[(offset + i) % dst.size()] += float(src[i] * gain);
    }
}

Samples renderLoop(const std::vector<Note>& notes, double bpm, double beats, uint64_t seed) {
    const double beatSeconds = 60.0 / bpm;
    Samples out(size_t(beats * beatSeconds * kSampleRate), 0.0f);
    Noise noise(seed);
    for (const Note& n : notes) {
        const Samples v = voice(n.instrument, midiToHz(n.midi), n.length * beatSeconds, noise);
        mixWrapped(out, v, size_t(n.beat * beatSeconds * kSampleRate), n.gain);
    }
    levelMusic(out, kMusicRms, kMusicCeiling);
    return out;
}

void removeDc(Samples& samples) {
    if (samples.empty()) {
        return;
    }
    double sum = 0;
    for (float s : samples) {
        sum += s;
    }
    const auto mean = float(sum / double(samples.size()));
    for (float& s : samples) {
        s -= mean;
    }
}

double rms(const Samples& samples) {
    double sum = 0;
    for (float s : samples) {
        sum += double(s) * double(s);
    }
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

void levelMusic(Samples& samples, double targetRms, double ceiling) {
    removeDc(samples);
    const double level = rms(samples);
    if (level <= 0) {
        return;
    }
    // The few peaks above the knee are bent smoothly toward the ceiling (never past it); the curve is
    // odd, so it adds no DC, and the loop stays seamless because it acts on each sample alone.
    const double knee = 0.7 * ceiling;
    // Bending the peaks lowers the RMS, so a second pass measures again and scales back toward the
    // target. With a ceiling of 0.5 the knee is 0.35, and a scaled sample of 0.5 comes out near
    // 0.464.
    for (int pass = 0; pass < 2; ++pass) {
        const double k = targetRms / (pass == 0 ? level : rms(samples));
        for (float& s : samples) {
            const double x = double(s) * k, magnitude = std::fabs(x);
            const double bent =
                magnitude <= knee
                    ? magnitude
                    : knee + (ceiling - knee) * std::tanh((magnitude - knee) / (ceiling - knee));
            s = float(std::copysign(bent, x));
        }
    }
    removeDc(samples);
}

std::vector<uint8_t> encodeMp3(const Samples& samples, int kbps) {
    lame_global_flags* gf = lame_init();
    lame_set_in_samplerate(gf, kSampleRate);
    lame_set_out_samplerate(gf, kSampleRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    // The info tag tells decoders how many samples of encoder delay and padding to drop, so that a
    // loop joins without a hole. LAME leaves it out when a frame is too small to hold it.
    lame_set_bWriteVbrTag(gf, 1);
    lame_init_params(gf);
    std::vector<uint8_t> out;
    std::vector<unsigned char> buffer(samples.size() + samples.size() / 4 + 7200 + 16384);
    const int written = lame_encode_buffer_ieee_float(gf, samples.data(), samples.data(), int(samples.size()),
                                                      buffer.data(), int(buffer.size()));
    if (written > 0) {
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    }
    // Flushing reuses the buffer, so the bytes encoded before it must already be copied to out.
    const int flushed = lame_encode_flush(gf, buffer.data(), int(buffer.size()));
    if (flushed > 0) {
        out.insert(out.end(), buffer.begin(), buffer.begin() + flushed);
    }
    // The first frame was written as a placeholder; now that the totals are known it becomes the tag.
    const size_t tag = lame_get_lametag_frame(gf, buffer.data(), buffer.size());
    // A size of 0 means there is no tag, and the stream is left as encoded.
    if (tag > 0 && tag <= out.size()) {
        std::copy(buffer.begin(), buffer.begin() + std::ptrdiff_t(tag), out.begin());
    }
    lame_close(gf);
    return out;
}

} // namespace gsassets

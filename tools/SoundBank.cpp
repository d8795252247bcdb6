#include "tools/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace gsassets {

namespace {

constexpr double kTau = 6.283185307179586;

// MP3 decoders need a few frames before they give any sound: very short effects are padded with
// silence to this length.
constexpr double kShortestEffect = 0.25;

// Every effect's peak is scaled by this: the loudest, the stomp's boom, peaks near -7 dBFS, so
// that an effect over the music (peaks up to -6 dBFS) stays clear of full scale, and the effects
// still sit above the music.
constexpr double kEffectLevel = 0.5;

// Renders `seconds` of f(t) and levels it to `peak` x kEffectLevel (padded with silence to
// kShortestEffect).
Samples render(double seconds, double peak, const std::function<double(double)>& f) {
    const size_t sounding = size_t(seconds * kSampleRate);
    Samples out(std::max(sounding, size_t(kShortestEffect * kSampleRate)), 0.0f);
    for (size_t i = 0; i < sounding; ++i) {
        out[i] = float(f(double(i) / kSampleRate));
    }
    normalize(out, peak * kEffectLevel);
    // Short fade at the very end so that no effect ends in a click.
    const size_t fade = std::min(sounding, size_t(kSampleRate / 200));
    for (size_t i = 0; i < fade; ++i) {
        out[sounding - 1 - i] *= float(double(i) / double(fade));
    }
    return out;
}

// Exponential glide from f0 to f1 over `seconds`.
double glide(double t, double f0, double f1, double seconds) {
    const double k = std::min(1.0, t / seconds);
    return f0 * std::pow(f1 / f0, k);
}

} // namespace

Samples cannonShot(int gunType) {
    Osc a, b;
    Noise n(100 + uint64_t(gunType));
    OnePole lp, hp;
    switch (gunType) {
    case 0: // pea pod: a round "pop"
        return render(0.16, 0.8, [=](double t) mutable {
            return a.sine(glide(t, 700, 170, 0.1)) * envelope(t, 0.002, 0.05) +
                   0.4 * lp.lowPass(n.white(), 2500) * envelope(t, 0.001, 0.015);
        });
    case 1: // berry sling: a springy "boing"
        return render(0.3, 0.75, [=](double t) mutable {
            const double f = 260 + 140 * std::sin(kTau * 18 * t) * std::exp(-t * 6) + 220 * std::exp(-t * 10);
            return a.triangle(f) * envelope(t, 0.003, 0.11);
        });
    case 2: // thorn: a bright "zing"
        return render(0.22, 0.7, [=](double t) mutable {
            return hp.highPass(a.saw(glide(t, 2400, 700, 0.2)), 500) * envelope(t, 0.002, 0.07) +
                   0.3 * b.sine(3200) * envelope(t, 0.001, 0.03);
        });
    case 3: // corn gatling: a dry "tat"
        return render(0.08, 0.8, [=](double t) mutable {
            return 0.7 * lp.lowPass(n.white(), 4000) * envelope(t, 0.0005, 0.012) +
                   a.sine(glide(t, 320, 120, 0.05)) * envelope(t, 0.001, 0.025);
        });
    case 4: // pumpkin mortar: a hollow "thoomp"
        return render(0.35, 0.85, [=](double t) mutable {
            return a.sine(glide(t, 220, 55, 0.2)) * envelope(t, 0.004, 0.11) +
                   0.35 * lp.lowPass(n.white(), 900) * envelope(t, 0.002, 0.05);
        });
    default: // carrot rocket: a rising "whoosh"
        return render(0.5, 0.75, [=](double t) mutable {
            const double cutoff = glide(t, 400, 5000, 0.45);
            return hp.highPass(lp.lowPass(n.white(), cutoff), cutoff * 0.3) * gate(t, 0.5, 0.08) +
                   0.25 * a.square(glide(t, 90, 140, 0.4), 0.3) * envelope(t, 0.01, 0.12);
        });
    }
}

Samples hitSound(int gunType) {
    Osc a;
    Noise n(200 + uint64_t(gunType));
    OnePole lp, lp2;
    switch (gunType) {
    case 0: // green splat
        return render(0.14, 0.8, [=](double t) mutable {
            return lp.lowPass(n.white(), 1800) * envelope(t, 0.001, 0.035) +
                   0.5 * a.sine(glide(t, 260, 90, 0.08)) * envelope(t, 0.001, 0.04);
        });
    case 1: // berry "plonk"
        return render(0.16, 0.75, [=](double t) mutable {
            return a.triangle(glide(t, 620, 300, 0.1)) * envelope(t, 0.001, 0.05);
        });
    case 2: // thorn "tick-zap"
        return render(0.14, 0.7, [=](double t) mutable {
            return 0.6 * a.square(glide(t, 1500, 400, 0.1), 0.3) * envelope(t, 0.001, 0.035) +
                   0.4 * n.white() * envelope(t, 0.0005, 0.01);
        });
    case 3: // kernel "thud"
        return render(0.09, 0.8, [=](double t) mutable {
            return a.sine(glide(t, 200, 80, 0.06)) * envelope(t, 0.001, 0.03) +
                   0.3 * lp.lowPass(n.white(), 3000) * envelope(t, 0.0005, 0.01);
        });
    case 4: // pumpkin burst
        return render(0.45, 0.85, [=](double t) mutable {
            return lp.lowPass(n.white(), glide(t, 3000, 400, 0.3)) * envelope(t, 0.002, 0.12) +
                   0.6 * a.sine(glide(t, 120, 40, 0.3)) * envelope(t, 0.003, 0.15);
        });
    default: // big boom: rocket blast and giant stomp
        return render(0.95, 0.9, [=](double t) mutable {
            return 0.8 * lp2.lowPass(lp.lowPass(n.white(), glide(t, 1800, 200, 0.6)), 1200) *
                       envelope(t, 0.003, 0.25) +
                   a.sine(glide(t, 95, 28, 0.5)) * envelope(t, 0.004, 0.3);
        });
    }
}

Samples coinDrop() {
    Osc a, b, c, d;
    return render(0.32, 0.7, [=](double t) mutable {
        return (a.sine(1568) + 0.4 * b.sine(1568 * 2.76)) * envelope(t, 0.001, 0.06) +
               (c.sine(2093) + 0.4 * d.sine(2093 * 2.76)) * envelope(t - 0.07, 0.001, 0.09);
    });
}

Samples coinCollect() {
    Osc a, b, c, d, e, f;
    return render(0.5, 0.7, [=](double t) mutable {
        return (a.sine(1319) + 0.3 * b.sine(2638)) * envelope(t, 0.001, 0.07) +
               (c.sine(1760) + 0.3 * d.sine(3520)) * envelope(t - 0.06, 0.001, 0.08) +
               (e.sine(2637) + 0.3 * f.sine(5274)) * envelope(t - 0.12, 0.001, 0.16);
    });
}

Samples buttonClick() {
    Osc a;
    Noise n(300);
    OnePole hp;
    return render(0.09, 0.7, [=](double t) mutable {
        return 0.5 * hp.highPass(n.white(), 3000) * envelope(t, 0.0003, 0.004) +
               a.sine(glide(t, 1100, 800, 0.05)) * envelope(t, 0.001, 0.025);
    });
}

namespace {

// A melody: notes in beats from the start of its phrase.
struct Tone {
    double beat, length;
    int midi;
};
using Phrase = std::vector<Tone>;

void addPhrase(std::vector<Note>& notes, const Phrase& phrase, double at, int transpose,
               Instrument instrument, double gain, double legato = 0.9) {
    for (const Tone& t : phrase) {
        notes.push_back({at + t.beat, t.length * legato, t.midi + transpose, instrument, gain});
    }
}

// The same melody with every note of a beat or more broken into an eighth and its upper neighbour
// in the scale (pitch classes from C), then the rest of the note: the variation that keeps a theme
// recognisable.
Phrase ornamented(const Phrase& phrase, const std::vector<int>& scale) {
    Phrase out;
    for (const Tone& t : phrase) {
        if (t.length < 1) {
            out.push_back(t);
            continue;
        }
        int above = t.midi + 2;
        for (int degree : scale) {
            const int candidate = (t.midi / 12) * 12 + degree;
            for (int octave = 0; octave <= 12; octave += 12) {
                if (candidate + octave > t.midi && candidate + octave < above) {
                    above = candidate + octave;
                }
            }
        }
        out.push_back({t.beat, 0.5, t.midi});
        out.push_back({t.beat + 0.5, 0.5, above});
        if (t.length > 1) {
            out.push_back({t.beat + 1, t.length - 1, t.midi});
        }
    }
    return out;
}

// The phrase at half speed (its first `beats` beats stretched over twice as many).
Phrase augmented(const Phrase& phrase, double beats) {
    Phrase out;
    for (const Tone& t : phrase) {
        if (t.beat < beats) {
            out.push_back({t.beat * 2, t.length * 2, t.midi});
        }
    }
    return out;
}

// The pitch classes of A minor (those of C major), counted from C.
constexpr int kAMinorScale[] = {0, 2, 4, 5, 7, 9, 11};

} // namespace

Samples titleMusic() {
    // A graveyard polka in A minor, 120 beats a minute: 24 bars (48 s) in six sections of four
    // bars: the theme, the theme ornamented, a middle part in C major, the theme up an octave over a
    // counter-line, a quiet breakdown on the theme at half speed, and the theme again.
    const Phrase theme = {{0, 0.5, 69},   {0.5, 0.5, 72},  {1, 1, 76},     {2, 0.5, 74},   {2.5, 0.5, 72},
                          {3, 1, 71},     {4, 0.5, 67},    {4.5, 0.5, 71}, {5, 1, 74},     {6, 0.5, 72},
                          {6.5, 0.5, 71}, {7, 1, 69},      {8, 0.5, 69},   {8.5, 0.5, 72}, {9, 1, 76},
                          {10, 0.5, 77},  {10.5, 0.5, 76}, {11, 1, 74},    {12, 0.5, 72},  {12.5, 0.5, 71},
                          {13, 1, 68},    {14, 1.75, 69}};
    const Phrase middle = {{0, 1, 72},      {1, 0.5, 74},   {1.5, 0.5, 76},  {2, 1, 79},  {3, 1, 76},
                           {4, 1, 74},      {5, 0.5, 72},   {5.5, 0.5, 71},  {6, 2, 74},  {8, 1, 72},
                           {9, 0.5, 76},    {9.5, 0.5, 79}, {10, 1, 81},     {11, 1, 79}, {12, 0.5, 77},
                           {12.5, 0.5, 76}, {13, 0.5, 74},  {13.5, 0.5, 72}, {14, 2, 71}};
    // Counter-line under the theme: one long chord tone a bar.
    const Phrase counter = {{0, 4, 64}, {4, 4, 62}, {8, 4, 60}, {12, 4, 64}};
    struct Harmony {
        int bass[8];
        int chords[4][3];
    };
    const Harmony minor = {{45, 40, 43, 38, 41, 48, 40, 45},
                           {{57, 60, 64}, {55, 59, 62}, {53, 57, 60}, {52, 56, 59}}};
    const Harmony major = {{48, 43, 43, 38, 41, 48, 40, 44},
                           {{60, 64, 67}, {55, 59, 62}, {53, 57, 60}, {52, 56, 59}}};

    std::vector<Note> notes;
    // Oom-pah: bass and kick on the strong beats, chords and hat on the weak ones; a soft organ pad
    // under everything, so that the loop never falls silent. A quiet section keeps the pad and the
    // bass's first beat only.
    auto accompany = [&](const Harmony& h, int firstBar, bool quiet) {
        for (int bar = 0; bar < 4; ++bar) {
            const double barBeat = (firstBar + bar) * 4.0;
            for (int half = 0; half < 2; ++half) {
                const double beat = barBeat + half * 2;
                if (!quiet || half == 0) {
                    notes.push_back(
                        {beat, 0.8, h.bass[bar * 2 + half], Instrument::Bass, quiet ? 0.45 : 0.7});
                }
                if (!quiet) {
                    notes.push_back({beat, 0.2, 0, Instrument::Kick, 0.5});
                    for (int k = 0; k < 3; ++k) {
                        notes.push_back({beat + 1, 0.35, h.chords[bar][k], Instrument::Pluck, 0.22});
                    }
                }
                notes.push_back({beat + 1, 0.1, 0, Instrument::Hat, quiet ? 0.08 : 0.18});
            }
            for (int k = 0; k < 3; ++k) {
                notes.push_back({barBeat, 3.9, h.chords[bar][k], Instrument::Pad, quiet ? 0.07 : 0.05});
            }
        }
    };
    const std::vector<int> scale(std::begin(kAMinorScale), std::end(kAMinorScale));
    // 1: the theme.
    accompany(minor, 0, false);
    addPhrase(notes, theme, 0, 12, Instrument::Bell, 0.55);
    addPhrase(notes, theme, 0, 0, Instrument::Lead, 0.22);
    // 2: ornamented.
    accompany(minor, 4, false);
    const Phrase ornament = ornamented(theme, scale);
    addPhrase(notes, ornament, 16, 12, Instrument::Bell, 0.5);
    addPhrase(notes, ornament, 16, 0, Instrument::Pluck, 0.3);
    // 3: the middle part in C major.
    accompany(major, 8, false);
    addPhrase(notes, middle, 32, 0, Instrument::Lead, 0.25);
    addPhrase(notes, middle, 32, 12, Instrument::Bell, 0.35);
    // 4: the theme an octave up over the counter-line.
    accompany(minor, 12, false);
    addPhrase(notes, theme, 48, 24, Instrument::Bell, 0.4);
    addPhrase(notes, theme, 48, 12, Instrument::Lead, 0.16);
    addPhrase(notes, counter, 48, 0, Instrument::Lead, 0.14, 0.95);
    // 5: the breakdown, the theme's first half at half speed.
    accompany(minor, 16, true);
    addPhrase(notes, augmented(theme, 8), 64, 12, Instrument::Bell, 0.45);
    // 6: the theme again, as at the start; its last bar leads back into the first.
    accompany(minor, 20, false);
    addPhrase(notes, theme, 80, 12, Instrument::Bell, 0.55);
    addPhrase(notes, theme, 80, 0, Instrument::Lead, 0.22);
    return renderLoop(notes, 120, 96, 11);
}

Samples playMusic() {
    // A driving riff in D minor, 140 beats a minute: 28 bars (48 s) in seven sections of four bars:
    // the riff, the riff doubled by bells, a broad middle theme, the riff on a plucked lead, a
    // breakdown on drums and bass, the middle theme up an octave, and the riff with a snare fill.
    const Phrase riffA = {{0, 0.5, 74}, {0.5, 0.5, 74}, {1, 0.5, 77},  {1.5, 0.5, 74},
                          {2, 1, 81},   {3, 0.5, 79},   {3.5, 0.5, 77}};
    const Phrase riffB = {{0, 0.5, 76}, {0.5, 0.5, 76}, {1, 0.5, 79},  {1.5, 0.5, 76},
                          {2, 1, 72},   {3, 0.5, 74},   {3.5, 0.5, 76}};
    const Phrase riffC = {{0, 0.5, 77}, {0.5, 0.5, 76}, {1, 0.5, 74}, {1.5, 0.5, 72}, {2, 1, 69}, {3, 1, 74}};
    Phrase riff;
    for (const auto& [part, bar] : {std::pair{&riffA, 0}, {&riffB, 1}, {&riffA, 2}, {&riffC, 3}}) {
        for (const Tone& t : *part) {
            riff.push_back({bar * 4 + t.beat, t.length, t.midi});
        }
    }
    const Phrase middle = {{0, 1.5, 79},   {1.5, 0.5, 77}, {2, 2, 74},   {4, 1.5, 77},
                           {5.5, 0.5, 79}, {6, 2, 81},     {8, 1.5, 77}, {9.5, 0.5, 76},
                           {10, 2, 72},    {12, 1, 73},    {13, 1, 76},  {14, 2, 81}};
    struct Harmony {
        int roots[4];
        int pads[4][3];
    };
    const Harmony verse = {{38, 36, 34, 33}, {{62, 65, 69}, {60, 64, 67}, {58, 62, 65}, {57, 61, 64}}};
    const Harmony bridge = {{43, 46, 41, 45}, {{55, 58, 62}, {58, 62, 65}, {57, 60, 65}, {57, 61, 64}}};

    std::vector<Note> notes;
    // Eighth-note octave bass, hats, kick on every beat and snare on two and four, a pad chord a bar.
    // The breakdown drops the hats' offbeats and the snare, and keeps kick, bass and pad.
    auto groove = [&](const Harmony& h, int firstBar, bool breakdown, bool fill) {
        for (int bar = 0; bar < 4; ++bar) {
            const double barBeat = (firstBar + bar) * 4.0;
            for (int step = 0; step < 8; ++step) {
                const double beat = barBeat + step * 0.5;
                notes.push_back({beat, 0.4, h.roots[bar] + (step % 2 == 1 ? 12 : 0), Instrument::Bass, 0.6});
                if (!breakdown || step % 2 == 0) {
                    notes.push_back({beat, 0.05, 0, Instrument::Hat, step % 2 == 1 ? 0.22 : 0.12});
                }
                if (fill && bar == 3 && step >= 4) {
                    notes.push_back({beat, 0.2, 0, Instrument::Snare, 0.25 + 0.05 * (step - 4)});
                }
            }
            for (int beat = 0; beat < 4; ++beat) {
                if (!breakdown || beat % 2 == 0) {
                    notes.push_back({barBeat + beat, 0.2, 0, Instrument::Kick, 0.7});
                }
                if (!breakdown && beat % 2 == 1 && !(fill && bar == 3)) {
                    notes.push_back({barBeat + beat, 0.2, 0, Instrument::Snare, 0.45});
                }
            }
            for (int k = 0; k < 3; ++k) {
                notes.push_back({barBeat, 3.8, h.pads[bar][k], Instrument::Pad, breakdown ? 0.16 : 0.12});
            }
        }
    };
    groove(verse, 0, false, false);
    addPhrase(notes, riff, 0, 0, Instrument::Lead, 0.32, 0.8);
    groove(verse, 4, false, false);
    addPhrase(notes, riff, 16, 0, Instrument::Lead, 0.28, 0.8);
    addPhrase(notes, riff, 16, 12, Instrument::Bell, 0.3, 0.8);
    groove(bridge, 8, false, false);
    addPhrase(notes, middle, 32, 0, Instrument::Lead, 0.3, 0.95);
    groove(verse, 12, false, false);
    addPhrase(notes, riff, 48, 0, Instrument::Pluck, 0.45, 0.8);
    addPhrase(notes, riff, 48, -12, Instrument::Lead, 0.18, 0.8);
    groove(verse, 16, true, false);
    addPhrase(notes, augmented(riff, 8), 64, 12, Instrument::Bell, 0.3, 0.9);
    groove(bridge, 20, false, false);
    addPhrase(notes, middle, 80, 12, Instrument::Bell, 0.35, 0.95);
    addPhrase(notes, middle, 80, 0, Instrument::Lead, 0.22, 0.95);
    groove(verse, 24, false, true);
    addPhrase(notes, riff, 96, 0, Instrument::Lead, 0.32, 0.8);
    return renderLoop(notes, 140, 112, 23);
}

} // namespace gsassets

#include "tools/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gsassets {

namespace {

constexpr double kTau = 6.283185307179586;

// MP3 decoders need a few frames before they give any sound: very short effects are padded with
// silence to this length.
constexpr double kShortestEffect = 0.25;

// Renders `seconds` of f(t) and levels it (padded with silence to kShortestEffect).
Samples render(double seconds, double peak, const std::function<double(double)>& f) {
    const size_t sounding = size_t(seconds * kSampleRate);
    Samples out(std::max(sounding, size_t(kShortestEffect * kSampleRate)), 0.0f);
    for (size_t i = 0; i < sounding; ++i) {
        out[i] = float(f(double(i) / kSampleRate));
    }
    normalize(out, peak);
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
    Osc a, b;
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

Samples titleMusic() {
    // A graveyard polka in A minor, 120 beats a minute, four bars.
    std::vector<Note> notes;
    const struct {
        double beat, length;
        int midi;
    } melody[] = {{0, 0.5, 69},  {0.5, 0.5, 72},  {1, 1, 76},  {2, 0.5, 74},  {2.5, 0.5, 72},  {3, 1, 71},
                  {4, 0.5, 67},  {4.5, 0.5, 71},  {5, 1, 74},  {6, 0.5, 72},  {6.5, 0.5, 71},  {7, 1, 69},
                  {8, 0.5, 69},  {8.5, 0.5, 72},  {9, 1, 76},  {10, 0.5, 77}, {10.5, 0.5, 76}, {11, 1, 74},
                  {12, 0.5, 72}, {12.5, 0.5, 71}, {13, 1, 68}, {14, 1.75, 69}};
    for (const auto& m : melody) {
        notes.push_back({m.beat, m.length * 0.9, m.midi + 12, Instrument::Bell, 0.55});
        notes.push_back({m.beat, m.length * 0.9, m.midi, Instrument::Lead, 0.22});
    }
    const int bass[8] = {45, 40, 43, 38, 41, 48, 40, 45};
    const int chords[4][3] = {{57, 60, 64}, {55, 59, 62}, {53, 57, 60}, {52, 56, 59}};
    for (int bar = 0; bar < 4; ++bar) {
        for (int half = 0; half < 2; ++half) {
            const double beat = bar * 4 + half * 2;
            notes.push_back({beat, 0.8, bass[bar * 2 + half], Instrument::Bass, 0.7});
            notes.push_back({beat, 0.2, 0, Instrument::Kick, 0.5});
            for (int k = 0; k < 3; ++k) {
                notes.push_back({beat + 1, 0.35, chords[bar][k], Instrument::Pluck, 0.22});
            }
            notes.push_back({beat + 1, 0.1, 0, Instrument::Hat, 0.18});
        }
    }
    return renderLoop(notes, 120, 16, 11);
}

Samples playMusic() {
    // A driving riff in D minor, 140 beats a minute, four bars.
    std::vector<Note> notes;
    const struct {
        double beat, length;
        int midi;
    } riffA[] = {{0, 0.5, 74}, {0.5, 0.5, 74}, {1, 0.5, 77},  {1.5, 0.5, 74},
                 {2, 1, 81},   {3, 0.5, 79},   {3.5, 0.5, 77}},
      riffB[] = {{0, 0.5, 76}, {0.5, 0.5, 76}, {1, 0.5, 79},  {1.5, 0.5, 76},
                 {2, 1, 72},   {3, 0.5, 74},   {3.5, 0.5, 76}},
      riffC[] = {{0, 0.5, 77}, {0.5, 0.5, 76}, {1, 0.5, 74}, {1.5, 0.5, 72}, {2, 1, 69}, {3, 1, 74}};
    auto addRiff = [&](const auto& riff, double bar) {
        for (const auto& m : riff) {
            notes.push_back({bar * 4 + m.beat, m.length * 0.8, m.midi, Instrument::Lead, 0.32});
        }
    };
    addRiff(riffA, 0);
    addRiff(riffB, 1);
    addRiff(riffA, 2);
    addRiff(riffC, 3);
    const int roots[4] = {38, 36, 34, 33};
    const int pads[4][3] = {{62, 65, 69}, {60, 64, 67}, {58, 62, 65}, {57, 61, 64}};
    for (int bar = 0; bar < 4; ++bar) {
        for (int step = 0; step < 8; ++step) {
            const double beat = bar * 4 + step * 0.5;
            notes.push_back({beat, 0.4, roots[bar] + (step % 2 == 1 ? 12 : 0), Instrument::Bass, 0.6});
            notes.push_back({beat, 0.05, 0, Instrument::Hat, step % 2 == 1 ? 0.22 : 0.12});
        }
        for (int beat = 0; beat < 4; ++beat) {
            notes.push_back({bar * 4.0 + beat, 0.2, 0, Instrument::Kick, 0.7});
            if (beat % 2 == 1) {
                notes.push_back({bar * 4.0 + beat, 0.2, 0, Instrument::Snare, 0.45});
            }
        }
        for (int k = 0; k < 3; ++k) {
            notes.push_back({bar * 4.0, 3.8, pads[bar][k], Instrument::Pad, 0.12});
        }
    }
    return renderLoop(notes, 140, 16, 23);
}

} // namespace gsassets

/*
 * Loads raw stereo samples and measures their level, clipping, offset and silences. Samples stay
 * interleaved, left then right, so code that works in frames doubles its indexes to reach them.
 * Window measures cut the capture into pieces laid end to end and ignore a shorter remainder. The
 * silence measures look for samples that are exactly zero, while longestHole() uses an RMS
 * threshold.
 */
#include "support/MixCapture.h"

#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace test {

namespace {

// The magnitude of the lowest sample, so -32768 is exactly 0 dBFS and 32767 falls just below it.
constexpr double kFullScale = 32768.0;

double toDbfs(double fraction) {
    return fraction > 0 ? 20.0 * std::log10(fraction) : -std::numeric_limits<double>::infinity();
}

bool isClipped(int16_t sample) {
    return sample == INT16_MAX || sample == INT16_MIN;
}

} // namespace

MixCapture MixCapture::fromFile(const std::string& path) {
    const std::string bytes = readFile(path);
    // A frame is four bytes, and an incomplete one at the end is dropped: 10 bytes give 4 samples,
    // or two frames.
    std::vector<int16_t> samples(bytes.size() / 4 * 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return MixCapture(std::move(samples));
}

MixCapture MixCapture::slice(double from, double to) const {
    // Times at or below zero are caught before the cast, since a negative value can't be converted
    // to size_t.
    const auto frameAt = [&](double t) {
        return std::clamp<size_t>(t <= 0 ? 0 : static_cast<size_t>(std::llround(t * kRate)), 0, frames());
    };
    // Keeping last at or after first makes a reversed range an empty capture instead of an invalid
    // iterator pair.
    const size_t first = frameAt(from), last = std::max(first, frameAt(to));
    return MixCapture(std::vector<int16_t>(samples_.begin() + std::ptrdiff_t(first * 2),
                                           samples_.begin() + std::ptrdiff_t(last * 2)));
}

double MixCapture::rmsDbfs() const {
    double sum = 0;
    for (int16_t s : samples_) {
        sum += double(s) * double(s);
    }
    return samples_.empty() ? toDbfs(0) : toDbfs(std::sqrt(sum / double(samples_.size())) / kFullScale);
}

double MixCapture::peakDbfs() const {
    int peak = 0;
    for (int16_t s : samples_) {
        // Widening to int first matters because the magnitude of -32768 doesn't fit in 16 bits.
        peak = std::max(peak, std::abs(int(s)));
    }
    return toDbfs(peak / kFullScale);
}

std::pair<double, double> MixCapture::dcOffset() const {
    double left = 0, right = 0;
    for (size_t i = 0; i + 1 < samples_.size(); i += 2) {
        left += samples_[i];
        right += samples_[i + 1];
    }
    // The floor of one frame makes an empty capture give zero offsets rather than 0/0.
    const double n = std::max<double>(1, double(frames())) * kFullScale;
    return {left / n, right / n};
}

int MixCapture::clippedSamples() const {
    return int(std::count_if(samples_.begin(), samples_.end(), isClipped));
}

double MixCapture::clippedWindowShare(double window) const {
    // A window of 0.01 s is 441 frames, or 882 samples. At least one frame is used, so the loop
    // always moves on.
    const size_t length = std::max<size_t>(1, size_t(window * kRate)) * 2;
    size_t windows = 0, clipped = 0;
    for (size_t start = 0; start + length <= samples_.size(); start += length) {
        ++windows;
        const auto begin = samples_.begin() + std::ptrdiff_t(start);
        clipped += std::any_of(begin, begin + std::ptrdiff_t(length), isClipped) ? 1 : 0;
    }
    return windows == 0 ? 0 : double(clipped) / double(windows);
}

double MixCapture::longestHole(double window, double quietDbfs) const {
    const size_t length = std::max<size_t>(1, size_t(window * kRate)) * 2;
    // Turns the dBFS limit into sample units: -60 gives 0.001 of full scale, about 32.8.
    const double quiet = std::pow(10.0, quietDbfs / 20.0) * kFullScale;
    std::vector<bool> isQuiet;
    for (size_t start = 0; start + length <= samples_.size(); start += length) {
        double sum = 0;
        for (size_t i = start; i < start + length; ++i) {
            sum += double(samples_[i]) * double(samples_[i]);
        }
        isQuiet.push_back(std::sqrt(sum / double(length)) < quiet);
    }
    const auto firstLoud = std::find(isQuiet.begin(), isQuiet.end(), false);
    // base() of the reverse iterator points just past the last loud piece. If every piece is
    // quiet, firstLoud is the end and lastLoud the beginning, so the loop doesn't run and the
    // result is 0.
    const auto lastLoud = std::find(isQuiet.rbegin(), isQuiet.rend(), false).base();
    size_t longest = 0, run = 0;
    for (auto it = firstLoud; it < lastLoud; ++it) {
        run = *it ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return double(longest) * double(length / 2) / kRate;
}

double MixCapture::silentFrom() const {
    for (size_t i = samples_.size(); i-- > 0;) {
        if (samples_[i] != 0) {
            // Adding one gives the end of the frame that holds the sample: index 5 is in frame 2,
            // so silence starts at 3 / 44100 s.
            return double(i / 2 + 1) / kRate;
        }
    }
    return 0;
}

namespace {

// The [first, last) frame ranges of silence (both sides zero) at least `shortest` frames long.
std::vector<std::pair<size_t, size_t>> silentRuns(const std::vector<int16_t>& samples, size_t shortest) {
    std::vector<std::pair<size_t, size_t>> runs;
    const size_t frames = samples.size() / 2;
    size_t start = 0;
    // The extra step at f == frames counts as sound, which closes a silence that reaches the end.
    // With sound in frames 1 and 5 and zeros between, start is 2 and the range is [2, 5).
    for (size_t f = 0; f <= frames; ++f) {
        const bool silent = f < frames && samples[2 * f] == 0 && samples[2 * f + 1] == 0;
        if (!silent) {
            if (f - start >= shortest) {
                runs.emplace_back(start, f);
            }
            start = f + 1;
        }
    }
    return runs;
}

} // namespace

std::vector<double> MixCapture::silences(double shortest) const {
    std::vector<double> starts;
    for (const auto& [first, last] : silentRuns(samples_, size_t(shortest * kRate))) {
        // A silence from frame 0 has no sound before it, so it isn't reported.
        if (first > 0) {
            starts.push_back(double(first) / kRate);
        }
    }
    return starts;
}

std::vector<double> MixCapture::soundsAfterSilence(double shortest) const {
    std::vector<double> ends;
    for (const auto& [first, last] : silentRuns(samples_, size_t(shortest * kRate))) {
        // A silence that runs to the end of the capture has no sound after it, so it is left out.
        if (last < frames()) {
            ends.push_back(double(last) / kRate);
        }
    }
    return ends;
}

double MixCapture::peakAfter(double time, double span) const {
    // The slice starts its own clock at 0, so the span before its time `span` is the whole slice.
    return slice(time, time + span).peakBefore(span, span);
}

double MixCapture::peakBefore(double time, double span) const {
    const MixCapture piece = slice(time - span, time);
    int peak = 0;
    for (int16_t s : piece.samples_) {
        peak = std::max(peak, std::abs(int(s)));
    }
    return peak / kFullScale;
}

std::string MixCapture::describe() const {
    const auto [left, right] = dcOffset();
    char line[256];
    std::snprintf(
        line, sizeof line,
        "%.2f s: RMS %.1f dBFS, peak %.2f dBFS, DC %.4f / %.4f, %d clipped samples, %.1f %% of 10 ms "
        "windows clip",
        seconds(), rmsDbfs(), peakDbfs(), left, right, clippedSamples(), 100.0 * clippedWindowShare(0.01));
    return line;
}

} // namespace test

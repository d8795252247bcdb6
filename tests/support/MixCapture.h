// MixCapture: what a mixer put out, as SDL's disk audio driver writes it (interleaved signed 16-bit
// stereo, 44100 frames a second), with the measures the sound tests judge it by. Levels are in dBFS
// (0 is a full-scale square wave's RMS), times in seconds from the start of the capture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test {

class MixCapture {
public:
    static constexpr int kRate = 44100;

    MixCapture() = default;
    explicit MixCapture(std::vector<int16_t> interleaved) : samples_(std::move(interleaved)) {}
    // The whole file; empty when it cannot be read.
    static MixCapture fromFile(const std::string& path);

    size_t frames() const { return samples_.size() / 2; }
    double seconds() const { return double(frames()) / kRate; }
    const std::vector<int16_t>& samples() const { return samples_; }
    // The frames from `from` to `to` seconds (clamped to the capture).
    MixCapture slice(double from, double to) const;

    // RMS and peak of both sides together, in dBFS (-inf for silence).
    double rmsDbfs() const;
    double peakDbfs() const;
    // The mean of each side as a fraction of full scale.
    std::pair<double, double> dcOffset() const;
    // Samples at full scale (32767 or -32768): where the mix clipped.
    int clippedSamples() const;
    // The share of `window`-long pieces that hold at least one clipped sample.
    double clippedWindowShare(double window) const;
    // The longest stretch made of consecutive `window`-long pieces whose RMS is below `quietDbfs`,
    // in seconds, counted between the first and the last piece that is not quiet.
    double longestHole(double window, double quietDbfs) const;
    // Where the output falls silent for good: the time after the last non-zero sample (0 when the
    // capture is all silence, seconds() when it never falls silent).
    double silentFrom() const;
    // Where each stretch of exact silence at least `shortest` seconds long begins (after some sound).
    std::vector<double> silences(double shortest) const;
    // Where each such stretch ends, when sound follows it.
    std::vector<double> soundsAfterSilence(double shortest) const;
    // The loudest sample (a fraction of full scale) in the `span` seconds before `time`.
    double peakBefore(double time, double span) const;
    // The same in the `span` seconds from `time` on.
    double peakAfter(double time, double span) const;
    // A one-line summary of the measures above, for a test's log.
    std::string describe() const;

private:
    std::vector<int16_t> samples_;
};

} // namespace test

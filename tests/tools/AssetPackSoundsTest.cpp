// The pack's sounds decode (with libmpg123, the decoder the desktop's mixer uses) to mono 22050 Hz
// audio of the lengths the game wants: short effects and music loops of 48 s, none of them silent.
// Every file starts with the info tag that holds its encoder delay and padding, so the decoder hands
// back exactly the samples that were encoded: the loops join without a hole. They sit at -20 dBFS
// RMS with no DC and leave the effects headroom.
#include "tools/ExpectedAssets.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mpg123.h>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
// Both loops are 48 s exactly: 96 beats at 120 a minute and 112 at 140.
constexpr size_t kLoopSamples = 48 * kRate;

const std::string kTitleMusic = "sound/start.mp3";
const std::string kPlayMusic = "sound/changjing1.mp3";

std::vector<unsigned char> readPackFile(const std::string& name) {
    std::ifstream in(std::string(GS_ASSET_DIR) + "/" + name, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Decoded {
    bool ok = false;
    long sampleRate = 0;
    int channels = 0;
    std::vector<short> samples;
};

Decoded decode(const std::string& name) {
    std::vector<unsigned char> bytes = readPackFile(name);
    Decoded out;
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (handle == nullptr || bytes.empty() ||
        mpg123_param(handle, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0) != MPG123_OK ||
        mpg123_open_feed(handle) != MPG123_OK ||
        mpg123_feed(handle, bytes.data(), bytes.size()) != MPG123_OK) {
        mpg123_delete(handle);
        return out;
    }
    std::vector<short> buffer(8192);
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle, buffer.data(), buffer.size() * sizeof(short), &done);
        out.samples.insert(out.samples.end(), buffer.begin(), buffer.begin() + long(done / sizeof(short)));
        if (result == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(handle, &out.sampleRate, &out.channels, &encoding);
            out.ok = encoding == MPG123_ENC_SIGNED_16;
        } else if (result != MPG123_OK) {
            out.ok = out.ok && result == MPG123_NEED_MORE; // the end of what was fed
            break;
        }
    }
    mpg123_delete(handle);
    return out;
}

// The info tag: in the first frame, after the 4-byte header and the 9 bytes of side information of
// a mono MPEG-2 frame, "Info" (a constant bit rate) and, 120 bytes on, the encoder's "LAME" block.
bool hasInfoTag(const std::string& name) {
    const std::vector<unsigned char> bytes = readPackFile(name);
    const auto textAt = [&](size_t at, const std::string& text) {
        return bytes.size() >= at + text.size() &&
               std::equal(text.begin(), text.end(), bytes.begin() + long(at));
    };
    return textAt(13, "Info") && textAt(133, "LAME");
}

double rms(const std::vector<short>& samples) {
    double sum = 0;
    for (short s : samples) {
        sum += double(s) * double(s);
    }
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size())) / 32768.0;
}

double dbfs(double fraction) {
    return 20.0 * std::log10(std::max(fraction, 1e-9));
}

double peak(const std::vector<short>& samples) {
    int top = 0;
    for (short s : samples) {
        top = std::max(top, std::abs(int(s)));
    }
    return top / 32768.0;
}

double mean(const std::vector<short>& samples) {
    double sum = 0;
    for (short s : samples) {
        sum += s;
    }
    return samples.empty() ? 0 : sum / double(samples.size()) / 32768.0;
}

bool isMusic(const std::string& name) {
    return name == kTitleMusic || name == kPlayMusic;
}

TEST(AssetPackSounds, EverySoundDecodesToMonoAudioWithItsDelayAndPaddingTagged) {
    for (const std::string& name : assetpack::sounds()) {
        const Decoded d = decode(name);
        ASSERT_TRUE(d.ok) << name;
        EXPECT_EQ(d.sampleRate, kRate) << name;
        EXPECT_EQ(d.channels, 1) << name;
        EXPECT_TRUE(hasInfoTag(name)) << name;
        const std::vector<short>& samples = d.samples;
        ASSERT_FALSE(samples.empty()) << name;
        const double seconds = double(samples.size()) / kRate;
        if (isMusic(name)) {
            // Sample-exact: without the tag's trimming there would be a frame's worth and more.
            EXPECT_EQ(samples.size(), kLoopSamples) << name;
        } else {
            EXPECT_GE(seconds, 0.05) << name;
            EXPECT_LE(seconds, 1.5) << name;
            EXPECT_GT(rms(samples), 0.01) << name << " is (nearly) silent";
            // Room for the music and a few effects at once.
            EXPECT_LT(dbfs(peak(samples)), -5.0) << name;
        }
    }
}

TEST(AssetPackSounds, MusicHasHeadroomAndNoDc) {
    for (const std::string& name : {kTitleMusic, kPlayMusic}) {
        const std::vector<short> samples = decode(name).samples;
        ASSERT_FALSE(samples.empty()) << name;
        EXPECT_NEAR(dbfs(rms(samples)), -20.0, 1.0) << name;
        EXPECT_LT(dbfs(peak(samples)), -5.0) << name;
        EXPECT_LT(std::fabs(mean(samples)), 0.001) << name;
        // Nor a slow offset: every second on its own is centred too.
        for (size_t start = 0; start + kRate <= samples.size(); start += kRate) {
            const std::vector<short> second(samples.begin() + long(start),
                                            samples.begin() + long(start + kRate));
            EXPECT_LT(std::fabs(mean(second)), 0.01) << name << " at " << start / kRate << " s";
        }
    }
}

// Decoded, the loop's end runs on into its start: no silence on either side of the
// wrap, and the step across it no larger than the music's own steps.
TEST(AssetPackSounds, MusicLoopsJoinWithoutAHole) {
    for (const std::string& name : {kTitleMusic, kPlayMusic}) {
        const std::vector<short> samples = decode(name).samples;
        ASSERT_GT(samples.size(), size_t(kRate)) << name;
        const size_t edge = kRate / 100; // 10 ms
        const std::vector<short> head(samples.begin(), samples.begin() + long(edge));
        const std::vector<short> tail(samples.end() - long(edge), samples.end());
        EXPECT_GT(dbfs(rms(head)), -50.0) << name << " starts in silence";
        EXPECT_GT(dbfs(rms(tail)), -50.0) << name << " ends in silence";
        int largestStep = 0;
        for (size_t i = 1; i < samples.size(); ++i) {
            largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
        }
        EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep / 2) << name;
    }
}

// A theme with variations: the last section brings back the first (the same notes, only the tails
// that run over from the section before differ), while the sections between are something else.
TEST(AssetPackSounds, MusicBringsItsThemeBackAfterVariations) {
    const struct {
        std::string name;
        double sectionSeconds;
        int sections;
    } pieces[] = {{kTitleMusic, 8.0, 6}, {kPlayMusic, 48.0 / 7, 7}};
    for (const auto& piece : pieces) {
        const std::vector<short> samples = decode(piece.name).samples;
        const auto section = [&](int k) {
            const auto from = long(std::lround(k * piece.sectionSeconds * kRate));
            const auto to = std::min(long(samples.size()), from + long(piece.sectionSeconds * kRate));
            return std::vector<short>(samples.begin() + from, samples.begin() + std::max(from, to));
        };
        // Correlation from 0.5 s in, past the tails of what came before.
        const auto likeness = [&](const std::vector<short>& a, const std::vector<short>& b) {
            double ab = 0, aa = 0, bb = 0;
            for (size_t i = kRate / 2; i < std::min(a.size(), b.size()); ++i) {
                ab += double(a[i]) * b[i];
                aa += double(a[i]) * a[i];
                bb += double(b[i]) * b[i];
            }
            return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
        };
        const std::vector<short> first = section(0);
        const double reprise = likeness(first, section(piece.sections - 1));
        EXPECT_GT(reprise, 0.9) << piece.name;
        double closest = -1, farthest = 1;
        for (int k = 1; k < piece.sections - 1; ++k) {
            const double l = likeness(first, section(k));
            closest = std::max(closest, l);
            farthest = std::min(farthest, l);
        }
        // Variations stay near the theme yet audibly apart from it, and one part is new ground.
        EXPECT_LT(closest, reprise - 0.05) << piece.name;
        EXPECT_LT(farthest, 0.5) << piece.name;
    }
}

TEST(AssetPackSounds, EveryGunSoundsDifferent) {
    std::vector<std::vector<short>> shots;
    for (int gun = 1; gun <= 6; ++gun) {
        shots.push_back(decode("sound/pao" + std::to_string(gun) + ".mp3").samples);
    }
    for (size_t a = 0; a < shots.size(); ++a) {
        for (size_t b = a + 1; b < shots.size(); ++b) {
            EXPECT_NE(shots[a], shots[b]) << "pao" << a + 1 << " and pao" << b + 1;
        }
    }
}

} // namespace

// The pack's sounds decode (with libmp3lame's decoder) to mono 22050 Hz audio of the lengths the
// game wants: short effects, music loops of a few seconds, none of them silent.
#include "tools/ExpectedAssets.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <lame/lame.h>
#include <string>
#include <vector>

namespace {

struct Decoded {
    bool ok = false;
    int sampleRate = 0;
    int channels = 0;
    std::vector<short> samples;
};

Decoded decode(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Decoded out;
    hip_t hip = hip_decode_init();
    if (hip == nullptr || bytes.empty()) {
        return out;
    }
    // Feed the file a piece at a time; each call hands back what it could decode.
    std::vector<short> left(1152 * 64), right(1152 * 64);
    mp3data_struct info{};
    for (size_t offset = 0; offset < bytes.size();) {
        const size_t piece = std::min<size_t>(1024, bytes.size() - offset);
        int n = hip_decode_headers(hip, bytes.data() + offset, piece, left.data(), right.data(), &info);
        offset += piece;
        while (n > 0) {
            out.samples.insert(out.samples.end(), left.begin(), left.begin() + n);
            n = hip_decode_headers(hip, bytes.data(), 0, left.data(), right.data(), &info);
        }
        if (n < 0) {
            hip_decode_exit(hip);
            return out;
        }
    }
    hip_decode_exit(hip);
    out.ok = info.header_parsed == 1;
    out.sampleRate = info.samplerate;
    out.channels = info.stereo;
    return out;
}

double rms(const std::vector<short>& samples) {
    double sum = 0;
    for (short s : samples) {
        sum += double(s) * double(s);
    }
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size())) / 32768.0;
}

TEST(AssetPackSounds, EverySoundDecodesToShortMonoAudio) {
    for (const std::string& name : assetpack::sounds()) {
        const Decoded d = decode(std::string(GS_ASSET_DIR) + "/" + name);
        ASSERT_TRUE(d.ok) << name;
        EXPECT_EQ(d.sampleRate, 22050) << name;
        EXPECT_EQ(d.channels, 1) << name;
        const double seconds = double(d.samples.size()) / 22050.0;
        const bool music = name == "sound/start.mp3" || name == "sound/changjing1.mp3";
        if (music) {
            EXPECT_GE(seconds, 3.0) << name;
            EXPECT_LE(seconds, 20.0) << name;
        } else {
            EXPECT_GE(seconds, 0.05) << name;
            EXPECT_LE(seconds, 1.5) << name;
        }
        EXPECT_GT(rms(d.samples), music ? 0.05 : 0.02) << name << " is (nearly) silent";
    }
}

TEST(AssetPackSounds, EveryGunSoundsDifferent) {
    std::vector<std::vector<short>> shots;
    for (int gun = 1; gun <= 6; ++gun) {
        shots.push_back(
            decode(std::string(GS_ASSET_DIR) + "/sound/pao" + std::to_string(gun) + ".mp3").samples);
    }
    for (size_t a = 0; a < shots.size(); ++a) {
        for (size_t b = a + 1; b < shots.size(); ++b) {
            EXPECT_NE(shots[a], shots[b]) << "pao" << a + 1 << " and pao" << b + 1;
        }
    }
}

} // namespace

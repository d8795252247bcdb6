// What the desktop player really puts out, captured through SDL's disk audio driver (set to write as
// fast as the mixer fills buffers) with the generated pack's own sounds: the music loops without a
// hole at the wrap, every way of silencing it fades instead of cutting mid-wave (the program's exit
// too), effects fade out at a pause and back in at the resume, and the starts of one effect in one
// frame merge into one sound rather than adding up in phase.
#include "engine/backend/sdl/SdlAudioPlayer.h"
#include "engine/platform/Assets.h"
#include "support/MixCapture.h"
#include "support/TempDir.h"

#include <SDL_mixer.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>

using engine::SdlAudioPlayer;
using test::MixCapture;

namespace {

constexpr const char* kTitleMusic = "sound/start.mp3";
constexpr const char* kPlayMusic = "sound/changjing1.mp3";
constexpr const char* kCoin = "sound/coin.mp3";
constexpr double kLoopSeconds = 48;

// The disk driver, for the life of the object, writing into a file of its own; the pack as the asset
// root. `fast` lifts the driver's real-time pacing.
class DiskCapture {
public:
    explicit DiskCapture(bool fast) : previousRoot_(engine::Assets::getRoot()) {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", output().c_str(), 1);
        if (fast) {
            ::setenv("SDL_DISKAUDIODELAY", "0", 1);
        }
        engine::Assets::setRoot(GS_ASSET_DIR);
    }
    ~DiskCapture() {
        ::unsetenv("SDL_DISKAUDIOFILE");
        ::unsetenv("SDL_DISKAUDIODELAY");
        ::unsetenv("SDL_AUDIODRIVER");
        engine::Assets::setRoot(previousRoot_);
    }

    std::string output() const { return folder_.file("mix.raw"); }
    double secondsWritten() const {
        std::error_code missing;
        const uintmax_t bytes = std::filesystem::file_size(output(), missing);
        return missing ? 0 : double(bytes) / (4.0 * MixCapture::kRate);
    }
    // Waits until `more` seconds beyond what is written now have been written (or a deadline passed).
    void waitFor(double more) const {
        const double until = secondsWritten() + more;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (secondsWritten() < until && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Closes the player (the driver writes no more) and reads what it wrote.
    MixCapture finish(SdlAudioPlayer& player) const {
        player.close();
        return MixCapture::fromFile(output());
    }

private:
    test::TempDir folder_;
    std::string previousRoot_;
};

TEST(SdlAudioMixTest, MusicLoopsWithoutAHoleAtTheWrap) {
    for (const char* music : {kTitleMusic, kPlayMusic}) {
        DiskCapture disk(true);
        SdlAudioPlayer player;
        ASSERT_TRUE(player.open());
        player.preloadMusic(music);
        player.playMusic(music, true);
        disk.waitFor(kLoopSeconds + 4);
        const MixCapture mix = disk.finish(player);
        ASSERT_GT(mix.seconds(), kLoopSeconds + 2) << music;
        // From the first sound on (the music starts a buffer or so after the call), through the wrap.
        double start = 0;
        while (start < 1 && mix.slice(start, start + 0.005).rmsDbfs() < -60) {
            start += 0.005;
        }
        // Up to the exit's fade: the driver goes on writing silence until the device is closed.
        const MixCapture music2 = mix.slice(start + 0.02, mix.silentFrom() - 0.05);
        RecordProperty(std::string(music) + " mix", music2.describe());
        EXPECT_EQ(music2.longestHole(0.005, -50), 0.0) << music << ": " << music2.describe();
        EXPECT_NEAR(music2.rmsDbfs(), -20.0, 1.5) << music;
        EXPECT_LT(music2.peakDbfs(), -4.0) << music;
        EXPECT_LT(std::abs(music2.dcOffset().first), 0.002) << music;
        EXPECT_EQ(music2.clippedSamples(), 0) << music;
        // The wrap itself: the output 20 ms either side of it is as loud as the music around it.
        const double wrap = start + kLoopSeconds;
        EXPECT_GT(mix.slice(wrap - 0.02, wrap + 0.02).rmsDbfs(), -45.0) << music;
    }
}

// Every edge between music and silence in the capture: the loudest sample in the half millisecond
// next to the silence, against the music's own peak 12 to 112 ms away from it. A cut mid-wave leaves
// the two alike (unless it falls near a zero crossing: hence several edges a test), a fade brings the
// first near zero.
struct Edge {
    double at = 0;
    double step = 0;
    double musicPeak = 0;
};

std::vector<Edge> edgesIntoSilence(const MixCapture& mix) {
    std::vector<Edge> edges;
    for (double at : mix.silences(0.02)) {
        edges.push_back({at, mix.peakBefore(at, 0.0005), mix.peakBefore(at - 0.012, 0.1)});
    }
    return edges;
}

std::vector<Edge> edgesOutOfSilence(const MixCapture& mix) {
    std::vector<Edge> edges;
    for (double at : mix.soundsAfterSilence(0.02)) {
        edges.push_back({at, mix.peakAfter(at, 0.0005), mix.peakAfter(at + 0.012, 0.1)});
    }
    return edges;
}

constexpr int kCycles = 6;

TEST(SdlAudioMixTest, SilencingTheMusicFadesInsteadOfCuttingMidWave) {
    const struct {
        const char* name;
        std::function<void(SdlAudioPlayer&)> silence;
    } ways[] = {
        {"stop",
         [](SdlAudioPlayer& p) {
             p.stopMusic(false);
         }},
        {"stop and release",
         [](SdlAudioPlayer& p) {
             p.stopMusic(true);
         }},
        {"pause",
         [](SdlAudioPlayer& p) {
             p.pauseMusic();
         }},
        {"another, missing file",
         [](SdlAudioPlayer& p) {
             p.playMusic("sound/not-there.mp3", true);
         }},
    };
    for (const auto& way : ways) {
        DiskCapture disk(true);
        SdlAudioPlayer player;
        ASSERT_TRUE(player.open());
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            player.playMusic(kPlayMusic, true);
            disk.waitFor(0.3);
            way.silence(player);
            EXPECT_FALSE(player.isMusicPlaying()) << way.name;
            disk.waitFor(0.1);
        }
        const std::vector<Edge> edges = edgesIntoSilence(disk.finish(player));
        EXPECT_EQ(edges.size(), size_t(kCycles)) << way.name;
        for (const Edge& edge : edges) {
            EXPECT_GT(edge.musicPeak, 0.02) << way.name << " at " << edge.at << " s: no music before";
            EXPECT_LT(edge.step, 0.15 * edge.musicPeak)
                << way.name << " at " << edge.at << " s: a step of " << edge.step;
        }
    }
}

TEST(SdlAudioMixTest, MusicFadesInWhenItStartsAndResumes) {
    DiskCapture disk(true);
    SdlAudioPlayer player;
    ASSERT_TRUE(player.open());
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        player.playMusic(kPlayMusic, true);
        disk.waitFor(0.3);
        player.pauseMusic();
        disk.waitFor(0.1);
        player.resumeMusic();
        EXPECT_TRUE(player.isMusicPlaying());
        disk.waitFor(0.3);
        player.stopMusic(false);
        disk.waitFor(0.1);
    }
    const std::vector<Edge> edges = edgesOutOfSilence(disk.finish(player));
    EXPECT_EQ(edges.size(), size_t(2 * kCycles)) << "a start and a resume a cycle";
    for (const Edge& edge : edges) {
        EXPECT_GT(edge.musicPeak, 0.02) << "at " << edge.at << " s: no music after";
        EXPECT_LT(edge.step, 0.15 * edge.musicPeak) << "at " << edge.at << " s: a step of " << edge.step;
    }
}

// The end of a capture: the last sound before the silence that follows the player's close (the
// program's exit), against the sound 12 to 112 ms before it.
Edge edgeAtTheEnd(const MixCapture& mix) {
    const double at = mix.silentFrom();
    return {at, mix.peakBefore(at, 0.0005), mix.peakBefore(at - 0.012, 0.1)};
}

TEST(SdlAudioMixTest, TheExitFadesTheMusicAndTheEffectsOut) {
    const struct {
        const char* name;
        bool music;
        bool effect;
    } cases[] = {{"music", true, false}, {"a looping effect", false, true}, {"both", true, true}};
    for (const auto& c : cases) {
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            DiskCapture disk(true);
            SdlAudioPlayer player;
            ASSERT_TRUE(player.open());
            if (c.music) {
                player.playMusic(kPlayMusic, true);
            }
            if (c.effect) {
                // The music file as an effect: a sound that does not die away on its own.
                player.playEffect(kTitleMusic, true, 1.0f, 0.0f, 1.0f);
            }
            disk.waitFor(0.3 + 0.05 * cycle);
            const MixCapture mix = disk.finish(player);
            const Edge edge = edgeAtTheEnd(mix);
            ASSERT_LT(edge.at, mix.seconds()) << c.name << ": the capture ends at full level";
            EXPECT_GT(edge.musicPeak, 0.02) << c.name << ": no sound before the exit";
            EXPECT_LT(edge.step, 0.15 * edge.musicPeak)
                << c.name << " at " << edge.at << " s: a step of " << edge.step << " at the exit";
        }
    }
}

TEST(SdlAudioMixTest, PausingTheEffectsFadesThemOutAndResumingFadesThemBackIn) {
    DiskCapture disk(true);
    SdlAudioPlayer player;
    ASSERT_TRUE(player.open());
    ASSERT_NE(player.playEffect(kPlayMusic, true, 1.0f, 0.0f, 1.0f), 0u);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        disk.waitFor(0.3);
        player.pauseAllEffects();
        EXPECT_NE(Mix_Paused(-1), 0);
        disk.waitFor(0.1);
        player.resumeAllEffects();
        EXPECT_EQ(Mix_Paused(-1), 0);
    }
    disk.waitFor(0.3);
    const MixCapture mix = disk.finish(player);
    // A pause a cycle, and the exit.
    const std::vector<Edge> pauses = edgesIntoSilence(mix);
    ASSERT_EQ(pauses.size(), size_t(kCycles + 1)) << mix.describe();
    for (const Edge& edge : pauses) {
        EXPECT_GT(edge.musicPeak, 0.02) << "at " << edge.at << " s: no sound before";
        EXPECT_LT(edge.step, 0.15 * edge.musicPeak) << "at " << edge.at << " s: a step of " << edge.step;
    }
    std::vector<Edge> resumes = edgesOutOfSilence(mix);
    ASSERT_GE(resumes.size(), size_t(kCycles));
    // The last kCycles are the resumes (the first start, from the file's own beginning, may be one).
    resumes.erase(resumes.begin(), resumes.end() - kCycles);
    for (const Edge& edge : resumes) {
        EXPECT_GT(edge.musicPeak, 0.02) << "at " << edge.at << " s: no sound after";
        EXPECT_LT(edge.step, 0.15 * edge.musicPeak) << "at " << edge.at << " s: a step of " << edge.step;
    }
}

// One frame's starts of one effect: the stomp starts a coin for every zombie at once.
TEST(SdlAudioMixTest, OneFramesStartsOfAnEffectMergeIntoOneSound) {
    const auto peakOf = [](int starts, float gain) {
        DiskCapture disk(false); // in real time: the first coin is sure to sound through all the starts
        SdlAudioPlayer player;
        EXPECT_TRUE(player.open());
        player.preloadEffect(kCoin);
        std::set<uint32_t> ids;
        for (int i = 0; i < starts; ++i) {
            ids.insert(player.playEffect(kCoin, false, 1.0f, 0.0f, i == starts - 1 ? gain : 0.1f));
        }
        EXPECT_EQ(ids.size(), size_t(starts)) << "an id of its own for every start";
        EXPECT_EQ(ids.count(0u), 0u);
        EXPECT_EQ(Mix_Playing(-1), 1) << "one channel for all of them";
        disk.waitFor(0.6);
        return std::pow(10.0, disk.finish(player).peakDbfs() / 20);
    };
    const double one = peakOf(1, 1.0f);
    ASSERT_GT(one, 0.05);
    // The largest gain asked for wins: the last start's full gain here, after quieter ones.
    EXPECT_NEAR(peakOf(19, 1.0f), one, one * 0.05);
}

TEST(SdlAudioMixTest, StartsOfLaterFramesAndLoopsPlayOnTheirOwn) {
    DiskCapture disk(false); // in real time: the first coin must still sound a frame later
    SdlAudioPlayer player;
    ASSERT_TRUE(player.open());
    const uint32_t first = player.playEffect(kCoin, false, 1.0f, 0.0f, 1.0f);
    const uint32_t merged = player.playEffect(kCoin, false, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(Mix_Playing(-1), 1);
    std::this_thread::sleep_for(SdlAudioPlayer::kSameStartWindow + std::chrono::milliseconds(5));
    EXPECT_NE(player.playEffect(kCoin, false, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_EQ(Mix_Playing(-1), 2) << "a start of a later frame is a sound of its own";
    player.playEffect(kCoin, true, 1.0f, 0.0f, 1.0f);
    player.playEffect(kCoin, true, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(Mix_Playing(-1), 4) << "loops are never merged: each may be stopped alone";
    // Stopping any of the merged starts stops the one sound they became, and only that.
    player.stopEffect(merged);
    EXPECT_EQ(Mix_Playing(-1), 3);
    player.stopEffect(first);
    EXPECT_EQ(Mix_Playing(-1), 3);
    player.close();
}

} // namespace

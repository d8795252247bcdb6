// The rules every audio back end keeps, run against each of them, then what is particular to each.
#include "engine/platform/AudioPlayer.h"

#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "engine/backend/sdl/SdlAudioPlayer.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "support/TempDir.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using engine::AudioPlayer;
using engine::RecordingAudioPlayer;
using engine::SdlAudioPlayer;

namespace {

// Writes the low byte first, because WAV fields are little-endian whatever the host's byte order:
// 22050 (0x5622) goes out as 0x22, 0x56.
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

// The low half goes first, so together with put16 all four bytes come out little-endian:
// 0x11223344 becomes 44 33 22 11.
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// A mono 16-bit PCM WAV file holding a quiet tone.
std::string toneWav(int milliseconds) {
    constexpr uint32_t kRate = 22050;
    // Multiplying before dividing keeps the precision: 50 ms gives 1102500 / 1000 = 1102 samples,
    // the half sample being cut off. The 32-bit product holds for lengths up to 194783 ms.
    const uint32_t samples = kRate * static_cast<uint32_t>(milliseconds) / 1000;
    std::string out = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data header make 36, then two bytes per sample. For 50 ms that is 36 + 2204 = 2240.
    put32(out, 36 + samples * 2);
    out += "WAVEfmt ";
    // The format chunk is 16 bytes long, which the next six fields fill: PCM, one channel, sample
    // rate, bytes per second, bytes per sample frame, bits per sample. A change to the sample
    // width or channel count must be carried through the last three and the data sizes.
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // The step through int16_t matters: converting a negative double straight to an unsigned
        // type is undefined, while int16_t to uint16_t keeps the bit pattern. The peak of 1000 is
        // what the mix tests below measure against.
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(1000.0 * std::sin(i * 0.1))));
    }
    return out;
}

// An asset root with one effect and one piece of music; the previous root comes back afterwards.
class SoundAssets {
public:
    // The old root is read before setRoot replaces it, so nested instances unwind correctly when
    // destroyed in reverse order.
    SoundAssets() : previousRoot_(engine::Assets::getRoot()) {
        std::filesystem::create_directory(folder_.file("sound"));
        test::writeFile(folder_.file("sound/coin.wav"), toneWav(50));
        test::writeFile(folder_.file("sound/start.wav"), toneWav(2000));
        engine::Assets::setRoot(folder_.path());
    }
    // This body runs before the members are destroyed, so the root has already left the temporary
    // folder when folder_ goes.
    ~SoundAssets() { engine::Assets::setRoot(previousRoot_); }

private:
    test::TempDir folder_;
    std::string previousRoot_;
};

constexpr const char* kEffect = "sound/coin.wav";
constexpr const char* kMusic = "sound/start.wav";
constexpr const char* kMissing = "sound/not-there.mp3";

// SDL's dummy driver: a real mixer with no sound card.
bool openDummy(SdlAudioPlayer& player) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The driver name has to be in the environment before the device opens. It stays set for the
    // whole process, so each SDL test chooses its own driver again.
    return player.open();
}

// The typed fixture needs just this shape from a back end: a `player` that is an AudioPlayer and
// an `open()` that says whether it is usable. Another back end joins the contract tests with such
// a struct and an entry in BackEnds.
struct RecordingBackEnd {
    RecordingAudioPlayer player;
    bool open() { return true; }
};

struct SdlBackEnd {
    SdlAudioPlayer player;
    bool open() { return openDummy(player); }
};

template <class BackEnd> class AudioContractTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no contract test runs on a
    // player that did not open.
    void SetUp() override { ASSERT_TRUE(backEnd.open()); }

    // The order of these members counts: `player` refers into `backEnd` and must follow it, and
    // `backEnd` is destroyed before `assets`, while the sound files and the root are still in
    // place.
    SoundAssets assets;
    BackEnd backEnd;
    AudioPlayer& player = backEnd.player;
};

using BackEnds = ::testing::Types<RecordingBackEnd, SdlBackEnd>;
TYPED_TEST_SUITE(AudioContractTest, BackEnds);

TYPED_TEST(AudioContractTest, ResumeContinuesOnlyMusicThatAPauseStopped) {
    // The fixture is a dependent base class here, so its members are found only through `this->`.
    AudioPlayer& audio = this->player;
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPlaying()) << "never played";
    audio.pauseMusic();
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPlaying()) << "a pause of nothing";

    audio.playMusic(kMusic, true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    // Pauses do not nest: after two of them a single resume must bring the music back.
    audio.pauseMusic();
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());

    audio.stopMusic(false);
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPlaying()) << "stopped";

    audio.playMusic(kMusic, true);
    audio.pauseMusic();
    // Stopping must also forget the pause, or the resume that follows would revive stopped music.
    audio.stopMusic(false);
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPlaying()) << "paused, then stopped";
}

TYPED_TEST(AudioContractTest, AMissingFilePlaysNothing) {
    AudioPlayer& audio = this->player;
    audio.preloadMusic(kMissing);
    audio.preloadEffect(kMissing);
    audio.playMusic(kMissing, true);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPlaying());

    audio.playMusic(kMusic, true);
    // Playing a missing file is not ignored: it ends the current music first, so the old track
    // must not go on.
    audio.playMusic(kMissing, true);
    EXPECT_FALSE(audio.isMusicPlaying()) << "the missing music replaced the old one";
    audio.playMusic("", false);
    EXPECT_FALSE(audio.isMusicPlaying());

    // Id 0 means that no effect was started. The three numbers after the loop flag are pitch, pan
    // and gain.
    EXPECT_EQ(audio.playEffect(kMissing, false, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_EQ(audio.playEffect("sound", false, 1.0f, 0.0f, 1.0f), 0u) << "a folder";
    EXPECT_EQ(audio.playEffect(kMissing, true, 1.0f, 0.0f, 1.0f), 0u) << "asked twice, still nothing";
}

TYPED_TEST(AudioContractTest, EffectsGetDistinctIdsAndStopSafely) {
    AudioPlayer& audio = this->player;
    audio.preloadEffect(kEffect);
    const uint32_t once = audio.playEffect(kEffect, false, 1.0f, 0.0f, 1.0f);
    const uint32_t looping = audio.playEffect(kEffect, true, 1.0f, -1.0f, 0.5f);
    // Pitch, pan and gain outside their usual ranges must not make the call fail; only the id is
    // checked, not the values used.
    const uint32_t outOfRange = audio.playEffect(kEffect, false, 3.0f, 5.0f, -2.0f);
    EXPECT_NE(once, 0u);
    EXPECT_NE(looping, 0u);
    EXPECT_NE(outOfRange, 0u);
    EXPECT_NE(once, looping);
    EXPECT_NE(looping, outOfRange);

    audio.pauseAllEffects();
    // A pause of all effects does not block new ones: an effect asked for meanwhile still gets an
    // id.
    const uint32_t duringPause = audio.playEffect(kEffect, false, 1.0f, 0.0f, 1.0f);
    EXPECT_NE(duringPause, 0u);
    audio.resumeAllEffects();
    audio.resumeAllEffects();
    // Stopping an id twice, id 0 or an id not handed out returns nothing to check, so the proof is
    // that the calls come back and that another effect still starts.
    audio.stopEffect(looping);
    audio.stopEffect(looping);
    audio.stopEffect(0);
    audio.stopEffect(123456);
    EXPECT_NE(audio.playEffect(kEffect, false, 1.0f, 0.0f, 1.0f), 0u);
}

TYPED_TEST(AudioContractTest, MusicReleasedByStopPlaysAgain) {
    AudioPlayer& audio = this->player;
    audio.preloadMusic(kMusic);
    audio.playMusic(kMusic, true);
    audio.playMusic(kMusic, true);
    EXPECT_TRUE(audio.isMusicPlaying()) << "asked twice";
    // With true the music data is released as well, so the next play has to work without the
    // earlier preload.
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic(kMusic, false);
    EXPECT_TRUE(audio.isMusicPlaying());
}

TEST(AudioPlayerTest, TheDefaultPlayerIsSilentUntilAHostInstallsOne) {
    SoundAssets assets;
    AudioPlayer& silent = AudioPlayer::instance();
    silent.playMusic(kMusic, true);
    EXPECT_FALSE(silent.isMusicPlaying());
    EXPECT_EQ(silent.playEffect(kEffect, true, 1.0f, 0.0f, 1.0f), 0u);

    RecordingAudioPlayer recorder;
    AudioPlayer::setInstance(&recorder);
    EXPECT_EQ(&AudioPlayer::instance(), &recorder);
    AudioPlayer::instance().playMusic(kMusic, true);
    EXPECT_EQ(recorder.currentMusic(), kMusic);
    // The recorder is a local object, so it must be uninstalled before it goes out of scope. A
    // null pointer brings back the very same default player, which is why its address was kept
    // above.
    AudioPlayer::setInstance(nullptr);
    EXPECT_EQ(&AudioPlayer::instance(), &silent);
}

TEST(RecordingAudioPlayerTest, RecordsEveryCallInOrderWithItsArguments) {
    SoundAssets assets;
    RecordingAudioPlayer audio;
    audio.preloadMusic(kMusic);
    audio.playMusic(kMusic, true);
    const uint32_t id = audio.playEffect(kEffect, false, 1.0f, -0.5f, 0.25f);
    const uint32_t missing = audio.playEffect(kMissing, true, 1.5f, 0.0f, 1.0f);
    audio.stopEffect(id);
    audio.stopMusic(true);
    (void)audio.isMusicPlaying();

    const std::deque<RecordingAudioPlayer::Call>& calls = audio.calls();
    // Six, although seven calls were made: the isMusicPlaying query is not recorded. The check is
    // fatal because the lines below index up to calls[5].
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].name, "preloadMusic");
    EXPECT_EQ(calls[0].file, kMusic);
    EXPECT_EQ(calls[1].name, "playMusic");
    EXPECT_TRUE(calls[1].loop);
    EXPECT_EQ(calls[2].name, "playEffect");
    EXPECT_EQ(calls[2].file, kEffect);
    EXPECT_FALSE(calls[2].loop);
    EXPECT_EQ(calls[2].id, id);
    EXPECT_EQ(calls[2].pan, -0.5f);
    EXPECT_EQ(calls[2].gain, 0.25f);
    EXPECT_EQ(missing, 0u);
    // An effect that could not start is recorded all the same, with id 0 and the arguments it was
    // given.
    EXPECT_EQ(calls[3].id, 0u);
    EXPECT_EQ(calls[3].pitch, 1.5f);
    EXPECT_TRUE(calls[3].loop);
    EXPECT_EQ(calls[4].name, "stopEffect");
    EXPECT_EQ(calls[4].id, id);
    EXPECT_EQ(calls[5].name, "stopMusic");
    EXPECT_TRUE(calls[5].releaseData);
}

TEST(RecordingAudioPlayerTest, KeepsTheLastCallsAndCountsAllOfThemInFlatMemory) {
    SoundAssets assets;
    RecordingAudioPlayer audio;
    // With K kept calls there are 3K + 5 plays and one stop, so the oldest call kept is play 2K +
    // 6. That is even for any K, hence kEffect. For K = 10: 36 calls, of which plays 26 to 34 and
    // the stop remain.
    constexpr size_t kPlays = RecordingAudioPlayer::kKeptCalls * 3 + 5;
    for (size_t n = 0; n < kPlays; ++n) {
        audio.playEffect(n % 2 == 0 ? kEffect : kMissing, false, 1.0f, 0.0f, 1.0f);
    }
    audio.stopMusic(false);
    EXPECT_EQ(audio.calls().size(), RecordingAudioPlayer::kKeptCalls);
    EXPECT_EQ(audio.callCount(), kPlays + 1);
    EXPECT_EQ(audio.calls().back().name, "stopMusic");
    EXPECT_EQ(audio.calls().front().file, kEffect) << "the oldest kept call";
    // Even n play kEffect, which is half of the plays rounded up: 35 plays give 18. The counts
    // cover dropped calls too.
    EXPECT_EQ(audio.timesPlayed(kEffect), static_cast<int>((kPlays + 1) / 2));
    // Failed plays leave no entry at all, not even one with a count of zero.
    EXPECT_EQ(audio.playCounts(),
              (std::map<std::string, int>{{kEffect, static_cast<int>((kPlays + 1) / 2)}}));
    audio.clear();
    EXPECT_EQ(audio.callCount(), 0u);
}

TEST(RecordingAudioPlayerTest, ModelsMusicAndLoopingEffects) {
    SoundAssets assets;
    RecordingAudioPlayer audio;
    audio.playMusic(kMusic, true);
    EXPECT_EQ(audio.currentMusic(), kMusic);
    EXPECT_TRUE(audio.isMusicLooping());
    audio.pauseMusic();
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_EQ(audio.currentMusic(), kMusic);
    audio.stopMusic(false);
    EXPECT_EQ(audio.currentMusic(), "");
    EXPECT_FALSE(audio.isMusicPaused());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPaused()) << "nothing to pause";

    const uint32_t shot = audio.playEffect(kEffect, false, 1.0f, 0.0f, 1.0f);
    const uint32_t loop = audio.playEffect(kEffect, true, 1.0f, 0.0f, 1.0f);
    audio.playEffect(kMissing, false, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(audio.timesPlayed(kEffect), 2);
    EXPECT_EQ(audio.timesPlayed(kMissing), 0);
    EXPECT_EQ(audio.loopingEffects(), (std::map<uint32_t, std::string>{{loop, kEffect}}));
    EXPECT_EQ(audio.loopingEffects().count(shot), 0u) << "a one-shot is heard at once";

    audio.pauseAllEffects();
    // The pause marks the effects that are looping at that moment; it is not a mode that later
    // effects inherit.
    const uint32_t later = audio.playEffect(kEffect, true, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(audio.isEffectPaused(loop));
    EXPECT_FALSE(audio.isEffectPaused(later)) << "started after the pause";
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.isEffectPaused(loop));
    audio.stopEffect(loop);
    EXPECT_EQ(audio.loopingEffects().count(loop), 0u);

    // clear() keeps the state, reset() does not.
    audio.playMusic(kMusic, false);
    audio.clear();
    EXPECT_TRUE(audio.calls().empty());
    EXPECT_EQ(audio.timesPlayed(kEffect), 0);
    EXPECT_EQ(audio.currentMusic(), kMusic);
    // The one left is `later`, since `loop` was stopped above.
    EXPECT_EQ(audio.loopingEffects().size(), 1u);
    audio.reset();
    EXPECT_EQ(audio.currentMusic(), "");
    EXPECT_TRUE(audio.loopingEffects().empty());
}

TEST(SdlAudioPlayerTest, WithoutADeviceItLogsOnceAndStaysSilent) {
    SoundAssets assets;
    std::vector<std::string> lines;
    // The sink holds a reference to the local `lines`, so it has to be removed before this test
    // ends.
    engine::setLogSink([&](const std::string&, const std::string& line) { lines.push_back(line); });
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioPlayer audio;
    EXPECT_FALSE(audio.open());
    EXPECT_FALSE(audio.isOpen());
    // The failed open accounts for this one line; the calls below must not add to it.
    EXPECT_EQ(lines.size(), 1u);
    audio.preloadEffect(kEffect);
    audio.playMusic(kMusic, true);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.playEffect(kEffect, false, 1.0f, 0.0f, 1.0f), 0u);
    audio.pauseAllEffects();
    audio.resumeMusic();
    audio.stopMusic(true);
    EXPECT_EQ(lines.size(), 1u) << "one line, not one per call";
    engine::setLogSink(nullptr);

    // The device may come later.
    ASSERT_TRUE(openDummy(audio));
    audio.playMusic(kMusic, true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.close();
    EXPECT_FALSE(audio.isMusicPlaying());
}

TEST(SdlAudioPlayerTest, EffectsBeyondTheLastChannelAreDroppedUntilOneIsStopped) {
    SoundAssets assets;
    SdlAudioPlayer audio;
    ASSERT_TRUE(openDummy(audio));
    std::vector<uint32_t> ids;
    // Looping effects do not end by themselves, so all 256 channels stay taken however slowly the
    // test runs.
    for (int i = 0; i < 256; ++i) {
        ids.push_back(audio.playEffect(kEffect, true, 1.0f, 0.0f, 1.0f));
        ASSERT_NE(ids.back(), 0u) << "effect " << i;
    }
    EXPECT_EQ(audio.playEffect(kEffect, true, 1.0f, 0.0f, 1.0f), 0u);
    audio.stopEffect(ids[100]);
    const uint32_t next = audio.playEffect(kEffect, true, 1.0f, 0.0f, 1.0f);
    EXPECT_NE(next, 0u);
    // The old id no longer names the channel that the new effect took over.
    audio.stopEffect(ids[100]);
    // Still 0 means that the stale stop freed nothing. Had it hit the reused channel, this effect
    // would have found room.
    EXPECT_EQ(audio.playEffect(kEffect, true, 1.0f, 0.0f, 1.0f), 0u);
    audio.stopEffect(next);
    EXPECT_NE(audio.playEffect(kEffect, true, 1.0f, 0.0f, 1.0f), 0u);
}

// SDL's disk driver writes what the mixer outputs (16-bit stereo at 44100 Hz) to a file.
std::vector<int16_t> mixOfOneEffect(float pan, float gain) {
    SoundAssets assets;
    test::TempDir folder;
    const std::string output = folder.file("mix.raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    {
        // The inner block ends the player's life before the output file is read back.
        SdlAudioPlayer audio;
        if (!audio.open()) {
            ADD_FAILURE() << "the disk audio driver did not open";
            return {};
        }
        EXPECT_NE(audio.playEffect(kEffect, false, 1.0f, pan, gain), 0u);
        // The tone lasts 50 ms; the driver writes in real time, so wait for 150 ms of output (or give
        // up after a few seconds on a machine too busy to feed it).
        constexpr uintmax_t kEnough = 44100 * 4 * 150 / 1000;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The file may not exist yet. The error_code overload reports that without throwing, and
        // it then counts as 0 bytes. The target of 150 ms is 44100 * 4 * 150 / 1000 = 26460 bytes,
        // at four bytes per stereo frame.
        const auto written = [&] {
            std::error_code missing;
            const uintmax_t size = std::filesystem::file_size(output, missing);
            return missing ? 0 : size;
        };
        while (written() < kEnough && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ::unsetenv("SDL_DISKAUDIOFILE");
    const std::string bytes = test::readFile(output);
    // Two bytes make one sample, so an odd byte at the end is dropped. The copy takes the bytes in
    // the host's own order.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The loudest sample of each stereo side.
std::pair<int, int> peaks(const std::vector<int16_t>& samples) {
    int left = 0;
    int right = 0;
    // Samples alternate left, right. Testing i + 1 ignores a last left sample without its partner,
    // and empty input gives {0, 0}.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        // Widening to int first lets -32768 become 32768, which int16_t cannot hold.
        left = std::max(left, std::abs(static_cast<int>(samples[i])));
        right = std::max(right, std::abs(static_cast<int>(samples[i + 1])));
    }
    return {left, right};
}

TEST(SdlAudioPlayerTest, PanAndGainReachTheMix) {
    const auto [centreLeft, centreRight] = peaks(mixOfOneEffect(0.0f, 1.0f));
    // The lower bound keeps the comparison of the two sides from passing on silence; the tone
    // itself peaks at 1000.
    EXPECT_GT(centreLeft, 500);
    // The sides may differ by a tenth of the left peak, for example by 70 at a peak of 700.
    EXPECT_NEAR(centreLeft, centreRight, centreLeft / 10);

    const auto [leftOnlyLeft, leftOnlyRight] = peaks(mixOfOneEffect(-1.0f, 1.0f));
    EXPECT_GT(leftOnlyLeft, 500);
    EXPECT_EQ(leftOnlyRight, 0);

    const auto [quietLeft, quietRight] = peaks(mixOfOneEffect(0.0f, 0.25f));
    EXPECT_GT(quietLeft, 0);
    // A quarter of the gain should land well under half the full peak, which leaves room for
    // rounding in the mixer.
    EXPECT_LT(quietLeft, centreLeft / 2);
    // Zero gain must give exact silence, yet mixOfOneEffect still expects a non-zero id: a silent
    // effect counts as started.
    EXPECT_EQ(peaks(mixOfOneEffect(0.0f, 0.0f)), std::make_pair(0, 0));
}

} // namespace

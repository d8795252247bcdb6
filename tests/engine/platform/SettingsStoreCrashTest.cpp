// Kills a process in the middle of its saves, again and again, and checks that the store on disk is
// always one whole saved state.
#include "TempFolder.h"
#include "engine/platform/SettingsStore.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using engine::SettingsStore;

namespace {

// State n: every key is derived from n, so a store mixed from two saves is caught.
void setState(SettingsStore& store, int32_t n) {
    store.setInt("gold", n);
    store.setInt("bullet_2", n ^ 0x55555555);
    store.setInt("bullet_3", -n);
    store.setBool("music_enabled", n % 2 == 0);
    store.setBool("sound_enabled", n % 3 == 0);
}

// The state on disk, -1 for no store yet; fails the test for anything that is not a whole state.
int32_t stateOnDisk(const platform_test::TempFolder& folder, const std::string& path) {
    SettingsStore reader;
    EXPECT_TRUE(reader.open(path)) << reader.lastError();
    EXPECT_TRUE(reader.getKeptAsidePath().empty())
        << "damaged store: " << platform_test::readFile(reader.getKeptAsidePath());
    for (const std::string& name : folder.entries()) {
        EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
    }
    const int32_t n = reader.getInt("gold", -1);
    if (n == -1) {
        EXPECT_EQ(reader.getInt("bullet_2", -1), -1) << "a store without gold";
        return -1;
    }
    EXPECT_EQ(reader.getInt("bullet_2", -1), n ^ 0x55555555);
    EXPECT_EQ(reader.getInt("bullet_3", 1), -n);
    EXPECT_EQ(reader.getBool("music_enabled", n % 2 != 0), n % 2 == 0);
    EXPECT_EQ(reader.getBool("sound_enabled", n % 3 != 0), n % 3 == 0);
    return n;
}

[[noreturn]] void saveForever(const std::string& path, int32_t firstState) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    SettingsStore& store = SettingsStore::instance();
    if (!store.open(path)) {
        ::_exit(2);
    }
    for (int32_t n = firstState;; ++n) {
        setState(store, n);
        if (!store.flush()) {
            ::_exit(3);
        }
    }
}

std::chrono::microseconds timeOneFlush(const std::string& path) {
    SettingsStore store;
    EXPECT_TRUE(store.open(path));
    const auto start = std::chrono::steady_clock::now();
    constexpr int kRounds = 20;
    for (int n = 0; n < kRounds; ++n) {
        setState(store, n);
        EXPECT_TRUE(store.flush());
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::microseconds>(spent) / kRounds;
}

TEST(SettingsStoreCrashTest, AKillAtAnyMomentLeavesOneWholeSavedState) {
    platform_test::TempFolder folder;
    const std::string path = folder.file("settings.xml");
    // Kills land from the first instants of a child up to a few flushes into its loop, however fast
    // this disk syncs.
    platform_test::TempFolder calibration;
    const auto flushTime = timeOneFlush(calibration.file("settings.xml")).count();
    const int longestPause = static_cast<int>(std::clamp<int64_t>(3 * flushTime + 300, 600, 4000));
    std::cout << "one flush takes about " << flushTime << " us; kills within " << longestPause << " us\n";
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pause(0, longestPause);
    constexpr int kKills = 1000;
    constexpr int32_t kStatesPerChild = 100000;
    int32_t previous = -1;
    int landed = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // Each child saves states of its own range, so a state on disk tells which child wrote it.
        const int32_t firstState = kill * kStatesPerChild;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            saveForever(path, firstState);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);

        const int32_t now = stateOnDisk(folder, path);
        ASSERT_FALSE(::testing::Test::HasFailure()) << "after kill " << kill;
        ASSERT_GE(now, previous) << "an older state came back after kill " << kill;
        if (now >= firstState) {
            ++landed;
        }
        previous = now;
    }
    std::cout << landed << " of " << kKills << " children saved at least once before the kill\n";
    // Both kinds of moment were hit: before any save of a child finished, and after some did.
    EXPECT_GT(landed, 0);
    EXPECT_LT(landed, kKills);
}

} // namespace

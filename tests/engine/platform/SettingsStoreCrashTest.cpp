// Kills a process in the middle of its saves, again and again, and checks that the store on disk is
// always one whole saved state: never empty, never damaged, never a mix of two saves.
#include "FolderEntries.h"
#include "engine/platform/SettingsStore.h"
#include "support/CrashStates.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using engine::SettingsStore;

namespace {

// A kill stops the process, not the machine: the page cache survives it, so what is checked here is
// the order of writes and renames, not the syncs. A memory-backed folder keeps each save short and
// the thousand kills quick; the disk's temporary folder serves where there is none.
class CrashFolder {
public:
    CrashFolder() {
        std::string pattern = "/dev/shm/garden-siege-crash-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        } else {
            fallback_ = std::make_unique<test::TempDir>();
            path_ = fallback_->path();
        }
    }
    ~CrashFolder() {
        if (!fallback_) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::unique_ptr<test::TempDir> fallback_;
};

// Starts the child with its standard output on a pipe; returns its pid and the pipe's read end.
pid_t startChild(const std::string& store, int32_t firstState, int& readyPipe) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const std::string program = GS_SETTINGS_CRASH_CHILD;
    const std::string first = std::to_string(firstState);
    char* arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(store.c_str()),
                         const_cast<char*>(first.c_str()), nullptr};
    pid_t child = -1;
    if (::posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ) != 0) {
        child = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    readyPipe = ends[0];
    return child;
}

// The state on disk, -1 for no store yet; fails the test for anything that is not a whole state.
int32_t stateOnDisk(const std::string& folder, const std::string& path) {
    SettingsStore reader;
    EXPECT_TRUE(reader.open(path)) << reader.lastError();
    EXPECT_TRUE(reader.getKeptAsidePath().empty())
        << "damaged: " << test::readFile(reader.getKeptAsidePath());
    for (const std::string& name : platform_test::folderEntries(folder)) {
        EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
    }
    const int32_t n = reader.getInt("gold", -1);
    if (n == -1) {
        EXPECT_EQ(reader.getInt("bullet_2", -1), -1) << "a store without gold";
        return -1;
    }
    EXPECT_TRUE(platform_test::holdsCrashState(reader, n))
        << "a store mixed from two saves: " << test::readFile(path);
    return n;
}

std::chrono::microseconds timeOneFlush(const std::string& path) {
    SettingsStore store;
    EXPECT_TRUE(store.open(path));
    const auto start = std::chrono::steady_clock::now();
    constexpr int kRounds = 20;
    for (int n = 0; n < kRounds; ++n) {
        platform_test::setCrashState(store, n);
        EXPECT_TRUE(store.flush());
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::microseconds>(spent) / kRounds;
}

TEST(SettingsStoreCrashTest, AKillAtAnyMomentLeavesOneWholeSavedState) {
    CrashFolder folder;
    const std::string path = folder.file("settings.xml");
    // Kills land from the first instants of a child's saves up to a few saves into them, however
    // fast this disk is.
    const auto flushTime = timeOneFlush(folder.file("calibration.xml")).count();
    std::filesystem::remove(folder.file("calibration.xml"));
    const int longestPause = static_cast<int>(std::clamp<int64_t>(3 * flushTime + 300, 600, 4000));
    std::cout << "one flush takes about " << flushTime << " us; kills within " << longestPause << " us\n";
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pause(0, longestPause);

    constexpr int kKills = 1000;
    // Each child saves states of its own range, so a state on disk tells which child wrote it.
    constexpr int32_t kStatesPerChild = 100000;
    int32_t previous = -1;
    int landed = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const int32_t firstState = kill * kStatesPerChild;
        int ready = -1;
        const pid_t child = startChild(path, firstState, ready);
        ASSERT_GT(child, 0) << "cannot start " << GS_SETTINGS_CRASH_CHILD;
        char go = 0;
        const bool started = ::read(ready, &go, 1) == 1;
        ::close(ready);
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started && WIFSIGNALED(status))
            << "the child stopped by itself with " << WEXITSTATUS(status);

        const int32_t now = stateOnDisk(folder.path(), path);
        ASSERT_FALSE(::testing::Test::HasFailure()) << "after kill " << kill;
        ASSERT_GE(now, previous) << "an older state came back after kill " << kill;
        ASSERT_LT(now, firstState + kStatesPerChild);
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

TEST(SettingsStoreCrashTest, TwoProcessesSavingIntoOneFolderNeverLeaveAnEmptyOrMixedStore) {
    CrashFolder folder;
    const std::string path = folder.file("settings.xml");
    constexpr int32_t kSecondRange = 1'000'000'000;
    int readyA = -1;
    int readyB = -1;
    const pid_t a = startChild(path, 0, readyA);
    const pid_t b = startChild(path, kSecondRange, readyB);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    char go = 0;
    const bool started = ::read(readyA, &go, 1) == 1 && ::read(readyB, &go, 1) == 1;
    ::close(readyA);
    ::close(readyB);
    // The children say they are ready as their first saves begin; from the first one's end on, the
    // store must always be there.
    for (int waited = 0; started && waited < 5000 && !std::filesystem::exists(path); ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Each sample is what a third program starting now would load.
    int fromA = 0;
    int fromB = 0;
    for (int sample = 0; started && sample < 2000 && !::testing::Test::HasFailure(); ++sample) {
        const int32_t now = stateOnDisk(folder.path(), path);
        ASSERT_NE(now, -1) << "no store after both started saving, sample " << sample;
        ++(now >= kSecondRange ? fromB : fromA);
    }
    ::kill(a, SIGKILL);
    ::kill(b, SIGKILL);
    int status = 0;
    ::waitpid(a, &status, 0);
    const bool aWasKilled = WIFSIGNALED(status);
    ::waitpid(b, &status, 0);
    ASSERT_TRUE(started);
    EXPECT_TRUE(aWasKilled && WIFSIGNALED(status)) << "a child stopped saving by itself";
    std::cout << fromA << " samples from one child, " << fromB << " from the other\n";
    stateOnDisk(folder.path(), path);
}

} // namespace

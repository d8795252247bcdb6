/*
 * Checks that a folder lock has one holder at a time, both between objects in one process and
 * between processes, and that it ends with unlock() or with its object. A forked child plays the
 * second program and reports through its exit code. A refusal because of another holder is kept
 * apart from a failure to open the lock file.
 */
#include "engine/platform/FolderLock.h"

#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::FolderLock;

namespace {

// Whether a separate process, as a second program would be, could take the lock on `folder` now.
bool anotherProcessCanLock(const std::string& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The child exits with 0 for a lock taken, 1 for one held elsewhere and 2 for any other
        // failure. It leaves through _exit so that the copied test program runs no exit handlers.
        FolderLock lock;
        ::_exit(lock.lock(folder) ? 0 : lock.isHeldElsewhere() ? 1 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "the lock file could not be opened";
    return WEXITSTATUS(status) == 0;
}

TEST(FolderLockTest, OneHolderAtATimeUntilItUnlocks) {
    test::TempDir folder;
    {
        FolderLock lock;
        ASSERT_TRUE(lock.lock(folder.path())) << lock.error();
        EXPECT_TRUE(lock.isLocked());
        EXPECT_FALSE(anotherProcessCanLock(folder.path()));

        FolderLock second;
        EXPECT_FALSE(second.lock(folder.path()));
        EXPECT_TRUE(second.isHeldElsewhere());
        EXPECT_NE(second.error().find(folder.path()), std::string::npos) << second.error();

        lock.unlock();
        EXPECT_TRUE(anotherProcessCanLock(folder.path()));
        // Locked again on purpose, so that the end of the block has a held lock to release.
        ASSERT_TRUE(lock.lock(folder.path()));
    }
    // Gone with its object; the lock file stays for the next holder.
    EXPECT_TRUE(anotherProcessCanLock(folder.path()));
    EXPECT_TRUE(std::filesystem::exists(folder.file(FolderLock::kFileName)));
}

TEST(FolderLockTest, AFolderThatCannotHoldTheLockFileIsAnErrorNotAHolder) {
    test::TempDir folder;
    const std::string victim = folder.file("victim");
    ASSERT_TRUE(test::writeFile(victim, "precious"));
    // The lock file's name is a symbolic link to another file here. Locking must fail without
    // following it, and the target must keep its content.
    ASSERT_EQ(::symlink(victim.c_str(), folder.file(FolderLock::kFileName).c_str()), 0);
    FolderLock lock;
    EXPECT_FALSE(lock.lock(folder.path()));
    EXPECT_FALSE(lock.isHeldElsewhere());
    EXPECT_FALSE(lock.error().empty());
    EXPECT_EQ(test::readFile(victim), "precious");

    EXPECT_FALSE(lock.lock(folder.file("no/such/folder")));
    EXPECT_FALSE(lock.isHeldElsewhere());
}

} // namespace

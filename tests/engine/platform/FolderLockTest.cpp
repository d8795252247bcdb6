/*
 * Checks that a folder has one holder at a time, asked from two sides: a second FolderLock in this
 * process, and a forked child that tries the lock and answers through its exit status. Each test
 * takes the lock in the parent, then releases it or disturbs the lock file, and asks again. The
 * child must be reaped before the next step, since it shares the parent's open descriptors.
 */
#include "engine/platform/FolderLock.h"

#include "support/TempDir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::FolderLock;

namespace {

// Whether a separate process, as a second program would be, could take the lock on `folder` now.
bool anotherProcessCanLock(const std::string& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        // Exit status 0 is a lock taken, 1 one held elsewhere, 2 any other failure. `_exit` ends
        // the child without running destructors or exit handlers copied from the parent.
        FolderLock lock;
        ::_exit(lock.lock(folder) ? 0 : lock.isHeldElsewhere() ? 1 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    // Status 2 would also return false and so pass for a held lock.
    EXPECT_NE(WEXITSTATUS(status), 2) << "the folder could not be opened";
    return WEXITSTATUS(status) == 0;
}

TEST(FolderLockTest, OneHolderAtATimeUntilItUnlocks) {
    test::TempDir folder;
    {
        FolderLock lock;
        ASSERT_TRUE(lock.lock(folder.path())) << lock.error();
        EXPECT_TRUE(lock.isLocked());
        EXPECT_FALSE(anotherProcessCanLock(folder.path()));

        // The refusal holds within one process too, which per-process `fcntl` record locks would
        // not give.
        FolderLock second;
        EXPECT_FALSE(second.lock(folder.path()));
        EXPECT_TRUE(second.isHeldElsewhere());
        EXPECT_NE(second.error().find(folder.path()), std::string::npos) << second.error();

        lock.unlock();
        EXPECT_TRUE(anotherProcessCanLock(folder.path()));
        // Taken again so that the block ends with the lock held and its destructor has something
        // to release.
        ASSERT_TRUE(lock.lock(folder.path()));
    }
    // Gone with its object; the lock file stays for the next holder.
    EXPECT_TRUE(anotherProcessCanLock(folder.path()));
    EXPECT_TRUE(std::filesystem::exists(folder.file(FolderLock::kFileName)));
}

TEST(FolderLockTest, DeletingOrReplacingTheLockFileLetsNoSecondHolderIn) {
    test::TempDir folder;
    FolderLock lock;
    ASSERT_TRUE(lock.lock(folder.path())) << lock.error();
    std::filesystem::remove(folder.file(FolderLock::kFileName));
    EXPECT_FALSE(anotherProcessCanLock(folder.path()));
    // The new file is a different inode, on which no `flock` is held, so a lock resting on the
    // file alone would now let the child in.
    ASSERT_TRUE(test::writeFile(folder.file(FolderLock::kFileName), ""));
    EXPECT_FALSE(anotherProcessCanLock(folder.path()));
    lock.unlock();
    EXPECT_TRUE(anotherProcessCanLock(folder.path()));
}

// An earlier version locks only the lock file; it still keeps this one out, and this one it.
TEST(FolderLockTest, AHolderOfTheLockFileAloneKeepsTheFolder) {
    test::TempDir folder;
    const int earlier = ::open(folder.file(FolderLock::kFileName).c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(earlier, 0);
    // `LOCK_NB` makes a conflict fail at once instead of hanging the test.
    ASSERT_EQ(::flock(earlier, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(anotherProcessCanLock(folder.path()));
    ::close(earlier);

    FolderLock lock;
    ASSERT_TRUE(lock.lock(folder.path())) << lock.error();
    // `flock` belongs to the open file description, so the conflict shows only through a separate
    // `open`.
    const int later = ::open(folder.file(FolderLock::kFileName).c_str(), O_RDWR);
    ASSERT_GE(later, 0);
    EXPECT_NE(::flock(later, LOCK_EX | LOCK_NB), 0);
    ::close(later);
}

TEST(FolderLockTest, AFolderThatCannotHoldTheLockFileIsLockedAllTheSame) {
    test::TempDir folder;
    const std::string victim = folder.file("victim");
    ASSERT_TRUE(test::writeFile(victim, "precious"));
    // The lock file's name now leads to another file, whose bytes must survive the locking.
    ASSERT_EQ(::symlink(victim.c_str(), folder.file(FolderLock::kFileName).c_str()), 0);
    FolderLock lock;
    EXPECT_TRUE(lock.lock(folder.path())) << lock.error();
    EXPECT_FALSE(anotherProcessCanLock(folder.path()));
    EXPECT_EQ(test::readFile(victim), "precious");
    lock.unlock();

    if (::geteuid() != 0) { // root writes into any folder
        test::TempDir readOnly;
        // Without write permission the folder can be opened, but no lock file can be created in
        // it.
        std::filesystem::permissions(readOnly.path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_TRUE(lock.lock(readOnly.path())) << lock.error();
        lock.unlock();
        std::filesystem::permissions(readOnly.path(), std::filesystem::perms::owner_all);
    }

    // A missing folder must fail with the system's reason, distinct from a lock that someone else
    // holds.
    EXPECT_FALSE(lock.lock(folder.file("no/such/folder")));
    EXPECT_FALSE(lock.isHeldElsewhere());
    EXPECT_NE(lock.error().find(std::strerror(ENOENT)), std::string::npos) << lock.error();
}

} // namespace

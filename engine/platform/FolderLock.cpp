/*
 * Holds an exclusive flock for as long as one descriptor stays open: lock keeps the descriptor
 * only on success, and unlock or the destructor closes it.
 */
#include "engine/platform/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

FolderLock::~FolderLock() {
    unlock();
}

bool FolderLock::lock(const std::string& folder) {
    // Any earlier lock is dropped first, so a failed call leaves the object holding nothing.
    unlock();
    heldElsewhere_ = false;
    error_.clear();
    const std::string path = folder + "/" + kFileName;
    // Never through a planted link; the file only carries the lock, its content is nothing.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error_ = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    int locked = 0;
    do {
        // LOCK_NB makes a taken lock fail at once with EWOULDBLOCK; only an interruption by a
        // signal is retried.
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        heldElsewhere_ = error == EWOULDBLOCK;
        error_ = heldElsewhere_ ? "another garden-siege is using the data folder " + folder
                                : "cannot lock " + path + ": " + std::strerror(error);
        return false;
    }
    fd_ = fd;
    return true;
}

void FolderLock::unlock() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace engine

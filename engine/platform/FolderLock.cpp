#include "engine/platform/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {

// 0, or the errno of a lock that could not be taken at once.
int lockNow(int fd) {
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    return locked == 0 ? 0 : errno;
}

} // namespace

FolderLock::~FolderLock() {
    unlock();
}

bool FolderLock::lock(const std::string& folder) {
    unlock();
    heldElsewhere_ = false;
    error_.clear();
    const std::string taken = "another garden-siege is using the data folder " + folder;
    // Reading a folder's entries is not needed to lock it; a folder without write permission locks too.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        error_ = "cannot lock the data folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (const int error = lockNow(folderFd); error != 0) {
        ::close(folderFd);
        heldElsewhere_ = error == EWOULDBLOCK;
        error_ =
            heldElsewhere_ ? taken : "cannot lock the data folder " + folder + ": " + std::strerror(error);
        return false;
    }
    // Never through a planted link; the file only carries the lock, its content is nothing.
    int fileFd = ::openat(folderFd, kFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (const int error = fileFd >= 0 ? lockNow(fileFd) : 0; error != 0) {
        ::close(fileFd);
        fileFd = -1;
        if (error == EWOULDBLOCK) {
            // An earlier version holds the folder by its lock file alone.
            ::close(folderFd);
            heldElsewhere_ = true;
            error_ = taken;
            return false;
        }
    }
    folderFd_ = folderFd;
    fileFd_ = fileFd;
    return true;
}

void FolderLock::unlock() {
    for (int* fd : {&fileFd_, &folderFd_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

} // namespace engine

// FolderLock: an advisory lock on a data folder, held for the life of the game, so that a second
// program started on the same folder learns that it is taken instead of saving over the first one's
// store. The lock is flock(2) on the folder itself, which nothing in the folder can undo: deleting or
// replacing a file there leaves it held. It ends with the object or the process (a crash or kill
// included). The lock file "settings.xml.lock" of earlier versions is locked as well where it can be
// made, so that an earlier version started on the same folder also finds it taken; a folder where it
// cannot be made (read-only, a link in its place) is locked all the same.
#pragma once

#include <string>

namespace engine {

class FolderLock {
public:
    // The lock file's name inside the folder.
    static constexpr const char* kFileName = "settings.xml.lock";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on `folder` without waiting. False when another holder has it (isHeldElsewhere())
    // or the folder cannot be opened; error() then says why.
    bool lock(const std::string& folder);
    void unlock();
    bool isLocked() const { return folderFd_ >= 0; }
    bool isHeldElsewhere() const { return heldElsewhere_; }
    const std::string& error() const { return error_; }

private:
    int folderFd_ = -1;
    int fileFd_ = -1;
    bool heldElsewhere_ = false;
    std::string error_;
};

} // namespace engine

// FolderLock: an advisory lock on a data folder, held for the life of the game, so that a second
// program started on the same folder learns that it is taken instead of saving over the first one's
// store. The lock is flock(2) on a small lock file inside the folder; it ends with the object or the
// process (a crash or kill included), and the lock file itself stays.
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
    // or the lock file cannot be opened; error() then says why.
    bool lock(const std::string& folder);
    void unlock();
    bool isLocked() const { return fd_ >= 0; }
    bool isHeldElsewhere() const { return heldElsewhere_; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    std::string error_;
};

} // namespace engine

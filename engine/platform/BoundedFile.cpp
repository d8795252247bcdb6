/*
 * Opens the path once, judges the open descriptor by its type and size, then reads in chunks until
 * end of file, so each refusal comes back as a status with empty bytes.
 */
#include "engine/platform/BoundedFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

BoundedFile::Result BoundedFile::read(const std::string& path, size_t limit) {
    Result result;
    // Clears the bytes so that an error halfway through never hands back part of a file.
    const auto failed = [&](int error) {
        result.status = error == ENOENT ? Status::Missing : Status::Failed;
        result.error = error;
        result.bytes.clear();
        return result;
    };
    // Non-blocking, so that opening a pipe without a writer returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return failed(errno);
    }
    // Closes the descriptor on every return below; errno is already copied into the result by
    // then.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks the descriptor, not the path, so the file checked is the file read.
    if (::fstat(fd, &info) != 0) {
        return failed(errno);
    }
    if (S_ISDIR(info.st_mode) || !S_ISREG(info.st_mode)) {
        result.status = S_ISDIR(info.st_mode) ? Status::Folder : Status::NotRegular;
        return result;
    }
    if (static_cast<uint64_t>(info.st_size) > limit) {
        result.status = Status::TooLarge;
        return result;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return failed(errno);
        }
        if (count == 0) {
            result.status = Status::Read;
            return result;
        }
        result.bytes.append(buffer, static_cast<size_t>(count));
        // Repeats the limit test on what really arrived: with a limit of 20000, a second full
        // chunk makes 32768 and is refused, while exactly 20000 passes.
        if (result.bytes.size() > limit) {
            result.bytes.clear();
            result.status = Status::TooLarge;
            return result;
        }
    }
}

} // namespace engine

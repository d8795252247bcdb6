// BoundedFile: reads the whole of a small file that comes from outside (the settings file, a script)
// without trusting what stands at its path: a pipe or a device there is refused before it is read,
// so nothing can hang the caller or feed it without end, and a file larger than the caller's limit is
// not read at all (it may also grow while it is read, and is then refused the same way).
//
// Stateless; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class BoundedFile {
public:
    enum class Status {
        Read,
        // Nothing at the path.
        Missing,
        Folder,
        // A pipe, a device, a socket: anything but a regular file or a folder.
        NotRegular,
        TooLarge,
        // open, fstat or read failed; `error` is its errno.
        Failed,
    };
    struct Result {
        Status status = Status::Missing;
        // All of the file when Read.
        std::string bytes;
        int error = 0;
    };

    static Result read(const std::string& path, size_t limit);
};

} // namespace engine

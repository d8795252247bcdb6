/*
 * Finds and reads regular files under a root folder. Size queries and reads build their paths by
 * the same rule, and a failure of either comes back as an empty optional.
 */
#include "engine/platform/FolderAssetSource.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace engine {

FolderAssetSource::FolderAssetSource(const std::string& root) : root_(root.empty() ? "." : root) {}

std::string FolderAssetSource::resolve(const std::string& name) const {
    if (!name.empty() && name.front() == '/') {
        return name;
    }
    return root_ + "/" + name;
}

bool FolderAssetSource::exists(const std::string& name) {
    return sizeOf(name).has_value();
}

std::optional<uint64_t> FolderAssetSource::sizeOf(const std::string& name) const {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as present.
    if (name.empty() || ::stat(resolve(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size < 0) {
        return std::nullopt;
    }
    return uint64_t(info.st_size);
}

std::optional<std::vector<uint8_t>> FolderAssetSource::read(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    // One size query and one read: loading reads every sheet and picture at start-up.
    std::FILE* file = std::fopen(resolve(name).c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    struct stat info {};
    // fstat looks at the opened file itself, so type and size belong to what is read even if the
    // path is replaced meanwhile.
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        std::fclose(file);
        return std::nullopt;
    }
    const size_t size = size_t(info.st_size);
    std::vector<uint8_t> bytes(size);
    // An empty file gives an empty vector, not nullopt; fread is skipped because data() may then
    // be null.
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    // A file that shrank after fstat reads short and is refused as a whole.
    const bool failed = std::ferror(file) != 0 || got != bytes.size();
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace engine

#include "engine/platform/Assets.h"

#include <cstdio>
#include <sys/stat.h>

namespace engine {

namespace {
std::string& root() {
    static std::string value = ".";
    return value;
}
} // namespace

void Assets::setRoot(const std::string& directory) {
    root() = directory.empty() ? "." : directory;
}

const std::string& Assets::getRoot() {
    return root();
}

std::string Assets::resolve(const std::string& name) {
    if (!name.empty() && name.front() == '/') {
        return name;
    }
    return root() + "/" + name;
}

bool Assets::exists(const std::string& name) {
    struct stat info {};
    return ::stat(resolve(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::vector<uint8_t>> Assets::read(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    // One size query and one read: loading reads every sheet and picture at start-up.
    std::FILE* file = std::fopen(resolve(name).c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}

} // namespace engine

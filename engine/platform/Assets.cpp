#include "engine/platform/Assets.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace engine {

namespace {
std::string& root() {
    static std::string value = ".";
    return value;
}
} // namespace

void Assets::setRoot(const std::string& directory) { root() = directory.empty() ? "." : directory; }

const std::string& Assets::getRoot() { return root(); }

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
    if (name.empty() || !exists(name)) {
        return std::nullopt;
    }
    std::ifstream in(resolve(name), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace engine

#include "engine/platform/AssetSource.h"

namespace engine {

std::optional<std::vector<uint8_t>> AssetSource::readPrefix(const std::string& name, size_t /*limit*/,
                                                            bool& complete) {
    complete = true;
    return read(name);
}

std::optional<uint64_t> AssetSource::sizeOf(const std::string& /*name*/) const {
    return std::nullopt;
}

const std::string& AssetSource::getRoot() const {
    static const std::string none;
    return none;
}

} // namespace engine

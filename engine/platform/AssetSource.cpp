/*
 * Default answers for a source without cheap sizes or a folder; the static string keeps the
 * returned reference valid.
 */
#include "engine/platform/AssetSource.h"

namespace engine {

std::optional<uint64_t> AssetSource::sizeOf(const std::string& /*name*/) const {
    return std::nullopt;
}

const std::string& AssetSource::getRoot() const {
    static const std::string none;
    return none;
}

} // namespace engine

#include "engine/platform/Assets.h"

#include "engine/platform/FolderAssetSource.h"

#include <utility>

namespace engine {

namespace {
std::shared_ptr<AssetSource>& installed() {
    // Never destroyed, as the other services: a host or a reader running in an exit handler still
    // finds a source, never a shared pointer destroyed under it.
    static auto* value = new std::shared_ptr<AssetSource>(std::make_shared<FolderAssetSource>("."));
    return *value;
}
} // namespace

void Assets::setRoot(const std::string& directory) {
    installed() = std::make_shared<FolderAssetSource>(directory);
}

const std::string& Assets::getRoot() {
    return installed()->getRoot();
}

void Assets::setSource(std::shared_ptr<AssetSource> source) {
    if (source == nullptr) {
        source = std::make_shared<FolderAssetSource>(".");
    }
    installed() = std::move(source);
}

// The reference does not keep the source alive: a later setRoot or setSource may destroy it.
AssetSource& Assets::getSource() {
    return *installed();
}

std::string Assets::resolve(const std::string& name) {
    const std::string& root = getRoot();
    // With root "data", "a.png" gives "data/a.png", while "/a.png" comes back unchanged.
    if (root.empty() || (!name.empty() && name.front() == '/')) {
        return name;
    }
    return root + "/" + name;
}

bool Assets::exists(const std::string& name) {
    return !name.empty() && installed()->exists(name);
}

std::optional<std::vector<uint8_t>> Assets::read(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    return installed()->read(name);
}

} // namespace engine

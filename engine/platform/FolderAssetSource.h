// FolderAssetSource: asset names served from a folder on disk (root + "/" + name). A name that begins
// with "/" is a path of its own and is used as it is. Only regular files count: a folder of the
// name is absent. Reads may run on any thread.
#pragma once

#include "engine/platform/AssetSource.h"

namespace engine {

class FolderAssetSource : public AssetSource {
public:
    // An empty root means the current folder.
    explicit FolderAssetSource(const std::string& root);

    std::optional<std::vector<uint8_t>> read(const std::string& name) override;
    bool exists(const std::string& name) override;
    std::optional<uint64_t> sizeOf(const std::string& name) const override;
    bool allowsConcurrentReads() const override { return true; }
    const std::string& getRoot() const override { return root_; }

    std::string resolve(const std::string& name) const;

private:
    std::string root_;
};

} // namespace engine

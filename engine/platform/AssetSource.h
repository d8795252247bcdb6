// AssetSource: where the engine's file reads come from. Every read of the game's files (pictures,
// sprite sheets, particle definitions) goes through the one installed source (Assets), so the files
// can live in a folder on disk (FolderAssetSource: the desktop, headless runs, tests) or be served by
// the app's Java part (JavaAssetSource: a phone's APK assets).
//
// Names are asset names relative to the asset root, used exactly as written ("play/Bg_GameScen.jpg").
// A source that cannot serve a name reports it absent; it never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AssetSource {
public:
    AssetSource() = default;
    AssetSource(const AssetSource&) = delete;
    AssetSource& operator=(const AssetSource&) = delete;
    virtual ~AssetSource() = default;

    // The whole file, or nothing when it is absent or unreadable.
    virtual std::optional<std::vector<uint8_t>> read(const std::string& name) = 0;
    virtual bool exists(const std::string& name) = 0;
    // The file's size in bytes when the source knows it without reading the file.
    virtual std::optional<uint64_t> sizeOf(const std::string& name) const;

    // Whether read() may run on several threads at once (the texture cache's workers). A source that
    // says no is read on the calling thread only; the cache then decodes in parallel what it read.
    virtual bool allowsConcurrentReads() const = 0;
    // The folder the names are relative to, for a source that is a folder on disk; empty otherwise.
    virtual const std::string& getRoot() const;
};

} // namespace engine

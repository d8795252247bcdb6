// TextureCache: every picture the game shows, loaded once and kept under its name relative to the
// asset root (engine::Assets, whose source serves the files), exactly as written.
//
// The cache holds one reference to each texture until clear(). A name that cannot be loaded (missing
// file, not a PNG or JPEG, broken data) yields null and one log line; the cache remembers the failure
// and does not touch the file system for that name again until clear().
//
// With pixels wanted (the default) a texture is decoded when it is added. Headless hosts turn pixels
// off: then the file's header gives the size and a texture decodes itself on its first getPixels().
// Either way the file's structure is checked first (ImageStructure: a PNG cut short or a JPEG header
// that libjpeg refuses yields null), so that headless runs and windows show the same pictures. A
// file whose compressed data is broken inside a whole structure therefore loads headless but shows
// nothing when its pixels are asked for.
//
// What re-upload keeps: every texture remembers the file it was read from, with or without its
// pixels. A GPU renderer drops a texture's decoded pixels once they are uploaded, and a new GL context
// (the old one lost) decodes the file again on the texture's next draw: one decode per texture then,
// instead of a second copy of every picture in main memory for the whole run (Texture.h).
//
// Main thread only. With pixels wanted, addImages() spreads reading and decoding over a few worker
// threads of its own and returns when all of them are done; those threads touch no engine object.
// An asset source that must not be read from several threads is read on the calling thread first;
// only the decoding is spread then.
// Headless, it reads the files on the calling thread: that costs less than starting threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Texture;

class TextureCache {
public:
    static TextureCache& instance();

    // The texture for `name`, loading it on first use; null when it cannot be loaded.
    Texture* addImage(const std::string& name);
    // Loads every name that is not cached yet; returns when all are loaded (or failed).
    void addImages(const std::vector<std::string>& names);
    // Only what is cached already; never loads.
    Texture* getTexture(const std::string& name) const;

    void setPixelsWanted(bool wanted) { pixelsWanted_ = wanted; }
    bool isPixelsWanted() const { return pixelsWanted_; }

    // Drops every texture (and the memory of failed names). For tests and host shutdown; textures
    // still retained elsewhere live on, outside the cache.
    void clear();
    size_t getTextureCount() const { return textures_.size(); }

    // The textures in the order they were added, for a renderer that copies each one to its own
    // memory as it arrives (a GPU's): it remembers how many it has seen and asks for the rest.
    // clear() empties the list and moves to a new epoch, so that a count from before means nothing.
    size_t getAddedCount() const { return added_.size(); }
    Texture* getAdded(size_t index) const { return index < added_.size() ? added_[index] : nullptr; }
    uint32_t getEpoch() const { return epoch_; }

    // Runs job(0) .. job(count - 1) on up to workerLimit() threads, this one included, and returns
    // when all have run. Jobs must not touch engine objects; a job that throws is abandoned (its
    // result stays as it was). Shared with the frame cache.
    static void runParallel(size_t count, const std::function<void(size_t)>& job);
    static size_t workerLimit();

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    TextureCache() = default;
    // Never destroyed: textures may still be in use by whatever runs during process exit.
    ~TextureCache() = default;

    struct Loaded;
    Loaded load(const std::string& name) const;
    // `file`: the asset's bytes as Assets::read gave them (nothing when it is missing).
    Loaded decode(const std::string& name, std::optional<std::vector<uint8_t>> file) const;
    Texture* adopt(const std::string& name, Loaded& loaded);

    std::unordered_map<std::string, Texture*> textures_;
    std::unordered_set<std::string> failed_;
    std::vector<Texture*> added_;
    uint32_t epoch_ = 1;
    bool pixelsWanted_ = true;
};

} // namespace engine

// Texture: one picture file in memory, its size in pixels (one pixel = one design point) and, once
// decoded, its pixels as premultiplied RGBA8, top row first.
//
// Textures are made by the TextureCache, which holds one reference to each; sprite frames and
// sprites retain the textures they show. A texture loaded without pixels (headless runs) knows only
// its size and decodes its file on the first getPixels() call, e.g. for a screenshot.
//
// Re-upload rule: a texture loaded from a file remembers the file, even when it was decoded at load.
// A renderer whose copy lives outside main memory (a GPU) calls discardPixels() once it has uploaded
// the texture: the decoded pixels go, and a later getPixels() (a new GL context after the old one was
// lost, a screenshot) decodes the file again. Keeping the file instead of the pixels costs a decode
// per texture on a new context and saves a second copy of every picture (the whole pack is about
// 20 MiB decoded). A texture made from pixels in memory has nothing to decode again: it keeps them.
//
// A renderer keeps its own copy of the pixels (a GPU texture, an SDL texture) in a back-end slot: it
// stores a handle with the pixel version it was made from and a function that frees it. The texture
// calls that function when it dies or when the slot is replaced, so the renderer's copy never
// outlives the texture. There are two slots, so that two renderers drawing the same pictures (a
// screenshot beside the window's, a comparison) keep their copies instead of taking turns; a third
// owner takes the slot of the one that came first. Main thread only.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Texture : public Object {
public:
    // Frees a back end's handle; `owner` is the value given to setBackendHandle.
    using BackendRelease = void (*)(void* owner, void* handle);

    // A texture with its pixels (width * height * 4 bytes, premultiplied); null when they do not
    // match the size.
    static Texture* createWithPixels(const std::string& path, int width, int height,
                                     std::vector<uint8_t> pixels);
    // A texture that knows only its size; its pixels are decoded from `file` (an asset name, read
    // through Assets) on the first getPixels().
    static Texture* createDeferred(const std::string& path, int width, int height, const std::string& file);

    // `pixels` may be empty when `file` is given (decoded on first use); `file` may be empty when
    // pixels are (then they cannot be discarded).

    bool init(const std::string& path, int width, int height, std::vector<uint8_t> pixels,
              const std::string& file);
    ~Texture() override;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // The name under the asset root that the texture was loaded from.
    const std::string& getPath() const { return path_; }

    bool hasPixels() const { return !pixels_.empty(); }
    // Decodes the file on first use if the texture was loaded without pixels. Null when the pixels
    // cannot be had (the file has gone or is broken past its header): logged once, not retried.
    const uint8_t* getPixels();
    // Always true: every decoder premultiplies.
    bool isPremultiplied() const { return true; }
    // True once the pixels are known to have no alpha below 255 (a JPEG, a PNG without a transparent
    // texel): drawn at full opacity, the picture hides whatever lies under it. False while the pixels
    // have not been decoded yet.
    bool isOpaque() const { return opaque_; }
    // Changes whenever the pixels do (0 until there are any), so a back end can tell a stale copy.
    // Pixels decoded again after discardPixels() are the same pixels: the version stays.
    uint32_t getPixelVersion() const { return pixelVersion_; }
    // Drops the decoded pixels when the file can give them again; true when they went.
    bool discardPixels();
    // The file the pixels come from; empty for a texture made from pixels in memory.
    const std::string& getFile() const { return file_; }

    // --- back-end slots ---
    // The handle stored by `owner`, or null when no slot holds one of its.
    void* getBackendHandle(const void* owner) const {
        const Slot* slot = slotOf(owner);
        return slot != nullptr ? slot->handle : nullptr;
    }
    // The pixel version that `owner`'s handle was made from (0 without one).
    uint32_t getBackendVersion(const void* owner) const {
        const Slot* slot = slotOf(owner);
        return slot != nullptr ? slot->version : 0;
    }
    // Frees `owner`'s previous handle (through its release function) and stores this one.
    void setBackendHandle(void* owner, void* handle, uint32_t version, BackendRelease releaseHandle);
    // Frees `owner`'s handle now, e.g. when that back end shuts down before the texture dies.
    void releaseBackendHandle(const void* owner);

private:
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
    // The cache makes its textures without the autorelease pool: it owns their first reference.
    friend class TextureCache;
    Texture() = default;

    std::string path_;
    std::string file_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint32_t pixelVersion_ = 0;
    bool decodeFailed_ = false;
    bool opaque_ = false;

    struct Slot {
        void* owner = nullptr;
        void* handle = nullptr;
        uint32_t version = 0;
        BackendRelease release = nullptr;
    };
    const Slot* slotOf(const void* owner) const {
        for (const Slot& slot : slots_) {
            if (slot.owner == owner && slot.handle != nullptr) {
                return &slot;
            }
        }
        return nullptr;
    }
    // Empties the slot, then calls its release function.
    static void releaseSlot(Slot& slot);

    // In the order their owners came.
    Slot slots_[2];
};

} // namespace engine

/*
 * Keeps a picture's size, its pixels while they are in memory, and the handles that back ends make
 * from them. Both factories end in init, which takes either pixels of the exact size or a file to
 * decode later. An empty pixel buffer is what makes getPixels decode the file, and discardPixels
 * returns the texture to that state. Handles sit in two slots, emptied through releaseSlot.
 */
#include "engine/2d/Texture.h"

#include "engine/2d/ImageDecoder.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace engine {

namespace {

bool everyAlphaFull(const std::vector<uint8_t>& pixels) {
    if (pixels.empty()) {
        return false;
    }
    // Alpha is every fourth byte, from index 3. The AND stays 255 only while no alpha has a
    // cleared bit: 255 then 254 gives 254, so false.
    uint8_t all = 255;
    for (size_t i = 3; i < pixels.size(); i += 4) {
        all &= pixels[i];
    }
    return all == 255;
}

} // namespace

Texture* Texture::createWithPixels(const std::string& path, int width, int height,
                                   std::vector<uint8_t> pixels) {
    return createAutoreleased<Texture>(path, width, height, std::move(pixels), std::string());
}

Texture* Texture::createDeferred(const std::string& path, int width, int height, const std::string& file) {
    return createAutoreleased<Texture>(path, width, height, std::vector<uint8_t>(), file);
}

bool Texture::init(const std::string& path, int width, int height, std::vector<uint8_t> pixels,
                   const std::string& file) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Widened before multiplying, so the product is not computed in int; 2 x 3 pixels need 24
    // bytes.
    const size_t expected = size_t(width) * size_t(height) * 4;
    if (pixels.empty() ? file.empty() : pixels.size() != expected) {
        return false;
    }
    path_ = path;
    file_ = file;
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    pixelVersion_ = pixels_.empty() ? 0 : 1;
    opaque_ = everyAlphaFull(pixels_);
    return true;
}

Texture::~Texture() {
    for (Slot& slot : slots_) {
        releaseSlot(slot);
    }
}

const uint8_t* Texture::getPixels() {
    if (!pixels_.empty()) {
        return pixels_.data();
    }
    if (decodeFailed_) {
        return nullptr;
    }
    const std::optional<std::vector<uint8_t>> bytes = Assets::read(file_);
    DecodedImage image;
    std::string error = "file unreadable";
    if (bytes && ImageDecoder::decode(bytes->data(), bytes->size(), image, &error)) {
        if (image.width == width_ && image.height == height_) {
            pixels_ = std::move(image.pixels);
            // Lifts a deferred texture from 0 to 1; after a discard it is already 1 and stays, so
            // back-end copies remain current.
            pixelVersion_ = std::max<uint32_t>(pixelVersion_, 1);
            opaque_ = everyAlphaFull(pixels_);
            return pixels_.data();
        }
        error = "size differs from its header";
    }
    // An unreadable file, a failed decode and a size mismatch all end here, so later calls return
    // null without reading again.
    decodeFailed_ = true;
    logDebug("texture", "%s: pixels unavailable (%s)", path_.c_str(), error.c_str());
    return nullptr;
}

bool Texture::discardPixels() {
    if (file_.empty() || pixels_.empty()) {
        return false;
    }
    // The swap gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
    return true;
}

void Texture::setBackendHandle(void* owner, void* handle, uint32_t version, BackendRelease releaseHandle) {
    // Goes first so that an owner storing again reuses its own slot instead of pushing out
    // another's.
    releaseBackendHandle(owner);
    Slot* free = nullptr;
    for (Slot& slot : slots_) {
        if (slot.handle == nullptr) {
            free = &slot;
            break;
        }
    }
    if (free == nullptr) {
        // Both taken by others: the first comes free, the second moves up.
        releaseSlot(slots_[0]);
        std::swap(slots_[0], slots_[1]);
        free = &slots_[1];
    }
    *free = Slot{owner, handle, version, releaseHandle};
}

void Texture::releaseBackendHandle(const void* owner) {
    for (Slot& slot : slots_) {
        if (slot.owner == owner && slot.handle != nullptr) {
            releaseSlot(slot);
        }
    }
}

void Texture::releaseSlot(Slot& slot) {
    // Emptied before the call, so a release function that looks at the slot sees it empty.
    const Slot taken = std::exchange(slot, Slot());
    if (taken.release != nullptr && taken.handle != nullptr) {
        taken.release(taken.owner, taken.handle);
    }
}

} // namespace engine

#include "engine/2d/TextureCache.h"

#include "engine/2d/ImageDecoder.h"
#include "engine/2d/ImageStructure.h"
#include "engine/2d/Texture.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>

#if defined(__linux__)
#include <sched.h>
#endif
#include <system_error>
#include <thread>
#include <utility>

namespace engine {

struct TextureCache::Loaded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::string file;
    std::string error;
};

TextureCache& TextureCache::instance() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

size_t TextureCache::workerLimit() {
#if defined(__EMSCRIPTEN__)
    // A page without shared memory has no threads: the page's one thread decodes everything.
    return 1;
#else
    // The cores this process may run on (a container or taskset may allow fewer than the machine
    // has): more threads than that only take turns.
    size_t cores = std::thread::hardware_concurrency();
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        cores = size_t(CPU_COUNT(&allowed));
    }
#endif
    return std::clamp<size_t>(cores, 1, 8);
#endif
}

void TextureCache::runParallel(size_t count, const std::function<void(size_t)>& job) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            try {
                job(i);
            } catch (...) {
                // Out of memory mid-parse, say: that job's result stays "not loaded". An exception
                // leaving a worker thread would end the process.
            }
        }
    };
    std::vector<std::thread> helpers;
    const size_t helperCount = std::min(count, workerLimit()) - (count > 0 ? 1 : 0);
    helpers.reserve(helperCount);
    for (size_t i = 0; i < helperCount; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer threads, same result: this thread does the rest
        }
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

TextureCache::Loaded TextureCache::load(const std::string& name) const {
    try {
        return decode(name, Assets::read(name));
    } catch (const std::bad_alloc&) {
        Loaded loaded;
        loaded.error = "out of memory";
        return loaded;
    }
}

TextureCache::Loaded TextureCache::decode(const std::string& name,
                                          std::optional<std::vector<uint8_t>> file) const {
    Loaded loaded;
    try {
        // A deferred texture decodes itself later from the same asset name.
        loaded.file = name;
        if (!file) {
            loaded.error = "missing";
            return loaded;
        }
        const std::vector<uint8_t>& bytes = *file;
        if (pixelsWanted_) {
            DecodedImage image;
            // The same structure check as headless, so that both show the same pictures (libpng
            // alone would show a file cut off just before its end chunk). It has verified the
            // critical chunks' checksums, so the decoder does not compute them again.
            loaded.ok = ImageStructure::check(bytes.data(), bytes.size(), &loaded.error) &&
                        ImageDecoder::decode(bytes.data(), bytes.size(), image, &loaded.error,
                                             ImageDecoder::Checked::Structure);
            loaded.width = image.width;
            loaded.height = image.height;
            loaded.pixels = std::move(image.pixels);
            return loaded;
        }
        // Headless reads the whole file too, once: a window would refuse a picture cut short or
        // damaged, and the structure check that shows the same nothing needs every chunk.
        ImageInfo info;
        loaded.ok = ImageDecoder::readInfo(bytes.data(), bytes.size(), info, &loaded.error) &&
                    ImageStructure::check(bytes.data(), bytes.size(), &loaded.error);
        loaded.width = info.width;
        loaded.height = info.height;
    } catch (const std::bad_alloc&) {
        loaded = Loaded();
        loaded.error = "out of memory";
    }
    return loaded;
}

Texture* TextureCache::adopt(const std::string& name, Loaded& loaded) {
    Texture* texture = nullptr;
    if (loaded.ok) {
        texture = new (std::nothrow) Texture();
        // The file is kept even with the pixels: a renderer may let them go and decode again.
        if (texture != nullptr &&
            !texture->init(name, loaded.width, loaded.height, std::move(loaded.pixels), loaded.file)) {
            delete texture;
            texture = nullptr;
        }
        if (texture == nullptr) {
            loaded.error = "out of memory";
        }
    }
    if (texture == nullptr) {
        failed_.insert(name);
        logDebug("texture", "%s: not loaded (%s)", name.c_str(), loaded.error.c_str());
        return nullptr;
    }
    textures_.emplace(name, texture);
    added_.push_back(texture);
    return texture;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* cached = getTexture(name)) {
        return cached;
    }
    if (failed_.count(name) != 0) {
        return nullptr;
    }
    Loaded loaded = load(name);
    return adopt(name, loaded);
}

void TextureCache::addImages(const std::vector<std::string>& names) {
    std::vector<std::string> wanted;
    std::unordered_set<std::string> seen;
    for (const std::string& name : names) {
        if (textures_.count(name) == 0 && failed_.count(name) == 0 && seen.insert(name).second) {
            wanted.push_back(name);
        }
    }
    std::vector<Loaded> results(wanted.size());
    if (pixelsWanted_ && !Assets::getSource().allowsConcurrentReads()) {
        // A source that must be read on this thread (the app's Java part): every file is read here
        // first, then the decoding, the costly part, is spread over the workers.
        std::vector<std::optional<std::vector<uint8_t>>> files(wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i) {
            try {
                files[i] = Assets::read(wanted[i]);
            } catch (const std::bad_alloc&) {
                files[i].reset(); // logged as missing; the other pictures still load
            }
        }
        std::vector<std::pair<size_t, size_t>> order;
        for (size_t i = 0; i < wanted.size(); ++i) {
            order.emplace_back(files[i] ? files[i]->size() : 0, i);
        }
        std::sort(order.begin(), order.end(), std::greater<>());
        runParallel(order.size(), [&](size_t k) {
            const size_t i = order[k].second;
            results[i] = decode(wanted[i], std::move(files[i]));
        });
    } else if (pixelsWanted_) {
        // Largest files first, so that no thread is left with a big picture while the others idle.
        std::vector<std::pair<int64_t, size_t>> order;
        for (size_t i = 0; i < wanted.size(); ++i) {
            const std::optional<uint64_t> size = Assets::getSource().sizeOf(wanted[i]);
            order.emplace_back(size ? -int64_t(*size) : 0, i);
        }
        std::sort(order.begin(), order.end());
        runParallel(order.size(),
                    [&](size_t k) { results[order[k].second] = load(wanted[order[k].second]); });
    } else {
        // Reading a header costs less than starting a thread.
        for (size_t i = 0; i < wanted.size(); ++i) {
            results[i] = load(wanted[i]);
        }
    }
    for (size_t i = 0; i < wanted.size(); ++i) {
        adopt(wanted[i], results[i]);
    }
}

Texture* TextureCache::getTexture(const std::string& name) const {
    const auto found = textures_.find(name);
    return found != textures_.end() ? found->second : nullptr;
}

void TextureCache::clear() {
    // Swapped out first: a texture's release hook may call back into the cache.
    std::unordered_map<std::string, Texture*> textures;
    textures.swap(textures_);
    failed_.clear();
    added_.clear();
    ++epoch_;
    for (auto& entry : textures) {
        entry.second->release();
    }
}

} // namespace engine

#include "engine/2d/TextureCache.h"

#include "engine/2d/ImageDecoder.h"
#include "engine/2d/Texture.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <sys/stat.h>

#if defined(__linux__)
#include <sched.h>
#endif
#include <system_error>
#include <thread>
#include <utility>

namespace engine {

namespace {

// Enough for any PNG header and for the start-of-frame marker of most JPEGs; a JPEG whose marker lies
// further in (large metadata) is read whole.
constexpr size_t kHeaderBytes = 4 * 1024;

enum class ReadResult { Ok, Missing, Failed };

// Reads at most `limit` bytes; `complete` tells whether that was the whole file.
ReadResult readFile(const std::string& file, size_t limit, std::vector<uint8_t>& bytes, bool& complete) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
        return ReadResult::Missing;
    }
    struct stat status {};
    if (::fstat(::fileno(in), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(in);
        return ReadResult::Missing;
    }
    bool ok = status.st_size >= 0;
    if (ok) {
        const size_t size = size_t(status.st_size);
        bytes.resize(std::min(size, limit));
        const size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
        ok = got == bytes.size() && std::ferror(in) == 0;
        complete = size <= limit;
    }
    std::fclose(in);
    return ok ? ReadResult::Ok : ReadResult::Failed;
}

} // namespace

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
    Loaded loaded;
    try {
        loaded.file = Assets::resolve(name);
        std::vector<uint8_t> bytes;
        bool complete = false;
        const size_t limit = pixelsWanted_ ? SIZE_MAX : kHeaderBytes;
        ReadResult read = name.empty() ? ReadResult::Missing : readFile(loaded.file, limit, bytes, complete);
        if (read == ReadResult::Missing) {
            loaded.error = "missing";
            return loaded;
        }
        if (read == ReadResult::Failed) {
            loaded.error = "unreadable";
            return loaded;
        }
        if (pixelsWanted_) {
            DecodedImage image;
            loaded.ok = ImageDecoder::decode(bytes.data(), bytes.size(), image, &loaded.error);
            loaded.width = image.width;
            loaded.height = image.height;
            loaded.pixels = std::move(image.pixels);
            return loaded;
        }
        ImageInfo info;
        loaded.ok = ImageDecoder::readInfo(bytes.data(), bytes.size(), info, &loaded.error);
        if (!loaded.ok && !complete &&
            ImageDecoder::detectFormat(bytes.data(), bytes.size()) == ImageFormat::Jpeg) {
            if (readFile(loaded.file, SIZE_MAX, bytes, complete) != ReadResult::Ok) {
                loaded.error = "unreadable";
                return loaded;
            }
            loaded.ok = ImageDecoder::readInfo(bytes.data(), bytes.size(), info, &loaded.error);
        }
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
        const std::string file = loaded.pixels.empty() ? loaded.file : std::string();
        if (texture != nullptr &&
            !texture->init(name, loaded.width, loaded.height, std::move(loaded.pixels), file)) {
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
    if (pixelsWanted_) {
        // Largest files first, so that no thread is left with a big picture while the others idle.
        std::vector<std::pair<off_t, size_t>> order;
        for (size_t i = 0; i < wanted.size(); ++i) {
            struct stat status {};
            const bool found = ::stat(Assets::resolve(wanted[i]).c_str(), &status) == 0;
            order.emplace_back(found ? -status.st_size : 0, i);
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
    for (auto& entry : textures) {
        entry.second->release();
    }
}

} // namespace engine

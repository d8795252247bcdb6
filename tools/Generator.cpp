/*
 * Builds the output files of each manifest entry in memory and writes them under the given folder.
 * Worker threads draw entry numbers from a shared atomic counter, so a slow entry does not hold up
 * the others. Each worker encodes and writes without a lock and takes the mutex just to add its
 * results to the shared report.
 */
#include "tools/Generator.h"

#include "tools/FileWriter.h"
#include "tools/Manifest.h"
#include "tools/SheetPacker.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace gsassets {

namespace {

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Output {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Returns names relative to the output folder. Only a sheet adds to frames, so the caller has to
// start it at zero.
std::vector<Output> makeAsset(const Asset& asset, int& frames) {
    std::vector<Output> out;
    switch (asset.kind) {
    case AssetKind::Png:
        out.push_back({asset.name, encodePng(asset.paint())});
        break;
    case AssetKind::Jpeg:
        out.push_back({asset.name, encodeJpeg(asset.paint(), 88)});
        break;
    case AssetKind::Sheet: {
        std::vector<NamedSurface> painted;
        painted.reserve(asset.frames.size());
        for (const FrameAsset& f : asset.frames) {
            painted.push_back({f.name, f.paint()});
        }
        frames += int(painted.size());
        // Packing comes first because the plist and the texture both come from its result. The
        // plist gets the texture's name without folders, while the file keeps its full path.
        const PackedSheet packed = packSheet(painted);
        const std::string plist = sheetPlist(packed, baseName(asset.texture));
        out.push_back({asset.name, std::vector<uint8_t>(plist.begin(), plist.end())});
        out.push_back({asset.texture, encodePng(packed.texture)});
        break;
    }
    case AssetKind::Particle: {
        const std::string text = asset.definition();
        out.push_back({asset.name, std::vector<uint8_t>(text.begin(), text.end())});
        break;
    }
    case AssetKind::Sound:
        out.push_back({asset.name, encodeMp3(asset.sound(), asset.bitRate)});
        break;
    }
    return out;
}

} // namespace

GenerateReport generatePack(const std::string& outDir) {
    const std::vector<Asset>& pack = manifest();
    GenerateReport report;
    std::mutex mutex;
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (;;) {
            const size_t i = next.fetch_add(1);
            if (i >= pack.size()) {
                return;
            }
            int frames = 0;
            std::vector<Output> files = makeAsset(pack[i], frames);
            bool ok = true;
            long long bytes = 0;
            for (const Output& f : files) {
                // writeFile stands left of && so the remaining files are still written after one
                // has failed.
                ok = writeFile(std::filesystem::path(outDir) / f.name, f.bytes) && ok;
                bytes += (long long)f.bytes.size();
            }
            std::lock_guard<std::mutex> lock(mutex);
            report.files += int(files.size());
            report.frames += frames;
            report.bytes += bytes;
            report.ok = report.ok && ok;
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    // The calling thread works as well, which is why the pool holds one thread fewer. The report
    // may be read only after the joins.
    worker();
    for (auto& t : pool) {
        t.join();
    }
    return report;
}

} // namespace gsassets

// Loading the game's 54 sprite sheets through the frame and texture caches, with pixels and headless,
// against the baseline of decoding the same pictures one after another with stb_image alone.
// Each loading benchmark reports x_raw: its time per load divided by the baseline's, in the same run.
//
// The sheets are the asset pack's when the build has generated it; otherwise a set of comparable PNG
// sheets (same names, sizes like the pack's) is written to a temporary folder first.
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Texture.h"
#include "engine/2d/TextureCache.h"
#include "engine/platform/Assets.h"
#include "game/app/PreloadList.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <png.h>
#include <stb_image.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The sheets both kinds of benchmark work on. `sheets` holds plist and texture names relative to
// `root`, as the caches take them once `root` is the asset root; `texturePaths` holds the same
// textures in the same order with `root` prepended, because stb_image opens files directly.
struct Pack {
    std::string root;
    std::vector<std::pair<std::string, std::string>> sheets;
    std::vector<std::string> texturePaths;
};

const Pack& pack();

// --- the stand-in pack ---

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Widening `y` first keeps the whole offset in size_t arithmetic.
        png_write_row(png, rgba.data() + size_t(y) * width * 4);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}

// Cartoon-like frames: shaded ellipses on a transparent ground, in a grid of cells.
std::vector<uint8_t> paintSheet(int width, int height, int cell, uint32_t seed) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
    for (int cy = 0; cy + cell <= height; cy += cell) {
        for (int cx = 0; cx + cell <= width; cx += cell) {
            // One step of a linear congruential generator per cell; unsigned wraparound is part of
            // it. The top byte sets the width, the next one the height and the low seven bits the
            // blue channel.
            seed = seed * 1103515245u + 12345u;
            const float rx = cell * (0.25f + (seed >> 24) / 1024.0f);
            // The byte adds at most 255/1024, so `rx` stays just under half a cell, while `ry` can
            // reach about 0.55 of one. In a 128-pixel cell that is up to 70 pixels against a half
            // height of 64: the loops below stop at the cell's edge, so a tall ellipse is cut off
            // there and never spills into its neighbour.
            const float ry = cell * (0.3f + ((seed >> 16) & 0xFF) / 1024.0f);
            for (int y = cy; y < cy + cell; ++y) {
                for (int x = cx; x < cx + cell; ++x) {
                    const float dx = (x - cx - cell * 0.5f) / rx;
                    const float dy = (y - cy - cell * 0.5f) / ry;
                    // Normalised squared distance: 0 at the centre, 1 on the ellipse's edge.
                    const float d = dx * dx + dy * dy;
                    if (d > 1) {
                        continue;
                    }
                    uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
                    // Runs from 1 at the centre to 0.5 at the edge, so red goes from 210 down to
                    // 150 and green from 210 to 98, both within a byte.
                    const float shade = 1 - 0.5f * d;
                    p[0] = uint8_t(std::lround(90 + 120 * shade));
                    p[1] = uint8_t(std::lround(60 + 150 * shade * shade));
                    p[2] = uint8_t(seed & 0x7F);
                    // A half-transparent rim, so the alpha channel holds more than just 0 and 255.
                    p[3] = d > 0.9f ? 128 : 255;
                }
            }
        }
    }
    return pixels;
}

// Lists one frame per cell, walking the grid exactly as paintSheet does, so each rectangle frames
// one painted ellipse. Both loops must change together.
std::string sheetPlist(int width, int height, int cell, const std::string& prefix) {
    std::string frames;
    int index = 0;
    for (int y = 0; y + cell <= height; y += cell) {
        for (int x = 0; x + cell <= width; x += cell) {
            char entry[512];
            std::snprintf(entry, sizeof entry,
                          "<key>%s_%d.png</key><dict><key>frame</key><string>{{%d,%d},{%d,%d}}</string>"
                          "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                          "<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>"
                          "<key>sourceSize</key><string>{%d,%d}</string></dict>\n",
                          prefix.c_str(), ++index, x, y, cell, cell, cell, cell, cell, cell);
            frames += entry;
        }
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\"><dict><key>frames</key><dict>\n" +
           frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n";
}

// Sizes like the pack's: large zombie sheets, middling bonus-mode sheets, small effect sheets.
void sheetSize(const std::string& texture, int& width, int& height, int& cell) {
    if (texture.rfind("enemy/", 0) == 0) {
        width = 1024, height = 512, cell = 128;
    } else if (texture.rfind("caijin/", 0) == 0) {
        width = 512, height = 512, cell = 128;
    } else {
        width = 256, height = 256, cell = 64;
    }
}

// Writes a plist and a PNG for each entry of PreloadList::kSheets and returns their folder. The
// process id in the name keeps runs at the same time apart.
std::string makeStandIn() {
    const std::string root =
        (std::filesystem::temp_directory_path() / ("garden-siege-bench-sheets-" + std::to_string(::getpid())))
            .string();
    uint32_t seed = 7;
    for (const PreloadSheet& sheet : PreloadList::kSheets) {
        int width = 0;
        int height = 0;
        int cell = 0;
        sheetSize(sheet.texture, width, height, cell);
        const std::string texture = root + "/" + sheet.texture;
        std::filesystem::create_directories(std::filesystem::path(texture).parent_path());
        std::string prefix = std::filesystem::path(sheet.plist).stem().string();
        FILE* out = std::fopen((root + "/" + sheet.plist).c_str(), "wb");
        const std::string plist = sheetPlist(width, height, cell, prefix);
        // The order matters: the null test guards fwrite, and the picture is painted only once the
        // plist is written. `seed++` gives each sheet different ellipses.
        if (out == nullptr || std::fwrite(plist.data(), 1, plist.size(), out) != plist.size() ||
            !writePng(texture, width, height, paintSheet(width, height, cell, seed++))) {
            std::fprintf(stderr, "cannot write the stand-in sheets under %s\n", root.c_str());
            std::exit(1);
        }
        std::fclose(out);
    }
    // Static because atexit takes a plain function pointer, so the lambda can capture nothing.
    // Being constructed before the handler is registered, the string is destroyed after the
    // handler has run.
    static std::string removeAtExit;
    removeAtExit = root;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(removeAtExit, ignored);
    });
    return root;
}

const Pack& pack() {
    // Never destroyed: the stand-in folder is removed at exit, after static destructors may have run.
    static const Pack* value = [] {
        auto* p = new Pack();
        const std::string generated = GS_ASSET_DIR;
        const bool havePack = std::filesystem::exists(generated + "/" + PreloadList::kSheets[0].plist);
        p->root = havePack ? generated : makeStandIn();
        for (const PreloadSheet& sheet : PreloadList::kSheets) {
            p->sheets.emplace_back(sheet.plist, sheet.texture);
            p->texturePaths.push_back(p->root + "/" + sheet.texture);
        }
        std::fprintf(stderr, "sheets from %s\n", havePack ? "the asset pack" : "a stand-in set");
        return p;
    }();
    return *value;
}

// Seconds per load of the baseline, for the ratios of the benchmarks after it.
double rawSeconds = 0;

void BM_DecodeRaw(benchmark::State& state) {
    const Pack& p = pack();
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const std::string& path : p.texturePaths) {
            int width = 0;
            int height = 0;
            int channels = 0;
            stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
            if (pixels == nullptr) {
                state.SkipWithError("stb_image could not decode a sheet");
                return;
            }
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Reached only when every sheet decoded; otherwise `rawSeconds` stays as it was.
    rawSeconds = seconds / double(state.iterations());
}

// Times addSpriteFramesMany from empty caches on each iteration. The caches are process-wide
// singletons, so they are emptied before the first load as well as after each one.
void loadSheets(benchmark::State& state, bool pixels) {
    const Pack& p = pack();
    engine::Assets::setRoot(p.root);
    auto& frames = engine::SpriteFrameCache::instance();
    auto& textures = engine::TextureCache::instance();
    frames.clear();
    textures.clear();
    textures.setPixelsWanted(pixels);
    double seconds = 0;
    double pixelBytes = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        frames.addSpriteFramesMany(p.sheets);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        // Catches a failed load, which would otherwise pass for a fast one. It relies on the
        // textures in the list being distinct.
        if (textures.getTextureCount() != p.sheets.size()) {
            state.SkipWithError("a sheet's texture did not load");
            return;
        }
        // Counting and emptying stay outside both clocks: `seconds` has already been added up, and
        // the benchmark's own timer is paused.
        state.PauseTiming();
        // What the sheets' decoded pixels take in memory.
        pixelBytes = 0;
        for (const auto& sheet : p.sheets) {
            const engine::Texture* texture = textures.getTexture(sheet.second);
            if (texture != nullptr && texture->hasPixels()) {
                // Four bytes per pixel: a 1024 x 512 sheet counts as 2 MiB. The sum restarts each
                // iteration, so the counter describes one load.
                pixelBytes += double(texture->getWidth()) * double(texture->getHeight()) * 4;
            }
        }
        frames.clear();
        textures.clear();
        state.ResumeTiming();
    }
    // Turns pixels back on, so a headless run does not leave the shared cache without them.
    textures.setPixelsWanted(true);
    // Zero when the baseline was filtered out or failed; x_raw is then left out.
    if (rawSeconds > 0) {
        state.counters["x_raw"] = seconds / double(state.iterations()) / rawSeconds;
    }
    state.counters["pixels_MiB"] = pixelBytes / (1024.0 * 1024.0);
}

void BM_LoadSheets(benchmark::State& state) {
    loadSheets(state, true);
}
void BM_LoadSheetsHeadless(benchmark::State& state) {
    loadSheets(state, false);
}

} // namespace

// In this order: the baseline first, so that the others can divide by it.
BENCHMARK(BM_DecodeRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
// UseRealTime reports by wall clock, which includes waiting for the disk and work done on other
// threads.
BENCHMARK(BM_LoadSheets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadSheetsHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

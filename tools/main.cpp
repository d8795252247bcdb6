// garden-siege-assets: writes the game's asset pack.
//
//   garden-siege-assets OUTDIR                         writes every file of the pack under OUTDIR
//   garden-siege-assets --contact-sheet FILE.png [FILTER] [--scale S]
//                                                      draws every picture and frame on one page
//   garden-siege-assets --preview FILE.png             mock screens of the game made from the pack
//   garden-siege-assets --list                         prints every file name of the pack
#include "tools/Generator.h"
#include "tools/Manifest.h"

#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: garden-siege-assets OUTDIR\n"
                         "       garden-siege-assets --contact-sheet FILE.png [FILTER] [--scale S]\n"
                         "       garden-siege-assets --preview FILE.png\n"
                         "       garden-siege-assets --list\n");
    return 2;
}

int finish(int code) {
    // Lets leak checkers see a clean exit: cairo and fontconfig keep font caches otherwise.
    cairo_debug_reset_static_data();
    FcFini();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        usage();
        return 0;
    }
    if (first == "--list") {
        for (const std::string& name : gsassets::manifestFiles()) {
            std::printf("%s\n", name.c_str());
        }
        return 0;
    }
    if (first == "--preview") {
        if (argc < 3) {
            return usage();
        }
        return finish(gsassets::drawPreview(argv[2]) ? 0 : 1);
    }
    if (first == "--contact-sheet") {
        if (argc < 3) {
            return usage();
        }
        std::string filter;
        double scale = 1;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
                scale = std::atof(argv[++i]);
            } else {
                filter = argv[i];
            }
        }
        return finish(gsassets::drawContactSheet(argv[2], filter, scale > 0 ? scale : 1) ? 0 : 1);
    }
    if (!first.empty() && first[0] == '-') {
        return usage();
    }
    const auto start = std::chrono::steady_clock::now();
    const gsassets::GenerateReport report = gsassets::generatePack(first);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("garden-siege-assets: %d files (%d sprite frames, %.1f KiB) in %s, %.2f s\n", report.files,
                report.frames, double(report.bytes) / 1024.0, first.c_str(), seconds);
    return finish(report.ok ? 0 : 1);
}

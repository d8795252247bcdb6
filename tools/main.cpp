// garden-siege-assets: writes the game's asset pack, and draws the review pages made from it.
//
//   garden-siege-assets [OUTDIR] [--contact-sheet FILE.png] [--preview FILE.png]
//                       [--filter TEXT] [--scale S]
//   garden-siege-assets --list | --help
//
// OUTDIR receives every file of the pack; --contact-sheet draws every picture and frame (only those
// whose names contain TEXT with --filter, enlarged by S with --scale) on one page; --preview draws
// mock screens of the game. The options come in any order and together, but at least one thing must
// be asked for. Anything else is a usage error (exit 2), so a typing slip is never silently ignored.
#include "tools/Generator.h"
#include "tools/Manifest.h"

#include <cairo.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <optional>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: garden-siege-assets [OUTDIR] [--contact-sheet FILE.png] [--preview FILE.png]\n"
    "                           [--filter TEXT] [--scale S]\n"
    "       garden-siege-assets --list\n"
    "       garden-siege-assets --help\n";

int usage(const std::string& problem) {
    std::fprintf(stderr, "garden-siege-assets: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// Makes OUTDIR (and its parents) when missing; returns the problem when it is not a folder that can
// be used, so that one line says so instead of one line for every file of the pack.
std::string outDirProblem(const std::string& outDir) {
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    std::error_code kind;
    if (std::filesystem::is_directory(outDir, kind)) {
        return {};
    }
    return "cannot use " + outDir + " as OUTDIR: " + (error ? error.message() : std::string("not a folder"));
}

int finish(int code) {
    // Lets leak checkers see a clean exit: cairo and fontconfig keep font caches otherwise.
    cairo_debug_reset_static_data();
    FcFini();
    return code;
}

struct Request {
    std::optional<std::string> outDir;
    std::optional<std::string> contactSheet;
    std::optional<std::string> preview;
    std::optional<std::string> filter;
    std::optional<double> scale;
    bool list = false;
    bool help = false;
};

// Fills `request` from the command line; returns the problem, or an empty string when it is sound.
std::string parse(int argc, char** argv, Request& request) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](std::optional<std::string>& slot) -> std::string {
            if (slot) {
                return arg + " is given twice";
            }
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                return arg + " needs a value";
            }
            slot = argv[++i];
            return {};
        };
        std::string problem;
        if (arg == "--help" || arg == "-h") {
            request.help = true;
        } else if (arg == "--list") {
            request.list = true;
        } else if (arg == "--contact-sheet") {
            problem = value(request.contactSheet);
        } else if (arg == "--preview") {
            problem = value(request.preview);
        } else if (arg == "--filter") {
            problem = value(request.filter);
        } else if (arg == "--scale") {
            std::optional<std::string> text;
            problem = request.scale ? arg + " is given twice" : value(text);
            if (problem.empty()) {
                char* end = nullptr;
                const double scale = std::strtod(text->c_str(), &end);
                if (end == text->c_str() || *end != '\0' || !std::isfinite(scale) || scale <= 0 ||
                    scale > 16) {
                    return "--scale wants a number above 0 and at most 16, not '" + *text + "'";
                }
                request.scale = scale;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            problem = "unknown option " + arg;
        } else if (arg.empty()) {
            problem = "an empty OUTDIR";
        } else if (request.outDir) {
            problem = "one OUTDIR only ('" + *request.outDir + "' and '" + arg + "')";
        } else {
            request.outDir = arg;
        }
        if (!problem.empty()) {
            return problem;
        }
    }
    if (request.help) {
        return {};
    }
    if (request.list) {
        const bool more =
            request.outDir || request.contactSheet || request.preview || request.filter || request.scale;
        return more ? "--list goes alone" : std::string();
    }
    if ((request.filter || request.scale) && !request.contactSheet) {
        return "--filter and --scale only go with --contact-sheet";
    }
    if (!request.outDir && !request.contactSheet && !request.preview) {
        return "nothing to do: give OUTDIR, --contact-sheet or --preview";
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    Request request;
    const std::string problem = parse(argc, argv, request);
    if (!problem.empty()) {
        return usage(problem);
    }
    if (request.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (request.list) {
        for (const std::string& name : gsassets::manifestFiles()) {
            std::printf("%s\n", name.c_str());
        }
        return 0;
    }
    bool ok = true;
    const std::string outDirFault = request.outDir ? outDirProblem(*request.outDir) : std::string();
    if (!outDirFault.empty()) {
        std::fprintf(stderr, "garden-siege-assets: %s\n", outDirFault.c_str());
        ok = false;
    } else if (request.outDir) {
        const auto start = std::chrono::steady_clock::now();
        const gsassets::GenerateReport report = gsassets::generatePack(*request.outDir);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("garden-siege-assets: %d files (%d sprite frames, %.1f KiB) in %s, %.2f s\n",
                    report.files, report.frames, double(report.bytes) / 1024.0, request.outDir->c_str(),
                    seconds);
        ok = report.ok;
    }
    if (request.contactSheet) {
        ok = gsassets::drawContactSheet(*request.contactSheet, request.filter.value_or(""),
                                        request.scale.value_or(1)) &&
             ok;
    }
    if (request.preview) {
        ok = gsassets::drawPreview(*request.preview) && ok;
    }
    return finish(ok ? 0 : 1);
}

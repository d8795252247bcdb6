// Generator: writes the asset pack of the manifest into a folder, and draws the contact sheet.
//
// Assets are made in parallel (one job per manifest entry, a few worker threads); every job paints
// on its own surfaces and writes its own files, so the bytes never depend on the scheduling.
#pragma once

#include <string>

namespace gsassets {

struct GenerateReport {
    int files = 0;
    int frames = 0;
    long long bytes = 0;
    bool ok = true;
};

GenerateReport generatePack(const std::string& outDir);

// Every picture and every frame of the pack, labelled with its name, on one PNG. With a non-empty
// filter only the assets and frames whose names contain it are drawn; `scale` enlarges everything.
bool drawContactSheet(const std::string& file, const std::string& filter, double scale);

// Mock screens of the game (title, play field, every dialog, the modes, the stomp) composed from the
// pack's pictures at the positions the game uses: a review aid, not part of the pack.
bool drawPreview(const std::string& file);

} // namespace gsassets

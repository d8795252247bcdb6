// SheetPacker: turns the painted frames of one sprite sheet into a texture and the sprite-sheet
// property list (the common format 2 of sprite-sheet packers) that describes it.
//
// Each frame is painted on its full, untrimmed canvas (its "source size": the content size a sprite
// showing it gets, which decides hit boxes and anchors). The packer trims the transparent margin,
// keeping the offsets whole numbers, and places the trimmed pictures on shelves with a 2-point gap.
// The plist lists the frames in the order given; packing order never shows in the names.
#pragma once

#include "tools/Paint.h"

#include <string>
#include <vector>

namespace gsassets {

struct NamedSurface {
    std::string name;
    Surface surface;
};

struct PackedFrame {
    std::string name;
    int x = 0; // place in the texture
    int y = 0;
    int width = 0; // trimmed size
    int height = 0;
    int sourceX = 0; // where the trimmed rectangle sits in the untrimmed canvas (top left origin)
    int sourceY = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

struct PackedSheet {
    Surface texture;
    std::vector<PackedFrame> frames;
};

// Trimmed bounds of the non-transparent pixels, grown so that the margins left and right (and top and
// bottom) differ by an even number of points, which keeps the format-2 offset whole.
struct TrimBox {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
};
TrimBox trimBox(const Surface& surface);

PackedSheet packSheet(const std::vector<NamedSurface>& frames);

// The XML property list; `textureFileName` is written as metadata (realTextureFileName and
// textureFileName).
std::string sheetPlist(const PackedSheet& sheet, const std::string& textureFileName);

} // namespace gsassets

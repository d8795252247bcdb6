// Garden: the garden every full-screen picture is built on (sky, trees, fence, the striped lawn
// under the eight walking lanes, the wall below the fire line), in three lights.
#pragma once

#include "tools/Paint.h"

#include <cstdint>

namespace gsassets {

enum class GardenLight { Day, Dusk, Gold };

// Paints the whole 800 x 480 garden; `decorate` adds the shed, graves, bushes and the small things
// in the grass (the mode backgrounds leave them out to keep the field clear).
void paintGarden(cairo_t* cr, GardenLight light, bool decorate, uint64_t seed);

// Canvas y (top down) of a design y (bottom up).
inline double canvasY(double designY) {
    return 480 - designY;
}

} // namespace gsassets

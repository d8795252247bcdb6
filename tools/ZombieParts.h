// ZombieParts: what the zombie rig's two sources share: the ink colour, the outline width, the
// point type, and the headgear and held items (drawn in ZombieHeads.cpp for ZombieRig.cpp).
#pragma once

#include "tools/ZombieRig.h"

#include <algorithm>
#include <cmath>

namespace gsassets::rig {

constexpr Rgb kInk = hex(0x1f2419);
constexpr double kDeg = M_PI / 180.0;

struct P {
    double x = 0;
    double y = 0;
};

inline double outlineWidth(const Look& l) {
    return std::clamp(l.height * 0.018, 1.2, 2.6);
}

// Headgear behind and in front of the head, in the head's frame (radius r, y up).
void drawHatBack(cairo_t* cr, const Look& look, double r);
void drawHatFront(cairo_t* cr, const Look& look, double r);
// What the zombie carries, in the near hand (held from the elbow toward the hand).
void drawHeld(cairo_t* cr, const Look& look, P hand, P elbow);

} // namespace gsassets::rig

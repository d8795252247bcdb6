// The garden backgrounds: the play field and the bonus and guard mode backgrounds, on the garden
// that the title screen uses too.
//
// The garden is laid out for the game's geometry: eight lawn stripes under the eight walking lanes
// (feet at design y = 280 - 24 x lane), the fire line at design y = 69 with a garden wall below it
// for the heads-up display, and the sky at the top for the mode and pause buttons.
#include "tools/Art.h"
#include "tools/Garden.h"

#include <algorithm>
#include <cmath>

namespace gsassets {

namespace {

// Paints garden scenes of 800 by 480 from back to front, so a later call covers an earlier one.
// garden builds the common scene from a palette, a seed and a flag for extra decoration, and
// paintGarden opens it to other code. bonusBackground and guardBackground run it first and then
// add their own objects and a title. Heights in design units point upward and go through cy to
// become canvas pixels, which grow downward. Random detail comes from generators with fixed or
// derived seeds, so a scene repeats exactly.
constexpr int kW = 800, kH = 480;
constexpr Rgb kInk = hex(0x1f2419);

double cy(double designY) {
    return canvasY(designY);
}

// The colours of one light. The palettes below are filled by position, so a new field or another
// order means changing the three of them as well.
struct Palette {
    Rgb skyTop, skyBottom, hill, trees, lawnA, lawnB, wall, soil;
};
constexpr Palette kDay = {hex(0x6ac4f4), hex(0xcdeefc), hex(0x7cc25a), hex(0x3f8a3a),
                          hex(0x72c24a), hex(0x63b23e), hex(0xb07a4a), hex(0x6a4a2a)};
constexpr Palette kDusk = {hex(0x1a1a4a), hex(0xd86a5a), hex(0x3a5a4a), hex(0x1f3a2a),
                           hex(0x4a8a3a), hex(0x3f7a32), hex(0x7a5a42), hex(0x4a321e)};
constexpr Palette kGold = {hex(0xff9a3a), hex(0xffe6a0), hex(0xd8b440), hex(0x9a8a28),
                           hex(0xa8d848), hex(0x96c83e), hex(0xb86a3a), hex(0x6a3a1a)};

void sky(cairo_t* cr, const Palette& p, double bottom) {
    cairo_rectangle(cr, 0, 0, kW, bottom);
    fillStrokeV(cr, p.skyTop, p.skyBottom, 0, bottom, kInk, 0);
}

// The overlapping shapes are painted solid into a group and faded once, so the overlaps do not
// show. Lengths and offsets scale with s, the position does not.
void cloud(cairo_t* cr, double x, double y, double s, double alpha) {
    cairo_push_group(cr);
    circle(cr, x, y, 18 * s);
    circle(cr, x + 20 * s, y - 8 * s, 22 * s);
    circle(cr, x + 44 * s, y, 17 * s);
    roundRect(cr, x - 8 * s, y - 2 * s, 66 * s, 18 * s, 9 * s);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

void hills(cairo_t* cr, const Palette& p, double base) {
    cairo_move_to(cr, 0, base);
    cairo_curve_to(cr, 120, base - 60, 260, base - 30, 360, base - 50);
    cairo_curve_to(cr, 480, base - 75, 620, base - 20, 800, base - 55);
    // The shape goes on to 40 below base. garden passes horizon - 20, so it ends at horizon + 20,
    // behind the lawn that starts at horizon + 10, and no gap shows between them.
    cairo_line_to(cr, 800, base + 40);
    cairo_line_to(cr, 0, base + 40);
    cairo_close_path(cr);
    fillStrokeV(cr, shade(p.hill, 0.1), p.hill, base - 75, base + 40, kInk, 0);
}

void treeLine(cairo_t* cr, const Palette& p, double base, uint64_t seed) {
    Rng rng(seed);
    // Trees start left of the canvas and go on past its right side, so the edges can cut through
    // crowns. The step to the next tree is drawn after the tree's own radius and shade; another
    // order would give another row.
    for (double x = -20; x < kW + 40; x += rng.range(38, 60)) {
        const double r = rng.range(26, 40);
        const Rgb c = shade(p.trees, rng.range(-0.1, 0.12));
        cairo_rectangle(cr, x - 4, base - r, 8, r);
        setColor(cr, shade(p.soil, -0.2));
        cairo_fill(cr);
        circle(cr, x, base - r * 1.3, r);
        circle(cr, x - r * 0.6, base - r * 0.9, r * 0.7);
        circle(cr, x + r * 0.6, base - r * 0.9, r * 0.7);
        fillStroke(cr, c, shade(c, -0.45), 2);
        gloss(cr, x - r * 0.3, base - r * 1.6, r * 0.35, r * 0.2, 0.12);
    }
}

void shed(cairo_t* cr, double x, double base) {
    cairo_rectangle(cr, x, base - 70, 90, 70);
    fillStrokeV(cr, hex(0xc89a5a), hex(0x9a6a3a), base - 70, base, kInk, 2);
    for (int i = 1; i < 6; ++i) {
        cairo_move_to(cr, x + i * 15, base - 70);
        cairo_line_to(cr, x + i * 15, base);
    }
    setColor(cr, hex(0x7a4a22), 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_move_to(cr, x - 12, base - 66);
    cairo_line_to(cr, x + 45, base - 108);
    cairo_line_to(cr, x + 102, base - 66);
    cairo_close_path(cr);
    fillStrokeV(cr, hex(0xc8402a), hex(0x8a2418), base - 108, base - 66, kInk, 2);
    roundRect(cr, x + 30, base - 46, 30, 46, 3);
    fillStroke(cr, hex(0x6a3e1a), kInk, 2);
    cairo_rectangle(cr, x + 8, base - 56, 16, 14);
    fillStroke(cr, hex(0xffe9a0), kInk, 1.6);
}

void picketFence(cairo_t* cr, double top, double bottom, Rgb colour) {
    // Rails first, so that the pickets cover them. Pickets are 12 wide and come every 22, which
    // leaves gaps of 10.
    cairo_rectangle(cr, 0, top + 10, kW, 6);
    cairo_rectangle(cr, 0, bottom - 14, kW, 6);
    fillStroke(cr, shade(colour, -0.1), kInk, 1.2);
    for (double x = 4; x < kW; x += 22) {
        cairo_move_to(cr, x, bottom);
        cairo_line_to(cr, x, top + 6);
        cairo_line_to(cr, x + 6, top);
        cairo_line_to(cr, x + 12, top + 6);
        cairo_line_to(cr, x + 12, bottom);
        cairo_close_path(cr);
        fillStrokeV(cr, shade(colour, 0.15), shade(colour, -0.15), top, bottom, kInk, 1.4);
    }
}

void grave(cairo_t* cr, double x, double base, double s) {
    cairo_move_to(cr, x - 14 * s, base);
    cairo_line_to(cr, x - 14 * s, base - 26 * s);
    cairo_curve_to(cr, x - 14 * s, base - 42 * s, x + 14 * s, base - 42 * s, x + 14 * s, base - 26 * s);
    cairo_line_to(cr, x + 14 * s, base);
    cairo_close_path(cr);
    fillStrokeV(cr, hex(0xb8bcc0), hex(0x7a8088), base - 40 * s, base, kInk, 1.8);
    cairo_move_to(cr, x - 7 * s, base - 25 * s);
    cairo_line_to(cr, x + 7 * s, base - 25 * s);
    cairo_move_to(cr, x, base - 32 * s);
    cairo_line_to(cr, x, base - 14 * s);
    setColor(cr, hex(0x5a6068));
    cairo_set_line_width(cr, 2.4 * s);
    cairo_stroke(cr);
    ellipse(cr, x, base, 18 * s, 4 * s);
    setColor(cr, hex(0x5a3a1e), 0.6);
    cairo_fill(cr);
}

void bush(cairo_t* cr, double x, double base, double s, Rgb c) {
    circle(cr, x - 16 * s, base - 14 * s, 18 * s);
    circle(cr, x + 14 * s, base - 16 * s, 20 * s);
    circle(cr, x, base - 28 * s, 20 * s);
    fillStroke(cr, c, shade(c, -0.5), 2);
    gloss(cr, x - 6 * s, base - 36 * s, 8 * s, 4 * s, 0.2);
}

void smallFlowers(cairo_t* cr, double y0, double y1, uint64_t seed, int n) {
    Rng rng(seed);
    const Rgb colours[4] = {hex(0xff5aa8), hex(0xffe14a), hex(0xffffff), hex(0xff7a3a)};
    for (int i = 0; i < n; ++i) {
        // x is drawn before y, since declarators are evaluated in order. y is the flower's head;
        // the stem hangs 7 below it and is painted first, so the head covers its top.
        const double x = rng.range(10, kW - 10), y = rng.range(y0, y1);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y + 7);
        setColor(cr, hex(0x2f7a1c));
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        flowerIcon(cr, x, y, rng.range(3, 5), colours[i % 4]);
    }
}

// Lawn stripes: one under each walking lane.
void lawn(cairo_t* cr, const Palette& p, double top, double bottom, uint64_t seed) {
    // The plain fill leaves grass where no stripe reaches. In garden that is the strip at the
    // bottom: the lowest stripe ends at design y 76, but the lawn goes on to 69.
    cairo_rectangle(cr, 0, top, kW, bottom - top);
    setColor(cr, p.lawnB);
    cairo_fill(cr);
    // Lanes -1 and 8 carry the pattern on past the eight walking lanes. Stripes reach 12 to both
    // sides of the feet and lanes are 24 apart, so neighbours meet: lane 0 covers design y 268 to
    // 292, lane 1 covers 244 to 268.
    for (int lane = -1; lane < 9; ++lane) {
        const double feet = cy(280 - 24 * lane);
        const double y0 = std::max(top, feet - 12), y1 = std::min(bottom, feet + 12);
        if (y1 <= y0) {
            continue;
        }
        cairo_rectangle(cr, 0, y0, kW, y1 - y0);
        // -1 % 2 is -1 in C++, so lane -1 takes lawnB and the stripes still alternate.
        const Rgb base = (lane % 2 == 0) ? p.lawnA : p.lawnB;
        fillStrokeV(cr, shade(base, 0.07), shade(base, -0.05), y0, y1, kInk, 0);
    }
    Rng rng(seed);
    cairo_save(cr);
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < 900; ++i) {
        const double x = rng.range(0, kW), y = rng.range(top + 4, bottom);
        cairo_move_to(cr, x, y);
        // One draw per statement, last argument first: the order the pack has always had.
        const double tipY = y - rng.range(3, 6);
        const double tipX = x + rng.range(-2, 2);
        cairo_line_to(cr, tipX, tipY);
        const Rgb c = shade(p.lawnA, rng.range(-0.3, 0.2));
        setColor(cr, c, 0.6);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // Soft shading toward the back.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, top + 60);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.18);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, top, kW, 60);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Little things in the grass: clover, pebbles, dandelions, mushrooms.
void lawnDetails(cairo_t* cr, double top, double bottom, uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < 14; ++i) {
        const double x = rng.range(20, kW - 20), y = rng.range(top + 20, bottom - 10);
        for (int k = 0; k < 3; ++k) {
            // 2.1 is about a third of a turn, so the three leaves spread nearly evenly, each with
            // up to 0.5 of random twist. The smaller radius in y flattens the clover as if seen at
            // a slant.
            const double a = k * 2.1 + rng.range(0, 0.5);
            circle(cr, x + std::cos(a) * 3.2, y + std::sin(a) * 2.4, 3);
            setColor(cr, hex(0x3f8a2a), 0.55);
            cairo_fill(cr);
        }
    }
    for (int i = 0; i < 10; ++i) {
        const double x = rng.range(20, kW - 20), y = rng.range(top + 20, bottom - 6);
        const double ry = rng.range(2, 3); // drawn before rx: the order the pack has always had
        const double rx = rng.range(3, 5);
        ellipse(cr, x, y, rx, ry);
        fillStroke(cr, hex(0xc8c0b0), hex(0x6a6458), 1);
    }
    for (int i = 0; i < 9; ++i) {
        const double x = rng.range(20, kW - 20), y = rng.range(top + 24, bottom - 10);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y + 6);
        setColor(cr, hex(0x2f7a1c));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        flowerIcon(cr, x, y, 3.2, i % 3 == 0 ? hex(0xffffff) : hex(0xffe14a));
    }
    for (int i = 0; i < 3; ++i) {
        const double x = rng.range(40, kW - 40), y = rng.range(top + 30, bottom - 16);
        cairo_rectangle(cr, x - 2, y - 2, 4, 7);
        fillStroke(cr, hex(0xf2ecd6), hex(0x5a4a3a), 1);
        cairo_arc(cr, x, y - 1, 6, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xe8402a), hex(0x5a1a10), 1.2);
        circle(cr, x - 2, y - 4, 1.2);
        circle(cr, x + 2.5, y - 3, 1);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
    }
}

// Darker sides, so that the eye stays on the middle of the field.
void vignette(cairo_t* cr, double alpha) {
    for (int side = 0; side < 2; ++side) {
        // x0 is the dark outer edge and x1 the clear inner one. On the right the gradient runs
        // from 800 back to 660, so the rectangle below has to start at the smaller of the two.
        const double x0 = side == 0 ? 0 : kW, x1 = side == 0 ? 140 : kW - 140;
        cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, alpha);
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, std::min(x0, x1), 0, 140, kH);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

// The low brick wall and flower bed below the fire line (design y 0 .. 69).
void gardenWall(cairo_t* cr, const Palette& p) {
    const double top = cy(69);
    cairo_rectangle(cr, 0, top - 8, kW, 10);
    setColor(cr, hex(0x000000), 0.18);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, top, kW, kH - top);
    fillStrokeV(cr, shade(p.soil, 0.1), shade(p.soil, -0.25), top, kH, kInk, 0);
    // Cap stones.
    for (double x = 0; x < kW; x += 40) {
        roundRect(cr, x + 1, top - 4, 38, 12, 3);
        fillStrokeV(cr, hex(0xd8d0c0), hex(0xa89a88), top - 4, top + 8, hex(0x5a4a3a), 1.4);
    }
    // Tufts of grass hanging over the cap stones.
    Rng rng(404);
    // The generator has its own seed and not the caller's, so the tufts are the same in every
    // garden. The blades fan out and droop: the middle tip is 9 above top, the outer ones 5.
    for (double x = 6; x < kW; x += rng.range(26, 60)) {
        for (int k = -2; k <= 2; ++k) {
            cairo_move_to(cr, x + k * 2.5, top - 2);
            cairo_line_to(cr, x + k * 4.5, top - 9 + std::abs(k) * 2);
        }
        setColor(cr, hex(0x4fa82a));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    // Bricks.
    for (int row = 0; row < 5; ++row) {
        const double y = top + 10 + row * 12;
        // Odd rows start half a brick to the left, as in a real bond. The rows begin at top + 10,
        // clear of the cap stones that end at top + 8, and the fifth ends at top + 69.
        for (double x = (row % 2) * -16; x < kW; x += 32) {
            roundRect(cr, x + 1, y, 30, 11, 2);
            // The tint cycles through -0.05, 0 and 0.05: in row 0 the brick at x = 64 gives 64 /
            // 32 = 2 and so 0.05. Integer division drops toward zero, so x = -16 counts as 0 and
            // the remainder cannot go negative.
            fillStroke(cr, shade(p.wall, ((int(x) / 32 + row) % 3) * 0.05 - 0.05), shade(p.wall, -0.5), 1);
        }
    }
}

// The full-screen garden of the play field (also the base of the mode backgrounds).
void garden(cairo_t* cr, const Palette& p, bool decorate, uint64_t seed) {
    // Trees, lawn, flowers and details take seed, seed + 1, seed + 2 and seed + 3 for sequences of
    // their own, so leaving out the decoration does not move a tree or a blade of grass.
    const double horizon = cy(318);
    sky(cr, p, horizon);
    cloud(cr, 90, 50, 1.1, 0.85);
    cloud(cr, 600, 34, 0.9, 0.8);
    cloud(cr, 380, 70, 0.7, 0.6);
    hills(cr, p, horizon - 20);
    treeLine(cr, p, horizon + 6, seed);
    if (decorate) {
        // The shed stands 2 below the lawn's upper edge, so the lawn has to be painted after it to
        // cover its foot.
        shed(cr, 640, horizon + 12);
    }
    lawn(cr, p, horizon + 10, cy(69), seed + 1);
    picketFence(cr, horizon - 14, horizon + 22, hex(0xf2efe6));
    if (decorate) {
        grave(cr, 190, horizon + 34, 0.9);
        grave(cr, 560, horizon + 30, 0.75);
        bush(cr, 30, horizon + 40, 1.0, shade(p.trees, 0.1));
        bush(cr, 772, horizon + 44, 1.1, shade(p.trees, 0.05));
        smallFlowers(cr, horizon + 26, horizon + 34, seed + 2, 22);
        lawnDetails(cr, horizon + 40, cy(69), seed + 3);
    }
    // The side shading comes before the wall, so the wall keeps its full brightness across the
    // screen.
    vignette(cr, 0.16);
    gardenWall(cr, p);
}

const Palette& palette(GardenLight light) {
    // Day leaves the switch and shares the last return with any value that has no case, so a
    // palette is returned whatever comes in. With no default label, compilers can warn when a new
    // light is added.
    switch (light) {
    case GardenLight::Dusk:
        return kDusk;
    case GardenLight::Gold:
        return kGold;
    case GardenLight::Day:
        break;
    }
    return kDay;
}

} // namespace

// Paints from the origin of cr over 800 by 480 units, so a caller with another canvas size has to
// scale the context first. Colour and line width may be left changed, so set them again before
// drawing on top.
void paintGarden(cairo_t* cr, GardenLight light, bool decorate, uint64_t seed) {
    garden(cr, palette(light), decorate, seed);
}

Surface gardenBackground() {
    Surface s(kW, kH);
    Pen pen(s);
    paintGarden(pen, GardenLight::Day, true, 7);
    return s;
}

Surface bonusBackground() {
    Surface s(kW, kH);
    Pen pen(s);
    paintGarden(pen, GardenLight::Gold, false, 9);
    // Lanterns on a string across the sky.
    cairo_move_to(pen, 0, 20);
    cairo_curve_to(pen, 200, 70, 600, 70, 800, 20);
    setColor(pen, hex(0x5a2a0a));
    cairo_set_line_width(pen, 2);
    cairo_stroke(pen);
    for (int i = 1; i < 8; ++i) {
        const double x = i * 100.0, t = x / 800.0;
        // t runs from 0 to 1 across the width, and 4 * t * (1 - t) peaks at 1 in the middle.
        // Lantern 4 has t = 0.5 and so y = 20 + 55 + 10 = 85.
        const double y = 20 + 4 * 50 * t * (1 - t) * 1.1 + 10;
        ellipse(pen, x, y + 14, 14, 18);
        fillStrokeV(pen, hex(0xff5a3a), hex(0xc8201a), y - 4, y + 32, hex(0x5a0a0a), 1.8);
        cairo_rectangle(pen, x - 8, y - 6, 16, 5);
        cairo_rectangle(pen, x - 8, y + 30, 16, 5);
        setColor(pen, hex(0xffd23a));
        cairo_fill(pen);
    }
    // Coins scattered on the lawn, and the golden pots the bubbles rise from.
    Rng rng(99);
    for (int i = 0; i < 40; ++i) {
        // One draw per statement, last argument first: the order the pack has always had.
        const double r = rng.range(4, 7);
        // Design y points up, so cy(300) is the smaller canvas value and has to be the lower
        // bound.
        const double y = rng.range(cy(300), cy(80));
        const double x = rng.range(20, 780);
        coinFace(pen, x, y, r);
    }
    // y is in design units and goes through cy, while x is used as it is. Moving a pot here does
    // not move the bubbles.
    const double pots[4][2] = {{91, 116}, {158, 262}, {400, 153}, {693, 181}};
    for (const auto& p : pots) {
        const double x = p[0], y = cy(p[1]);
        ellipse(pen, x, y + 10, 26, 8);
        setColor(pen, hex(0x000000), 0.25);
        cairo_fill(pen);
        cairo_move_to(pen, x - 20, y - 8);
        cairo_curve_to(pen, x - 28, y + 12, x + 28, y + 12, x + 20, y - 8);
        cairo_close_path(pen);
        fillStrokeV(pen, hex(0xffd23a), hex(0xc88a10), y - 8, y + 10, hex(0x5a3200), 2);
        ellipse(pen, x, y - 8, 20, 6);
        fillStroke(pen, hex(0x7a4a10), hex(0x5a3200), 2);
        for (int k = 0; k < 3; ++k) {
            coinFace(pen, x - 8 + k * 8, y - 11 - (k % 2) * 3, 5);
        }
    }
    // Confetti.
    const Rgb confetti[4] = {hex(0xff5a3a), hex(0x3aa0ff), hex(0xffffff), hex(0x7ad84a)};
    // The confetti goes on with the coins' generator, so another number of coins would also
    // scatter these pieces differently.
    for (int i = 0; i < 80; ++i) {
        cairo_save(pen);
        const double y = rng.range(0, cy(70)); // drawn before x: the order the pack has always had
        const double x = rng.range(0, kW);
        cairo_translate(pen, x, y);
        // Half a turn is enough: the piece is a rectangle around its own centre and looks the same
        // after 180 degrees.
        cairo_rotate(pen, rng.range(0, M_PI));
        cairo_rectangle(pen, -3, -1.5, 6, 3);
        setColor(pen, confetti[i % 4], 0.8);
        cairo_fill(pen);
        cairo_restore(pen);
    }
    TextStyle style;
    style.size = 34;
    style.gradient = true;
    style.fill = hex(0xfffbd0);
    style.fillBottom = hex(0xffb21a);
    style.outline = hex(0x7a2a00);
    style.outlineWidth = 3;
    style.shadow = true;
    drawText(pen, "GOLD RUSH!", 400, cy(352), style);
    return s;
}

Surface guardBackground() {
    Surface s(kW, kH);
    Pen pen(s);
    paintGarden(pen, GardenLight::Day, false, 13);
    // Four flower beds, one under each row of flowers (rows at design y 161 + 60 x i, columns from
    // x = 100 every 66.67 points).
    for (int row = 0; row < 4; ++row) {
        const double y = cy(161 + 60 * row);
        roundRect(pen, 70, y - 10, 660, 26, 13);
        fillStrokeV(pen, hex(0x8a5a32), hex(0x5a3a1e), y - 10, y + 16, hex(0x3a220e), 2);
        for (int col = 0; col < 10; ++col) {
            // Ten columns from 100 to 700 leave 30 free at both ends of the bed, which runs from
            // 70 to 730. Multiplying by col, and not adding the width each time, keeps rounding
            // errors from building up.
            const double x = 100 + col * (200.0 / 3.0);
            ellipse(pen, x, y + 4, 16, 6);
            setColor(pen, hex(0x3a220e), 0.55);
            cairo_fill(pen);
        }
    }
    TextStyle style;
    style.size = 30;
    style.fill = hex(0xffffff);
    style.outline = hex(0x1a4a0c);
    style.outlineWidth = 3;
    style.shadow = true;
    drawText(pen, "GUARD THE FLOWERS!", 400, cy(384), style);
    return s;
}

} // namespace gsassets

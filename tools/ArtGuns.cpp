// The six plant cannons (pea pod, berry sling, cactus, corn gatling, pumpkin mortar, carrot rocket),
// their bullets, the leaves at their foot, the muzzle flash and the impact effects.
#include "tools/Art.h"

#include <algorithm>
#include <cmath>

namespace gsassets {

namespace {

constexpr Rgb kInk = hex(0x1f2419);

// Width and height are the picture's size in pixels, and paintGun lays its shapes out from them,
// so changing a size moves the parts measured from the right or bottom edge but not those at fixed
// heights. The table is indexed by gun type, so its row order must match the cases in paintGun.
struct GunStyle {
    int width, height;
    Rgb body, trim;
};
// pea pod, berry sling, cactus, corn gatling, pumpkin mortar, carrot rocket
constexpr GunStyle kGuns[6] = {
    {54, 92, hex(0x5cc23a), hex(0x2f7a1c)},  {58, 96, hex(0x9a4ad8), hex(0x5a2190)},
    {56, 100, hex(0x3aa88a), hex(0x1d6650)}, {62, 100, hex(0xffd23a), hex(0x4f9a2a)},
    {70, 92, hex(0xff8a1e), hex(0x3f8a24)},  {62, 106, hex(0xe8402a), hex(0x8a1a10)},
};

// The bulb the barrel grows from; its lower part hides in the pot (the cost panel).
void bulb(cairo_t* cr, double cx, double bottom, double rx, double ry, Rgb body) {
    // The ellipse is centred at bottom - ry so that its lowest point lands on bottom. For the pea
    // pod, bottom is 90 and ry 14, giving a span from 62 to 90. Callers pass h - 2, which leaves
    // room for the half of the outline that falls outside the shape.
    ellipse(cr, cx, bottom - ry, rx, ry);
    fillStrokeV(cr, shade(body, 0.15), shade(body, -0.35), bottom - 2 * ry, bottom, kInk, 2);
    gloss(cr, cx - rx * 0.4, bottom - ry * 1.4, rx * 0.25, ry * 0.3, 0.35);
}

// Traces a tube whose half width goes from halfBottom at the foot to halfTop at the mouth. The
// first control point sits straight above the foot and the second straight below the mouth, so the
// wall is vertical at both ends and does its narrowing or flaring between them.
void barrelTube(cairo_t* cr, double cx, double top, double bottom, double halfTop, double halfBottom,
                Rgb body) {
    cairo_move_to(cr, cx - halfBottom, bottom);
    cairo_curve_to(cr, cx - halfBottom, (top + bottom) / 2, cx - halfTop, top + 8, cx - halfTop, top);
    cairo_line_to(cr, cx + halfTop, top);
    cairo_curve_to(cr, cx + halfTop, top + 8, cx + halfBottom, (top + bottom) / 2, cx + halfBottom, bottom);
    cairo_close_path(cr);
    // The gradient runs across the tube, not down it, with the lightest stop at 30% and the dark
    // one at the right edge. That makes a flat outline look round and lit from the left.
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - halfBottom, 0, cx + halfBottom, 0);
    const Rgb l = shade(body, 0.3), m = body, d = shade(body, -0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, m.r, m.g, m.b);
    cairo_pattern_add_color_stop_rgb(p, 0.3, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(p, 1, d.r, d.g, d.b);
    cairo_set_source(cr, p);
    // The fill keeps the path because the outline below strokes the same shape. The context holds
    // its own reference to the pattern, so ours can be released straight after the fill.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Paints a flattened rim and a dark hole inside it. It has to come after the barrel, whose flat
// top edge it covers. The rim rises rx * 0.42 + 1.5 above y: for the mortar, with y 10 and rx 17,
// that is 8.64, so its top is at 1.36 and there is hardly any room left above.
void muzzle(cairo_t* cr, double cx, double y, double rx, Rgb trim) {
    ellipse(cr, cx, y, rx + 2, rx * 0.42 + 1.5);
    fillStroke(cr, trim, kInk, 2);
    ellipse(cr, cx, y, rx * 0.7, rx * 0.28);
    setColor(cr, hex(0x14180f));
    cairo_fill(cr);
}

// The leaf grows from (x, y), and dir is -1 for left or 1 for right and mirrors every horizontal
// offset. The tip lies 1.2 * size out and 0.1 * size up, and the vein stops at 1.1 * size so that
// it ends just inside the tip.
void sideLeaf(cairo_t* cr, double x, double y, double dir, double size, Rgb colour) {
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + dir * size * 0.4, y - size * 0.6, x + dir * size, y - size * 0.5,
                   x + dir * size * 1.2, y - size * 0.1);
    cairo_curve_to(cr, x + dir * size * 0.8, y + size * 0.15, x + dir * size * 0.3, y + size * 0.2, x, y);
    cairo_close_path(cr);
    fillStroke(cr, colour, kInk, 1.6);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + dir * size * 0.5, y - size * 0.25, x + dir * size * 0.8, y - size * 0.25,
                   x + dir * size * 1.1, y - size * 0.12);
    setColor(cr, shade(colour, -0.4));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Covers the area with kernels on a 6 pixel pitch, inset from the edges. With half 15 the columns
// fall at -12, -6, 0, 6 and 12 from cx. The half value is also a divisor, so it must not be zero.
void kernelGrid(cairo_t* cr, double cx, double top, double bottom, double half) {
    for (double y = top + 4; y < bottom - 2; y += 6) {
        for (double x = cx - half + 3; x < cx + half - 2; x += 6) {
            // Kernels get narrower towards the sides to suggest a round cob: shrink is 0 in the
            // centre, and at 12 of 15 pixels out it is 0.8, which makes the kernel 4.2 wide
            // instead of 5.
            const double shrink = std::fabs(x - cx) / half;
            roundRect(cr, x - 2.5 + shrink, y - 2.5, 5 - shrink, 5, 1.5);
            fillStroke(cr, hex(0xffe46a), hex(0xb88a10), 0.8);
        }
    }
}

// Paints back to front, so the order of calls within a case decides what hides what. The type
// indexes the table unchecked and must be 0 to 5, which gunPicture ensures by clamping. The
// surface must have the size given in kGuns for that type.
void paintGun(cairo_t* cr, int type) {
    const GunStyle& g = kGuns[type];
    const double w = g.width, h = g.height, cx = w / 2;
    switch (type) {
    case 0: { // pea pod: a green stem cannon with a rolled leaf
        sideLeaf(cr, cx - 8, h - 26, -1, 20, shade(g.body, -0.1));
        sideLeaf(cr, cx + 8, h - 30, 1, 18, shade(g.body, -0.15));
        barrelTube(cr, cx, 12, h - 22, 12, 15, g.body);
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, cx, 30 + i * 14, 14.5, 3);
            setColor(cr, g.trim, 0.5);
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
        }
        // Drawn after the barrel here, so the bulb covers the barrel's foot: the tube ends at 70
        // and the bulb starts at 62.
        bulb(cr, cx, h - 2, 20, 14, g.body);
        muzzle(cr, cx, 12, 12, g.trim);
        break;
    }
    case 1: { // berry sling: a purple bulb barrel with a spring
        bulb(cr, cx, h - 2, 22, 15, shade(g.body, -0.1));
        // The coils climb from y 68 to y 32 and narrow from 11 to 8.6. The round head drawn next
        // spans 9 to 43, so it hides the top coil and part of the one below, and the spring seems
        // to run into it.
        for (int i = 0; i < 5; ++i) {
            ellipse(cr, cx, h - 28 - i * 9, 11 - i * 0.6, 5);
            fillStroke(cr, hex(0xd0d6dc), kInk, 1.6);
        }
        circle(cr, cx, 26, 17);
        fillStrokeV(cr, shade(g.body, 0.3), shade(g.body, -0.3), 9, 43, kInk, 2);
        gloss(cr, cx - 6, 19, 5, 3.5, 0.5);
        for (int i = 0; i < 5; ++i) {
            // The y axis points down, so -M_PI / 2 is straight up. The five dots fan out 0.5
            // radians apart, up to 1 radian either side. The middle one lands at y 15 and is
            // mostly covered by the muzzle drawn afterwards.
            const double a = -M_PI / 2 + (i - 2) * 0.5;
            circle(cr, cx + std::cos(a) * 11, 26 + std::sin(a) * 11, 2);
            setColor(cr, shade(g.body, 0.5));
            cairo_fill(cr);
        }
        muzzle(cr, cx, 11, 10, g.trim);
        break;
    }
    case 2: { // cactus: ribs and spines
        bulb(cr, cx, h - 2, 20, 13, shade(g.body, -0.1));
        barrelTube(cr, cx, 12, h - 20, 13, 15, g.body);
        // The outer ribs go from 7 to 8.5 pixels off centre because the tube itself widens from 13
        // to 15 towards the foot.
        for (int rib = -1; rib <= 1; ++rib) {
            cairo_move_to(cr, cx + rib * 7, 16);
            cairo_line_to(cr, cx + rib * 8.5, h - 24);
            setColor(cr, shade(g.body, -0.35));
            cairo_set_line_width(cr, 1.3);
            cairo_stroke(cr);
        }
        // Six pairs of spines, from y 22 to y 72. They start 14 pixels off centre, about where the
        // tube's wall is, and point outwards and slightly up.
        for (int i = 0; i < 6; ++i) {
            const double y = 22 + i * 10;
            for (int side = -1; side <= 1; side += 2) {
                cairo_move_to(cr, cx + side * 14, y);
                cairo_line_to(cr, cx + side * 20, y - 3);
                setColor(cr, hex(0xfff6c8));
                cairo_set_line_width(cr, 1.4);
                cairo_stroke(cr);
            }
        }
        // A flower on the side.
        flowerIcon(cr, cx + 13, 40, 5, hex(0xff5aa8));
        muzzle(cr, cx, 12, 13, g.trim);
        break;
    }
    case 3: { // corn gatling: a cob with three barrels and husk leaves
        sideLeaf(cr, cx - 6, h - 22, -1, 22, hex(0x7ac23a));
        sideLeaf(cr, cx + 6, h - 26, 1, 22, hex(0x6aae30));
        // The cob starts at y 26 and is h - 48 tall, so it ends at h - 22, the same value the
        // shading uses as its lower end. Change these together.
        roundRect(cr, cx - 16, 26, 32, h - 48, 14);
        fillStrokeV(cr, hex(0xffe46a), hex(0xe0a818), 26, h - 22, kInk, 2);
        kernelGrid(cr, cx, 28, h - 26, 15);
        bulb(cr, cx, h - 2, 20, 12, g.trim);
        // The barrels are 8 wide and set 9 apart, which leaves a 1 pixel gap before outlines. They
        // reach down to y 30, and the collar drawn last, from 26 to 32, hides their lower ends and
        // ties them together.
        for (int i = -1; i <= 1; ++i) {
            roundRect(cr, cx + i * 9 - 4, 6, 8, 24, 3);
            fillStrokeV(cr, hex(0xc8d0d6), hex(0x7a848c), 6, 30, kInk, 1.6);
            ellipse(cr, cx + i * 9, 7, 3, 1.4);
            setColor(cr, hex(0x14180f));
            cairo_fill(cr);
        }
        roundRect(cr, cx - 15, 26, 30, 6, 2);
        fillStroke(cr, hex(0x8a949c), kInk, 1.6);
        break;
    }
    case 4: { // pumpkin mortar: a short wide barrel on a pumpkin
        for (int i = -1; i <= 1; ++i) {
            ellipse(cr, cx + i * 13, h - 24, 16, 22);
            fillStrokeV(cr, hex(0xffb04a), hex(0xd8600c), h - 46, h - 2, kInk, 2);
        }
        // The front lobe comes after the other lobes so that it overlaps both neighbours, and it
        // is 1 pixel taller at each end so that it stands out from them.
        ellipse(cr, cx, h - 24, 15, 23);
        fillStrokeV(cr, hex(0xffc060), hex(0xe0700e), h - 47, h - 1, kInk, 2);
        // Carved grin.
        cairo_move_to(cr, cx - 14, h - 22);
        cairo_curve_to(cr, cx - 6, h - 12, cx + 6, h - 12, cx + 14, h - 22);
        // The way back along the top edge zigzags between h - 22 and h - 18, which gives the grin
        // its teeth.
        cairo_line_to(cr, cx + 8, h - 18);
        cairo_line_to(cr, cx, h - 22);
        cairo_line_to(cr, cx - 8, h - 18);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xffe66a), kInk, 1.2);
        // This tube flares upwards, 12 at the foot and 17 at the mouth. Its foot at h - 40 lies
        // below the pumpkin's top at h - 47, so it must be drawn after the lobes to look planted
        // in front of them.
        barrelTube(cr, cx, 10, h - 40, 17, 12, hex(0x6a6f74));
        cairo_rectangle(cr, cx - 18, 18, 36, 5);
        fillStroke(cr, hex(0x3f8a24), kInk, 1.4);
        muzzle(cr, cx, 10, 17, hex(0x3f8a24));
        sideLeaf(cr, cx + 10, h - 44, 1, 16, hex(0x4fa82a));
        break;
    }
    default: { // carrot rocket: a launcher tube with fins, a carrot peeking out
        sideLeaf(cr, cx - 8, h - 22, -1, 18, hex(0x4fbf2a));
        sideLeaf(cr, cx + 8, h - 24, 1, 18, hex(0x45a826));
        bulb(cr, cx, h - 2, 22, 13, hex(0x8a4a1a));
        // The carrot's tip peeking out of the tube.
        cairo_move_to(cr, cx - 9, 18);
        // The carrot must be painted before the tube. Its base at y 18 lies below the mouth at 16,
        // and the tube and the muzzle rim, which rises to about y 9, then cover everything but the
        // tip.
        cairo_line_to(cr, cx, 0.5);
        cairo_line_to(cr, cx + 9, 18);
        cairo_close_path(cr);
        fillStrokeV(cr, hex(0xffa040), hex(0xe3600c), 0, 18, kInk, 1.6);
        barrelTube(cr, cx, 16, h - 22, 14, 16, g.body);
        for (int i = 0; i < 2; ++i) {
            cairo_rectangle(cr, cx - 16, 30 + i * 30, 32, 6);
            fillStroke(cr, hex(0xf2f2f2), kInk, 1.4);
        }
        // Side mirrors one fin to both flanks. The tips reach 28 pixels from the centre, which
        // leaves 3 pixels to the picture's edge at the current width of 62.
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, cx + side * 14, h - 48);
            cairo_line_to(cr, cx + side * 28, h - 30);
            cairo_line_to(cr, cx + side * 15, h - 28);
            cairo_close_path(cr);
            fillStroke(cr, g.trim, kInk, 1.6);
        }
        muzzle(cr, cx, 16, 13, g.trim);
        break;
    }
    }
}

// Draws the bullet with its nose towards y 0. Many coordinates are fixed pixels mixed with ones
// taken from h, so w and h must be the kBulletSize entry for the same type; another size would
// distort the shape instead of scaling it.
void paintBullet(cairo_t* cr, int type, double w, double h) {
    const double cx = w / 2;
    switch (type) {
    case 0: // pea
        circle(cr, cx, h / 2, 7);
        fillStrokeV(cr, hex(0xa8f07a), hex(0x3a9a1e), 1, h - 1, kInk, 1.6);
        gloss(cr, cx - 2.5, h / 2 - 2.5, 2.5, 1.8, 0.75);
        break;
    case 1: // berry
        circle(cr, cx, h / 2 + 1, 8);
        fillStrokeV(cr, hex(0xd8a0ff), hex(0x6a22b0), 1, h - 1, kInk, 1.6);
        gloss(cr, cx - 3, h / 2 - 2, 2.8, 2, 0.8);
        sideLeaf(cr, cx, 4, 1, 6, hex(0x4fbf2a));
        break;
    case 2: // cactus thorn
        cairo_move_to(cr, cx, 1);
        cairo_curve_to(cr, cx + 4, 10, cx + 4.5, h - 6, cx + 3, h - 1);
        cairo_line_to(cr, cx - 3, h - 1);
        cairo_curve_to(cr, cx - 4.5, h - 6, cx - 4, 10, cx, 1);
        cairo_close_path(cr);
        fillStrokeV(cr, hex(0xfffbe0), hex(0x3aa88a), 0, h, kInk, 1.2);
        break;
    case 3: // corn kernel
        cairo_move_to(cr, cx, 1.5);
        cairo_curve_to(cr, cx + 6, 2, cx + 5.5, h - 2, cx, h - 1.5);
        cairo_curve_to(cr, cx - 5.5, h - 2, cx - 6, 2, cx, 1.5);
        cairo_close_path(cr);
        fillStrokeV(cr, hex(0xfff0a0), hex(0xe8a818), 0, h, kInk, 1.4);
        gloss(cr, cx - 1.5, 6, 1.5, 2.5, 0.7);
        break;
    case 4: { // pumpkin bomb with a lit fuse
        ellipse(cr, cx, h / 2 + 3, 9.5, 8.5);
        fillStrokeV(cr, hex(0xffb04a), hex(0xd8600c), 5, h - 1, kInk, 1.6);
        ellipse(cr, cx, h / 2 + 3, 3.5, 8.5);
        setColor(cr, hex(0xb84a08));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The fuse starts at h / 2 - 5, which is y 8, just inside the bomb's top at 7.5, so no gap
        // shows. The spark goes on last, over the fuse's free end.
        cairo_move_to(cr, cx, h / 2 - 5);
        cairo_curve_to(cr, cx + 1, 5, cx + 4, 5, cx + 5, 3);
        setColor(cr, hex(0x3f8a24));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        star(cr, cx + 5.5, 3, 3, 1.2, 5, 0);
        setColor(cr, hex(0xffec5a));
        cairo_fill(cr);
        break;
    }
    default: { // carrot rocket with its flame
        // The flame begins at h - 12, one pixel below the carrot's base at h - 13. The two
        // outlines bridge that pixel, so moving either shape on its own can open a visible gap.
        cairo_move_to(cr, cx - 4, h - 12);
        cairo_curve_to(cr, cx - 6, h - 6, cx - 2, h - 3, cx, h - 0.5);
        cairo_curve_to(cr, cx + 2, h - 3, cx + 6, h - 6, cx + 4, h - 12);
        cairo_close_path(cr);
        fillStrokeV(cr, hex(0xfff6a0), hex(0xff7a1a), h - 12, h, hex(0xd84a10), 1);
        cairo_move_to(cr, cx, 1);
        cairo_curve_to(cr, cx + 5, 12, cx + 6.5, 24, cx + 6, h - 13);
        cairo_line_to(cr, cx - 6, h - 13);
        cairo_curve_to(cr, cx - 6.5, 24, cx - 5, 12, cx, 1);
        cairo_close_path(cr);
        fillStrokeV(cr, hex(0xffa84a), hex(0xe3600c), 0, h - 12, kInk, 1.4);
        // The three marks are collected in one path and drawn by the single stroke after the loop.
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, cx - 4, 12 + i * 7);
            cairo_line_to(cr, cx - 1, 13 + i * 7);
        }
        setColor(cr, hex(0xa9400a));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, cx + side * 5, h - 22);
            cairo_line_to(cr, cx + side * 8.5, h - 12);
            cairo_line_to(cr, cx + side * 4, h - 13);
            cairo_close_path(cr);
            fillStroke(cr, hex(0x4fbf2a), kInk, 1);
        }
        break;
    }
    }
}

// Width and height in pixels for each bullet type, in the same order as kGuns. The sizes are
// tight: the pea's radius of 7 plus 0.8 of outline takes 15.6 of its 16 pixels.
constexpr int kBulletSize[6][2] = {{16, 16}, {18, 20}, {10, 30}, {12, 16}, {22, 26}, {18, 44}};

// Drops or shards thrown out from the centre: n pieces at distance d.
void spray(cairo_t* cr, double cx, double cy, int n, double d, double size, Rgb colour, Rgb line,
           double alpha, uint64_t seed) {
    // The generator starts afresh from the seed on each call. A caller that keeps the seed and n
    // while raising d therefore gets the same drops further out along the same rays, which is what
    // makes successive frames read as motion.
    Rng rng(seed);
    for (int i = 0; i < n; ++i) {
        // Pieces are spread evenly and then nudged by up to 0.3 radians. With 7 pieces the spacing
        // is about 0.9 radians, so neighbours cannot swap places.
        const double a = 2 * M_PI * i / n + rng.range(-0.3, 0.3);
        const double dd = d * rng.range(0.75, 1.15);
        circle(cr, cx + std::cos(a) * dd, cy + std::sin(a) * dd, size * rng.range(0.6, 1.2));
        fillStroke(cr, colour, line, 1.2, alpha);
    }
}

void fireball(cairo_t* cr, double cx, double cy, double r, double alpha, uint64_t seed) {
    Rng rng(seed);
    // The layers are painted opaque into a group, and alpha is applied once when the group is
    // painted. Fading each circle separately would let the overlaps and inner outlines show
    // through. Each push needs its matching pop.
    cairo_push_group(cr);
    for (int i = 0; i < 9; ++i) {
        const double a = 2 * M_PI * i / 9 + rng.range(-0.2, 0.2);
        // A lobe's centre lies up to 0.55 r out and its radius is at most 0.55 r, so the ball can
        // reach about 1.1 r sideways. Allow for that when choosing r for a surface.
        circle(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.5, r * rng.range(0.42, 0.55));
        fillStroke(cr, hex(0xff7a1a), hex(0xa8260a), 2);
    }
    circle(cr, cx, cy, r * 0.72);
    setColor(cr, hex(0xffa52a));
    cairo_fill(cr);
    circle(cr, cx - r * 0.1, cy - r * 0.05, r * 0.45);
    setColor(cr, hex(0xffe45a));
    cairo_fill(cr);
    circle(cr, cx - r * 0.15, cy - r * 0.1, r * 0.22);
    setColor(cr, hex(0xfffbe0));
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

void smoke(cairo_t* cr, double cx, double cy, double r, double alpha, Rgb colour, uint64_t seed) {
    Rng rng(seed);
    // Grouped for the same reason as in fireball: the puffs overlap, and the cloud has to fade as
    // a single shape.
    cairo_push_group(cr);
    for (int i = 0; i < 8; ++i) {
        // One draw per statement, last argument first: the order the pack has always had.
        const double radius = r * rng.range(0.35, 0.55);
        const double y = cy + rng.range(-0.4, 0.4) * r;
        const double x = cx + rng.range(-0.6, 0.6) * r;
        circle(cr, x, y, radius);
        fillStroke(cr, colour, shade(colour, -0.4), 1.6);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

// A big blast: flash, fireball, then a rising mushroom of smoke. The explosion rests on (cx, groundY).
void blast(cairo_t* cr, int step, double cx, double groundY, double scale, double width, uint64_t seed) {
    // Maps steps 0 to 5 onto t from 0 to 1. The sizes and opacities below are tuned for that
    // range, and impactFrame clamps the step before calling.
    const double t = step / 5.0;
    if (step == 0) {
        star(cr, cx, groundY - 30 * scale, 34 * scale, 12 * scale, 10, 0.1);
        fillStroke(cr, hex(0xfffbe0), hex(0xffb02a), 2);
        fireball(cr, cx, groundY - 28 * scale, 26 * scale, 1, seed);
        return;
    }
    // The burst on the ground: as wide as the damage area.
    const double ringR = width * 0.5 * std::min(1.0, 0.55 + t);
    // The ring's radius grows through 0.75 and 0.95 of half the width at steps 1 and 2 and stays
    // at the full half from step 3, while its height keeps shrinking, so it flattens as it fades.
    ellipse(cr, cx, groundY - 6 * scale, ringR, 14 * scale * (1 - 0.4 * t));
    // At step 5 the expression 1 - 1.1 * t gives -0.1, so the lower bound of 0 is needed to keep
    // the opacity valid.
    fillStroke(cr, hex(0xffd24a), hex(0xc85a10), 2, std::max(0.0, 1 - t * 1.1));
    // Two clouds from step 2 on: one climbs from 88 to 130 scaled pixels above the ground, the
    // other stays low. Their seeds do not depend on the step, so the puffs keep their arrangement
    // while they grow. The lower bounds of 0.3 and 0.25 leave some smoke in the last frame.
    if (step >= 2) {
        smoke(cr, cx, groundY - (60 + 70 * t) * scale, (30 + 30 * t) * scale, std::max(0.3, 1.1 - t),
              hex(0x9a9088), seed + 3);
        smoke(cr, cx, groundY - 12 * scale, (26 + 20 * t) * scale, std::max(0.25, 1.05 - t), hex(0xb0a69a),
              seed + 4);
    }
    // Painted after the smoke, so the fire stays in front of it. Its radius drops through 40, 36
    // and 32 scaled pixels, and it turns partly transparent at step 3. Adding the step to the seed
    // reshuffles the lobes each frame, which makes the fire flicker.
    if (step <= 3) {
        fireball(cr, cx, groundY - (34 + 10 * t) * scale, (44 - 4 * step) * scale, step == 3 ? 0.6 : 1,
                 seed + step);
    }
    spray(cr, cx, groundY - 30 * scale, 8, (30 + 50 * t) * scale, 4 * scale, hex(0xffc23a), hex(0xa8260a),
          std::max(0.0, 1 - t), seed + 9);
}

} // namespace

// An out-of-range type is clamped to the nearest gun, so -1 gives the pea pod and 9 the carrot
// rocket. Both the size lookup and the painting need the clamped value.
Surface gunPicture(int type) {
    const GunStyle& g = kGuns[std::clamp(type, 0, 5)];
    Surface s(g.width, g.height);
    Pen pen(s);
    paintGun(pen, std::clamp(type, 0, 5));
    return s;
}

Surface bulletPicture(int type) {
    const int t = std::clamp(type, 0, 5);
    Surface s(kBulletSize[t][0], kBulletSize[t][1]);
    Pen pen(s);
    paintBullet(pen, t, kBulletSize[t][0], kBulletSize[t][1]);
    return s;
}

Surface gunIcon(int type) {
    const int t = std::clamp(type, 0, 5);
    const Surface gun = gunPicture(t);
    Surface s(40, 44);
    Pen pen(s);
    // Scales each gun to 40 pixels tall whatever its own height: the pea pod gets 40 / 92, about
    // 0.43, and comes out about 23 wide before tilting.
    const double k = 40.0 / gun.height();
    // Cairo applies these to the picture in reverse: it is scaled, then tilted about 26 degrees
    // clockwise, then moved to (20, 23). The source offset of minus half the size puts the gun's
    // middle on the origin, so it turns about its centre. The source must be set after the
    // transforms, since it is fixed to the matrix in force at that moment.
    cairo_translate(pen, 20, 23);
    cairo_rotate(pen, 0.45);
    cairo_scale(pen, k, k);
    cairo_set_source_surface(pen, gun.get(), -gun.width() / 2.0, -gun.height() / 2.0);
    cairo_paint(pen);
    return s;
}

Surface leafFrame(int step) {
    // Leaves fanning out behind the cannon; the cannon node stands at their centre.
    const int w = 190, h = 84;
    Surface s(w, h);
    Pen pen(s);
    // Degrees of sway: step 2 is the rest position, step 0 gives -6 and step 4 gives 6. The step
    // is not clamped, so larger values bend the leaves further.
    const double sway = (step - 2) * 3.0;
    const double cx = w / 2.0, cy = h / 2.0;
    // Angles are in degrees, with 0 pointing right and negative values pointing up. Each left and
    // right pair adds up to -180, which keeps the fan symmetrical. The long, low leaves come first
    // so that the shorter, steeper ones lie over them.
    const struct {
        double angle, length, width;
        Rgb colour;
    } leaves[] = {{-168, 86, 26, hex(0x3f9a2a)}, {-12, 86, 26, hex(0x3a9226)},  {-150, 70, 22, hex(0x58b83a)},
                  {-30, 70, 22, hex(0x52b034)},  {-128, 56, 20, hex(0x6ac848)}, {-52, 56, 20, hex(0x62c040)}};
    for (const auto& leaf : leaves) {
        // Each leaf is drawn along the x axis in its own moved and rotated space. Without the
        // matching restore, the transforms would pile up from leaf to leaf.
        cairo_save(pen);
        cairo_translate(pen, cx, cy + 6);
        // The sign flips for leaves on the left so that both sides rise and droop together. At
        // step 4 the leaf at -12 goes to -6 and the one at -168 to -174, both lower. Shorter
        // leaves move less: one of length 56 turns about 3.9 degrees instead of 6.
        const double wobble = (leaf.angle < -90 ? -sway : sway) * (leaf.length / 86.0);
        cairo_rotate(pen, (leaf.angle + wobble) * M_PI / 180);
        const double L = leaf.length, W = leaf.width;
        cairo_move_to(pen, 4, 0);
        cairo_curve_to(pen, L * 0.3, -W * 0.7, L * 0.75, -W * 0.55, L, 0);
        cairo_curve_to(pen, L * 0.75, W * 0.5, L * 0.3, W * 0.6, 4, 0);
        cairo_close_path(pen);
        fillStrokeV(pen, shade(leaf.colour, 0.25), shade(leaf.colour, -0.2), -W, W, kInk, 1.8);
        cairo_move_to(pen, 6, 0);
        cairo_curve_to(pen, L * 0.4, -2, L * 0.7, -2, L * 0.95, 0);
        setColor(pen, shade(leaf.colour, -0.45));
        cairo_set_line_width(pen, 1.2);
        cairo_stroke(pen);
        cairo_restore(pen);
    }
    return s;
}

Surface muzzleFlash(int step) {
    Surface s(40, 40);
    Pen pen(s);
    // Step 1 is the peak, larger and fully opaque; any other step gives the smaller, fainter star.
    // The radius of 18 plus the outline just fits the 40 pixel square.
    const double r = step == 1 ? 18 : 13;
    star(pen, 20, 20, r, r * 0.45, 8, step * 0.2);
    fillStroke(pen, hex(0xfff3a0), hex(0xff9a1a), 1.6, step == 1 ? 1 : 0.8);
    circle(pen, 20, 20, r * 0.38);
    cairo_set_source_rgba(pen, 1, 1, 1, 0.95);
    cairo_fill(pen);
    return s;
}

// Builds one frame of an impact on a surface sized for its kind, with the step clamped to 0 to 5.
// The random seeds are constants, so the same step gives the same picture and loose pieces can be
// followed from frame to frame.
Surface impactFrame(Impact impact, int step) {
    const int k = std::clamp(step, 0, 5);
    const double t = k / 5.0;
    switch (impact) {
    case Impact::Pea:
    case Impact::Thorn:
    case Impact::Kernel: {
        const int size = impact == Impact::Kernel ? 48 : 56;
        Surface s(size, size);
        Pen pen(s);
        const double c = size / 2.0;
        // Falls from 1 to 0.15, so the last frame is faint but not empty.
        const double fade = 1 - t * 0.85;
        if (impact == Impact::Pea) {
            // Green splat: a blob and flying drops.
            if (k <= 2) {
                star(pen, c, c, 12 + k * 6, 7 + k * 3, 9, k * 0.3);
                fillStroke(pen, hex(0xa8f07a), hex(0x2f7a1c), 1.6, fade);
            }
            spray(pen, c, c, 7, 6 + 18 * t, 3.5 - t * 1.5, hex(0x8fe05a), hex(0x2f7a1c), fade, 41);
        } else if (impact == Impact::Thorn) {
            // Cyan sparkle with needles.
            star(pen, c, c, 10 + 16 * std::sin(t * M_PI * 0.9 + 0.2), 3 + 3 * t, 4, t * 0.8);
            fillStroke(pen, hex(0xe0fffa), hex(0x1d8a70), 1.4, fade);
            // The second star is turned by an extra eighth of a circle so that its four arms sit
            // between those of the first.
            star(pen, c, c, 6 + 12 * t, 2.5, 4, M_PI / 4 + t);
            fillStroke(pen, hex(0x7ff0d8), hex(0x1d8a70), 1.2, fade * 0.9);
            spray(pen, c, c, 6, 8 + 16 * t, 2, hex(0xffffff), hex(0x1d8a70), fade, 42);
        } else {
            // The kernel pops into popcorn.
            const int puffs = 3 + k;
            // Reseeding in each frame gives the first puffs the same random draws every time, so
            // the puffs already there drift outwards while each step adds one more, from 3 up to
            // 8. Adding a draw inside the loop would rearrange all the later puffs.
            Rng rng(43);
            for (int i = 0; i < puffs; ++i) {
                const double a = rng.range(0, 2 * M_PI), d = rng.range(0.2, 1.0) * (4 + 14 * t);
                circle(pen, c + std::cos(a) * d, c + std::sin(a) * d, rng.range(4, 7) * (0.6 + 0.4 * t));
                fillStroke(pen, hex(0xfffbe8), hex(0xc8a040), 1.2, fade);
            }
            if (k < 2) {
                star(pen, c, c, 14, 6, 8, 0);
                fillStroke(pen, hex(0xffe46a), hex(0xc88a10), 1.2, 1 - k * 0.4);
            }
        }
        return s;
    }
    case Impact::Pumpkin: {
        // Anchor (0.5, 0.2); the damage area is the lower half: the blast covers it.
        const int w = 170, h = 190;
        Surface s(w, h);
        Pen pen(s);
        // The ground line is at 0.78 of the height, about y 148, and the ring's full width is 95%
        // of the picture, so its sides stay inside the surface.
        blast(pen, k, w / 2.0, h * 0.78, 1.0, w * 0.95, 51);
        return s;
    }
    case Impact::Rocket: {
        // Anchor (0.5, 0.1); the damage area is the lower 0.7: a tall, wide blast.
        const int w = 200, h = 280;
        Surface s(w, h);
        Pen pen(s);
        blast(pen, k, w / 2.0, h * 0.86, 1.6, w * 0.95, 61);
        if (k >= 1 && k <= 4) {
            // Carrot bits flying.
            Rng rng(62);
            for (int i = 0; i < 6; ++i) {
                // Angles between -M_PI and 0 point into the upper half, so the bits fly up and
                // sideways. The base distance grows from 44 at step 1 to 86 at step 4, and the
                // fixed seed keeps each bit on its own ray.
                const double a = rng.range(-M_PI, 0), d = (30 + 70 * t) * rng.range(0.7, 1.2);
                cairo_save(pen);
                cairo_translate(pen, w / 2.0 + std::cos(a) * d, h * 0.8 + std::sin(a) * d);
                // Each bit starts out aligned with its direction of flight and tumbles further as
                // t grows.
                cairo_rotate(pen, a + t * 3);
                roundRect(pen, -5, -2.5, 10, 5, 2);
                fillStroke(pen, hex(0xff9a2e), kInk, 1.2, 1 - t * 0.7);
                cairo_restore(pen);
            }
        }
        return s;
    }
    }
    // Reached for an impact value that matches no case; the caller still gets a valid 1 by 1
    // surface.
    return Surface(1, 1);
}

} // namespace gsassets

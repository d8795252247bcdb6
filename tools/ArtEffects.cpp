// Effects: the spinning coin, the giant stomping foot and its dust, the tip pointer, the bet
// multiplier badges, the button glow, the bonus bubble (with its particle definition) and the three
// digit atlases.
#include "tools/Art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace gsassets {

namespace {

// Draws small effect sprites with cairo: the public functions build a Surface, paint on it through
// a Pen and return it, while bubblePlist returns XML text. The animated ones take a step counted
// from 1 and turn it into positions, sizes and alpha. The helpers above them paint on the caller's
// context, so the order of calls decides what covers what. Scattered shapes come from generators
// with fixed seeds, so the same step gives the same picture, and one draw more or less shifts
// those after it.
constexpr Rgb kInk = hex(0x1f2419);

// The step is a quarter of the span, which gives five strokes: from 50 to 210 they stand at 50,
// 90, 130, 170 and 210. x1 must be greater than x0, since a span of zero would never move x
// forward.
void motionLines(cairo_t* cr, double x0, double x1, double y, double length, double alpha) {
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_set_line_width(cr, 3);
    for (double x = x0; x <= x1; x += (x1 - x0) / 4) {
        cairo_move_to(cr, x, y - length);
        cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The giant's leg comes from the top of the canvas; its sole ends at `soleY`.
void giantLeg(cairo_t* cr, double w, double soleY) {
    const double cx = w / 2;
    // The leg starts above the canvas so that its top outline is cut off. The foot hangs from
    // ankle and soleY, so a lower sole gives a longer leg and not a bigger foot.
    const double legTop = -10, ankle = soleY - 70;
    // Torn jeans: tapered, shaded round, with folds, a seam and a patch.
    auto legPath = [&] {
        // Filling or stroking uses up the path, so it is built once to paint the jeans and once
        // more to clip to them.
        cairo_move_to(cr, cx - 66, legTop);
        cairo_curve_to(cr, cx - 64, legTop + 120, cx - 58, ankle - 90, cx - 56, ankle - 30);
        for (int i = 0; i < 6; ++i) {
            cairo_line_to(cr, cx - 56 + i * 20.5 + 10, ankle - 16 + (i % 2) * 12);
            cairo_line_to(cr, cx - 56 + (i + 1) * 20.5, ankle - 30);
        }
        cairo_curve_to(cr, cx + 66, ankle - 90, cx + 70, legTop + 120, cx + 70, legTop);
        cairo_close_path(cr);
    };
    legPath();
    {
        cairo_pattern_t* p = cairo_pattern_create_linear(cx - 66, 0, cx + 70, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.27, 0.39, 0.58);
        cairo_pattern_add_color_stop_rgb(p, 0.35, 0.40, 0.55, 0.76);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.16, 0.24, 0.40);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // The clip keeps the folds and the seam inside the jeans. A clip can only shrink, so the
    // restore is what lifts it before the patch.
    cairo_save(cr);
    legPath();
    cairo_clip(cr);
    setColor(cr, hex(0x1f3050), 0.55);
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 4; ++i) {
        const double y = ankle - 60 - i * 55;
        cairo_move_to(cr, cx - 50, y);
        cairo_curve_to(cr, cx - 30, y + 10, cx - 10, y + 6, cx + 4, y - 4);
        cairo_move_to(cr, cx + 20, y - 20);
        cairo_curve_to(cr, cx + 36, y - 12, cx + 50, y - 16, cx + 60, y - 26);
    }
    cairo_stroke(cr);
    cairo_move_to(cr, cx + 46, legTop);
    cairo_curve_to(cr, cx + 48, ankle - 120, cx + 44, ankle - 70, cx + 42, ankle - 34);
    setColor(cr, hex(0xe8c070), 0.7);
    cairo_set_line_width(cr, 1.4);
    cairo_set_dash(cr, std::array<double, 2>{4, 3}.data(), 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_restore(cr);
    // The patch rides 130 above the ankle but stays on the canvas: sole 388 gives ankle 318 and
    // patch 188, while sole 150 gives ankle 80 and the limit of 4.
    const double patchY = std::max(legTop + 14, ankle - 130);
    roundRect(cr, cx - 36, patchY, 38, 32, 5);
    fillStrokeV(cr, hex(0xa8804a), hex(0x7a5428), patchY, patchY + 32, kInk, 2.4);
    cairo_save(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 1.4);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, cx - 33 + i * 10, patchY - 3);
        cairo_line_to(cr, cx - 29 + i * 10, patchY + 3);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Ankle and the bare green foot with its toes.
    roundRect(cr, cx - 40, ankle - 26, 80, 50, 18);
    fillStrokeV(cr, hex(0x8ab860), hex(0x5f8a3a), ankle - 26, ankle + 24, kInk, 3);
    cairo_move_to(cr, cx - 100, soleY - 8);
    cairo_curve_to(cr, cx - 104, ankle + 10, cx - 40, ankle - 8, cx + 20, ankle);
    cairo_curve_to(cr, cx + 70, ankle + 6, cx + 80, soleY - 40, cx + 74, soleY - 6);
    // The control points lie 2 below soleY because the curve does not reach them: halfway along it
    // is at soleY - 0.25.
    cairo_curve_to(cr, cx + 40, soleY + 2, cx - 60, soleY + 2, cx - 100, soleY - 8);
    cairo_close_path(cr);
    fillStrokeV(cr, hex(0x9ccc6a), hex(0x5f8a3a), ankle, soleY, kInk, 3);
    for (int i = 0; i < 4; ++i) {
        const double tx = cx - 92 + i * 20;
        ellipse(cr, tx, soleY - 14 + i * 1.5, 12 - i, 13 - i);
        fillStrokeV(cr, hex(0xa8d878), hex(0x6f9a48), soleY - 28, soleY, kInk, 2.4);
        ellipse(cr, tx - 2, soleY - 20 + i * 1.5, 5, 3.5);
        fillStroke(cr, hex(0xd8e8b0), kInk, 1.2);
    }
    // Rotten patches and stitches.
    circle(cr, cx + 30, soleY - 40, 9);
    circle(cr, cx - 20, ankle + 10, 6);
    setColor(cr, hex(0x5f8a3a), 0.8);
    cairo_fill(cr);
    cairo_move_to(cr, cx + 10, ankle - 20);
    cairo_line_to(cr, cx + 10, ankle + 20);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, cx + 4, ankle - 14 + i * 10);
        cairo_line_to(cr, cx + 16, ankle - 14 + i * 10);
    }
    setColor(cr, kInk);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

// Paints n outlined puffs and then n / 2 smaller pale ones on top, scattered more widely across
// than down. They go solid into a group that is faded once as a whole; fading them one by one
// would let the overlaps show through.
void dustPuffs(cairo_t* cr, double cx, double cy, double spread, double size, double alpha, uint64_t seed,
               int n) {
    Rng rng(seed);
    cairo_push_group(cr);
    for (int i = 0; i < n; ++i) {
        const double x = cx + rng.range(-1, 1) * spread;
        const double y = cy + rng.range(-0.35, 0.35) * spread;
        circle(cr, x, y, size * rng.range(0.6, 1.0));
        fillStroke(cr, hex(0xd8c8a8), hex(0x8a785a), 2);
    }
    for (int i = 0; i < n / 2; ++i) {
        // One draw per statement, last argument first: the order the pack has always had.
        const double r = size * rng.range(0.4, 0.6);
        const double y = cy + rng.range(-0.4, 0.1) * spread;
        const double x = cx + rng.range(-0.8, 0.8) * spread;
        circle(cr, x, y, r);
        setColor(cr, hex(0xf0e6d0));
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

// Makes one plist entry with four decimals, so 90 becomes 90.0000. The key goes in as it is,
// without XML escaping, and text beyond the 160 bytes would be cut off.
std::string real(const char* key, double value) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "    <key>%s</key>\n    <real>%.4f</real>\n", key, value);
    return buffer;
}

std::string integer(const char* key, int value) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "    <key>%s</key>\n    <integer>%d</integer>\n", key, value);
    return buffer;
}

// The look of one atlas, which is cells * cellWidth wide and one cell high: 12 * 14 = 168 by 25
// for the first.
struct DigitStyle {
    int cellWidth, cellHeight, cells;
    double size;
    Rgb top, bottom, outline;
    double outlineWidth;
};
// Every atlas: '0' to '9' in cells 0 to 9, then the plus (cell 10, the game writes it ':') and the
// minus (cell 11) that the game's labels draw for '-'.
constexpr int kDigitCells = 12;
// ':' comes right after '9' in ASCII, so counting cells from '0' lands on this one.
constexpr int kPlusCell = 10;
constexpr int kMinusCell = 11;
// digitAtlas indexes this table with the value of Digits, so the rows must keep the order of that
// enumeration.
constexpr DigitStyle kDigitStyles[3] = {
    {14, 25, kDigitCells, 22, hex(0xffffff), hex(0xffe08a), hex(0x5a3200), 1.6}, // gold counter
    {20, 26, kDigitCells, 24, hex(0xfff6b0), hex(0xffb21a), hex(0x6a2a00), 2.0}, // figures on panels
    {25, 33, kDigitCells, 30, hex(0xfffbd0), hex(0xffc21a), hex(0x8a3a00), 2.4}, // floating gold
};

} // namespace

Surface coinFrame(int step) {
    Surface s(48, 48);
    Pen pen(s);
    const double squash[4] = {1.0, 0.62, 0.16, 0.62};
    // The clamp keeps the lookup inside the table: 0 reads 1.0 and 9 reads 0.62.
    const double k = squash[std::clamp(step, 1, 4) - 1];
    cairo_save(pen);
    cairo_translate(pen, 24, 24);
    // Cairo puts a context into an error state when it is scaled by zero, so the width has a
    // floor.
    cairo_scale(pen, std::max(k, 0.16), 1);
    if (step == 3) {
        // The edge.
        roundRect(pen, -22, -22, 44, 44, 10);
        fillStrokeV(pen, hex(0xffe060), hex(0xb87a08), -22, 22, hex(0x8a5200), 5);
    } else if (step == 4) {
        // The back: plain gold with a ring.
        circle(pen, 0, 0, 22);
        fillStrokeV(pen, hex(0xfff08a), hex(0xd08a10), -22, 22, hex(0x8a5200), 2.6);
        circle(pen, 0, 0, 14);
        setColor(pen, hex(0xc97f0c));
        cairo_set_line_width(pen, 2);
        cairo_stroke(pen);
    } else {
        coinFace(pen, 0, 0, 22);
    }
    cairo_restore(pen);
    // The sparkle comes after the restore, so it is placed in canvas pixels and is not squashed
    // with the coin.
    if (step == 1) {
        star(pen, 36, 10, 6, 2, 4, 0);
        cairo_set_source_rgba(pen, 1, 1, 1, 0.9);
        cairo_fill(pen);
    }
    return s;
}

// Draws one frame of the stomp: raised, coming down, on the ground, lifting off. Sole height and
// extras both go by the clamped index, so a step outside 1 to 4 gives the complete first or last
// frame.
Surface stompFoot(int step) {
    // 280 x 400: the sprite's top touches the top of the canvas; the sole comes down to the field.
    const int w = 280, h = 400;
    Surface s(w, h);
    Pen pen(s);
    const double soles[4] = {150, 300, 388, 340};
    const int i = std::clamp(step, 1, 4) - 1;
    const double sole = soles[i];
    if (i == 2) {
        // Impact: dust bursting out under the sole and cracks in the ground.
        dustPuffs(pen, w / 2.0, sole - 6, 120, 18, 0.95, 91, 14);
    }
    giantLeg(pen, w, sole);
    if (i == 1) {
        motionLines(pen, w / 2.0 - 90, w / 2.0 + 70, sole - 110, 70, 0.6);
    }
    if (i == 2) {
        cairo_save(pen);
        setColor(pen, hex(0x3a2a18));
        cairo_set_line_width(pen, 3);
        // Start and end offsets from the middle of the sole, where the ends get 6 more in y. The
        // first crack runs from (30, 388) to (5, 384).
        const double cracks[][4] = {
            {-110, 0, -135, -10}, {110, 0, 135, -12}, {-60, 4, -80, 10}, {70, 4, 95, 10}};
        for (const auto& c : cracks) {
            cairo_move_to(pen, w / 2.0 + c[0], sole + c[1]);
            cairo_line_to(pen, w / 2.0 + c[2], sole + c[3] + 6);
        }
        cairo_stroke(pen);
        cairo_restore(pen);
        // Stars of the impact.
        for (int k = 0; k < 3; ++k) {
            star(pen, w / 2.0 - 110 + k * 110, sole - 40 - (k % 2) * 20, 12, 5, 5, k);
            fillStroke(pen, hex(0xfff3a0), hex(0xc88a10), 1.6);
        }
    }
    if (i == 3) {
        dustPuffs(pen, w / 2.0, h - 14, 110, 16, 0.7, 92, 10);
    }
    return s;
}

// The cloud grows, rises and fades over six frames: spread goes from 30 to 70, puff size from 16
// to 28, alpha from 1 to 0.45 and the number of puffs from 9 to 14.
Surface dustCloud(int step) {
    const int w = 170, h = 130;
    Surface s(w, h);
    Pen pen(s);
    const int k = std::clamp(step, 1, 6);
    const double t = (k - 1) / 5.0;
    // Three seeds take turns, so neighbouring frames differ in layout, while frames 1 and 4 start
    // from the same one.
    dustPuffs(pen, w / 2.0, h / 2.0 + 10 - 12 * t, 30 + 40 * t, 16 + 12 * t, 1.0 - 0.55 * t,
              100 + uint64_t(k % 3), 8 + k);
    return s;
}

Surface tipPointer(int step) {
    // The fingertip points at the centre of the canvas (the button's centre); the hand comes from
    // the lower left. Step 2 presses in, with a ring.
    Surface s(110, 110);
    Pen pen(s);
    const double press = step == 2 ? 6 : 0;
    // The rings are drawn before the context is moved and turned, so they stay centred on the
    // button and lie behind the hand.
    if (step == 2) {
        circle(pen, 55, 55, 20);
        cairo_set_source_rgba(pen, 1, 1, 0.6, 0.9);
        cairo_set_line_width(pen, 4);
        cairo_stroke(pen);
        circle(pen, 55, 55, 29);
        cairo_set_source_rgba(pen, 1, 1, 0.6, 0.45);
        cairo_set_line_width(pen, 3);
        cairo_stroke(pen);
    }
    cairo_translate(pen, 55 - 3 + press * 0.3, 55 + 3 - press * 0.3);
    // y grows downward, so this negative turn of about 59 degrees points the finger up and to the
    // right.
    cairo_rotate(pen, -M_PI / 4 - 0.25);
    // Pointing finger along -x ... drawn toward +x: the tip at the origin.
    cairo_translate(pen, -48 - (6 - press), 0);
    const Rgb glove = hex(0xffffff), line = hex(0x2a2a2a);
    roundRect(pen, 0, -16, 34, 32, 12); // palm and fist
    fillStroke(pen, glove, line, 2.4);
    roundRect(pen, 22, -15, 30, 11, 5.5); // index finger
    fillStroke(pen, glove, line, 2.4);
    for (int f = 0; f < 3; ++f) {
        roundRect(pen, 22, -3 + f * 6.5, 12, 7.5, 3.5);
        fillStroke(pen, glove, line, 2);
    }
    roundRect(pen, 8, -22, 18, 9, 4.5); // thumb
    fillStroke(pen, glove, line, 2.2);
    roundRect(pen, -14, -12, 16, 24, 4); // cuff
    fillStroke(pen, hex(0xe8e8e8), line, 2.2);
    return s;
}

Surface betBadge(int multiplier) {
    Surface s(70, 36);
    Pen pen(s);
    TextStyle style;
    style.size = 26;
    style.gradient = true;
    style.fill = hex(0xfffbd0);
    style.fillBottom = hex(0xffb21a);
    style.outline = hex(0x5a1a00);
    style.outlineWidth = 2.6;
    style.shadow = true;
    char text[16];
    // The sign takes two bytes in UTF-8. Even the longest int fits: 2 + 11 + 1 = 14 of the 16
    // bytes.
    std::snprintf(text, sizeof text, "\xC3\x97%d", multiplier); // "×1", "×50"
    drawText(pen, text, 35, 17, style, 66);
    return s;
}

Surface buttonGlow(int step) {
    Surface s(110, 110);
    Pen pen(s);
    const double t = (std::clamp(step, 1, 4) - 1) / 3.0;
    const double r = 34 + 18 * t;
    // Inside the inner circle the gradient keeps its first stop, which is transparent, so the
    // button's middle stays uncovered. The ring is strongest at 0.88 r, which is about 30 when r
    // is 34.
    cairo_pattern_t* p = cairo_pattern_create_radial(55, 55, r * 0.6, 55, 55, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.5, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 0.9, 0.3, 0.8 * (1 - t * 0.7));
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.2, 0);
    cairo_set_source(pen, p);
    circle(pen, 55, 55, r);
    cairo_fill(pen);
    cairo_pattern_destroy(p);
    return s;
}

Surface bubble() {
    Surface s(32, 32);
    Pen pen(s);
    // Radius 15 on a canvas of 32 leaves one pixel all round for the antialiased rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 6, 16, 16, 15);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.08);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 0.85, 0.97, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.9);
    cairo_set_source(pen, p);
    circle(pen, 16, 16, 15);
    cairo_fill(pen);
    cairo_pattern_destroy(p);
    gloss(pen, 11, 10, 4.5, 3, 0.9);
    gloss(pen, 21, 22, 1.8, 1.2, 0.6);
    return s;
}

// Joins the entries as text, so the tags opened at the start must be closed at the end. Some
// values belong together: 8 bubbles a second living 3 seconds make the cap of 24. Start sizes of
// 16 give or take 8 and end sizes of 30 give or take 6 meet at 24, so no bubble shrinks. The
// texture goes by file name, so renaming the picture means changing its entry too.
std::string bubblePlist() {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n";
    // Bubbles rising from a flat source, swelling and fading: about 8 a second, 24 alive at most.
    out << real("angle", 90) << real("angleVariance", 22) << integer("blendFuncDestination", 771)
        << integer("blendFuncSource", 770) << real("duration", -1) << integer("emitterType", 0)
        << real("emissionRate", 8) << real("finishColorAlpha", 0) << real("finishColorBlue", 1)
        << real("finishColorGreen", 1) << real("finishColorRed", 1) << real("finishColorVarianceAlpha", 0)
        << real("finishColorVarianceBlue", 0) << real("finishColorVarianceGreen", 0)
        << real("finishColorVarianceRed", 0) << real("finishParticleSize", 30)
        << real("finishParticleSizeVariance", 6) << real("gravityx", 0) << real("gravityy", 6)
        << integer("maxParticles", 24) << real("particleLifespan", 3) << real("particleLifespanVariance", 1)
        << real("radialAccelVariance", 0) << real("radialAcceleration", 0) << real("rotationEnd", 0)
        << real("rotationEndVariance", 0) << real("rotationStart", 0) << real("rotationStartVariance", 0)
        << real("sourcePositionVariancex", 30) << real("sourcePositionVariancey", 6)
        << real("sourcePositionx", 0) << real("sourcePositiony", 0) << real("speed", 45)
        << real("speedVariance", 15) << real("startColorAlpha", 0.9) << real("startColorBlue", 1)
        << real("startColorGreen", 0.95) << real("startColorRed", 0.9) << real("startColorVarianceAlpha", 0.1)
        << real("startColorVarianceBlue", 0) << real("startColorVarianceGreen", 0.05)
        << real("startColorVarianceRed", 0.1) << real("startParticleSize", 16)
        << real("startParticleSizeVariance", 8) << real("tangentialAccelVariance", 0)
        << real("tangentialAcceleration", 0)
        << "    <key>textureFileName</key>\n    <string>bubble_01.png</string>\n";
    out << "</dict>\n</plist>\n";
    return out.str();
}

Surface digitAtlas(Digits digits) {
    const DigitStyle& d = kDigitStyles[int(digits)];
    Surface s(d.cellWidth * d.cells, d.cellHeight);
    Pen pen(s);
    TextStyle style;
    style.size = d.size;
    style.gradient = true;
    style.fill = d.top;
    style.fillBottom = d.bottom;
    style.outline = d.outline;
    style.outlineWidth = d.outlineWidth;
    for (int i = 0; i < d.cells; ++i) {
        // Each cell clips its own drawing so that no outline spills into the next. Without the
        // restore the clips would add up, and nothing after the first cell would show.
        cairo_save(pen);
        cairo_rectangle(pen, i * d.cellWidth, 0, d.cellWidth, d.cellHeight);
        cairo_clip(pen);
        if (i == kMinusCell) {
            // A bar as wide as a digit's body at the height of a digit's middle, in the digits' colours.
            const double w = d.cellWidth * 0.7;
            // For the cell of 14 by 25 the bar is 9.8 wide and 4 high, at x = 154 + 2.1 and y =
            // 11.
            const double h = std::max(3.0, d.cellHeight * 0.16);
            const double x = i * d.cellWidth + (d.cellWidth - w) / 2;
            const double y = (d.cellHeight - h) / 2 + 0.5;
            roundRect(pen, x, y, w, h, h / 3);
            fillStrokeV(pen, d.top, d.bottom, y, y + h, d.outline, d.outlineWidth);
        } else {
            // '0' + 10 would draw a colon, so the plus is put in by hand.
            const char text[2] = {i == kPlusCell ? '+' : char('0' + i), 0};
            drawText(pen, text, i * d.cellWidth + d.cellWidth / 2.0, d.cellHeight / 2.0 + 0.5, style,
                     d.cellWidth - 1);
        }
        cairo_restore(pen);
    }
    return s;
}

} // namespace gsassets

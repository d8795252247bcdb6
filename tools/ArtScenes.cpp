// The title screen pictures: the studio logo, the title background with its sign and zombies, the
// title buttons, plus the guarded flower and the countdown plate of the modes.
#include "tools/Art.h"
#include "tools/Garden.h"
#include "tools/ZombieRig.h"

#include <algorithm>
#include <cmath>

namespace gsassets {

namespace {

// Composes the title screen art and a few stand-alone pictures, each returned as a new Surface by
// a function that keeps no state. The two full-screen pictures use the size below, and the others
// have their own. The title background is the busiest: it paints the garden over the canvas, then
// lays moon, sign, zombies and cannon on top in that order, borrowing the leaf, gun and cost panel
// pictures from other functions. Helpers save and restore the context around a transform or clip
// so that nothing leaks into the next step.
constexpr int kW = 800, kH = 480;
// Private to this source file: the constant of the same name in the display code is separate, and
// changing one leaves the other as it is.
constexpr Rgb kInk = hex(0x1f2419);

// Turns a design height into a canvas height. Only y needs this; the callers pass x straight
// through.
double cy(double designY) {
    return canvasY(designY);
}

void woodSign(cairo_t* cr, double x, double y, double w, double h) {
    // Posts, then the board.
    for (const double px : {x + 40, x + w - 40}) {
        // The posts start 10 above the board's lower edge and are drawn first, so the board covers
        // their tops. For the title sign at y = 40, h = 120 they run from 150 to 280.
        cairo_rectangle(cr, px - 8, y + h - 10, 16, 130);
        // The gradient starts at the top of the board, not of the post, so the visible part shows
        // only its lower, darker shades.
        fillStrokeV(cr, hex(0x9a6a3a), hex(0x6a3e1a), y, y + h + 120, kInk, 2);
    }
    roundRect(cr, x, y, w, h, 18);
    fillStrokeV(cr, hex(0xc8904e), hex(0x8a5422), y, y + h, hex(0x2a1606), 3);
    cairo_save(cr);
    roundRect(cr, x, y, w, h, 18);
    cairo_clip(cr);
    setColor(cr, hex(0x6a3e1a), 0.45);
    cairo_set_line_width(cr, 1.4);
    // Four grain lines at the fifths of the height: 64, 88, 112 and 136 for the title sign.
    for (int i = 1; i < 5; ++i) {
        cairo_move_to(cr, x, y + h * i / 5.0);
        cairo_curve_to(cr, x + w * 0.3, y + h * i / 5.0 - 4, x + w * 0.7, y + h * i / 5.0 + 4, x + w,
                       y + h * i / 5.0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The height is in design units, unlike that of the sign, which takes canvas units.
void figureAt(cairo_t* cr, int type, double x, double designFeetY, double scale, bool mirror, int step) {
    const Look& look = zombieLook(type);
    cairo_save(cr);
    cairo_translate(cr, x, cy(designFeetY));
    // The figure is drawn with y pointing up, so the y scale is negative to stand it upright on a
    // canvas whose y points down; mirror flips x as well. The move comes before the scale so that
    // the position is not scaled. A scale of 0 would put the cairo context into an error state and
    // stop all later drawing.
    cairo_scale(cr, mirror ? -scale : scale, -scale);
    drawFigure(cr, look, walkPose(look, step));
    cairo_restore(cr);
}

void bigTitle(cairo_t* cr, double cx, double cyy) {
    TextStyle style;
    style.size = 66;
    style.gradient = true;
    style.fill = hex(0xd8ff7a);
    style.fillBottom = hex(0x4fb82a);
    style.outline = hex(0x143a08);
    style.outlineWidth = 5;
    style.shadow = true;
    drawText(cr, "GARDEN SIEGE", cx, cyy, style, 600);
}

} // namespace

Surface logoScreen() {
    Surface s(kW, kH);
    Pen pen(s);
    // The outer circle of 520 reaches past the corners, which lie about 466 from (400, 240), so
    // the darkening still goes on at the edges of the screen.
    cairo_pattern_t* p = cairo_pattern_create_radial(400, 220, 40, 400, 240, 520);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.36, 0.16);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.03, 0.09, 0.04);
    cairo_set_source(pen, p);
    cairo_paint(pen);
    cairo_pattern_destroy(p);
    // The emblem: a sprout in a ring.
    circle(pen, 400, 190, 86);
    // The gradient limits are the top and bottom of the disc, 190 - 86 and 190 + 86; move or
    // resize the disc and they must follow.
    fillStrokeV(pen, hex(0xfff6dc), hex(0xe8d4a0), 104, 276, hex(0x2a1606), 5);
    circle(pen, 400, 190, 74);
    setColor(pen, hex(0x3f9a2a));
    cairo_set_line_width(pen, 4);
    cairo_stroke(pen);
    // The stem goes in before leaves and soil, which cover its ends at y = 170 and 250.
    cairo_move_to(pen, 400, 250);
    cairo_curve_to(pen, 398, 220, 404, 200, 400, 170);
    setColor(pen, hex(0x2f7a1c));
    cairo_set_line_width(pen, 8);
    cairo_stroke(pen);
    // One leaf outline serves both sides through a scale of -1 or 1. The step of 2 skips 0, a
    // scale cairo rejects.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(pen);
        cairo_translate(pen, 400, 180);
        cairo_scale(pen, side, 1);
        cairo_move_to(pen, 0, 0);
        cairo_curve_to(pen, 10, -40, 50, -50, 62, -30);
        cairo_curve_to(pen, 50, -5, 20, 5, 0, 0);
        cairo_close_path(pen);
        fillStrokeV(pen, hex(0xa8f07a), hex(0x3f9a2a), -50, 5, hex(0x143a08), 3);
        cairo_restore(pen);
    }
    ellipse(pen, 400, 254, 40, 10);
    fillStroke(pen, hex(0x8a5a2a), hex(0x2a1606), 3);
    TextStyle studio;
    studio.size = 44;
    studio.gradient = true;
    studio.fill = hex(0xffffff);
    studio.fillBottom = hex(0xcfe8c0);
    studio.outline = hex(0x0a1a06);
    studio.outlineWidth = 3;
    drawText(pen, "GARDEN SIEGE", 400, 330, studio);
    TextStyle small;
    small.size = 18;
    small.bold = false;
    small.fill = hex(0xbfe0b0);
    drawText(pen, "loading the garden...", 400, 372, small);
    return s;
}

Surface titleBackground() {
    Surface s(kW, kH);
    Pen pen(s);
    // Has to come first, as the whole scene is painted on top of it.
    paintGarden(pen, GardenLight::Dusk, true, 31);
    // A big moon and the title on a wooden sign.
    circle(pen, 670, 70, 40);
    fillStroke(pen, hex(0xfff8d8), hex(0xe8d8a0), 2, 0.95);
    woodSign(pen, 150, 40, 500, 120);
    bigTitle(pen, 400, 98);
    TextStyle sub;
    sub.size = 18;
    sub.fill = hex(0xfff3c8);
    sub.outline = hex(0x3a2008);
    sub.outlineWidth = 2;
    drawText(pen, "Defend your lawn - one shot at a time", 400, 143, sub, 460);
    // Zombies shuffling in from both sides, the plant cannon waiting in its pot.
    figureAt(pen, 0, 120, 150, 1.3, true, 1);
    figureAt(pen, 7, 40, 110, 1.2, true, 4);
    figureAt(pen, 8, 690, 150, 1.3, false, 2);
    figureAt(pen, 10, 770, 105, 1.2, false, 5);
    figureAt(pen, 11, 600, 190, 1.0, false, 3);
    // The cannon is stacked from the back: leaves, gun, then pot, which hides the lower parts of
    // both. Each piece has its own save and restore, since otherwise the scales would multiply and
    // the second would be drawn at 1.69.
    const Surface leaves = leafFrame(2);
    cairo_save(pen);
    cairo_translate(pen, 400, cy(112));
    cairo_scale(pen, 1.3, 1.3);
    // The offset is in the picture's own pixels, because the scale is already set. Half of each
    // side puts the middle of the leaves on the anchor.
    cairo_set_source_surface(pen, leaves.get(), -leaves.width() / 2.0, -leaves.height() / 2.0);
    cairo_paint(pen);
    cairo_restore(pen);
    const Surface gun = gunPicture(0);
    cairo_save(pen);
    cairo_translate(pen, 400, cy(110));
    cairo_scale(pen, 1.3, 1.3);
    // Anchored at 90 percent of its height, so just the last tenth hangs below the point where the
    // gun meets the pot.
    cairo_set_source_surface(pen, gun.get(), -gun.width() / 2.0, -gun.height() * 0.9);
    cairo_paint(pen);
    cairo_restore(pen);
    const Surface pot = costPanel();
    cairo_save(pen);
    // 0.65 is half the scale of 1.3. The pot is 140 wide, so it starts at 400 - 91 = 309 and ends
    // at 491, centred on the gun. Change the scale and this factor has to change with it.
    cairo_translate(pen, 400 - pot.width() * 0.65, cy(112) - 6);
    cairo_scale(pen, 1.3, 1.3);
    cairo_set_source_surface(pen, pot.get(), 0, 0);
    cairo_paint(pen);
    cairo_restore(pen);
    return s;
}

Surface startButton() {
    Surface s(240, 82);
    Pen pen(s);
    buttonFace(pen, 2, 2, 236, 78, 30, hex(0x3fae2a));
    cairo_move_to(pen, 40, 24);
    cairo_line_to(pen, 62, 40);
    cairo_line_to(pen, 40, 56);
    cairo_close_path(pen);
    fillStroke(pen, hex(0xffffff), hex(0x1a4a0c), 2.6);
    TextStyle style;
    style.size = 38;
    style.fill = hex(0xffffff);
    style.outline = hex(0x1a4a0c);
    style.outlineWidth = 3.5;
    style.shadow = true;
    drawText(pen, "START", 140, 39, style, 160);
    return s;
}

Surface soundButton(bool on) {
    Surface s(60, 60);
    Pen pen(s);
    circle(pen, 30, 32, 27);
    setColor(pen, hex(0x2a1606));
    cairo_fill(pen);
    circle(pen, 30, 30, 27);
    fillStrokeV(pen, hex(0xd8a060), hex(0x8a5422), 3, 57, hex(0x2a1606), 2.4);
    // Speaker.
    cairo_move_to(pen, 14, 24);
    cairo_line_to(pen, 22, 24);
    cairo_line_to(pen, 32, 15);
    cairo_line_to(pen, 32, 45);
    cairo_line_to(pen, 22, 36);
    cairo_line_to(pen, 14, 36);
    cairo_close_path(pen);
    fillStroke(pen, hex(0xffffff), hex(0x2a1606), 2);
    if (on) {
        for (int i = 0; i < 2; ++i) {
            // The waves have radii 8 and 15 and open to the right, 0.8 radians either way. Each is
            // stroked at once, as cairo_arc would otherwise join the second to the end of the
            // first with a straight line.
            cairo_arc(pen, 32, 30, 8 + i * 7, -0.8, 0.8);
            setColor(pen, hex(0xffffff));
            cairo_set_line_width(pen, 3);
            cairo_stroke(pen);
        }
    } else {
        // Two separate subpaths, so one stroke draws the cross without a line between its arms.
        cairo_move_to(pen, 37, 23);
        cairo_line_to(pen, 49, 37);
        cairo_move_to(pen, 49, 23);
        cairo_line_to(pen, 37, 37);
        setColor(pen, hex(0xe8201a));
        cairo_set_line_width(pen, 4.5);
        cairo_stroke(pen);
    }
    return s;
}

Surface flower() {
    const int w = 44, h = 60;
    Surface s(w, h);
    Pen pen(s);
    cairo_move_to(pen, 22, 26);
    cairo_curve_to(pen, 20, 40, 24, 48, 22, 58);
    setColor(pen, hex(0x1f4a10));
    cairo_set_line_width(pen, 5.5);
    // The path is kept for the second, thinner stroke on top. The difference, 5.5 against 3.2,
    // leaves a dark edge of 1.15 on each side; a plain stroke would clear the path and the green
    // would not appear.
    cairo_stroke_preserve(pen);
    setColor(pen, hex(0x4fb82a));
    cairo_set_line_width(pen, 3.2);
    cairo_stroke(pen);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(pen);
        cairo_translate(pen, 22, 46);
        cairo_scale(pen, side, 1);
        cairo_move_to(pen, 0, 0);
        cairo_curve_to(pen, 6, -8, 14, -8, 18, -4);
        cairo_curve_to(pen, 12, 2, 6, 3, 0, 0);
        cairo_close_path(pen);
        fillStroke(pen, hex(0x6ac848), hex(0x1f4a10), 1.4);
        cairo_restore(pen);
    }
    // Neighbouring petals lie about 7.7 apart with a radius of 6.5, so they overlap into a closed
    // ring. The even count lets the two pinks alternate all the way round.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        ellipse(pen, 22 + std::cos(a) * 10, 20 + std::sin(a) * 10, 6.5, 6.5);
        fillStroke(pen, i % 2 ? hex(0xff7ab8) : hex(0xff5aa8), hex(0x8a1a4a), 1.4);
    }
    // Drawn after the petals to cover their inner ends, which come within 3.5 of the centre.
    circle(pen, 22, 20, 7.5);
    fillStrokeV(pen, hex(0xfff07a), hex(0xf0a818), 12, 28, hex(0x8a5a00), 1.4);
    gloss(pen, 20, 17, 3, 2, 0.7);
    return s;
}

Surface countdownPlate() {
    // Touches the top edge; the figure sits at (0.475 w, 0.535 h).
    const int w = 150, h = 56;
    Surface s(w, h);
    Pen pen(s);
    // The straps hang from y = 0 to 12 and the plate, drawn later from y = 6, covers their lower
    // halves.
    for (const double x : {30.0, 120.0}) {
        cairo_move_to(pen, x, 0);
        cairo_line_to(pen, x, 12);
        setColor(pen, hex(0x5a3f1e));
        cairo_set_line_width(pen, 3);
        cairo_stroke(pen);
    }
    roundRect(pen, 2, 6, w - 4, h - 8, 16);
    fillStrokeV(pen, hex(0xc8904e), hex(0x8a5422), 6, h - 2, hex(0x2a1606), 2.6);
    // The window spans x = 38 to 106, centred on 72, close to where the figure goes: 0.475 of 150
    // is 71.25.
    roundRect(pen, 38, 9, 68, 34, 10);
    fillStroke(pen, hex(0x2a1a0c), hex(0x5a3a1a), 1.6, 0.85);
    // Hourglasses on both sides.
    for (const double x : {20.0, 128.0}) {
        // Both halves of the glass meet at (x, 30) and form one path, filled and outlined
        // together.
        cairo_move_to(pen, x - 8, 18);
        cairo_line_to(pen, x + 8, 18);
        cairo_line_to(pen, x, 30);
        cairo_close_path(pen);
        cairo_move_to(pen, x - 8, 42);
        cairo_line_to(pen, x + 8, 42);
        cairo_line_to(pen, x, 30);
        cairo_close_path(pen);
        fillStroke(pen, hex(0xfff3c8), hex(0x3a220e), 1.6);
        // The sand lies on the base and peaks at 35, below the neck at 30, so the lower half looks
        // partly full. It comes last to stay on top of the pale glass.
        cairo_move_to(pen, x - 4, 42);
        cairo_line_to(pen, x + 4, 42);
        cairo_line_to(pen, x, 35);
        cairo_close_path(pen);
        setColor(pen, hex(0xf0b030));
        cairo_fill(pen);
    }
    return s;
}

} // namespace gsassets

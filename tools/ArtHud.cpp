// The heads-up display: gold panel, bet button, the pot that shows the shot cost, the mode buttons,
// pause, the ultimate button with its spark and caption, the gun selector slots and the tip text.
#include "tools/Art.h"

#include <cmath>

namespace gsassets {

namespace {

// Paints the display's pictures with cairo: each function makes a new Surface of fixed size, draws
// on it through a Pen and returns it by value. No state is kept here between calls; the pictures
// share only the ink colour and the small helpers below. Inside a picture the order of the calls
// is the stacking order, so a shadow or glow comes first, then the face, then icon and text. Only
// fixed labels are painted, and the dark windows of the gold and cost panels stay empty.
constexpr Rgb kInk = hex(0x1f2419);

TextStyle captionStyle(double size, Rgb fill, Rgb outline) {
    TextStyle style;
    style.size = size;
    style.fill = fill;
    style.outline = outline;
    // The outline follows the text size: 20 gives 2.4 and 9 gives 1.08. A caller that wants plain
    // text has to clear both outline and shadow afterwards, as the tip title does.
    style.outlineWidth = size * 0.12;
    style.shadow = true;
    return style;
}

// A wooden plate with rounded ends.
void woodPlate(cairo_t* cr, double x, double y, double w, double h, double r) {
    roundRect(cr, x, y, w, h, r);
    fillStrokeV(cr, hex(0xb07a44), hex(0x7a4a22), y, y + h, hex(0x3a220e), 2.4);
    // The clip keeps the grain inside the rounded ends. With h = 40 and r = 18 the first line runs
    // 10 below the top, where the corner is still about 1.9 in from the side, so its tips would
    // stick out. The restore must follow, or all later drawing would be confined to the plate.
    cairo_save(cr);
    roundRect(cr, x, y, w, h, r);
    cairo_clip(cr);
    setColor(cr, hex(0x6a3e1a), 0.5);
    cairo_set_line_width(cr, 1);
    // Three lines at the quarters of the height; for y = 4, h = 40 they start at 14, 24 and 34.
    // Each move_to opens a new subpath, so one stroke after the loop draws them all.
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, x, y + h * i / 4.0);
        cairo_curve_to(cr, x + w * 0.3, y + h * i / 4.0 - 2, x + w * 0.6, y + h * i / 4.0 + 2, x + w,
                       y + h * i / 4.0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    roundRect(cr, x + 3, y + 2, w - 6, h * 0.35, r * 0.7);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_fill(cr);
}

// Everything scales with s except the outline widths, which stay at 2 and 1.6, so a small foot
// looks more heavily inked.
void footIcon(cairo_t* cr, double cx, double cy, double s, Rgb colour) {
    ellipse(cr, cx, cy + 0.1 * s, 0.42 * s, 0.55 * s);
    fillStroke(cr, colour, kInk, 2);
    for (int i = 0; i < 4; ++i) {
        // With y pointing down, -pi/2 is straight up. The toes sit 0.75 and 0.25 radians to either
        // side of it, and each is 0.008 s smaller than the one before: at s = 26 the radius falls
        // from 3.38 to about 2.76.
        const double a = -M_PI / 2 - 0.75 + i * 0.5;
        circle(cr, cx + std::cos(a) * 0.62 * s, cy + 0.05 * s + std::sin(a) * 0.62 * s,
               0.13 * s - i * 0.008 * s);
        fillStroke(cr, colour, kInk, 1.6);
    }
}

} // namespace

Surface goldPanel() {
    // 200 x 46, shown at (111, 28): its coin sits at (40, 25) of the field, where the coins fly.
    Surface s(200, 46);
    Pen pen(s);
    woodPlate(pen, 2, 4, 196, 40, 18);
    roundRect(pen, 50, 9, 142, 30, 12);
    fillStroke(pen, hex(0x2a1a0c), hex(0x5a3a1a), 1.6, 0.85);
    // A dark disc 1.5 wider than the coin, which leaves a thin rim around it.
    circle(pen, 29, 26, 16.5);
    setColor(pen, hex(0x3a220e));
    cairo_fill(pen);
    coinFace(pen, 29, 26, 15);
    return s;
}

Surface betButton() {
    Surface s(110, 50);
    Pen pen(s);
    buttonFace(pen, 1, 1, 108, 48, 16, hex(0xd8342c));
    // A small stack of coins on the left.
    for (int i = 0; i < 3; ++i) {
        // The stack is built from the bottom up, at y = 36, 31 and 26, so each coin overlaps the
        // one below.
        ellipse(pen, 13, 36 - i * 5, 8, 3.2);
        fillStroke(pen, hex(0xffd23a), hex(0x8a5200), 1.2);
    }
    TextStyle style = captionStyle(9, hex(0xffffff), hex(0x6a1010));
    drawText(pen, "BET", 94, 11, style);
    return s;
}

Surface costPanel() {
    // 140 x 34 at the bottom centre: the rim of the pot the cannon grows from. The shot cost is
    // drawn at 0.77 of its width (scale 0.6), the coin sits at the left.
    const int w = 140, h = 34;
    Surface s(w, h);
    Pen pen(s);
    // The body narrows from 124 at the top to 108 at the bottom edge. It goes in before the rim,
    // which reaches down to 16 and hides the seam at 12.
    cairo_move_to(pen, 8, 12);
    cairo_line_to(pen, w - 8, 12);
    cairo_line_to(pen, w - 16, h);
    cairo_line_to(pen, 16, h);
    cairo_close_path(pen);
    fillStrokeV(pen, hex(0xd8743a), hex(0x9a4a20), 12, h, hex(0x4a200a), 2);
    roundRect(pen, 1, 1, w - 2, 15, 6);
    fillStrokeV(pen, hex(0xf09050), hex(0xb85a26), 1, 16, hex(0x4a200a), 2);
    // The window for the cost spans x = 84 to 134. Its middle, 109, is about 0.78 of the width, so
    // moving it means moving the number drawn over it too.
    roundRect(pen, 84, 5, 50, 25, 8);
    fillStroke(pen, hex(0x2a1a0c), hex(0xf7c870), 1.6, 0.9);
    coinFace(pen, 22, 19, 11);
    return s;
}

// The flag picks face colour, icon, label and outline together, while size and layout stay the
// same for both modes.
Surface modeButton(bool bonus) {
    Surface s(132, 48);
    Pen pen(s);
    buttonFace(pen, 1, 1, 130, 46, 18, bonus ? hex(0xf0a818) : hex(0x3fae2a));
    if (bonus) {
        coinFace(pen, 24, 22, 14);
    } else {
        flowerIcon(pen, 24, 22, 13, hex(0xff5aa8));
    }
    drawText(pen, bonus ? "BONUS" : "GUARD", 78, 21,
             captionStyle(20, hex(0xffffff), bonus ? hex(0x7a4a00) : hex(0x1a5a10)), 84);
    return s;
}

Surface pauseButton() {
    Surface s(50, 50);
    Pen pen(s);
    // The disc below the face ends at y = 49 and the face at 46, so a dark lip shows at the
    // bottom.
    circle(pen, 25, 26, 23);
    setColor(pen, hex(0x173a6a));
    cairo_fill(pen);
    circle(pen, 25, 24, 22);
    fillStrokeV(pen, hex(0x6ab8ff), hex(0x1f6ad0), 2, 46, hex(0x0e2a50), 2);
    gloss(pen, 25, 13, 14, 6, 0.3);
    for (int i = 0; i < 2; ++i) {
        // The bars cover x = 16 to 23 and 27 to 34, which is symmetrical about the centre at 25.
        roundRect(pen, 16 + i * 11, 13, 7, 22, 2.5);
        fillStroke(pen, hex(0xffffff), hex(0x0e2a50), 1.6);
    }
    return s;
}

Surface ultimateButton(bool lit) {
    Surface s(84, 84);
    Pen pen(s);
    if (lit) {
        // The glow fades from 0.9 at radius 30 to nothing at 42, the edge of the picture, so no
        // hard border shows. The button of radius 34 then covers its inner part; at that rim the
        // glow is still about 0.6.
        cairo_pattern_t* p = cairo_pattern_create_radial(42, 42, 30, 42, 42, 42);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.4, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.2, 0);
        cairo_set_source(pen, p);
        circle(pen, 42, 42, 42);
        cairo_fill(pen);
        // The context holds its own reference to the pattern, so this drops only the local one.
        cairo_pattern_destroy(p);
    }
    circle(pen, 42, 44, 34);
    setColor(pen, hex(0x5a0a0a));
    cairo_fill(pen);
    circle(pen, 42, 42, 34);
    fillStrokeV(pen, lit ? hex(0xffa070) : hex(0xff6a4a), lit ? hex(0xe0301a) : hex(0xb81a10), 8, 76,
                hex(0x4a0808), 2.6);
    circle(pen, 42, 42, 27);
    setColor(pen, lit ? hex(0xfff0a0) : hex(0xffc070), 0.9);
    cairo_set_line_width(pen, 2);
    cairo_stroke(pen);
    footIcon(pen, 42, 45, 26, lit ? hex(0xb8f080) : hex(0x9ccc6a));
    gloss(pen, 34, 24, 14, 7, 0.3);
    return s;
}

Surface ultimateSpark() {
    Surface s(100, 100);
    Pen pen(s);
    circle(pen, 50, 50, 40);
    cairo_set_source_rgba(pen, 1, 0.95, 0.5, 0.8);
    cairo_set_line_width(pen, 3);
    cairo_stroke(pen);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 + 0.2;
        // Even steps get the larger stars on a wider ring, odd steps the smaller ones, so the two
        // sizes alternate around the circle.
        const double r = (i % 2 == 0) ? 44 : 40;
        star(pen, 50 + std::cos(a) * r, 50 + std::sin(a) * r, i % 2 == 0 ? 7 : 4.5, 2, 4, a);
        fillStroke(pen, hex(0xfffbd0), hex(0xffb21a), 1);
    }
    return s;
}

Surface ultimateCaption() {
    Surface s(96, 26);
    Pen pen(s);
    TextStyle style = captionStyle(18, hex(0xfff3a0), hex(0x7a1a00));
    style.gradient = true;
    // The second colour of the gradient: the caption runs from pale yellow to orange.
    style.fillBottom = hex(0xffa020);
    drawText(pen, "STOMP!", 48, 13, style, 92);
    return s;
}

Surface gunButtonBack() {
    Surface s(48, 58);
    Pen pen(s);
    roundRect(pen, 1, 2, 46, 55, 10);
    setColor(pen, hex(0x1a2a10));
    cairo_fill(pen);
    roundRect(pen, 1.5, 1.5, 45, 53, 10);
    fillStrokeV(pen, hex(0x7ac25a), hex(0x3a7a24), 1, 55, hex(0x1a3a0c), 2);
    roundRect(pen, 6, 6, 36, 44, 7);
    fillStrokeV(pen, hex(0x2a4a1a), hex(0x3f6a26), 6, 50, hex(0x1a3a0c), 1.2);
    return s;
}

Surface gunButtonMask() {
    Surface s(56, 66);
    Pen pen(s);
    // A stroke of 6 centred 3 in from each side just fits: it covers 0 to 6 on the left and 50 to
    // 56 on the right. Only outlines are drawn, so the middle stays transparent and what lies
    // beneath shows through.
    roundRect(pen, 3, 3, 50, 60, 12);
    cairo_set_source_rgba(pen, 1, 0.85, 0.2, 0.55);
    cairo_set_line_width(pen, 6);
    cairo_stroke(pen);
    roundRect(pen, 4, 4, 48, 58, 11);
    setColor(pen, hex(0xfff3a0));
    cairo_set_line_width(pen, 2.6);
    cairo_stroke(pen);
    // A little arrow over the chosen gun.
    cairo_move_to(pen, 22, 3);
    cairo_line_to(pen, 34, 3);
    cairo_line_to(pen, 28, 10);
    cairo_close_path(pen);
    fillStroke(pen, hex(0xffe14a), hex(0x8a5a00), 1.2);
    return s;
}

Surface tipExplanation() {
    // Under the veil at (400, 68); the ultimate button stands to its right, at (755, 109).
    const int w = 560, h = 80;
    Surface s(w, h);
    Pen pen(s);
    roundRect(pen, 2, 4, w - 24, h - 8, 16);
    fillStrokeV(pen, hex(0xfffbe6), hex(0xf2e0b0), 4, h - 4, hex(0x6a4a1a), 3);
    cairo_move_to(pen, w - 24, 18);
    cairo_line_to(pen, w - 2, 8);
    cairo_line_to(pen, w - 24, 40);
    cairo_close_path(pen);
    fillStroke(pen, hex(0xfbf0d0), hex(0x6a4a1a), 3);
    // Paints over the tail's own outline where it joins the board at x = 536, so the two read as
    // one bubble. It runs from y = 20 to 38, short of the tail's corners at 18 and 40, to leave
    // the outline there unbroken.
    cairo_rectangle(pen, w - 27, 20, 5, 18);
    setColor(pen, hex(0xfbf0d0));
    cairo_fill(pen);
    footIcon(pen, 44, 40, 30, hex(0x9ccc6a));
    TextStyle title = captionStyle(22, hex(0xff5a1a), hex(0xffffff));
    title.outlineWidth = 0;
    title.shadow = false;
    drawTextLeft(pen, "A FREE ULTIMATE STOMP!", 84, 25, title, 440);
    TextStyle body;
    body.size = 15;
    body.bold = true;
    body.fill = hex(0x3a2a10);
    // The sentence is broken by hand over two calls 18 apart, so new wording has to be split to
    // suit.
    drawTextLeft(pen, "Tap the glowing button: two giant feet", 84, 47, body, 440);
    drawTextLeft(pen, "crush every zombie in the garden.", 84, 65, body, 440);
    return s;
}

} // namespace gsassets

// The dialogs: the panel every dialog slides in on, its title plate and titles, the buttons with
// their text drawn in, the result rows and the explanation pictures.
//
// Layout (panel coordinates, origin at the lower left, W = 452, H = 282): title plate at (226, 252),
// content at x = 226, picture at (226, 141), rows at (226, 170) and (226, 103), OK at (226, 34),
// close buttons at (W, 245) and (W - 20, 214).
#include "tools/Art.h"
#include "tools/ZombieRig.h"

#include <cmath>

namespace gsassets {

namespace {

// The dark plates in resultRow and offerText repeat this value as a literal, so changing it here
// alone recolours only the text.
constexpr Rgb kBrown = hex(0x4a2a10);

// The outline grows with the letters: size 26 gets 2.86 px, size 12 gets 1.32 px. The style is
// returned by value, so a caller can override the fill or the shadow for one text without touching
// the others.
TextStyle buttonText(double size, Rgb outline) {
    TextStyle style;
    style.size = size;
    style.fill = hex(0xffffff);
    style.outline = outline;
    style.outlineWidth = size * 0.11;
    style.shadow = true;
    return style;
}

TextStyle bodyText(double size) {
    TextStyle style;
    style.size = size;
    style.bold = true;
    style.fill = kBrown;
    return style;
}

// The leaf grows from its stem at (x, y) along its own x axis and is then turned. With y pointing
// down, a negative angle lifts the tip: size 34 at -0.5 ends about 30 px across and 16 px up. The
// save and restore keep the turn from reaching later drawing.
void leaf(cairo_t* cr, double x, double y, double angle, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, size * 0.3, -size * 0.45, size * 0.8, -size * 0.4, size, 0);
    cairo_curve_to(cr, size * 0.8, size * 0.35, size * 0.3, size * 0.4, 0, 0);
    cairo_close_path(cr);
    fillStrokeV(cr, hex(0x8fd860), hex(0x3f9a2a), -size * 0.4, size * 0.4, hex(0x1f4a10), 1.6);
    cairo_move_to(cr, 1, 0);
    cairo_line_to(cr, size * 0.9, 0);
    setColor(cr, hex(0x2f7a1c));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Each icon stays within about 15 px of (cx, cy); dialogButton reserves 34 px for it, so a larger
// icon needs a larger reserve there. None draws nothing, so callers need no test of their own.
void buttonIcon(cairo_t* cr, ButtonIcon icon, double cx, double cy, Rgb outline) {
    switch (icon) {
    case ButtonIcon::None:
        break;
    case ButtonIcon::Coin:
        coinFace(cr, cx, cy, 15);
        break;
    case ButtonIcon::Play:
        // The triangle reaches 8 px left but 11 px right of cx, because its weight lies near the
        // flat side and centred bounds would look shifted to the left.
        cairo_move_to(cr, cx - 8, cy - 11);
        cairo_line_to(cr, cx + 11, cy);
        cairo_line_to(cr, cx - 8, cy + 11);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xffffff), outline, 2.2);
        break;
    case ButtonIcon::Home:
        cairo_move_to(cr, cx - 13, cy - 1);
        cairo_line_to(cr, cx, cy - 13);
        cairo_line_to(cr, cx + 13, cy - 1);
        cairo_line_to(cr, cx + 9, cy - 1);
        cairo_line_to(cr, cx + 9, cy + 11);
        cairo_line_to(cr, cx - 9, cy + 11);
        cairo_line_to(cr, cx - 9, cy - 1);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xffffff), outline, 2.2);
        cairo_rectangle(cr, cx - 3, cy + 3, 6, 8);
        setColor(cr, outline);
        cairo_fill(cr);
        break;
    case ButtonIcon::Check:
        cairo_move_to(cr, cx - 11, cy);
        cairo_line_to(cr, cx - 3, cy + 8);
        cairo_line_to(cr, cx + 12, cy - 9);
        // One path is stroked twice, wide and dark first, then narrow and white. The preserving
        // stroke keeps the path for the second pass, and (8 - 4.5) / 2 = 1.75 px of outline
        // remains on each side.
        setColor(cr, outline);
        cairo_set_line_width(cr, 8);
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xffffff));
        cairo_set_line_width(cr, 4.5);
        cairo_stroke(cr);
        break;
    }
}

} // namespace

Surface dialogPanel() {
    const int w = 452, h = 282;
    Surface s(w, h);
    Pen pen(s);
    // Wooden frame.
    roundRect(pen, 2, 6, w - 4, h - 8, 26);
    // This dark shape covers y = 6..280 and the wood painted over it 2..276, so only a 4 px lip
    // shows along the bottom.
    setColor(pen, hex(0x2a1606));
    cairo_fill(pen);
    roundRect(pen, 2, 2, w - 4, h - 8, 26);
    fillStrokeV(pen, hex(0xc08850), hex(0x80501e), 2, h - 6, hex(0x2a1606), 3);
    // Parchment.
    roundRect(pen, 14, 14, w - 28, h - 32, 18);
    fillStrokeV(pen, hex(0xfff6dc), hex(0xf0dcaa), 14, h - 18, hex(0x6a4216), 2.4);
    // The clip keeps spots centred near the parchment's edge from spilling onto the wooden frame.
    cairo_save(pen);
    roundRect(pen, 14, 14, w - 28, h - 32, 18);
    cairo_clip(pen);
    // The fixed seed puts the spots in the same places on each run; the test that compares two
    // generated packs byte for byte depends on that.
    Rng rng(2024);
    for (int i = 0; i < 40; ++i) {
        // One draw per statement, last argument first: the order the pack has always had.
        const double r = rng.range(2, 7);
        // C++ leaves the order in which function arguments are evaluated open, so range calls
        // placed inside the circle call could swap their values.
        const double y = rng.range(14, h - 18);
        const double x = rng.range(14, w - 14);
        circle(pen, x, y, r);
        setColor(pen, hex(0xd8c08a), 0.18);
        cairo_fill(pen);
    }
    // The clip must end here: the corner leaves start outside the parchment, at x = 8, and would
    // be cut off.
    cairo_restore(pen);
    // Nails and leaves in the corners.
    for (const double x : {24.0, w - 24.0}) {
        // Nails sit 10 px inside the parchment, which spans y = 14..264, hence 24 above and h - 28
        // = 254 below.
        for (const double y : {24.0, h - 28.0}) {
            circle(pen, x, y, 3.5);
            fillStroke(pen, hex(0xd8d0c0), hex(0x3a2a1a), 1.2);
        }
    }
    // The right-hand pair takes the left angles mirrored, pi - a, so -0.5 becomes pi + 0.5. The
    // lower leaves end near y = 281 of 282, which leaves no room for longer ones.
    leaf(pen, 8, h - 14, -0.5, 34);
    leaf(pen, 10, h - 12, 0.4, 28);
    leaf(pen, w - 8, h - 14, M_PI + 0.5, 34);
    leaf(pen, w - 10, h - 12, M_PI - 0.4, 28);
    return s;
}

Surface titlePlate() {
    const int w = 324, h = 88;
    Surface s(w, h);
    Pen pen(s);
    // Ribbon ends folded behind.
    for (int side = 0; side < 2; ++side) {
        // dir mirrors one outline for both ends. The left end spans x = 4..48 and the plate, drawn
        // later, starts at 30, so 18 px are tucked behind it.
        const double x = side == 0 ? 4 : w - 4, dir = side == 0 ? 1 : -1;
        cairo_move_to(pen, x, 30);
        cairo_line_to(pen, x + dir * 44, 30);
        cairo_line_to(pen, x + dir * 44, 72);
        cairo_line_to(pen, x, 72);
        cairo_line_to(pen, x + dir * 14, 51);
        cairo_close_path(pen);
        fillStrokeV(pen, hex(0x2f8a24), hex(0x1a5a12), 30, 72, hex(0x0e2a08), 2.4);
    }
    roundRect(pen, 30, 14, w - 60, 60, 14);
    fillStrokeV(pen, hex(0x7ad84a), hex(0x2f9a22), 14, 74, hex(0x0e3a08), 3);
    roundRect(pen, 38, 19, w - 76, 20, 9);
    cairo_set_source_rgba(pen, 1, 1, 1, 0.25);
    cairo_fill(pen);
    // Both leaves point up and outward. The left tip ends near y = 1, so a longer leaf would leave
    // the canvas.
    leaf(pen, 40, 16, -2.4, 22);
    leaf(pen, w - 40, 16, -0.7, 22);
    return s;
}

// Only the letters are painted, to lie over the plate; the 250 px canvas fits the plate's 264 px
// wide face.
Surface titleText(const std::string& text) {
    const int w = 250, h = 44;
    Surface s(w, h);
    Pen pen(s);
    TextStyle style;
    style.size = 30;
    style.gradient = true;
    style.fill = hex(0xfffbe0);
    style.fillBottom = hex(0xffd23a);
    style.outline = hex(0x1a4a0c);
    style.outlineWidth = 3;
    style.shadow = true;
    drawText(pen, text, w / 2.0, h / 2.0, style, w - 6);
    return s;
}

Surface telStrip() {
    const int w = 420, h = 28;
    Surface s(w, h);
    Pen pen(s);
    roundRect(pen, 1, 1, w - 2, h - 2, 13);
    fillStroke(pen, hex(0x1a1208), hex(0xc09050), 1.6, 0.8);
    TextStyle style;
    style.size = 13;
    style.bold = true;
    style.fill = hex(0xffe9a8);
    drawText(pen, "Every shot costs gold - every zombie pays it back!", w / 2.0, h / 2.0, style, w - 24);
    return s;
}

Surface closeButton() {
    Surface s(54, 54);
    Pen pen(s);
    circle(pen, 27, 29, 24);
    setColor(pen, hex(0x4a0808));
    cairo_fill(pen);
    circle(pen, 27, 27, 24);
    fillStrokeV(pen, hex(0xff7a5a), hex(0xc8201a), 3, 51, hex(0x4a0808), 2.6);
    gloss(pen, 27, 15, 15, 6, 0.3);
    // Both bars form one path, so the whole dark outline is laid down before any white and cannot
    // cut through the other bar at the centre.
    cairo_move_to(pen, 18, 18);
    cairo_line_to(pen, 36, 36);
    cairo_move_to(pen, 36, 18);
    cairo_line_to(pen, 18, 36);
    setColor(pen, hex(0x4a0808));
    cairo_set_line_width(pen, 9);
    cairo_stroke_preserve(pen);
    setColor(pen, hex(0xffffff));
    cairo_set_line_width(pen, 5.5);
    cairo_stroke(pen);
    return s;
}

// Icon and label are centred as one group. With width 200, an icon and a label 80 px wide, the
// text centre is (200 + 34) / 2 = 117, the label starts at 77 and the icon sits at 117 - 40 - 22 =
// 55. Without an icon the text centre is simply 100.
Surface dialogButton(const std::string& label, Rgb colour, ButtonIcon icon, int width) {
    const int h = 60;
    Surface s(width, h);
    Pen pen(s);
    buttonFace(pen, 1, 1, width - 2, h - 2, 20, colour);
    const Rgb outline = shade(colour, -0.6);
    const double iconSpace = icon == ButtonIcon::None ? 0 : 34;
    const double textCentre = (width + iconSpace) / 2.0;
    TextStyle style = buttonText(26, outline);
    const double drawn = textWidth(pen, label, 26, true);
    // A label too wide for the button must not push the icon off it. At width 200 a 180 px label
    // counts as 140, which puts the icon at 25 instead of 5.
    const double fit = std::min(drawn, width - iconSpace - 26.0);
    buttonIcon(pen, icon, textCentre - fit / 2 - 22, 27, outline);
    drawText(pen, label, textCentre, 27, style, width - iconSpace - 24);
    return s;
}

Surface resultRow(RowIcon icon, const std::string& caption) {
    // 320 x 58: the figure is drawn on the middle of the row (w * 0.5, h * 0.475).
    const int w = 320, h = 58;
    Surface s(w, h);
    Pen pen(s);
    roundRect(pen, 2, 3, w - 4, h - 5, 16);
    fillStrokeV(pen, hex(0xe8cf96), hex(0xd2b070), 3, h - 2, hex(0x7a5224), 2);
    // The dark field spans x = 90..230, so its middle is 160, the w * 0.5 at which the figure is
    // drawn.
    roundRect(pen, 90, 10, 140, h - 20, 10);
    fillStroke(pen, hex(0x4a2a10), hex(0x7a5224), 1.6, 0.9);
    switch (icon) {
    case RowIcon::Coin:
        coinFace(pen, 40, h / 2.0, 19);
        break;
    case RowIcon::Flower:
        // The stem goes first so that the blossom covers its upper end.
        cairo_move_to(pen, 40, h / 2.0 + 4);
        cairo_line_to(pen, 40, h - 6);
        setColor(pen, hex(0x3f9a2a));
        cairo_set_line_width(pen, 4);
        cairo_stroke(pen);
        flowerIcon(pen, 40, h / 2.0 - 3, 16, hex(0xff5aa8));
        break;
    case RowIcon::Zombie: {
        cairo_save(pen);
        cairo_translate(pen, 40, h / 2.0 + 1);
        // The rig's y axis points up and the canvas's points down, so the negative factor sets the
        // head upright.
        cairo_scale(pen, 1.25, -1.25);
        const Look& look = zombieLook(0);
        drawHead(pen, look, 0, 0, 0, false);
        cairo_restore(pen);
        break;
    }
    }
    TextStyle style = bodyText(16);
    // Centred on 275 with a limit of 84, the caption stays within 233..317, between the dark field
    // and the row's right edge at 318.
    drawText(pen, caption, 275, h / 2.0, style, 84);
    return s;
}

namespace {

// The right half of an offer: three lines of what it brings, and the price plate with its coin.
// Returns the style in which the price is written on the plate.
TextStyle offerText(Pen& pen, const char* first, const char* second, const char* third) {
    // Lines start at x = 132 and may be 262 wide, ending at 394 on the callers' 400 px canvas.
    TextStyle body = bodyText(17);
    drawTextLeft(pen, first, 132, 18, body, 262);
    drawTextLeft(pen, second, 132, 42, body, 262);
    drawTextLeft(pen, third, 132, 66, body, 262);
    // The plate spans x = 132..346 and y = 88..122; its middle, y = 105, is where the coin sits
    // and where both callers write, so moving it means changing them too.
    roundRect(pen, 132, 88, 214, 34, 12);
    fillStroke(pen, hex(0x4a2a10), hex(0x7a5224), 1.6, 0.9);
    coinFace(pen, 152, 105, 12);
    TextStyle price = buttonText(19, hex(0x6a2a00));
    price.fill = hex(0xffe27a);
    return price;
}

} // namespace

Surface stompOffer() {
    const int w = 400, h = 130;
    Surface s(w, h);
    Pen pen(s);
    // Left: the giant foot of the stomp coming down on a zombie, small.
    ellipse(pen, 62, 118, 52, 9);
    setColor(pen, hex(0x6a8a3a), 0.45);
    cairo_fill(pen);
    cairo_save(pen);
    cairo_translate(pen, 40, 118);
    cairo_scale(pen, 1.1, -0.55); // a squashed zombie head under the foot
    drawHead(pen, zombieLook(0), 0, 14, -10, true);
    cairo_restore(pen);
    const Surface foot = stompFoot(3);
    cairo_save(pen);
    cairo_translate(pen, 70, 0);
    cairo_scale(pen, 0.3, 0.3);
    // The offset is applied under the 0.3 scale and so counts in the foot's own pixels. Half its
    // width centres it on x = 70 whatever its canvas: one 200 px wide would cover 40..100.
    cairo_set_source_surface(pen, foot.get(), -foot.width() / 2.0, 0);
    cairo_paint(pen);
    cairo_restore(pen);
    // Right: what it does and what it costs.
    const TextStyle price =
        offerText(pen, "Two giant feet stamp", "the garden: every zombie", "falls at once!");
    // The amount is part of the picture, so a different price in the game needs this text changed
    // as well.
    drawTextLeft(pen, "Price: 1000 gold", 170, 105, price, 170);
    return s;
}

Surface refillOffer() {
    const int w = 400, h = 130;
    Surface s(w, h);
    Pen pen(s);
    // Left: the slot on which the game puts the icon of the empty gun, centred at (70, 65).
    roundRect(pen, 22, 17, 96, 96, 16);
    // The slot is 96 px square from (22, 17), so its centre is 22 + 48 = 70 and 17 + 48 = 65;
    // resizing it means moving its corner too.
    fillStroke(pen, hex(0xf6e6c0), hex(0x7a5224), 2.0, 0.9);
    // Right: what it brings, and the plate on which the game writes the price after the coin.
    const TextStyle unit =
        offerText(pen, "This gun is out of shots.", "Refill it with 25 shots", "for the price below:");
    // The unit starts at 290, which leaves the plate free from the coin's edge at 164 up to there
    // for the number.
    drawTextLeft(pen, "gold", 290, 105, unit, 52);
    return s;
}

Surface quitQuestion() {
    const int w = 400, h = 130;
    Surface s(w, h);
    Pen pen(s);
    // A zombie head peeking, waving goodbye.
    cairo_save(pen);
    cairo_translate(pen, 60, 70);
    cairo_scale(pen, 2.0, -2.0);
    drawHead(pen, zombieLook(8), 0, 0, -8, false);
    cairo_restore(pen);
    TextStyle title = bodyText(21);
    title.fill = hex(0xd8401a);
    drawTextLeft(pen, "Leaving the garden?", 126, 26, title, 266);
    TextStyle body = bodyText(16);
    drawTextLeft(pen, "The zombies will still be here.", 126, 56, body, 266);
    // What the two buttons do.
    circle(pen, 140, 90, 11);
    // This disc with its cross and the green plate below are small likenesses of the dialog's
    // buttons, each beside its explanation.
    fillStroke(pen, hex(0xe8402a), hex(0x4a0808), 1.6);
    cairo_move_to(pen, 135, 85);
    cairo_line_to(pen, 145, 95);
    cairo_move_to(pen, 145, 85);
    cairo_line_to(pen, 135, 95);
    setColor(pen, hex(0xffffff));
    cairo_set_line_width(pen, 2.6);
    cairo_stroke(pen);
    drawTextLeft(pen, "quits the game", 158, 90, bodyText(15), 110);
    roundRect(pen, 126, 104, 30, 20, 7);
    fillStroke(pen, hex(0x3fae2a), hex(0x1a4a0c), 1.6);
    TextStyle ok = buttonText(12, hex(0x1a4a0c));
    ok.shadow = false;
    // The little button covers 126..156 by 104..124, so (141, 114) is its centre.
    drawText(pen, "OK", 141, 114, ok);
    drawTextLeft(pen, "keeps you playing", 162, 114, bodyText(15), 200);
    return s;
}

Surface pauseInfo() {
    // At (226, 31) of the panel, just above its frame; narrow enough to clear the corner leaves.
    const int w = 340, h = 24;
    Surface s(w, h);
    Pen pen(s);
    // No background is painted. Centred on 31, the 24 px strip covers 19..43 from the panel's
    // bottom, just clear of the parchment's edge at 18.
    TextStyle body = bodyText(14);
    drawText(pen, "Your gold is safe. The zombies will wait.", w / 2.0, h / 2.0, body, w - 10);
    return s;
}

} // namespace gsassets

// The zombies' heads: face, eyes, mouth, every kind of headgear, and what they carry in the hand.
#include "tools/ZombieParts.h"

#include <algorithm>
#include <cmath>

namespace gsassets {

using rig::kDeg;
using rig::kInk;
using rig::outlineWidth;
using rig::P;

namespace {

// One eye centred on (x, y). The pupil sits toward -x, the way the face looks, and its offset plus
// radius stays under r, so it does not leave the white. With `cross` set, an X replaces pupil and
// highlight.
void eye(cairo_t* cr, double x, double y, double r, bool cross, double ow, Rgb white) {
    circle(cr, x, y, r);
    fillStroke(cr, white, kInk, ow * 0.8);
    cairo_save(cr);
    if (cross) {
        setColor(cr, kInk);
        // The floor of 1 keeps the X visible on small figures; it takes over once r drops below
        // about 2.9.
        cairo_set_line_width(cr, std::max(1.0, r * 0.35));
        cairo_move_to(cr, x - r * 0.55, y - r * 0.55);
        cairo_line_to(cr, x + r * 0.55, y + r * 0.55);
        cairo_move_to(cr, x - r * 0.55, y + r * 0.55);
        cairo_line_to(cr, x + r * 0.55, y - r * 0.55);
        cairo_stroke(cr);
    } else {
        circle(cr, x - r * 0.3, y - r * 0.15, r * 0.42);
        setColor(cr, kInk);
        cairo_fill(cr);
        circle(cr, x - r * 0.42, y - r * 0.02, r * 0.13);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

} // namespace

// The parts of a hat that lie behind the head, so drawHead calls this before it paints ear and
// skull. Both hat functions work in the head's own frame: origin at its centre, +y toward the
// crown, the face toward -x, and lengths as multiples of the head radius r. Hats with nothing
// behind the head fall to the default.
void rig::drawHatBack(cairo_t* cr, const Look& look, double r) {
    const double ow = outlineWidth(look);
    switch (look.hat) {
    case Hat::WildHair: {
        cairo_move_to(cr, -0.9 * r, 0.5 * r);
        const int spikes = 9;
        // Ten points, 25 degrees apart, run from 153 degrees at the forehead over the crown to -72
        // degrees behind the jaw. Even ones are tips at 1.55 r, odd ones are notches at 1.05 r.
        // The product with 1.25 is formed first, so i / spikes is never an integer division.
        for (int i = 0; i <= spikes; ++i) {
            const double a = M_PI * (0.85 - 1.25 * i / spikes);
            const double rr = (i % 2 == 0) ? 1.55 * r : 1.05 * r;
            cairo_line_to(cr, rr * std::cos(a) + 0.1 * r, rr * std::sin(a));
        }
        cairo_line_to(cr, 0.6 * r, -0.9 * r);
        cairo_close_path(cr);
        fillStroke(cr, look.hair, kInk, ow);
        break;
    }
    case Hat::ClownWig:
        for (int side = 0; side < 2; ++side) {
            const double x = side == 0 ? -0.75 * r : 0.85 * r;
            for (int k = 0; k < 3; ++k) {
                // Three curls on each side, stacked from 0.35 r down to -0.41 r. k % 2 is 1 only
                // for the middle one, which is pushed outward to round off the bunch.
                circle(cr, x + (side == 0 ? -0.15 : 0.2) * r * (k % 2), 0.35 * r - k * 0.38 * r, 0.38 * r);
                fillStroke(cr, look.hair, kInk, ow);
            }
        }
        break;
    // The tails start at 0.85 r, inside the skull's edge at about 0.98 r, so the skull painted
    // later hides their root and they seem to come from the band.
    case Hat::Headband: {
        // Tails flying back.
        cairo_move_to(cr, 0.85 * r, 0.35 * r);
        cairo_curve_to(cr, 1.3 * r, 0.5 * r, 1.6 * r, 0.2 * r, 1.9 * r, 0.35 * r);
        cairo_line_to(cr, 1.8 * r, 0.1 * r);
        cairo_curve_to(cr, 1.5 * r, 0.0, 1.25 * r, 0.25 * r, 0.85 * r, 0.1 * r);
        cairo_close_path(cr);
        fillStroke(cr, look.hair, kInk, ow);
        break;
    }
    // The knot's loose corner. It takes the same colour as the cloth in drawHatFront, and its root
    // is likewise hidden under the skull.
    case Hat::Bandana:
        cairo_move_to(cr, 0.85 * r, 0.3 * r);
        cairo_line_to(cr, 1.45 * r, 0.05 * r);
        cairo_line_to(cr, 1.2 * r, -0.35 * r);
        cairo_close_path(cr);
        fillStroke(cr, look.hair, kInk, ow);
        break;
    default:
        break;
    }
}

// The parts of a hat that lie over the face. drawHead calls this last, so whatever is drawn here
// covers eyes, nose and mouth; the clown's nose, the eye patch and the mask rely on that. A hat
// without a case adds nothing.
void rig::drawHatFront(cairo_t* cr, const Look& look, double r) {
    const double ow = outlineWidth(look);
    // Despite its name this is the main colour of the headgear, such as the cloth of the bandana,
    // the top hat or the beanie; look.accent colours the second part.
    const Rgb c = look.hair;
    switch (look.hat) {
    case Hat::Tuft:
        cairo_save(cr);
        setColor(cr, c);
        cairo_set_line_width(cr, std::max(1.2, 0.09 * r));
        // Four separate strands in one path, stroked together. Their roots run from -0.35 r to 0.4
        // r, and each ends 0.05 r higher than the one before it.
        for (int i = 0; i < 4; ++i) {
            const double x = -0.35 * r + i * 0.25 * r;
            cairo_move_to(cr, x, 0.95 * r);
            cairo_curve_to(cr, x - 0.1 * r, 1.25 * r, x + 0.2 * r, 1.35 * r, x + 0.25 * r,
                           1.2 * r + i * 0.05 * r);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
        break;
    case Hat::WildHair: {
        // Fringe over the forehead.
        cairo_move_to(cr, -0.95 * r, 0.35 * r);
        // A zigzag lower edge: even points hang down to 0.5 r and odd ones rise to 0.8 r. The
        // front eye reaches up to 0.4 r, so the locks end just above it.
        for (int i = 0; i < 5; ++i) {
            cairo_line_to(cr, -0.8 * r + i * 0.35 * r, 0.45 * r + ((i % 2) ? 0.35 : 0.05) * r);
        }
        cairo_line_to(cr, 0.9 * r, 0.8 * r);
        cairo_curve_to(cr, 0.4 * r, 1.2 * r, -0.6 * r, 1.1 * r, -0.95 * r, 0.35 * r);
        cairo_close_path(cr);
        fillStroke(cr, c, kInk, ow);
        break;
    }
    // The red ball is centred almost on the plain nose that drawHead has already painted and is
    // about twice its size, so it covers it completely.
    case Hat::ClownWig:
        // Red nose.
        circle(cr, -1.0 * r, -0.12 * r, 0.26 * r);
        fillStroke(cr, hex(0xff2a2a), kInk, ow);
        gloss(cr, -1.06 * r, -0.02 * r, 0.08 * r, 0.05 * r, 0.8);
        // A tiny hat on top.
        cairo_move_to(cr, -0.35 * r, 0.9 * r);
        cairo_line_to(cr, 0.05 * r, 1.75 * r);
        cairo_line_to(cr, 0.4 * r, 0.92 * r);
        cairo_close_path(cr);
        fillStroke(cr, look.accent, kInk, ow);
        circle(cr, 0.05 * r, 1.78 * r, 0.15 * r);
        fillStroke(cr, hex(0xffe14a), kInk, ow * 0.8);
        break;
    case Hat::Bandana:
        cairo_move_to(cr, -0.98 * r, 0.35 * r);
        cairo_curve_to(cr, -0.7 * r, 1.25 * r, 0.7 * r, 1.25 * r, 0.98 * r, 0.3 * r);
        cairo_curve_to(cr, 0.4 * r, 0.55 * r, -0.4 * r, 0.6 * r, -0.98 * r, 0.35 * r);
        cairo_close_path(cr);
        fillStroke(cr, c, kInk, ow);
        for (int i = 0; i < 4; ++i) {
            circle(cr, -0.55 * r + i * 0.35 * r, 0.75 * r + ((i % 2) ? 0.08 : 0) * r, 0.07 * r);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
        }
        break;
    // The brim goes first and the tube, whose base lies on the brim's centre line, hides its rear
    // half. The negative angle tips the hat toward the back of the head, as +y leans to +x.
    case Hat::TopHat:
        cairo_save(cr);
        cairo_rotate(cr, -8 * kDeg);
        ellipse(cr, 0, 0.85 * r, 1.15 * r, 0.22 * r);
        fillStroke(cr, c, kInk, ow);
        roundRect(cr, -0.7 * r, 0.85 * r, 1.4 * r, 1.45 * r, 0.08 * r);
        fillStrokeV(cr, shade(c, -0.1), shade(c, 0.2), 0.85 * r, 2.3 * r, kInk, ow);
        cairo_rectangle(cr, -0.7 * r, 1.0 * r, 1.4 * r, 0.28 * r);
        fillStroke(cr, look.accent, kInk, ow * 0.7);
        cairo_restore(cr);
        break;
    case Hat::MummyWrap:
        cairo_save(cr);
        circle(cr, 0, 0, r);
        // The clip keeps the bandage lines inside the head circle. The restore after them must
        // come before the loose end, which reaches out to 1.5 r and would otherwise be cut away.
        cairo_clip(cr);
        setColor(cr, shade(look.skin, -0.35));
        cairo_set_line_width(cr, 0.9);
        // Eight lines for a positive r, from -r up to 0.96 r, each sloping down by 0.2 r from the
        // face to the back of the head.
        for (double y = -r; y < r; y += 0.28 * r) {
            cairo_move_to(cr, -r, y + 0.15 * r);
            cairo_line_to(cr, r, y - 0.05 * r);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
        // A loose end.
        cairo_move_to(cr, 0.8 * r, 0.5 * r);
        cairo_curve_to(cr, 1.2 * r, 0.4 * r, 1.3 * r, 0.0, 1.5 * r, -0.1 * r);
        setColor(cr, look.skin);
        cairo_set_line_width(cr, 0.2 * r);
        cairo_stroke(cr);
        break;
    // Here look.hair colours the band, to match the tails from drawHatBack, and look.accent
    // colours the hair. The hair is drawn second, so its lower edge lies over the top of the band.
    case Hat::Headband:
        cairo_move_to(cr, -0.98 * r, 0.35 * r);
        cairo_curve_to(cr, -0.4 * r, 0.55 * r, 0.4 * r, 0.55 * r, 0.98 * r, 0.35 * r);
        cairo_line_to(cr, 0.95 * r, 0.05 * r);
        cairo_curve_to(cr, 0.4 * r, 0.25 * r, -0.4 * r, 0.25 * r, -0.98 * r, 0.05 * r);
        cairo_close_path(cr);
        fillStroke(cr, c, kInk, ow);
        // Spiky hair above it.
        cairo_move_to(cr, -0.8 * r, 0.55 * r);
        // Each turn adds a tip and the notch behind it; the tips alternate between 1.25 r and 1.0
        // r, and the notches stay at 0.75 r.
        for (int i = 0; i < 5; ++i) {
            cairo_line_to(cr, -0.7 * r + i * 0.35 * r, 1.25 * r - (i % 2) * 0.25 * r);
            cairo_line_to(cr, -0.55 * r + i * 0.35 * r, 0.75 * r);
        }
        cairo_line_to(cr, 0.9 * r, 0.5 * r);
        cairo_close_path(cr);
        fillStroke(cr, look.accent, kInk, ow);
        break;
    case Hat::Carrot: {
        cairo_save(cr);
        cairo_rotate(cr, 10 * kDeg);
        cairo_move_to(cr, -0.75 * r, 0.7 * r);
        cairo_curve_to(cr, -0.4 * r, 1.6 * r, -0.1 * r, 2.2 * r, 0.05 * r, 2.45 * r);
        cairo_curve_to(cr, 0.2 * r, 2.2 * r, 0.5 * r, 1.6 * r, 0.8 * r, 0.7 * r);
        cairo_curve_to(cr, 0.3 * r, 0.55 * r, -0.3 * r, 0.55 * r, -0.75 * r, 0.7 * r);
        cairo_close_path(cr);
        fillStrokeV(cr, hex(0xff9a2e), hex(0xe3600c), 2.4 * r, 0.6 * r, kInk, ow);
        setColor(cr, hex(0xa9400a));
        cairo_set_line_width(cr, 1);
        for (int i = 0; i < 3; ++i) {
            const double y = 1.0 * r + i * 0.4 * r;
            // Narrows the groove with height to follow the carrot's taper: half is 0.5 r at y =
            // 1.0 r, about 0.37 r at 1.4 r and about 0.23 r at 1.8 r. Each groove stops at 0.3 of
            // that, short of the middle.
            const double half = 0.6 * r * (1 - (y - 0.7 * r) / (1.8 * r));
            cairo_move_to(cr, -half, y);
            cairo_line_to(cr, -half * 0.3, y + 0.06 * r);
        }
        cairo_stroke(cr);
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, 0.05 * r, 2.35 * r);
            cairo_curve_to(cr, k * 0.3 * r, 2.7 * r, k * 0.5 * r, 2.9 * r, k * 0.45 * r + 0.05 * r, 3.05 * r);
        }
        setColor(cr, kInk);
        cairo_set_line_width(cr, 0.28 * r + 2 * ow);
        // The leaves are open curves, so their outline is made by stroking the same path twice:
        // ink that is wider by ow on each side, then green on top. The path has to survive the
        // first stroke, hence the preserve.
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0x4fbf2a));
        cairo_set_line_width(cr, 0.28 * r);
        cairo_stroke(cr);
        cairo_restore(cr);
        break;
    }
    case Hat::Tricorn:
        // Eye patch first (it lies on the face), then the hat.
        cairo_move_to(cr, -0.95 * r, 0.55 * r);
        cairo_line_to(cr, 0.9 * r, -0.2 * r);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 0.08 * r);
        cairo_stroke(cr);
        // Has the same centre as the front eye in drawHead, which leaves that eye out for this
        // hat. Move both together.
        circle(cr, -0.5 * r, 0.13 * r, 0.3 * r);
        setColor(cr, kInk);
        cairo_fill(cr);
        cairo_move_to(cr, -1.35 * r, 0.65 * r);
        cairo_curve_to(cr, -0.9 * r, 0.9 * r, -0.7 * r, 1.5 * r, 0.0, 1.65 * r);
        cairo_curve_to(cr, 0.7 * r, 1.5 * r, 0.9 * r, 0.9 * r, 1.4 * r, 0.75 * r);
        cairo_curve_to(cr, 0.6 * r, 0.45 * r, -0.6 * r, 0.4 * r, -1.35 * r, 0.65 * r);
        cairo_close_path(cr);
        fillStrokeV(cr, shade(c, 0.25), c, 1.6 * r, 0.5 * r, kInk, ow);
        cairo_move_to(cr, -1.25 * r, 0.68 * r);
        cairo_curve_to(cr, -0.6 * r, 0.5 * r, 0.6 * r, 0.55 * r, 1.3 * r, 0.78 * r);
        setColor(cr, hex(0xe8c04a));
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        // Skull badge.
        circle(cr, -0.05 * r, 1.12 * r, 0.2 * r);
        setColor(cr, hex(0xf2f0e6));
        cairo_fill(cr);
        circle(cr, -0.12 * r, 1.14 * r, 0.05 * r);
        circle(cr, 0.03 * r, 1.14 * r, 0.05 * r);
        setColor(cr, kInk);
        cairo_fill(cr);
        break;
    case Hat::Horns:
        // The two horns are not mirrored: both use the same curve and sweep toward the back of the
        // head. HornHelm below mirrors its pair instead.
        for (int side = 0; side < 2; ++side) {
            const double x = side == 0 ? -0.45 * r : 0.4 * r;
            cairo_move_to(cr, x - 0.18 * r, 0.8 * r);
            cairo_curve_to(cr, x - 0.2 * r, 1.3 * r, x + 0.1 * r, 1.5 * r, x + 0.3 * r, 1.6 * r);
            cairo_curve_to(cr, x + 0.15 * r, 1.3 * r, x + 0.2 * r, 1.0 * r, x + 0.2 * r, 0.78 * r);
            cairo_close_path(cr);
            fillStrokeV(cr, hex(0xfff1c8), hex(0xb9965a), 1.6 * r, 0.8 * r, kInk, ow);
        }
        break;
    // The open end faces down, and its rim reaches to 0.1 r before the tilt, so the bucket covers
    // the brow and the upper part of the eyes. The positive angle tips it toward the face.
    case Hat::Bucket:
        cairo_save(cr);
        cairo_rotate(cr, 8 * kDeg);
        cairo_move_to(cr, -1.1 * r, 0.15 * r);
        cairo_line_to(cr, -0.8 * r, 1.6 * r);
        cairo_line_to(cr, 0.8 * r, 1.6 * r);
        cairo_line_to(cr, 1.1 * r, 0.15 * r);
        cairo_close_path(cr);
        fillStrokeV(cr, hex(0xd4dadf), hex(0x7f8a93), 1.6 * r, 0.15 * r, kInk, ow);
        cairo_rectangle(cr, -1.15 * r, 0.1 * r, 2.3 * r, 0.22 * r);
        fillStroke(cr, hex(0x9aa5ae), kInk, ow);
        // Three hoops at 0.55 r, 0.95 r and 1.35 r, which get shorter as the bucket narrows toward
        // its bottom.
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, -0.8 * r + i * 0.02 * r, 0.55 * r + i * 0.4 * r);
            cairo_line_to(cr, 0.85 * r - i * 0.05 * r, 0.55 * r + i * 0.4 * r);
        }
        setColor(cr, hex(0x6c767e));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        gloss(cr, -0.45 * r, 1.0 * r, 0.15 * r, 0.4 * r, 0.5);
        // A dent.
        circle(cr, 0.35 * r, 1.1 * r, 0.18 * r);
        setColor(cr, hex(0x6c767e));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_restore(cr);
        break;
    case Hat::HornHelm:
        // The horns come before the dome so that it overlaps their roots. s is -1 at the front and
        // 1 at the back and mirrors the curve, so both horns bend outward.
        for (int side = 0; side < 2; ++side) {
            const double x = side == 0 ? -0.85 * r : 0.85 * r;
            const double s = side == 0 ? -1 : 1;
            cairo_move_to(cr, x, 0.55 * r);
            cairo_curve_to(cr, x + s * 0.6 * r, 0.7 * r, x + s * 0.7 * r, 1.3 * r, x + s * 0.45 * r,
                           1.75 * r);
            cairo_curve_to(cr, x + s * 0.35 * r, 1.3 * r, x + s * 0.1 * r, 1.05 * r, x - s * 0.1 * r,
                           0.95 * r);
            cairo_close_path(cr);
            fillStrokeV(cr, hex(0xfff3d0), hex(0xc7a060), 1.75 * r, 0.55 * r, kInk, ow);
        }
        cairo_move_to(cr, -1.02 * r, 0.35 * r);
        cairo_curve_to(cr, -0.95 * r, 1.45 * r, 0.95 * r, 1.45 * r, 1.02 * r, 0.35 * r);
        cairo_close_path(cr);
        fillStrokeV(cr, hex(0xaab4bc), hex(0x59636b), 1.3 * r, 0.35 * r, kInk, ow);
        cairo_rectangle(cr, -1.05 * r, 0.28 * r, 2.1 * r, 0.2 * r);
        fillStroke(cr, hex(0x6f7a83), kInk, ow);
        for (int i = 0; i < 5; ++i) {
            circle(cr, -0.8 * r + i * 0.4 * r, 0.38 * r, 0.05 * r);
            setColor(cr, hex(0xe0e6ea));
            cairo_fill(cr);
        }
        break;
    case Hat::Crown: {
        cairo_move_to(cr, -0.8 * r, 0.75 * r);
        // Corners in units of r. Entries 0, 2 and 4 are the tips, which the loop over the pearls
        // below picks by index, and the last entry closes the base opposite the starting point;
        // keep that order when changing the shape.
        const double pts[][2] = {{-0.85, 1.55}, {-0.45, 1.15}, {0, 1.75},
                                 {0.45, 1.15},  {0.85, 1.55},  {0.8, 0.75}};
        for (const auto& p : pts) {
            cairo_line_to(cr, p[0] * r, p[1] * r);
        }
        cairo_close_path(cr);
        fillStrokeV(cr, hex(0xfff07a), hex(0xd89412), 1.75 * r, 0.75 * r, kInk, ow);
        for (int i = 0; i < 3; ++i) {
            circle(cr, -0.45 * r + i * 0.45 * r, 0.95 * r, 0.1 * r);
            fillStroke(cr, i == 1 ? hex(0x3aa0ff) : hex(0xe8263a), kInk, ow * 0.6);
        }
        // The braces hold pointers to three rows of pts, so p[0] and p[1] are still the x and y of
        // a tip.
        for (const auto& p : {pts[0], pts[2], pts[4]}) {
            circle(cr, p[0] * r, p[1] * r, 0.09 * r);
            fillStroke(cr, hex(0xfff7c0), kInk, ow * 0.6);
        }
        break;
    }
    case Hat::IceCrown:
        // Five shards, 0.4 r wide and 0.4 r apart, so their bases meet without gaps. Tips
        // alternate between 1.9 r and 1.55 r, starting and ending tall. They take a dark blue
        // outline in place of kInk.
        for (int i = 0; i < 5; ++i) {
            const double x = -0.8 * r + i * 0.4 * r;
            const double tall = (i % 2 == 0) ? 1.0 : 0.65;
            cairo_move_to(cr, x - 0.2 * r, 0.6 * r);
            cairo_line_to(cr, x + 0.02 * r, (0.9 + tall) * r);
            cairo_line_to(cr, x + 0.2 * r, 0.6 * r);
            cairo_close_path(cr);
            fillStrokeV(cr, hex(0xf0fbff), hex(0x6cc4f0), 1.9 * r, 0.6 * r, hex(0x1d4a66), ow);
        }
        break;
    case Hat::LuckyCap:
        cairo_move_to(cr, -0.98 * r, 0.35 * r);
        cairo_curve_to(cr, -0.9 * r, 1.35 * r, 0.9 * r, 1.35 * r, 0.98 * r, 0.35 * r);
        cairo_curve_to(cr, 0.4 * r, 0.45 * r, -0.4 * r, 0.45 * r, -0.98 * r, 0.35 * r);
        cairo_close_path(cr);
        fillStrokeV(cr, shade(c, 0.2), shade(c, -0.2), 1.3 * r, 0.35 * r, kInk, ow);
        cairo_move_to(cr, -1.0 * r, 0.38 * r);
        cairo_curve_to(cr, -0.4 * r, 0.5 * r, 0.4 * r, 0.5 * r, 1.0 * r, 0.38 * r);
        setColor(cr, hex(0xffd23a));
        cairo_set_line_width(cr, 0.14 * r);
        cairo_stroke(cr);
        circle(cr, 0, 1.22 * r, 0.2 * r);
        fillStroke(cr, hex(0xffd23a), kInk, ow * 0.8);
        break;
    // This case paints its own eyes on the mask, because drawHead skips both eyes and the brow for
    // it. xEyes is not passed here, so these eyes look the same whatever its value.
    case Hat::Beanie:
        // The mask over the eyes.
        cairo_move_to(cr, -1.02 * r, 0.42 * r);
        cairo_curve_to(cr, -0.4 * r, 0.5 * r, 0.4 * r, 0.45 * r, 1.0 * r, 0.3 * r);
        cairo_line_to(cr, 1.0 * r, -0.05 * r);
        cairo_curve_to(cr, 0.4 * r, 0.1 * r, -0.4 * r, 0.0, -1.02 * r, -0.05 * r);
        cairo_close_path(cr);
        fillStroke(cr, hex(0x22242a), kInk, ow);
        circle(cr, -0.55 * r, 0.2 * r, 0.16 * r);
        circle(cr, -0.12 * r, 0.22 * r, 0.14 * r);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        // The pupils sit 0.05 r nearer the face than the whites, to look the same way as the eyes
        // drawn by eye().
        circle(cr, -0.6 * r, 0.18 * r, 0.07 * r);
        circle(cr, -0.17 * r, 0.2 * r, 0.07 * r);
        setColor(cr, kInk);
        cairo_fill(cr);
        cairo_move_to(cr, -0.98 * r, 0.55 * r);
        cairo_curve_to(cr, -0.9 * r, 1.45 * r, 0.9 * r, 1.45 * r, 0.98 * r, 0.45 * r);
        cairo_close_path(cr);
        fillStroke(cr, c, kInk, ow);
        // The cuff goes last: spanning 0.45 r to 0.67 r, it covers both the lower edge of the cap
        // and the top of the mask.
        cairo_rectangle(cr, -1.0 * r, 0.45 * r, 2.0 * r, 0.22 * r);
        fillStroke(cr, shade(c, -0.25), kInk, ow);
        break;
    }
}

// Draws a head centred on (x, y), turned by `tilt` degrees, with everything sized from the radius
// r. It paints from back to front: rear of the hat, ear, skull, blotches, eyes, mouth, nose, front
// of the hat. The order is what hides roots and seams, so a new part belongs at its depth in that
// sequence. The caller's space needs +y upward for the head to stand upright.
void drawHead(cairo_t* cr, const Look& look, double x, double y, double tilt, bool xEyes) {
    const double r = look.headScale * look.height;
    const double ow = outlineWidth(look);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, tilt * kDeg);
    rig::drawHatBack(cr, look, r);
    // Ear at the back.
    ellipse(cr, 0.82 * r, -0.05 * r, 0.2 * r, 0.28 * r);
    fillStroke(cr, shade(look.skin, -0.1), kInk, ow);
    // Skull and a heavy jaw at the front.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -0.98 * r, 0.2 * r);
    // The control points near 1.1 r pull the crown only to about 0.88 r, which is why many hats
    // begin below r. The chin reaches -1.0 r and bulges toward the face.
    cairo_curve_to(cr, -0.95 * r, 1.1 * r, 0.95 * r, 1.15 * r, 0.98 * r, 0.1 * r);
    cairo_curve_to(cr, 1.0 * r, -0.6 * r, 0.5 * r, -1.0 * r, -0.1 * r, -1.0 * r);
    cairo_curve_to(cr, -0.75 * r, -1.0 * r, -1.05 * r, -0.6 * r, -0.98 * r, 0.2 * r);
    cairo_close_path(cr);
    {
        // The light centre lies up and toward the face, and the shading darkens outward to 1.3 r,
        // just past the outline.
        cairo_pattern_t* p = cairo_pattern_create_radial(-0.3 * r, 0.4 * r, 0.1 * r, 0, 0, 1.3 * r);
        const Rgb hi = shade(look.skin, 0.2), lo = shade(look.skin, -0.25);
        cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
        cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
        cairo_set_source(cr, p);
        // Filling must keep the path, since the outline is stroked along it below. The pattern can
        // be dropped in between because the context holds its own reference.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        setColor(cr, kInk);
        cairo_set_line_width(cr, ow);
        cairo_stroke(cr);
    }
    // No blotches on the clown, the mummy or the ice crown's wearer.
    if (look.hat != Hat::ClownWig && look.hat != Hat::MummyWrap && look.hat != Hat::IceCrown) {
        // Rotten blotches.
        circle(cr, 0.35 * r, -0.35 * r, 0.13 * r);
        circle(cr, 0.55 * r, 0.4 * r, 0.09 * r);
        setColor(cr, shade(look.skin, -0.22), 0.8);
        cairo_fill(cr);
    }
    const Rgb white = look.hat == Hat::MummyWrap ? hex(0xc8ff6a) : hex(0xfffbe6);
    if (look.hat != Hat::Beanie) {
        const bool patched = look.hat == Hat::Tricorn;
        // The front eye is left out under the pirate's patch. The other one is smaller and close
        // to the middle of the face, which gives the head its three-quarter turn.
        if (!patched) {
            eye(cr, -0.5 * r, 0.13 * r, 0.27 * r, xEyes, ow, white);
        }
        eye(cr, -0.05 * r, 0.2 * r, 0.22 * r, xEyes, ow, white);
        // A cross brow.
        cairo_move_to(cr, -0.85 * r, 0.48 * r);
        cairo_line_to(cr, -0.35 * r, 0.42 * r);
        setColor(cr, kInk);
        cairo_set_line_width(cr, std::max(1.0, 0.08 * r));
        cairo_stroke(cr);
    }
    // Mouth with teeth.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -0.9 * r, -0.45 * r);
    cairo_curve_to(cr, -0.7 * r, -0.8 * r, -0.25 * r, -0.8 * r, -0.05 * r, -0.5 * r);
    cairo_curve_to(cr, -0.3 * r, -0.55 * r, -0.6 * r, -0.55 * r, -0.9 * r, -0.45 * r);
    cairo_close_path(cr);
    fillStroke(cr, hex(0x3a1414), kInk, ow * 0.8);
    // Three teeth of 0.13 r with gaps of 0.09 r, gathered in one path and filled at once after the
    // mouth, so that they lie over its dark colour.
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, -0.78 * r + i * 0.22 * r, -0.58 * r, 0.13 * r, 0.12 * r);
    }
    setColor(cr, hex(0xf5f0d8));
    cairo_fill(cr);
    // Nose.
    ellipse(cr, -0.98 * r, -0.12 * r, 0.12 * r, 0.14 * r);
    fillStroke(cr, shade(look.skin, -0.05), kInk, ow * 0.8);
    rig::drawHatFront(cr, look, r);
    cairo_restore(cr);
}

// Draws what the hand carries, with the hand moved to the origin and sizes taken from the figure's
// height. Club, wand, fork and sceptre lie along +x and turn with the forearm; the cup, sacks,
// envelope, chest and gem keep a fixed angle however the arm swings. Each case must leave by
// break, because the restore at the end undoes the save and the move.
void rig::drawHeld(cairo_t* cr, const Look& look, P hand, P elbow) {
    const double h = look.height;
    const double ow = outlineWidth(look);
    const double dx = hand.x - elbow.x, dy = hand.y - elbow.y;
    // The direction from elbow to hand, in radians; a forearm level toward the face gives pi. If
    // both points coincide, atan2 yields 0 and the item is still drawn.
    const double angle = std::atan2(dy, dx);
    cairo_save(cr);
    cairo_translate(cr, hand.x, hand.y);
    switch (look.held) {
    case Held::None:
    case Held::IceFists:
        break;
    case Held::Club:
        // Cocked about 52 degrees from the forearm. The handle starts 0.03 h behind the hand, so
        // the fist seems to close around it.
        cairo_rotate(cr, angle + 0.9);
        cairo_move_to(cr, -0.03 * h, -0.02 * h);
        cairo_curve_to(cr, 0.05 * h, -0.04 * h, 0.24 * h, -0.09 * h, 0.3 * h, 0.0);
        cairo_curve_to(cr, 0.25 * h, 0.08 * h, 0.06 * h, 0.03 * h, -0.03 * h, 0.02 * h);
        cairo_close_path(cr);
        fillStrokeV(cr, hex(0xa8743a), hex(0x6e461e), -0.08 * h, 0.08 * h, kInk, ow);
        break;
    case Held::Cup:
        cairo_rotate(cr, 0);
        cairo_move_to(cr, -0.05 * h, 0.0);
        cairo_line_to(cr, -0.04 * h, -0.09 * h);
        cairo_line_to(cr, 0.04 * h, -0.09 * h);
        cairo_line_to(cr, 0.05 * h, 0.0);
        cairo_close_path(cr);
        fillStrokeV(cr, hex(0xd5dadd), hex(0x858e95), 0, -0.09 * h, kInk, ow);
        ellipse(cr, 0, 0, 0.05 * h, 0.015 * h);
        fillStroke(cr, hex(0x5c646a), kInk, ow * 0.7);
        circle(cr, 0.0, 0.02 * h, 0.015 * h);
        fillStroke(cr, hex(0xffd23a), kInk, ow * 0.5);
        break;
    case Held::Wand:
        cairo_rotate(cr, angle + 0.5);
        limb(cr, {{-0.02 * h, 0}, {0.2 * h, 0}}, 0.025 * h, hex(0x1e1e24), kInk, ow * 0.6);
        // The white tip is drawn over the end of the stick and is slightly thicker, so no dark
        // edge shows beside it.
        limb(cr, {{0.17 * h, 0}, {0.2 * h, 0}}, 0.026 * h, hex(0xffffff), kInk, ow * 0.6);
        star(cr, 0.24 * h, 0, 0.05 * h, 0.02 * h, 5, 0.3);
        fillStroke(cr, hex(0xffe45a), kInk, ow * 0.6);
        break;
    case Held::Fork:
        cairo_rotate(cr, angle + 0.25);
        limb(cr, {{-0.15 * h, 0}, {0.2 * h, 0}}, 0.025 * h, hex(0x9a6a36), kInk, ow * 0.7);
        // Three prongs, 0.035 h apart, run from the end of the shaft at 0.2 h. The crossbar
        // follows them to cover the joints.
        for (int i = -1; i <= 1; ++i) {
            limb(cr, {{0.2 * h, i * 0.035 * h}, {0.3 * h, i * 0.035 * h}}, 0.014 * h, hex(0xc9d0d6), kInk,
                 ow * 0.6);
        }
        limb(cr, {{0.2 * h, -0.04 * h}, {0.2 * h, 0.04 * h}}, 0.016 * h, hex(0xc9d0d6), kInk, ow * 0.6);
        break;
    case Held::Sceptre:
        cairo_rotate(cr, angle + 1.1);
        limb(cr, {{-0.08 * h, 0}, {0.22 * h, 0}}, 0.03 * h, hex(0xe6b53a), kInk, ow);
        circle(cr, 0.26 * h, 0, 0.05 * h);
        fillStroke(cr, hex(0xe8263a), kInk, ow);
        gloss(cr, 0.25 * h, 0.015 * h, 0.02 * h, 0.012 * h, 0.8);
        break;
    case Held::CoinSack:
    case Held::Sack:
        // Both sacks share this shape: the neck is at the hand and the bag hangs below it to about
        // 0.24 h. Only the colours and the mark on the front differ.
        cairo_move_to(cr, -0.02 * h, 0.02 * h);
        cairo_curve_to(cr, -0.2 * h, 0.0, -0.22 * h, -0.22 * h, -0.08 * h, -0.24 * h);
        cairo_curve_to(cr, 0.08 * h, -0.24 * h, 0.12 * h, -0.05 * h, -0.02 * h, 0.02 * h);
        cairo_close_path(cr);
        fillStrokeV(cr, look.held == Held::Sack ? hex(0xb79a6a) : hex(0xe8403a),
                    look.held == Held::Sack ? hex(0x7d6440) : hex(0x9a1d1d), 0, -0.24 * h, kInk, ow);
        if (look.held == Held::CoinSack) {
            coinFace(cr, -0.08 * h, -0.13 * h, 0.055 * h);
        } else {
            cairo_move_to(cr, -0.12 * h, -0.12 * h);
            cairo_line_to(cr, -0.04 * h, -0.16 * h);
            setColor(cr, kInk);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        break;
    case Held::Envelope:
        cairo_rotate(cr, -0.2);
        roundRect(cr, -0.1 * h, -0.07 * h, 0.14 * h, 0.2 * h, 0.015 * h);
        fillStroke(cr, hex(0xe8262e), kInk, ow);
        circle(cr, -0.03 * h, 0.03 * h, 0.035 * h);
        fillStroke(cr, hex(0xffd23a), kInk, ow * 0.6);
        break;
    case Held::Chest:
        roundRect(cr, -0.12 * h, -0.12 * h, 0.2 * h, 0.13 * h, 0.02 * h);
        fillStroke(cr, hex(0x9a5a24), kInk, ow);
        // The lid overlaps the body by 0.02 h, so no gap shows between them. The coins come after
        // the lid and seem to spill over it.
        roundRect(cr, -0.12 * h, -0.01 * h, 0.2 * h, 0.06 * h, 0.02 * h);
        fillStroke(cr, hex(0xb8702e), kInk, ow);
        cairo_rectangle(cr, -0.035 * h, -0.06 * h, 0.03 * h, 0.06 * h);
        fillStroke(cr, hex(0xffd23a), kInk, ow * 0.6);
        coinFace(cr, -0.07 * h, 0.06 * h, 0.035 * h);
        coinFace(cr, 0.01 * h, 0.065 * h, 0.035 * h);
        break;
    case Held::Gem:
        cairo_move_to(cr, -0.02 * h, 0.1 * h);
        cairo_line_to(cr, -0.1 * h, 0.02 * h);
        cairo_line_to(cr, -0.02 * h, -0.09 * h);
        cairo_line_to(cr, 0.06 * h, 0.02 * h);
        cairo_close_path(cr);
        fillStrokeV(cr, hex(0xbff6ff), hex(0x2f8fe0), 0.1 * h, -0.09 * h, kInk, ow);
        gloss(cr, -0.04 * h, 0.03 * h, 0.015 * h, 0.03 * h, 0.7);
        break;
    }
    cairo_restore(cr);
}

} // namespace gsassets

/*
 * Draws a cartoon zombie with cairo, facing left, in a frame with y up and the ground at y = 0. A
 * look (sizes, colours, pattern, extra) and a pose (angles in degrees, bob, collapse) are first
 * turned into joint positions, and the drawing helpers then paint from those joints, far parts
 * before near ones. Callers enter the figure frame before drawing, and walkPose supplies the poses
 * of a six-step walk. The collapsed heap and the dust puff are drawn without a skeleton.
 */
#include "tools/ZombieParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gsassets {

using rig::kDeg;
using rig::kInk;
using rig::outlineWidth;
using rig::P;

namespace {

// Turns p around c. With y up, a positive angle is counterclockwise and carries a point above c
// toward -x, which is the way the zombie faces. cairo_rotate turns the same way in this frame, so
// joints rotated here and shapes drawn under cairo_rotate agree.
P rotateAbout(P p, P c, double degrees) {
    const double a = degrees * kDeg, s = std::sin(a), co = std::cos(a);
    const double dx = p.x - c.x, dy = p.y - c.y;
    return {c.x + dx * co - dy * s, c.y + dx * s + dy * co};
}

// Joint positions in the figure frame, with the hip at x = 0. Shoulders, elbows, hands and head
// already include the lean; hips, knees and feet are never leaned.
struct Skeleton {
    P hip;
    P hipNear, hipFar, kneeNear, kneeFar, footNear, footFar;
    P shoulderNear, shoulderFar, elbowNear, elbowFar, handNear, handFar;
    P head;
    double headR = 0;
    double torsoWidth = 0;
    // The torso's lower and upper edges are heights before the lean, unlike the joints above. Code
    // that uses them together with torsoWidth has to rotate by `lean` about the hip to meet the
    // shoulders.
    double torsoBottom = 0;
    double torsoTop = 0;
    double lean = 0;
};

// Builds the legs from a hip at y = 0, lifts them to the ground, stacks torso, arms and head on
// the lifted hip, and leans the upper body last. With h = 100 and all pose values 0, each foot is
// at -43, so the hip rises to 43 and the torso spans 39.5 to 71.5.
Skeleton buildSkeleton(const Look& look, const Pose& pose) {
    const double h = look.height;
    Skeleton s;
    // Collapse blends extra angles onto the pose: at 1 it adds 28 degrees of lean, folds the legs
    // and shortens the torso above the hip by a fifth. On an otherwise zero pose the hip sinks
    // from 0.43 h to about 0.28 h, because the lift follows the folded legs.
    const double c = pose.collapse;
    s.torsoWidth = look.bulk * h;
    s.headR = look.headScale * h;
    s.lean = look.lean + pose.lean + c * 28;
    const double thigh = 0.215 * h, shin = 0.215 * h;
    const double legA = pose.legNear + c * 55, legB = pose.legFar + c * 35;
    const double kneeA = pose.kneeNear + c * 105, kneeB = pose.kneeFar + c * 95;
    // A positive swing moves the knee forward, toward -x. The bend is subtracted from the swing,
    // so a positive bend sends the shin backward: swing 20 and bend 28 put the shin at -8 degrees.
    auto leg = [&](double hipX, double swing, double bend, P& knee, P& foot) {
        const double a = swing * kDeg, k = (swing - bend) * kDeg;
        knee = {hipX - thigh * std::sin(a), -thigh * std::cos(a)};
        foot = {knee.x - shin * std::sin(k), knee.y - shin * std::cos(k)};
    };
    // Legs hang from a hip at y = 0 first; then everything is lifted so that the lower foot stands on
    // the ground.
    const double hipSpread = 0.12 * s.torsoWidth;
    leg(-hipSpread, legA, kneeA, s.kneeNear, s.footNear);
    leg(hipSpread, legB, kneeB, s.kneeFar, s.footFar);
    // Bob is part of the lift, so it moves the whole figure, feet included: the lower foot ends at
    // y = bob, not at 0, when bob is not zero.
    const double lift = -std::min(s.footNear.y, s.footFar.y) + pose.bob;
    auto up = [&](P& p) {
        p.y += lift;
    };
    s.hip = {0, lift};
    s.hipNear = {-hipSpread, lift};
    s.hipFar = {hipSpread, lift};
    up(s.kneeNear);
    up(s.kneeFar);
    up(s.footNear);
    up(s.footFar);

    s.torsoBottom = s.hip.y - 0.035 * h;
    s.torsoTop = s.hip.y + 0.285 * h * (1 - 0.2 * c);
    const double upper = 0.17 * h, fore = 0.155 * h;
    // Angle 0 points the arm straight ahead, and larger angles lower it. The forearm is always 12
    // degrees higher than the upper arm: at 6 degrees the upper arm slopes down by 6 and the
    // forearm rises by 6.
    auto arm = [&](P shoulder, double angle, P& elbow, P& hand) {
        const double a = angle * kDeg, b = (angle - 12) * kDeg;
        elbow = {shoulder.x - upper * std::cos(a), shoulder.y - upper * std::sin(a)};
        hand = {elbow.x - fore * std::cos(b), elbow.y - fore * std::sin(b)};
    };
    P shoulderNear = {-0.22 * s.torsoWidth, s.torsoTop - 0.05 * h};
    P shoulderFar = {0.12 * s.torsoWidth, s.torsoTop - 0.035 * h};
    P elbowNear, handNear, elbowFar, handFar;
    arm(shoulderNear, pose.armNear, elbowNear, handNear);
    arm(shoulderFar, pose.armFar, elbowFar, handFar);
    // The head's radius is part of its height, so its lower edge stays 0.015 h above the torso top
    // before the lean, whatever headScale is.
    P head = {-0.05 * h, s.torsoTop + 0.015 * h + s.headR};
    const P hip = s.hip;
    s.shoulderNear = rotateAbout(shoulderNear, hip, s.lean);
    s.shoulderFar = rotateAbout(shoulderFar, hip, s.lean);
    s.elbowNear = rotateAbout(elbowNear, hip, s.lean);
    s.elbowFar = rotateAbout(elbowFar, hip, s.lean);
    s.handNear = rotateAbout(handNear, hip, s.lean);
    s.handFar = rotateAbout(handFar, hip, s.lean);
    s.head = rotateAbout(head, hip, s.lean);
    return s;
}

// The shoe runs from 0.085 h in front of the foot point to 0.035 h behind it, so the toes point
// toward -x.
void shoe(cairo_t* cr, const Look& look, P foot, bool nearSide) {
    const double h = look.height;
    const Rgb colour = nearSide ? look.shoes : shade(look.shoes, -0.25);
    roundRect(cr, foot.x - 0.085 * h, foot.y - 0.005 * h, 0.12 * h, 0.05 * h, 0.025 * h);
    fillStroke(cr, colour, kInk, outlineWidth(look));
}

// Draws one leg as a single bent limb and puts the shoe on last, so that it covers the ankle end.
// The far leg takes a shade of the same colour to set it apart from the near one.
void drawLeg(cairo_t* cr, const Look& look, const Skeleton& s, bool nearSide) {
    const double h = look.height;
    // Bandages wrap the whole body, so these legs take the shirt colour instead of the trousers'.
    const bool bare = look.pattern == Pattern::Bandages;
    Rgb colour = bare ? look.shirt : look.pants;
    if (!nearSide) {
        colour = shade(colour, -0.25);
    }
    const P hip = nearSide ? s.hipNear : s.hipFar;
    const P knee = nearSide ? s.kneeNear : s.kneeFar;
    const P foot = nearSide ? s.footNear : s.footFar;
    const double width = 0.085 * h * (0.75 + look.bulk);
    limb(cr, {{hip.x, hip.y}, {knee.x, knee.y}, {foot.x, foot.y + 0.02 * h}}, width, colour, kInk,
         outlineWidth(look));
    if (look.pattern == Pattern::Rags || look.pattern == Pattern::Leopard) {
        // Ragged trouser ends show a bit of shin.
        limb(cr, {{foot.x + 0.005 * h, foot.y + 0.06 * h}, {foot.x, foot.y + 0.03 * h}}, width * 0.55,
             nearSide ? look.skin : shade(look.skin, -0.2), kInk, outlineWidth(look) * 0.8);
    }
    if (bare) {
        cairo_save(cr);
        setColor(cr, shade(look.shirt, -0.35));
        cairo_set_line_width(cr, 0.8);
        // Wraps at a quarter, half and three quarters of both thigh and shin, leaving the joints
        // free. The tilt is opposite on the two halves, and all six lines go into one stroke.
        for (int i = 1; i < 4; ++i) {
            const double t = i / 4.0;
            const P a = {hip.x + (knee.x - hip.x) * t, hip.y + (knee.y - hip.y) * t};
            cairo_move_to(cr, a.x - width / 2, a.y - 1);
            cairo_line_to(cr, a.x + width / 2, a.y + 1);
            const P b = {knee.x + (foot.x - knee.x) * t, knee.y + (foot.y - knee.y) * t};
            cairo_move_to(cr, b.x - width / 2, b.y + 1);
            cairo_line_to(cr, b.x + width / 2, b.y - 1);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    shoe(cr, look, foot, nearSide);
}

// Takes the finger direction from the forearm, so the hand follows the arm at any angle. The palm
// is drawn after the fingers and hides their roots.
void drawHand(cairo_t* cr, const Look& look, P hand, P elbow, bool nearSide) {
    const double h = look.height;
    const Rgb skin = nearSide ? look.skin : shade(look.skin, -0.2);
    const double dx = hand.x - elbow.x, dy = hand.y - elbow.y;
    // The lower bound keeps the division below defined when hand and elbow coincide; the direction
    // is then zero and the fingers shrink to points under the palm.
    const double len = std::max(0.001, std::hypot(dx, dy));
    const double ux = dx / len, uy = dy / len;
    // Three fingers reaching on, a thumb up.
    for (int f = -1; f <= 1; ++f) {
        // The spread is in radians, about 20 degrees to either side of the middle finger.
        const double spread = f * 0.35;
        const double fx = ux * std::cos(spread) - uy * std::sin(spread);
        const double fy = ux * std::sin(spread) + uy * std::cos(spread);
        limb(cr, {{hand.x, hand.y}, {hand.x + fx * 0.06 * h, hand.y + fy * 0.06 * h}}, 0.022 * h, skin, kInk,
             outlineWidth(look) * 0.8);
    }
    circle(cr, hand.x, hand.y, 0.038 * h);
    fillStroke(cr, skin, kInk, outlineWidth(look));
}

// Draws the forearm first, then the sleeve over it, then the hand, so the cuff overlaps the skin
// and the palm covers the wrist. Callers choose the side, because the far arm belongs behind the
// torso and the near one in front.
void drawArm(cairo_t* cr, const Look& look, const Skeleton& s, bool nearSide) {
    const double h = look.height;
    Rgb sleeve = look.shirt;
    // Tux sleeves match the trousers, while the torso itself is still filled with the shirt
    // colour.
    if (look.pattern == Pattern::Tux) {
        sleeve = look.pants;
    }
    if (!nearSide) {
        sleeve = shade(sleeve, -0.25);
    }
    const P shoulder = nearSide ? s.shoulderNear : s.shoulderFar;
    const P elbow = nearSide ? s.elbowNear : s.elbowFar;
    const P hand = nearSide ? s.handNear : s.handFar;
    const double width = 0.075 * h * (0.8 + look.bulk * 0.6);
    // Sleeve to the elbow and a bit past it, bare forearm beyond (zombie style).
    const P cuff = {elbow.x + (hand.x - elbow.x) * 0.35, elbow.y + (hand.y - elbow.y) * 0.35};
    limb(cr, {{elbow.x, elbow.y}, {hand.x, hand.y}}, width * 0.72,
         nearSide ? look.skin : shade(look.skin, -0.2), kInk, outlineWidth(look));
    limb(cr, {{shoulder.x, shoulder.y}, {elbow.x, elbow.y}, {cuff.x, cuff.y}}, width, sleeve, kInk,
         outlineWidth(look));
    if (look.pattern == Pattern::Bandages) {
        cairo_save(cr);
        setColor(cr, shade(look.shirt, -0.35));
        cairo_set_line_width(cr, 0.8);
        // The wraps are placed on the straight line from shoulder to hand, not through the elbow.
        // That is close enough because the arm bends by only 12 degrees: the elbow is about 0.017
        // h off that line, while half the sleeve's width is at least 0.03 h.
        for (int i = 1; i < 4; ++i) {
            const double t = i / 4.0;
            const P a = {shoulder.x + (hand.x - shoulder.x) * t, shoulder.y + (hand.y - shoulder.y) * t};
            cairo_move_to(cr, a.x - 1, a.y - width / 2);
            cairo_line_to(cr, a.x + 1, a.y + width / 2);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    drawHand(cr, look, hand, elbow, nearSide);
}

// Leaves the torso outline as the current path for the caller to clip, fill or stroke. It is
// upright, in coordinates before the lean, so the caller must have set the rotation about the hip.
void torsoPath(cairo_t* cr, const Look& look, const Skeleton& s) {
    const double h = look.height, w = s.torsoWidth;
    const double bottom = s.torsoBottom, top = s.torsoTop;
    if (look.extra == Extra::Belly) {
        // The belly's vertical radius is 0.56 of the torso height, so it bulges 6% of that height
        // past both the top and the bottom edge.
        ellipse(cr, -0.02 * h, (bottom + top) / 2, w * 0.62, (top - bottom) * 0.56);
        return;
    }
    const double r = 0.06 * h;
    // Slightly wider at the shoulders, a hunch at the back.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -w * 0.45, bottom);
    cairo_line_to(cr, w * 0.45, bottom);
    cairo_curve_to(cr, w * 0.55, bottom + (top - bottom) * 0.5, w * 0.62, top - r, w * 0.4, top);
    cairo_line_to(cr, -w * 0.38, top);
    cairo_curve_to(cr, -w * 0.55, top - r * 0.6, -w * 0.52, bottom + (top - bottom) * 0.4, -w * 0.45, bottom);
    cairo_close_path(cr);
}

// Paints the clothing details over the filled torso. It counts on drawTorso having set the lean
// and clipped to the torso: several shapes run past the edges on purpose and would spill over the
// background without the clip.
void drawPattern(cairo_t* cr, const Look& look, const Skeleton& s) {
    const double h = look.height, w = s.torsoWidth;
    const double bottom = s.torsoBottom, top = s.torsoTop, mid = (bottom + top) / 2;
    const double ow = outlineWidth(look);
    switch (look.pattern) {
    case Pattern::Plain:
    case Pattern::Robe:
        break;
    case Pattern::Tie:
        cairo_move_to(cr, -w * 0.35, top);
        cairo_line_to(cr, -w * 0.12, top - 0.08 * h);
        cairo_line_to(cr, w * 0.08, top);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xece6d0), kInk, ow * 0.8);
        cairo_move_to(cr, -w * 0.12, top - 0.06 * h);
        cairo_line_to(cr, -w * 0.2, mid - 0.02 * h);
        cairo_line_to(cr, -w * 0.1, mid - 0.07 * h);
        cairo_line_to(cr, -w * 0.02, mid - 0.02 * h);
        cairo_close_path(cr);
        fillStroke(cr, look.accent, kInk, ow * 0.8);
        break;
    case Pattern::Dots:
        for (int i = 0; i < 7; ++i) {
            // Rows of three, with every second row shifted by 0.17 w. For i = 4 the column is 1
            // and the row is 1, so x = (-0.4 + 0.35 + 0.17) w = 0.12 w and y = bottom + 0.13 h.
            const double x = -w * 0.4 + (i % 3) * w * 0.35 + (i / 3 % 2) * w * 0.17;
            const double y = bottom + 0.05 * h + (i / 3) * 0.08 * h;
            circle(cr, x, y, 0.025 * h);
            setColor(cr, look.accent);
            cairo_fill(cr);
        }
        // A frilly collar.
        for (int i = 0; i < 5; ++i) {
            // The collar circles are centred on the top edge, so the clip cuts away what rises
            // above the torso.
            circle(cr, -w * 0.42 + i * w * 0.2, top, 0.04 * h);
            fillStroke(cr, hex(0xffffff), kInk, ow * 0.7);
        }
        break;
    case Pattern::Leopard: {
        // A fresh generator with a fixed seed on each call puts the spots at the same relative
        // places in every frame; a varying seed would make them jump during the animation.
        Rng rng(7);
        for (int i = 0; i < 9; ++i) {
            // y drawn before x: the order the pack has always had.
            const double y = rng.range(bottom + 0.02 * h, top - 0.02 * h);
            const double x = rng.range(-w * 0.45, w * 0.45);
            ellipse(cr, x, y, 0.022 * h, 0.016 * h);
            setColor(cr, shade(look.shirt, -0.55));
            cairo_fill(cr);
        }
        // One bare shoulder: the strap of the fur.
        cairo_move_to(cr, -w * 0.45, top - 0.02 * h);
        cairo_line_to(cr, w * 0.3, bottom + 0.04 * h);
        setColor(cr, shade(look.shirt, -0.3));
        cairo_set_line_width(cr, 0.02 * h);
        cairo_stroke(cr);
        break;
    }
    case Pattern::Rags:
        roundRect(cr, -w * 0.1, mid - 0.04 * h, 0.08 * h, 0.07 * h, 0.01 * h);
        fillStroke(cr, look.accent, kInk, ow * 0.7);
        cairo_save(cr);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 0.7);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, -w * 0.1 + 0.01 * h + i * 0.025 * h, mid + 0.03 * h);
            cairo_line_to(cr, -w * 0.1 + 0.02 * h + i * 0.025 * h, mid + 0.045 * h);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
        break;
    case Pattern::Tux:
        cairo_move_to(cr, -w * 0.32, top);
        cairo_line_to(cr, -w * 0.1, bottom + 0.02 * h);
        cairo_line_to(cr, w * 0.12, top);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xf4f1e8), kInk, ow * 0.8);
        // Bow tie.
        cairo_move_to(cr, -w * 0.1, top - 0.03 * h);
        cairo_line_to(cr, -w * 0.1 - 0.05 * h, top - 0.005 * h);
        cairo_line_to(cr, -w * 0.1 - 0.05 * h, top - 0.055 * h);
        cairo_close_path(cr);
        cairo_move_to(cr, -w * 0.1, top - 0.03 * h);
        cairo_line_to(cr, -w * 0.1 + 0.05 * h, top - 0.005 * h);
        cairo_line_to(cr, -w * 0.1 + 0.05 * h, top - 0.055 * h);
        cairo_close_path(cr);
        fillStroke(cr, look.accent, kInk, ow * 0.7);
        break;
    case Pattern::Bandages:
        cairo_save(cr);
        setColor(cr, shade(look.shirt, -0.35));
        cairo_set_line_width(cr, 0.9);
        for (double y = bottom + 0.03 * h; y < top; y += 0.045 * h) {
            cairo_move_to(cr, -w * 0.6, y - 0.012 * h);
            cairo_line_to(cr, w * 0.6, y + 0.012 * h);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
        break;
    case Pattern::Stripes:
        // The spacing depends on the figure's height, not the torso's, so a collapsed torso shows
        // fewer stripes rather than thinner ones. An upright torso of 0.32 h gets five, the last
        // cut by the clip; a fully collapsed one of 0.263 h gets four.
        for (double y = bottom + 0.02 * h; y < top; y += 0.07 * h) {
            cairo_rectangle(cr, -w, y, 2 * w, 0.033 * h);
        }
        setColor(cr, look.accent);
        cairo_fill(cr);
        break;
    case Pattern::Track:
        cairo_rectangle(cr, -w * 0.12, bottom, 0.035 * h, top - bottom);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
        cairo_move_to(cr, -w * 0.3, top - 0.01 * h);
        cairo_line_to(cr, -w * 0.3, bottom);
        setColor(cr, shade(look.shirt, -0.5));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    case Pattern::Overalls:
        roundRect(cr, -w * 0.42, bottom, w * 0.7, (top - bottom) * 0.62, 0.02 * h);
        fillStroke(cr, look.pants, kInk, ow * 0.8);
        // The straps start at 60% of the torso height, just inside the bib that ends at 62%, so no
        // gap shows between them. The buttons come last and sit on top.
        cairo_move_to(cr, -w * 0.38, bottom + (top - bottom) * 0.6);
        cairo_line_to(cr, -w * 0.3, top);
        cairo_move_to(cr, w * 0.22, bottom + (top - bottom) * 0.6);
        cairo_line_to(cr, w * 0.3, top);
        setColor(cr, look.pants);
        cairo_set_line_width(cr, 0.035 * h);
        cairo_stroke(cr);
        circle(cr, -w * 0.36, bottom + (top - bottom) * 0.55, 0.018 * h);
        circle(cr, w * 0.2, bottom + (top - bottom) * 0.55, 0.018 * h);
        fillStroke(cr, hex(0xf2c230), kInk, 0.8);
        break;
    case Pattern::Armor:
        for (int i = 0; i < 3; ++i) {
            // Plate seams at 15%, 45% and 75% of the torso height, each with a row of three rivets
            // just above it.
            const double y = bottom + (top - bottom) * (0.15 + i * 0.3);
            cairo_move_to(cr, -w * 0.6, y);
            cairo_curve_to(cr, -w * 0.2, y - 0.03 * h, w * 0.2, y - 0.03 * h, w * 0.6, y);
            setColor(cr, shade(look.shirt, -0.45));
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
            for (int k = 0; k < 3; ++k) {
                circle(cr, -w * 0.3 + k * w * 0.3, y + 0.035 * h, 0.012 * h);
                setColor(cr, shade(look.shirt, 0.5));
                cairo_fill(cr);
            }
        }
        break;
    }
}

// Fills the torso, paints the pattern and shading inside its outline, and then draws the outline
// and the hem on top. The rotation must use the same lean and the same hip as buildSkeleton, or
// the arms and head would come away from the body.
void drawTorso(cairo_t* cr, const Look& look, const Skeleton& s) {
    const double h = look.height;
    cairo_save(cr);
    cairo_translate(cr, s.hip.x, s.hip.y);
    cairo_rotate(cr, s.lean * kDeg);
    cairo_translate(cr, -s.hip.x, -s.hip.y);
    torsoPath(cr, look, s);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The outline width is 0 here because the real outline is stroked after the clip is gone.
    // Stroked now, it would lose its outer half to the clip and be painted over by the pattern.
    fillStrokeV(cr, shade(look.shirt, -0.2), shade(look.shirt, 0.12), s.torsoBottom, s.torsoTop, kInk, 0);
    torsoPath(cr, look, s);
    cairo_clip(cr);
    drawPattern(cr, look, s);
    // Shading toward the back.
    cairo_rectangle(cr, s.torsoWidth * 0.15, s.torsoBottom - h, s.torsoWidth, 2 * h);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.14);
    cairo_fill(cr);
    cairo_restore(cr);
    // cairo_clip and cairo_fill use up the path, and cairo_restore does not bring it back, so the
    // outline has to be built again.
    torsoPath(cr, look, s);
    setColor(cr, kInk);
    cairo_set_line_width(cr, outlineWidth(look));
    cairo_stroke(cr);
    // A torn hem.
    if (look.pattern == Pattern::Rags || look.pattern == Pattern::Leopard || look.pattern == Pattern::Tie) {
        const double w = s.torsoWidth, y = s.torsoBottom;
        cairo_move_to(cr, -w * 0.45, y);
        // Six teeth of 0.15 w each span the 0.9 w of the bottom edge, with depths alternating
        // between 0.035 h and half of that. They hang below the torso, so they are drawn after the
        // clip is lifted but still inside the lean.
        for (int i = 0; i < 6; ++i) {
            cairo_line_to(cr, -w * 0.45 + (i + 0.5) * w * 0.15, y - 0.035 * h * ((i % 2) ? 0.5 : 1));
            cairo_line_to(cr, -w * 0.45 + (i + 1) * w * 0.15, y);
        }
        cairo_close_path(cr);
        fillStroke(cr, shade(look.shirt, -0.15), kInk, outlineWidth(look) * 0.8);
    }
    cairo_restore(cr);
}

// Hangs from the leaned far shoulder, while the hem heights are fixed above the ground, so a lean
// stretches the cape instead of lifting its hem.
void drawCape(cairo_t* cr, const Look& look, const Skeleton& s, const Pose& pose) {
    const double h = look.height;
    const P a = s.shoulderFar, b = {s.shoulderFar.x - 0.08 * h, s.shoulderFar.y + 0.02 * h};
    // The hem swings with the near leg: at 15 degrees the sine of 30 gives half the full sway,
    // 0.015 h.
    const double sway = 0.03 * h * std::sin(pose.legNear * kDeg * 2);
    cairo_move_to(cr, b.x, b.y);
    cairo_curve_to(cr, a.x + 0.1 * h, a.y, a.x + 0.2 * h + sway, a.y - 0.2 * h, a.x + 0.24 * h + sway,
                   0.14 * h);
    cairo_line_to(cr, a.x + 0.02 * h, 0.2 * h);
    cairo_close_path(cr);
    fillStroke(cr, look.accent, kInk, outlineWidth(look));
    cairo_move_to(cr, a.x + 0.03 * h, a.y - 0.05 * h);
    cairo_curve_to(cr, a.x + 0.12 * h, a.y - 0.15 * h, a.x + 0.16 * h + sway, 0.24 * h, a.x + 0.18 * h + sway,
                   0.16 * h);
    setColor(cr, shade(look.accent, -0.35));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// The root stays fixed while `flap` moves the tip, by 0.18 h up at 1 and down at -1. The far wing
// reaches a quarter further out, so that it shows beyond the near one.
void drawWing(cairo_t* cr, const Look& look, P root, double flap, bool nearSide) {
    const double h = look.height;
    const double lift = flap * 0.18 * h;
    const Rgb colour = nearSide ? look.accent : shade(look.accent, -0.3);
    const double dir = nearSide ? 1.0 : 1.25;
    cairo_move_to(cr, root.x, root.y);
    cairo_curve_to(cr, root.x + 0.15 * h * dir, root.y + 0.2 * h + lift, root.x + 0.35 * h * dir,
                   root.y + 0.3 * h + lift, root.x + 0.45 * h * dir, root.y + 0.22 * h + lift);
    // Scalloped lower edge.
    const P tip = {root.x + 0.45 * h * dir, root.y + 0.22 * h + lift};
    // Walks back from the tip in thirds. The last scallop ends 0.05 h below the root, and closing
    // the path joins it to the root.
    for (int i = 1; i <= 3; ++i) {
        const double t = i / 3.0;
        const P to = {tip.x + (root.x - tip.x) * t, tip.y + (root.y - 0.05 * h - tip.y) * t};
        cairo_curve_to(cr, to.x + 0.03 * h, to.y + 0.1 * h, to.x + 0.06 * h, to.y + 0.02 * h, to.x, to.y);
    }
    cairo_close_path(cr);
    fillStroke(cr, colour, kInk, outlineWidth(look));
    // Finger bones of the wing.
    cairo_save(cr);
    setColor(cr, shade(colour, -0.45));
    cairo_set_line_width(cr, 1.1);
    for (int i = 1; i <= 2; ++i) {
        // The bones aim at the first two scallop points, using the same formula as the edge;
        // change both together.
        const double t = i / 3.0;
        cairo_move_to(cr, root.x, root.y);
        cairo_line_to(cr, tip.x + (root.x - tip.x) * t + 0.02 * h, tip.y + (root.y - 0.05 * h - tip.y) * t);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawTrain(cairo_t* cr, const Look& look, const Skeleton& s) {
    // A royal robe: from the shoulders down over the legs, spreading on the ground behind.
    const double h = look.height;
    const double top = s.torsoTop - 0.02 * h;
    // enterFigureFrame puts the ground feetY above the canvas bottom, so with the near foot at y =
    // 0 this is exactly the bottom edge of the canvas.
    const double hemY = s.footNear.y - look.feetY; // the hem reaches below the feet
    cairo_move_to(cr, s.shoulderFar.x - 0.1 * h, top);
    cairo_curve_to(cr, s.shoulderFar.x + 0.16 * h, top - 0.05 * h, 0.32 * h, 0.25 * h, 0.48 * h,
                   hemY + 0.02 * h);
    cairo_line_to(cr, 0.2 * h, hemY);
    cairo_curve_to(cr, 0.05 * h, hemY + 0.01 * h, -0.1 * h, hemY + 0.005 * h, -0.2 * h, hemY + 0.02 * h);
    cairo_curve_to(cr, -0.16 * h, 0.25 * h, -0.12 * h, top - 0.1 * h, s.shoulderNear.x, top);
    cairo_close_path(cr);
    fillStrokeV(cr, shade(look.accent, 0.1), shade(look.accent, -0.3), top, hemY, kInk, outlineWidth(look));
    // Ermine trim along the hem.
    cairo_move_to(cr, -0.2 * h, hemY + 0.02 * h);
    // This is the hem curve above with its points in reverse order. The two must stay equal, or
    // the trim would leave the edge of the robe.
    cairo_curve_to(cr, -0.1 * h, hemY + 0.005 * h, 0.05 * h, hemY + 0.01 * h, 0.2 * h, hemY);
    cairo_line_to(cr, 0.48 * h, hemY + 0.02 * h);
    setColor(cr, hex(0xf6f2ea));
    cairo_set_line_width(cr, 0.04 * h);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {
        circle(cr, -0.16 * h + i * 0.1 * h, hemY + 0.015 * h, 0.008 * h);
        setColor(cr, kInk);
        cairo_fill(cr);
    }
}

} // namespace

// Paints the figure from back to front; the order of the calls is what decides which part hides
// which. The caller must already be in the figure frame.
void drawFigure(cairo_t* cr, const Look& look, const Pose& pose) {
    const Skeleton s = buildSkeleton(look, pose);
    // A fading figure is painted whole into a group and blended once at the end. Applying alpha to
    // each part would let the hidden limbs show through. The test at the end must stay the same as
    // this one, so that push and pop pair up.
    if (pose.alpha < 1) {
        cairo_push_group(cr);
    }
    const double h = look.height;
    if (look.extra == Extra::Cape) {
        drawCape(cr, look, s, pose);
    }
    if (look.extra == Extra::Wings) {
        const P root = {s.shoulderFar.x + 0.02 * h, s.shoulderFar.y - 0.02 * h};
        drawWing(cr, look, root, pose.flap, false);
    }
    if (look.extra == Extra::Train) {
        drawTrain(cr, look, s);
    }
    drawArm(cr, look, s, false);
    drawLeg(cr, look, s, false);
    drawLeg(cr, look, s, true);
    drawTorso(cr, look, s);
    if (look.extra == Extra::Train) {
        // The robe's front panel falls over the legs.
        cairo_save(cr);
        // The panel uses torso coordinates from before the lean, so it needs the same rotation
        // about the hip as drawTorso.
        cairo_translate(cr, s.hip.x, s.hip.y);
        cairo_rotate(cr, s.lean * kDeg);
        cairo_translate(cr, -s.hip.x, -s.hip.y);
        const double w = s.torsoWidth;
        cairo_move_to(cr, -w * 0.5, s.torsoTop - 0.02 * h);
        cairo_line_to(cr, w * 0.05, s.torsoTop - 0.02 * h);
        cairo_line_to(cr, w * 0.1, s.torsoBottom - 0.1 * h);
        cairo_line_to(cr, -w * 0.6, s.torsoBottom - 0.08 * h);
        cairo_close_path(cr);
        fillStroke(cr, shade(look.accent, 0.15), kInk, outlineWidth(look));
        cairo_move_to(cr, -w * 0.5, s.torsoTop - 0.02 * h);
        cairo_line_to(cr, -w * 0.6, s.torsoBottom - 0.08 * h);
        setColor(cr, hex(0xf6f2ea));
        cairo_set_line_width(cr, 0.035 * h);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    if (look.extra == Extra::Spikes) {
        for (int i = 0; i < 3; ++i) {
            const P base = {s.shoulderFar.x - 0.05 * h + i * 0.06 * h, s.shoulderFar.y + 0.03 * h};
            cairo_move_to(cr, base.x - 0.035 * h, base.y - 0.01 * h);
            // The middle spike is taller: 0.14 h against 0.1 h for the outer two.
            cairo_line_to(cr, base.x + 0.01 * h, base.y + (0.1 + 0.04 * (i % 2)) * h);
            cairo_line_to(cr, base.x + 0.04 * h, base.y - 0.01 * h);
            cairo_close_path(cr);
            fillStrokeV(cr, hex(0xf0fbff), hex(0x6cc4f0), base.y + 0.12 * h, base.y, hex(0x1d4a66),
                        outlineWidth(look));
        }
    }
    if (pose.headAttached) {
        // The head takes only half of the body's lean, so the face stays more upright than the
        // torso.
        drawHead(cr, look, s.head.x, s.head.y, pose.headTilt + s.lean * 0.5, pose.xEyes);
    } else {
        // A head that has come off ignores the skeleton: position and spin come from the pose, in
        // the figure frame, and the eye flag is always on.
        drawHead(cr, look, pose.headX, pose.headY, pose.headSpin, true);
    }
    if (look.extra == Extra::Wings) {
        const P root = {s.shoulderFar.x - 0.03 * h, s.shoulderFar.y - 0.04 * h};
        drawWing(cr, look, root, pose.flap * 0.9, true);
    }
    drawArm(cr, look, s, true);
    // The held item follows the near arm, so that it lies over the hand.
    rig::drawHeld(cr, look, s.handNear, s.elbowNear);
    if (look.held == Held::IceFists) {
        for (const P hand : {s.handNear}) {
            star(cr, hand.x, hand.y, 0.07 * h, 0.035 * h, 6, 0.2);
            fillStroke(cr, hex(0xdff6ff), hex(0x1d4a66), outlineWidth(look) * 0.8, 0.85);
        }
    }
    if (pose.alpha < 1) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, pose.alpha);
    }
}

// Draws the remains on the ground line. The size grows from 60% at amount 0 to full at 1, while
// the outline keeps the width of the standing figure. The clothes are drawn after the bone and
// cover its inner end, leaving the knobs sticking out.
void drawHeap(cairo_t* cr, const Look& look, double amount) {
    const double h = look.height * (0.6 + 0.4 * amount);
    const double ow = outlineWidth(look);
    // Shoes sticking out, a bone, the clothes in a heap.
    roundRect(cr, -0.3 * h, 0, 0.12 * h, 0.05 * h, 0.025 * h);
    fillStroke(cr, look.shoes, kInk, ow);
    roundRect(cr, 0.2 * h, 0.005 * h, 0.12 * h, 0.05 * h, 0.025 * h);
    fillStroke(cr, shade(look.shoes, -0.2), kInk, ow);
    limb(cr, {{-0.05 * h, 0.12 * h}, {0.3 * h, 0.18 * h}}, 0.035 * h, hex(0xf2ecd6), kInk, ow * 0.8);
    circle(cr, 0.3 * h, 0.2 * h, 0.025 * h);
    circle(cr, 0.31 * h, 0.16 * h, 0.025 * h);
    fillStroke(cr, hex(0xf2ecd6), kInk, ow * 0.8);
    cairo_move_to(cr, -0.32 * h, 0.02 * h);
    cairo_curve_to(cr, -0.3 * h, 0.16 * h, -0.1 * h, 0.2 * h, 0.02 * h, 0.17 * h);
    cairo_curve_to(cr, 0.15 * h, 0.2 * h, 0.3 * h, 0.12 * h, 0.32 * h, 0.02 * h);
    cairo_close_path(cr);
    fillStrokeV(cr, shade(look.shirt, 0.05), shade(look.shirt, -0.3), 0.2 * h, 0, kInk, ow);
    cairo_move_to(cr, -0.15 * h, 0.03 * h);
    cairo_curve_to(cr, -0.1 * h, 0.1 * h, 0.05 * h, 0.12 * h, 0.12 * h, 0.04 * h);
    setColor(cr, shade(look.pants, -0.1));
    cairo_set_line_width(cr, 0.05 * h);
    cairo_stroke(cr);
}

// The same seed gives the same puff. Outlined blobs come first and lighter ones without an outline
// go on top; the group lets the overlapping blobs fade as one cloud. Blobs reach up to 1.3 r
// sideways and 1.09 r vertically from the centre, plus the outline, so the canvas needs that much
// room.
void drawPuff(cairo_t* cr, double x, double y, double r, double alpha, uint64_t seed) {
    Rng rng(seed);
    cairo_push_group(cr);
    for (int i = 0; i < 7; ++i) {
        const double a = rng.range(0, 2 * M_PI);
        const double d = rng.range(0.2, 0.7) * r;
        const double rr = rng.range(0.35, 0.6) * r;
        circle(cr, x + std::cos(a) * d, y + std::sin(a) * d * 0.7, rr);
        // The outline scales with the puff but never drops below 1: r = 20 gives 1.2, r = 10 gives
        // 1.
        fillStroke(cr, hex(0xc8d4b8), hex(0x7d8b70), std::max(1.0, r * 0.06));
    }
    for (int i = 0; i < 4; ++i) {
        // One draw per statement, last argument first: the order the pack has always had.
        const double rr = rng.range(0.25, 0.4) * r;
        // C++ does not fix the order in which function arguments are evaluated, so drawing these
        // values inside the call could change the picture from one compiler to another.
        const double cy = y + rng.range(-0.2, 0.5) * r;
        const double cx = x + rng.range(-0.4, 0.4) * r;
        circle(cr, cx, cy, rr);
        setColor(cr, hex(0xe8efe0));
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

// Moves the origin to the feet and turns y upward. feetX is a fraction of the canvas width, but
// feetY is a distance from the bottom: a 100 by 120 canvas with feetX 0.5 and feetY 10 has its
// origin at (50, 110), and the point (0, 20) lands on (50, 90). The change stays on the context
// until the caller restores it.
void enterFigureFrame(cairo_t* cr, const Look& look, int canvasHeight) {
    cairo_translate(cr, look.feetX * look.canvasWidth, canvasHeight - look.feetY);
    cairo_scale(cr, 1, -1);
}

// Six steps make one full cycle, so step 6 repeats step 0 and the walk loops. For a stride of 20,
// step 1 (60 degrees) gives legNear about 17.3, kneeNear 14, kneeFar 0 and a bob of -0.009 times
// the height.
Pose walkPose(const Look& look, int step) {
    const double p = double(step) / 6.0;
    const double w = 2 * M_PI * p;
    Pose pose;
    pose.legNear = look.stride * std::sin(w);
    pose.legFar = -pose.legNear;
    // A knee bends only while its own leg is swinging forward, which is when the cosine is
    // positive for the near leg and negative for the far one. The leg moving backward stays
    // straight and carries the body.
    pose.kneeNear = 28 * std::max(0.0, std::cos(w));
    pose.kneeFar = 28 * std::max(0.0, -std::cos(w));
    // Twice the frequency, because each cycle holds two strides: the body is highest as the legs
    // pass each other, at steps 0 and 3, and lower when they are apart.
    pose.bob = look.height * 0.018 * std::cos(2 * w);
    pose.armNear = 6 + look.armDrop + 7 * std::sin(w + 1.2);
    // The added half turn makes the arms swing against each other, and the larger base angle holds
    // the far arm 8 degrees lower on average.
    pose.armFar = 14 + look.armDrop + 7 * std::sin(w + 1.2 + M_PI);
    pose.headTilt = 4 * std::sin(w);
    pose.flap = std::sin(w);
    return pose;
}

} // namespace gsassets

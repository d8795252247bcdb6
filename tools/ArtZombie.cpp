// The zombies: the look of every kind (a constexpr table), their walk and death frames, the bonus
// zombies, the flower thief, the shadow, the rope and the hit marks.
#include "tools/Art.h"
#include "tools/SheetPacker.h"
#include "tools/ZombieRig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace gsassets {

namespace {

constexpr Rgb kInk = hex(0x1f2419);

// canvas size (0 = measured), feetX, feetY, height, bulk, headScale, skin, shirt, pants, shoes,
// hair/hat, accent, hat, held, pattern, extra, lean, stride
constexpr Look kZombies[14] = {
    // 0 yzjs: the plain garden zombie in a brown coat and a red tie.
    {0, 0, 0.5, 0, 76, 0.30, 0.15, hex(0x9cc46a), hex(0x8a6a4a), hex(0x4a5a7a), hex(0x3a2a20), hex(0x2e3a1e),
     hex(0xd8342c), Hat::Tuft, Held::None, Pattern::Tie, Extra::None, 8, 24},
    // 1 yrjs: the caveman with a club held out in front (feet at 0.7 of the width).
    {0, 0, 0.7, 0, 82, 0.34, 0.15, hex(0xb7b86a), hex(0xe3a244), hex(0x8a5a2a), hex(0x6a4020), hex(0x2a1a10),
     hex(0x6a4020), Hat::WildHair, Held::Club, Pattern::Leopard, Extra::None, 12, 24},
    // 2 xcjs: the clown.
    {0, 0, 0.5, 0, 76, 0.32, 0.155, hex(0xf2f2ea), hex(0xffd23a), hex(0x2f7fe0), hex(0xe8263a), hex(0xff7a1a),
     hex(0xe8263a), Hat::ClownWig, Held::None, Pattern::Dots, Extra::None, 6, 22},
    // 3 qgjs: the little beggar with a tin cup (feet at 0.7).
    {0, 0, 0.7, 0, 54, 0.30, 0.18, hex(0x9aa87a), hex(0x7a6a5a), hex(0x5a5048), hex(0x3a3028), hex(0x8a3a9a),
     hex(0xa08a5a), Hat::Bandana, Held::Cup, Pattern::Rags, Extra::None, 14, 22},
    // 4 mxjjs: the magician with a top hat, a cape and a wand.
    {0,
     0,
     0.5,
     0,
     80,
     0.29,
     0.145,
     hex(0xa8c8e0),
     hex(0x2a2a34),
     hex(0x26262e),
     hex(0x111114),
     hex(0x1c1c22),
     hex(0x8a3ad0),
     Hat::TopHat,
     Held::Wand,
     Pattern::Tux,
     Extra::Cape,
     6,
     22,
     18},
    // 5 mnyjs: the mummy, slow and tough.
    {0, 0, 0.5, 0, 82, 0.32, 0.145, hex(0xe6d8b0), hex(0xe6d8b0), hex(0xe6d8b0), hex(0xb8a880), hex(0xe6d8b0),
     hex(0xc8ff6a), Hat::MummyWrap, Held::None, Pattern::Bandages, Extra::None, 10, 16},
    // 6 mljs: the runner in a blue tracksuit, small and fast.
    {0, 0, 0.5, 0, 64, 0.29, 0.16, hex(0x8fd0a0), hex(0x2f6fd8), hex(0x2f6fd8), hex(0xf2f2f2), hex(0xe8263a),
     hex(0x2a2a2a), Hat::Headband, Held::None, Pattern::Track, Extra::None, 22, 34},
    // 7 lbbjs: the farmer with a carrot hat and a garden fork (feet at 0.7).
    {0, 0, 0.7, 0, 70, 0.31, 0.15, hex(0xb0c060), hex(0x6a8a3a), hex(0x3a6ab0), hex(0x5a3a20), hex(0xff9a2e),
     hex(0x4fbf2a), Hat::Carrot, Held::Fork, Pattern::Overalls, Extra::None, 10, 24},
    // 8 hdjs: the pirate.
    {0, 0, 0.5, 0, 78, 0.31, 0.15, hex(0x8ab878), hex(0xf4f0e6), hex(0x3a3a4a), hex(0x2a1a10), hex(0x1e1e22),
     hex(0xd8342c), Hat::Tricorn, Held::None, Pattern::Stripes, Extra::None, 8, 24},
    // 9 embfjs: the bat-winged imp that hovers (its shadow lies 30 points below it).
    {0, 0, 0.5, 0, 72, 0.30, 0.16, hex(0xc46ad0), hex(0x4a2a5a), hex(0x3a2048), hex(0x2a1830), hex(0x2a1830),
     hex(0x6a2a8a), Hat::Horns, Held::None, Pattern::Plain, Extra::Wings, 12, 10},
    // 10 dbjs: the big one with a bucket on its head, slow and tough.
    {0, 0, 0.5, 0, 90, 0.46, 0.14, hex(0x88b060), hex(0xe0d0a8), hex(0x5a4a3a), hex(0x3a2a20), hex(0x9aa5ae),
     hex(0x5a4a3a), Hat::Bucket, Held::None, Pattern::Plain, Extra::Belly, 4, 18},
    // 11 cjdbjs: boss, the horned giant with a club.
    {0, 0, 0.5, 0, 136, 0.36, 0.13, hex(0x6a9a4a), hex(0x7a4a2a), hex(0x4a4a3a), hex(0x2a2018), hex(0x7a8a94),
     hex(0x5a3a1a), Hat::HornHelm, Held::Club, Pattern::Rags, Extra::None, 10, 20},
    // 12 lwjs: boss, the zombie king in a trailing robe (feet at 0.35, 20 points up).
    {0,
     0,
     0.35,
     20,
     140,
     0.38,
     0.13,
     hex(0x9ab86a),
     hex(0x6a2a9a),
     hex(0x4a1a6a),
     hex(0x2a1a10),
     hex(0xe6b53a),
     hex(0xb8182e),
     Hat::Crown,
     Held::Sceptre,
     Pattern::Robe,
     Extra::Train,
     6,
     14,
     40},
    // 13 bljs: boss, the ice giant.
    {0, 0, 0.5, 0, 130, 0.48, 0.13, hex(0x9fd8f0), hex(0x5aa0c8), hex(0x3a6a90), hex(0x2a4a66), hex(0x6cc4f0),
     hex(0x1d4a66), Hat::IceCrown, Held::IceFists, Pattern::Armor, Extra::Spikes, 8, 16},
};

constexpr Look kBonus[4] = {
    {0, 0, 0.5, 0, 56, 0.32, 0.18, hex(0xa8d870), hex(0xe8262e), hex(0x7a1a1e), hex(0x3a1a10), hex(0xd81e28),
     hex(0xffd23a), Hat::LuckyCap, Held::CoinSack, Pattern::Dots, Extra::None, 18, 36},
    {0, 0, 0.5, 0, 56, 0.32, 0.18, hex(0x9ad0c0), hex(0xffc21a), hex(0xa0600a), hex(0x3a1a10), hex(0xe8262e),
     hex(0xe8262e), Hat::LuckyCap, Held::Envelope, Pattern::Dots, Extra::None, 18, 36},
    {0, 0, 0.5, 0, 56, 0.32, 0.18, hex(0xb8d060), hex(0x2fa84a), hex(0x1a5a2a), hex(0x3a1a10), hex(0x1f8a3a),
     hex(0xffd23a), Hat::LuckyCap, Held::Chest, Pattern::Dots, Extra::None, 18, 36},
    {0, 0, 0.5, 0, 56, 0.32, 0.18, hex(0xb0b0e8), hex(0x7a3ad0), hex(0x3a1a6a), hex(0x3a1a10), hex(0x5a24a8),
     hex(0xffd23a), Hat::LuckyCap, Held::Gem, Pattern::Dots, Extra::None, 18, 36},
};

constexpr Look kThief = {0,
                         0,
                         0.5,
                         0,
                         60,
                         0.30,
                         0.165,
                         hex(0x8ab870),
                         hex(0xf2f2f2),
                         hex(0x22242a),
                         hex(0x111114),
                         hex(0x2a2a30),
                         hex(0x22242a),
                         Hat::Beanie,
                         Held::None,
                         Pattern::Stripes,
                         Extra::None,
                         0,
                         16};

// The 9 steps of a death: the zombie flinches, its head pops off and falls, the body crumples into a
// heap that vanishes in a puff.
struct DeathStep {
    double lean, armNear, armFar, collapse;
    bool headOn;
    double headUp, headForward, headSpin; // the flying head, as fractions of the height above its rest place
    bool heap;
    double alpha, puff;
};
constexpr DeathStep kDeath[9] = {
    {-12, -40, -30, 0.00, true, 0, 0, 0, false, 1, 0},
    {-20, -75, -60, 0.08, true, 0, 0, 0, false, 1, 0},
    {-16, -85, -70, 0.18, false, 0.14, 0.02, 50, false, 1, 0},
    {-8, -65, -55, 0.42, false, 0.24, 0.06, 130, false, 1, 0},
    {4, -25, -15, 0.70, false, 0.16, 0.12, 220, false, 1, 0.35},
    {0, 0, 0, 1.00, false, 0, 0, 280, true, 1, 0.6},
    {0, 0, 0, 1.00, false, 0, 0, 290, true, 0.85, 0.85},
    {0, 0, 0, 1.00, false, 0, 0, 290, true, 0.5, 1.0},
    {0, 0, 0, 1.00, false, 0, 0, 290, true, 0.18, 0.8},
};

Pose hoverPose(const Look& look, int step) {
    Pose pose = walkPose(look, step);
    const double w = 2 * M_PI * step / 6.0;
    pose.legNear = 12 + 10 * std::sin(w);
    pose.legFar = 4 - 10 * std::sin(w);
    pose.kneeNear = 40;
    pose.kneeFar = 50;
    pose.bob = 3 * std::sin(w);
    return pose;
}

Pose zombiePose(int type, const Look& look, int step) {
    return type == 9 ? hoverPose(look, step) : walkPose(look, step);
}

Pose thiefPose(int step) {
    Pose pose;
    const double w = 2 * M_PI * step / 5.0;
    if (step == 5) {
        // Carrying the stolen flower off (the game hangs it at the feet): legs tucked, arms down.
        pose.legNear = 55;
        pose.legFar = 40;
        pose.kneeNear = 100;
        pose.kneeFar = 105;
        pose.armNear = 75;
        pose.armFar = 80;
        pose.headTilt = 10;
        return pose;
    }
    // Dangling: legs kicking, arms reaching down for the flower.
    pose.legNear = 14 * std::sin(w);
    pose.legFar = -14 * std::sin(w);
    pose.kneeNear = 20 + 15 * std::max(0.0, std::cos(w));
    pose.kneeFar = 20 + 15 * std::max(0.0, -std::cos(w));
    pose.armNear = 55 + 12 * std::sin(w + 1);
    pose.armFar = 65 + 12 * std::sin(w + 2);
    pose.headTilt = -10 + 4 * std::sin(w);
    pose.lean = 6 * std::sin(w);
    return pose;
}

// Gives a look the tightest canvas that holds all the poses, with the feet at the look's place.
Look measured(Look look, const std::vector<Pose>& poses) {
    const int side = int(look.height * 4);
    const double originX = side / 2.0, originY = side * 0.7;
    double left = 1, right = 1, top = 1, below = 0;
    for (const Pose& pose : poses) {
        Surface scratch(side, side);
        {
            Pen pen(scratch);
            cairo_translate(pen, originX, originY);
            cairo_scale(pen, 1, -1);
            drawFigure(pen, look, pose);
        }
        const TrimBox box = trimBox(scratch);
        left = std::max(left, originX - box.x);
        right = std::max(right, box.x + box.width - originX);
        top = std::max(top, originY - box.y);
        below = std::max(below, box.y + box.height - originY);
    }
    look.canvasWidth = int(std::ceil(std::max(left / look.feetX, right / (1 - look.feetX)))) + 2;
    look.canvasHeight = int(std::ceil(top + std::max(look.feetY, below))) + 2;
    if (look.feetY == 0) {
        look.feetY = below;
    }
    return look;
}

std::vector<Pose> walkPoses(int type, const Look& look) {
    std::vector<Pose> poses;
    for (int step = 0; step < 6; ++step) {
        poses.push_back(zombiePose(type, look, step));
    }
    return poses;
}

Surface paintFigure(const Look& look, int canvasHeight, const Pose& pose) {
    Surface s(look.canvasWidth, canvasHeight);
    Pen pen(s);
    enterFigureFrame(pen, look, canvasHeight);
    drawFigure(pen, look, pose);
    return s;
}

int deathCanvasHeight(const Look& look) {
    return look.canvasHeight + int(look.height * 0.32);
}

} // namespace

const Look& zombieLook(int type) {
    static const std::array<Look, 14> looks = [] {
        std::array<Look, 14> out{};
        for (int t = 0; t < 14; ++t) {
            out[size_t(t)] = measured(kZombies[t], walkPoses(t, kZombies[t]));
        }
        return out;
    }();
    return looks[size_t(std::clamp(type, 0, 13))];
}

const Look& bonusLook(int which) {
    static const std::array<Look, 4> looks = [] {
        std::array<Look, 4> out{};
        for (int i = 0; i < 4; ++i) {
            out[size_t(i)] = measured(kBonus[i], walkPoses(0, kBonus[i]));
        }
        return out;
    }();
    return looks[size_t(std::clamp(which, 1, 4) - 1)];
}

const Look& thiefLook() {
    static const Look look = [] {
        std::vector<Pose> poses;
        for (int step = 0; step <= 5; ++step) {
            poses.push_back(thiefPose(step));
        }
        return measured(kThief, poses);
    }();
    return look;
}

Surface zombieWalkFrame(int type, int step) {
    const Look& look = zombieLook(type);
    return paintFigure(look, look.canvasHeight, zombiePose(type, look, step - 1));
}

Surface zombieDeathFrame(int type, int step) {
    const Look& look = zombieLook(type);
    const DeathStep& d = kDeath[std::clamp(step, 1, 9) - 1];
    const int canvasHeight = deathCanvasHeight(look);
    Surface s(look.canvasWidth, canvasHeight);
    Pen pen(s);
    enterFigureFrame(pen, look, canvasHeight);
    const double h = look.height, r = look.headScale * h;
    const double restX = -0.05 * h, restY = 0.74 * h + r;
    if (d.heap) {
        cairo_push_group(pen);
        drawHeap(pen, look, 1.0);
        drawHead(pen, look, -0.3 * h, r * 0.95, d.headSpin, true);
        cairo_pop_group_to_source(pen);
        cairo_paint_with_alpha(pen, d.alpha);
    } else {
        Pose pose = zombiePose(type, look, 0);
        pose.lean = d.lean;
        pose.armNear = d.armNear;
        pose.armFar = d.armFar;
        pose.collapse = d.collapse;
        pose.legNear = 0;
        pose.legFar = 0;
        pose.kneeNear = 0;
        pose.kneeFar = 0;
        pose.bob = 0;
        pose.xEyes = true;
        pose.headAttached = d.headOn;
        pose.headX = restX - d.headForward * h;
        pose.headY = restY + d.headUp * h;
        pose.headSpin = d.headSpin;
        drawFigure(pen, look, pose);
        if (!d.headOn) {
            // A little spray where the head was.
            for (int i = 0; i < 4; ++i) {
                circle(pen, restX + (i - 1.5) * 0.05 * h, restY - r * 1.1 + (i % 2) * 0.04 * h, 0.02 * h);
                setColor(pen, hex(0x7ed957));
                cairo_fill(pen);
            }
        }
    }
    if (d.puff > 0) {
        drawPuff(pen, 0.05 * h, 0.22 * h, 0.32 * h * d.puff,
                 std::min(1.0, d.alpha + 0.2) * (step == 9 ? 0.5 : 0.9), uint64_t(type * 10 + step));
    }
    return s;
}

Surface bossDefeated(int type) {
    const Look& look = zombieLook(type);
    Surface s(look.canvasWidth, look.canvasHeight);
    Pen pen(s);
    enterFigureFrame(pen, look, look.canvasHeight);
    const double h = look.height, r = look.headScale * h;
    if (type == 13) {
        // The ice giant shattered: a pile of ice blocks with its crown on top.
        Rng rng(1313);
        for (int i = 0; i < 16; ++i) {
            const double x = rng.range(-0.45, 0.45) * h;
            const double y = rng.range(0.0, 0.25) * h * (1 - std::fabs(x) / (0.55 * h));
            const double size = rng.range(0.06, 0.12) * h;
            cairo_save(pen);
            cairo_translate(pen, x, y + size * 0.5);
            cairo_rotate(pen, rng.range(-0.6, 0.6));
            cairo_move_to(pen, -size, -size * 0.5);
            cairo_line_to(pen, -size * 0.3, size * 0.8);
            cairo_line_to(pen, size * 0.9, size * 0.4);
            cairo_line_to(pen, size * 0.6, -size * 0.6);
            cairo_close_path(pen);
            fillStrokeV(pen, hex(0xf0fbff), i % 3 == 0 ? hex(0x5aa0c8) : hex(0x9fd8f0), size, -size,
                        hex(0x1d4a66), 2);
            cairo_restore(pen);
        }
        drawHead(pen, look, 0.05 * h, 0.3 * h, 200, true);
        drawPuff(pen, -0.3 * h, 0.12 * h, 0.16 * h, 0.7, 77);
    } else {
        // The king slumped on his robe, crown rolled off, sceptre dropped.
        cairo_move_to(pen, -0.3 * h, -look.feetY);
        cairo_curve_to(pen, -0.3 * h, 0.3 * h, 0.5 * h, 0.35 * h, 0.75 * h, -look.feetY + 2);
        cairo_close_path(pen);
        fillStrokeV(pen, shade(look.accent, 0.1), shade(look.accent, -0.35), 0.3 * h, -look.feetY, kInk, 2.4);
        drawHeap(pen, look, 1.2);
        drawHead(pen, look, 0.15 * h, 0.28 * h, 80, true);
        cairo_save(pen);
        cairo_translate(pen, 0.45 * h, 0.05 * h);
        cairo_rotate(pen, -0.5);
        cairo_move_to(pen, -0.8 * r, 0);
        const double pts[][2] = {{-0.85, 0.8}, {-0.45, 0.4}, {0, 1.0}, {0.45, 0.4}, {0.85, 0.8}, {0.8, 0}};
        for (const auto& p : pts) {
            cairo_line_to(pen, p[0] * r, p[1] * r);
        }
        cairo_close_path(pen);
        fillStrokeV(pen, hex(0xfff07a), hex(0xd89412), r, 0, kInk, 2.2);
        cairo_restore(pen);
        limb(pen, {{-0.35 * h, 0.02 * h}, {-0.05 * h, 0.06 * h}}, 0.03 * h, hex(0xe6b53a), kInk, 2.2);
        circle(pen, -0.38 * h, 0.02 * h, 0.05 * h);
        fillStroke(pen, hex(0xe8263a), kInk, 2.2);
    }
    return s;
}

Surface bonusZombieFrame(int which, int step) {
    const Look& look = bonusLook(which);
    Surface s = paintFigure(look, look.canvasHeight, walkPose(look, step));
    {
        // A sparkle that tells the bonus zombies apart from the others at a glance.
        Pen pen(s);
        const double x = look.canvasWidth * 0.2 + step * 2, y = 6 + (step % 3) * 3;
        star(pen, x, y, 5, 2, 4, step * 0.3);
        fillStroke(pen, hex(0xfff6a0), hex(0xc98a00), 1);
    }
    return s;
}

Surface thiefFrame(int step) {
    const Look& look = thiefLook();
    return paintFigure(look, look.canvasHeight, thiefPose(std::clamp(step, 0, 5)));
}

Surface zombieShadow() {
    Surface s(200, 56);
    Pen pen(s);
    softShadow(pen, 100, 28, 98, 26, 0.5);
    return s;
}

Surface thiefRope() {
    const int w = 12, h = 440;
    Surface s(w, h);
    Pen pen(s);
    cairo_rectangle(pen, 3, 0, 6, h - 10);
    fillStrokeV(pen, hex(0xc8a062), hex(0xa07840), 0, h, hex(0x5a3f1e), 1);
    setColor(pen, hex(0x6e4e26));
    cairo_set_line_width(pen, 1.2);
    for (double y = -6; y < h - 10; y += 5) {
        cairo_move_to(pen, 3, y + 6);
        cairo_line_to(pen, 9, y);
    }
    cairo_stroke(pen);
    // The knot at the end that holds the thief.
    ellipse(pen, 6, h - 7, 5.5, 6.5);
    fillStroke(pen, hex(0xb88e52), hex(0x5a3f1e), 1.2);
    return s;
}

Surface hitMark(int n) {
    static const char* const words[5] = {"POW", "BAM", "ZAP", "BONK", "OOF"};
    static const Rgb colours[5] = {hex(0xffe23a), hex(0xff8a2a), hex(0x8ff0ff), hex(0xffb0e0), hex(0xb6ff5a)};
    const int i = std::clamp(n, 1, 5) - 1;
    Surface s(46, 36);
    Pen pen(s);
    star(pen, 23, 18, 18, 11, 9, i * 0.4);
    cairo_save(pen);
    cairo_translate(pen, 23, 18);
    cairo_scale(pen, 1.15, 0.85);
    cairo_translate(pen, -23, -18);
    star(pen, 23, 18, 19, 12, 9, i * 0.4);
    cairo_restore(pen);
    fillStroke(pen, colours[i], hex(0x7a1a10), 1.6);
    TextStyle style;
    style.size = i == 3 ? 10 : 12;
    style.fill = hex(0xd8201a);
    style.outline = hex(0xffffff);
    style.outlineWidth = 1.4;
    drawText(pen, words[i], 23, 18, style, 36);
    return s;
}

} // namespace gsassets

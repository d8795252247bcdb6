// The preview: mock screens of the game composed from the pack's own pictures at the positions,
// anchors and scales the game uses (play field, dialogs, the modes, the stomp), so that
// the art can be judged where it will stand. A review aid only; it writes nothing into the pack.
#include "tools/FileWriter.h"
#include "tools/Generator.h"
#include "tools/Manifest.h"

#include <cmath>
#include <functional>
#include <map>

namespace gsassets {

namespace {

// Which special mode a screen shows: the heads-up display changes with it as the game's does.
enum class Mode { None, Bonus, Guard };

// The tint of a gun button that cannot be chosen (50 of 255 on every channel).
constexpr double kGreyedShade = 50.0 / 255.0;

// Paints each picture once and keeps it, since the screens ask for the same names again and again.
// References from get stay valid while the Library lives, because a std::map does not move its
// entries when others are added.
class Library {
public:
    // On a miss the whole manifest is searched. An asset's own name counts only for Png and Jpeg
    // kinds, while its frames are matched whatever the kind. The search does not stop at a hit, so
    // with duplicate names the last one painted is kept.
    const Surface& get(const std::string& name) {
        auto it = cache_.find(name);
        if (it != cache_.end()) {
            return it->second;
        }
        // An unknown name leaves this one-point surface in the cache: drawing goes on, and w and h
        // report 1 for it.
        Surface painted(1, 1);
        for (const Asset& a : manifest()) {
            if ((a.kind == AssetKind::Png || a.kind == AssetKind::Jpeg) && a.name == name) {
                painted = a.paint();
            }
            for (const FrameAsset& f : a.frames) {
                if (f.name == name) {
                    painted = f.paint();
                }
            }
        }
        return cache_.emplace(name, std::move(painted)).first->second;
    }

private:
    std::map<std::string, Surface> cache_;
};

// Draws one screen in design points, 800 by 480 with y pointing up, on a cairo context whose y
// points down; hence the 480 - y in its methods. It only borrows the context and the Library, so
// both must outlive it.
struct Screen {
    cairo_t* cr;
    Library& lib;

    // A sprite at design point (x, y) (origin bottom left), anchor (ax, ay), clockwise rotation.
    void put(const std::string& name, double x, double y, double ax = 0.5, double ay = 0.5, double sx = 1,
             double sy = 1, double rotation = 0, double alpha = 1) {
        const Surface& s = lib.get(name);
        cairo_save(cr);
        // The order matters: moving to the point first and then turning and scaling makes the
        // anchor the fixed point of both. With cairo's y pointing down, a positive angle turns
        // clockwise.
        cairo_translate(cr, x, 480 - y);
        cairo_rotate(cr, rotation * M_PI / 180);
        cairo_scale(cr, sx, sy);
        // Shifts the picture so that its anchor falls on the origin. A 100 by 50 picture with
        // anchor (0.5, 0) starts at (-50, -50), so the middle of its bottom edge stands on the
        // design point.
        cairo_set_source_surface(cr, s.get(), -ax * s.width(), -(1 - ay) * s.height());
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
    double w(const std::string& name) { return lib.get(name).width(); }
    double h(const std::string& name) { return lib.get(name).height(); }

    // A number label from a digit atlas (first character '0').
    void label(const std::string& atlas, int cw, int ch, const std::string& text, double x, double y,
               double ax, double ay, double scale) {
        const Surface& s = lib.get(atlas);
        // The width counts every character, including those skipped below, which therefore leave a
        // blank cell and do not shift the rest.
        const double width = cw * double(text.size());
        cairo_save(cr);
        cairo_translate(cr, x, 480 - y);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -ax * width, -(1 - ay) * ch);
        for (size_t i = 0; i < text.size(); ++i) {
            const int cell = text[i] - '0';
            if (cell < 0 || cell * cw >= s.width()) {
                continue;
            }
            cairo_save(cr);
            cairo_rectangle(cr, double(i) * cw, 0, cw, ch);
            cairo_clip(cr);
            // Slides the atlas so that the wanted cell lies under the clip. In "12480" with
            // 14-point cells, the '4' at index 2 gives 28 - 56 = -28, which brings atlas column 56
            // to x = 28. Without the clip the neighbouring digits would show too.
            cairo_set_source_surface(cr, s.get(), double(i) * cw - cell * cw, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    }

    void veil() {
        // cairo_paint fills the whole clip, so it is the clip set by drawPreview that keeps the
        // veil inside one screen.
        cairo_set_source_rgba(cr, 0, 0, 0, 200.0 / 255.0);
        cairo_paint(cr);
    }

    // A zombie standing on lane L (or at y), with its shadow as Enemy::createShadow places it.
    void zombie(int type, const std::string& frame, double x, double y, bool mirrored) {
        const double zw = w(frame);
        // sx is measured from the frame's left edge and sy from its foot line, upwards. The put
        // below takes a centre, hence sx - 0.5 * zw: for type 1 with a frame 100 wide, sx is 70
        // and the shadow lies 20 points right of x, or 20 left when mirrored.
        double sx = 0.5 * zw, sy = 0, scale = 0.35;
        if (type == 1 || type == 3 || type == 7)
            sx = zw * 0.7;
        if (type == 9)
            sy = -30;
        if (type == 12) {
            sx = zw * 0.35;
            sy = 20;
            scale = 0.95;
        }
        if (type == 13)
            scale = 0.95;
        const double m = mirrored ? -1 : 1;
        if (type <= 13) {
            // Child of the zombie: node space origin at the content box's lower left.
            put("enemy/shadow", x + m * (sx - 0.5 * zw), y + sy, 0.5, 0.5, scale, scale);
        }
        // Drawn after the shadow so that it covers it. The anchor is the middle of the bottom
        // edge, so a horizontal scale of -1 flips the figure on the spot.
        put(frame, x, y, 0.5, 0, m, 1);
    }

    // Multiplies what is drawn between beginShade and endShade by `shade` (a node's colour tint of
    // (shade, shade, shade), as a button cascades it to its pictures).
    void beginShade() { cairo_push_group(cr); }
    void endShade(double shade) {
        // ATOP puts the black only where the group already has paint and leaves its alpha alone,
        // so the button darkens without a black box around it. A shade of 50/255 lays on black at
        // 205/255 and keeps 50/255 of each colour. Every beginShade needs its endShade, or later
        // drawing stays in the group.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgba(cr, 0, 0, 0, 1 - shade);
        cairo_paint(cr);
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_paint(cr);
    }

    // The heads-up display of the play field. In either mode the bonus and guard buttons are hidden;
    // the guard mode also locks the cannon to gun 0 and greys the other gun buttons.
    void hud(int gunType, double aim, Mode mode = Mode::None) {
        put("play/Bg_gold.png", 111, 28);
        label("num/ownGoldNum.png", 14, 25, "12480", 111, 28, 0.5, 0.5, 1);
        for (int i = 0; i < 6; ++i) {
            const double x = 509 + 51 * i, y = 38;
            const double bw = w("play/gunButBg.png"), bh = h("play/gunButBg.png");
            const bool greyed = mode == Mode::Guard && i != 0;
            if (greyed) {
                beginShade();
            }
            put("play/gunButBg.png", x, y);
            put("play/pao" + std::to_string(i + 1) + ".png", x, y);
            if (i == gunType) {
                put("play/gunButMask.png", x, y);
            }
            // Gun 0 carries no number; the others show samples from 22 down to 10. The label's
            // lower right corner sits at 90% of the button's width and 15% of its height, measured
            // from the button's lower left.
            if (i > 0) {
                label("num/beautyNum.png", 20, 26, std::to_string(25 - i * 3), x - bw / 2 + bw * 0.9,
                      y - bh / 2 + bh * 0.15, 1, 0, 0.4);
            }
            if (greyed) {
                endShade(kGreyedShade);
            }
        }
        // The cannon: leaves, then the gun turning about (0.5, 0.1) at y = -0.1 h.
        static const char* const keys[6] = {"wdp", "jgp", "xrzc", "dmg", "xgts", "cgp"};
        // gunType indexes the table directly, so it must lie between 0 and 5.
        const std::string gun = std::string(keys[gunType]) + "_gun.png";
        put("leaves_1.png", 400, 35);
        // The pivot is a tenth of the gun's height above its lower edge and is set a tenth below y
        // = 35. A gun 100 high turns about y = 25 and, when upright, reaches from 15 to 115. The
        // price plate is drawn later and so lies over its base.
        const double gh = h(gun);
        put(gun, 400, 35 - 0.1 * gh, 0.5, 0.1, 1, 1, aim);
        const double pw = w("play/payGoldBg.png"), ph = h("play/payGoldBg.png");
        put("play/payGoldBg.png", 400, ph / 2);
        label("num/beautyNum.png", 20, 26, "20", 400 - pw / 2 + 0.77 * pw, ph / 2, 0.5, 0.5, 0.6);
        put("play/but_bei.png", 280, 29);
        put("beix10.png", 280, 29);
        if (mode == Mode::None) {
            put("play/but_CaiJin.png", 303, 449);
            put("play/but_ShouHu.png", 497, 449);
        }
        put("play/but_stop.png", 760, 452);
        put("play/daZhao.png", 755, 109);
        put("play/dazhaoSpark.png", 755, 109);
        // The terms reduce to 109 + bh / 2 + 0.7 * ch: the caption's centre is 0.7 of its own
        // height above the button's top edge, which leaves a gap of 0.2 of that height.
        const double bh = h("play/daZhao.png"), ch = h("play/dazhaoTxt.png");
        put("play/dazhaoTxt.png", 755, 109 - bh / 2 + bh + 0.7 * ch);
    }

    // The shared dialog panel at its resting place (400, 245); returns its lower left corner.
    std::pair<double, double> panel() {
        // The veil comes first, so what is already drawn goes dark while the panel and later
        // pictures stay bright. Call this after the background; the returned corner is the origin
        // for the offsets of the dialog's contents.
        veil();
        const double pw = w("shop/bg_2.png"), ph = h("shop/bg_2.png");
        put("shop/bg_2.png", 400, 245);
        return {400 - pw / 2, 245 - ph / 2};
    }

    void titlePlate(double ox, double oy, const std::string& title) {
        const double pw = w("shop/bg_2.png");
        put("shop/titleBg.png", ox + pw / 2, oy + 252);
        // The title is placed from the plate's lower left corner, not from its centre, so changing
        // the plate's size moves the title relative to it.
        const double tw = w("shop/titleBg.png"), th = h("shop/titleBg.png");
        put(title, ox + pw / 2 - tw / 2 + 162, oy + 252 - th / 2 + 44);
    }

    void buyKuang(const std::string& title, const std::string& item, const std::string& ok) {
        auto [ox, oy] = panel();
        const double pw = w("shop/bg_2.png");
        // The close picture is used twice: here at half size and about a fifth opaque, centred on
        // the panel's right edge, and further down at full size and opacity, 20 points inside that
        // edge.
        put("shop/but_close.png", ox + pw, oy + 245, 0.5, 0.5, 0.5, 0.5, 0, 50.0 / 255);
        titlePlate(ox, oy, title);
        put(item, ox + pw / 2, oy + 141);
        put(ok, ox + pw / 2, oy + 34);
        put("shop/but_close.png", ox + pw - 20, oy + 214);
        put("shop/tel.png", ox + pw / 2, oy - 25);
    }
};

// The order of the calls is the order of the layers: field, zombies, bullets, coins, display,
// muzzle flash. Several other screens start from this one and draw over it.
void playScreen(Screen& s) {
    s.put("play/Bg_GameScen.jpg", 400, 240);
    const struct {
        int type;
        int lane;
        double x;
        bool mirrored;
        const char* frame;
    } zombies[] = {
        {0, 0, 120, true, "zombie_yzjs_move_2.png"},   {8, 1, 660, false, "zombie_hdjs_move_4.png"},
        {4, 2, 300, true, "zombie_mxjjs_move_1.png"},  {5, 3, 520, false, "zombie_mnyjs_move_3.png"},
        {9, 4, 200, true, "zombie_embfjs_move_2.png"}, {1, 4, 640, false, "zombie_yrjs_move_5.png"},
        {2, 5, 420, false, "zombie_xcjs_move_6.png"},  {6, 5, 60, true, "zombie_mljs_move_3.png"},
        {12, 6, 700, false, "zombie_lwjs_move_2.png"}, {3, 7, 250, true, "zombie_qgjs_move_4.png"},
        {10, 7, 520, false, "zombie_dbjs_dead_4.png"}, {7, 2, 730, false, "zombie_lbbjs_move_2.png"}};
    for (const auto& z : zombies) {
        // Lane 0 stands at y = 280 and each further lane 24 points lower, which puts lane 7 at
        // 112. Overlaps follow the order of the table, not the lane: a later entry covers an
        // earlier one.
        s.zombie(z.type, z.frame, z.x, 280 - 24 * z.lane, z.mirrored);
    }
    // Works out to (424, 250).
    s.put("Zombie_Pao_1.png", 420 - 40 * 0.5 + 80 * 0.8 - 40, 160 + 90);
    s.put("wd_bullet_effect_1.png", 330, 240);
    s.put("xg_bullet_effect_2.png", 150, 150, 0.5, 0.2);
    // Bullets in their carriers, coins on their way to the gold panel, the floating number.
    s.put("wdp_bullet.png", 452, 200, 0.5, 0.5, 1, 1, 25);
    s.put("wdp_bullet.png", 426, 140, 0.5, 0.5, 1, 1, 25);
    // Five coins form a small arch: x runs from 480 to 560 in steps of 20, and y goes 330, 340,
    // 350, 340, 330. The pictures cycle 1, 2, 3, 4, 1.
    for (int i = 0; i < 5; ++i) {
        s.put("drop_gold_" + std::to_string(1 + i % 4) + ".png", 520 + 20 * (i - 2),
              300 + 50 - 10 * std::abs(i - 2), 0.5, 0.5, 0.55, 0.55);
    }
    s.put("drop_gold_1.png", 200, 90, 0.5, 0.5, 0.55, 0.55);
    // ':' follows '9' in ASCII, so label takes it as cell 10, the one after the ten digits.
    s.label("num/dropGoldNum.png", 25, 33, ":200", 520, 380, 0, 0.5, 0.9);
    s.hud(0, 22);
    // Drawn after the display so that the flash lies over the cannon.
    s.put("shot_1.png", 400 + 30, 35 + 88, 0.5, 0.5, 0.8, 0.8);
}

void pauseScreen(Screen& s) {
    playScreen(s);
    auto [ox, oy] = s.panel();
    const double pw = s.w("shop/bg_2.png");
    s.put("shop/tel.png", ox + pw / 2, oy - 25);
    s.put("shop/but_close.png", ox + pw, oy + 245);
    s.put("pause/but_goonFree.png", ox + 96, oy + 109);
    s.put("pause/but_home.png", ox + 357, oy + 106);
    s.titlePlate(ox, oy, "pause/txt.png");
    s.put("pause/info.png", ox + 226, oy + 31);
}

void resultScreen(Screen& s, bool bonus) {
    s.put(bonus ? "caijin/Bg_GameMode_CJ.jpg" : "caijin/Bg_GameMode_SH.jpg", 400, 240);
    s.hud(0, 0, bonus ? Mode::Bonus : Mode::Guard);
    auto [ox, oy] = s.panel();
    s.titlePlate(ox, oy, "shop/titleJiesuan.png");
    const std::string first = bonus ? "shop/jiesuan_jiangshi.png" : "shop/jiesuan_hua.png";
    // The first row's picture size also places the number of the coin row, so both numbers stand
    // in one column at the same height relative to their row: centred, and 2.5% of rh below the
    // middle.
    const double rw = s.w(first), rh = s.h(first);
    s.put(first, ox + 226, oy + 170);
    s.label("num/beautyNum.png", 20, 26, bonus ? "37" : "7", ox + 226 - rw / 2 + rw * 0.5,
            oy + 170 - rh / 2 + rh * 0.475, 0.5, 0.5, 1);
    s.put("shop/jiesuan_jinbi.png", ox + 226, oy + 103);
    s.label("num/beautyNum.png", 20, 26, bonus ? "1850" : "1400", ox + 226 - rw / 2 + rw * 0.5,
            oy + 103 - rh / 2 + rh * 0.475, 0.5, 0.5, 1);
    s.put("shop/but_goon.png", ox + 226, oy + 34);
}

void tipScreen(Screen& s) {
    playScreen(s);
    s.veil();
    // Drawn over the veil at the spot where hud put the stomp button, so that this button alone
    // shows bright against the darkened field.
    s.put("play/daZhao_2.png", 755, 109);
    s.put("tips_1.png", 755, 109);
    s.put("play/tips_1_info.png", 400, 68);
}

void stompOfferScreen(Screen& s) {
    playScreen(s);
    s.buyKuang("shop/titleDaZhao.png", "shop/itemDaZhao.png", "shop/but_call.png");
}

void quitScreen(Screen& s) {
    s.put("start/bg.jpg", 400, 240);
    s.put("start/but_start.png", 400, 73);
    s.put("start/but_soundOn.png", 40, 444);
    s.buyKuang("shop/titleClose.png", "shop/itemClose.png", "shop/but_ok.png");
}

void titleScreen(Screen& s) {
    s.put("start/bg.jpg", 400, 240);
    s.put("start/but_start.png", 400, 73);
    s.put("start/but_soundOn.png", 40, 444);
}

void guardScreen(Screen& s) {
    s.put("play/Bg_GameScen.jpg", 400, 240);
    s.put("caijin/Bg_GameMode_SH.jpg", 400, 240);
    const double ph = s.h("caijin/numBg.png"), pw = s.w("caijin/numBg.png");
    s.put("caijin/numBg.png", 400, 480 - ph / 2);
    s.label("num/beautyNum.png", 20, 26, "42", 400 - pw / 2 + pw * 0.475, 480 - ph + ph * 0.535, 0.5, 0.5, 1);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 10; ++col) {
            // Flowers are numbered row by row from 0 to 39. The test leaves out 3, 10, 17, 24, 31
            // and 38, a scattered six of the forty.
            if ((row * 10 + col) % 7 == 3) {
                continue; // eaten
            }
            // 200.0 keeps the division fractional: ten columns spread evenly from x = 100 to 700.
            s.put("caijin/flower.png", 100 + col * 200.0 / 3, 161 + 60 * row);
        }
    }
    // Thieves on their ropes: one coming down, one waiting, one carrying a flower off.
    const struct {
        int frame;
        double x, y;
    } thieves[] = {{0, 166.7, 281 + 120}, {2, 433.3, 221}, {5, 633.3, 341 + 60}};
    // The x values match flower columns 1, 5 and 8. The last thief hangs 60 points above row 3,
    // column 8, which is flower 38, one of the gaps left above, so it appears to hold the missing
    // flower.
    for (const auto& t : thieves) {
        const std::string frame = "guardian_zombie_" + std::to_string(t.frame) + ".png";
        const double tw = s.w(frame), th = s.h(frame), rh = s.h("caijin/shenzi.png");
        // The rope's lower end is at half the thief's height, and the thief is drawn afterwards,
        // which hides that end.
        s.put("caijin/shenzi.png", t.x, t.y + th * 0.5 + rh * 0.5, 0.5, 0.5, 0.5, 1);
        s.put(frame, t.x, t.y, 0.5, 0);
        if (t.frame == 5) {
            s.put("caijin/flower.png", t.x - tw / 2 + tw * 0.5, t.y);
        }
    }
    s.hud(0, -30, Mode::Guard);
}

void bonusScreen(Screen& s) {
    s.put("caijin/Bg_GameMode_CJ.jpg", 400, 240);
    const double ph = s.h("caijin/numBg.png"), pw = s.w("caijin/numBg.png");
    s.put("caijin/numBg.png", 400, 480 - ph / 2);
    s.label("num/beautyNum.png", 20, 26, "60", 400 - pw / 2 + pw * 0.475, 480 - ph + ph * 0.535, 0.5, 0.5, 1);
    for (int i = 0; i < 8; ++i) {
        const int which = 1 + i % 4;
        char frame[64];
        std::snprintf(frame, sizeof frame, "handsel_model_wrjs_%02d_0%d.png", which, i % 6);
        // Because 3 and 8 share no factor, (i * 3) % 8 gives each of the eight figures a lane of
        // its own: 0, 3, 6, 1, 4, 7, 2, 5. Even ones are mirrored.
        s.put(frame, 80 + i * 92, 280 - 24 * ((i * 3) % 8), 0.5, 0, i % 2 ? 1 : -1, 1);
    }
    const double bubbles[4][2] = {{91, 116}, {158, 262}, {400, 153}, {693, 181}};
    for (const auto& b : bubbles) {
        // Each plume rises, grows and fades: from scale 0.5 and alpha 0.8 at 20 points above its
        // base to scale 0.95 and alpha 0.35 at 86 points.
        for (int k = 0; k < 4; ++k) {
            s.put("caijin/bubble_01.png", b[0] + (k - 1.5) * 9, b[1] + 20 + k * 22, 0.5, 0.5, 0.5 + k * 0.15,
                  0.5 + k * 0.15, 0, 0.8 - k * 0.15);
        }
    }
    s.hud(3, 10, Mode::Bonus);
}

void stompScreen(Screen& s) {
    playScreen(s);
    const double fh = s.h("effect_boss_trample_on_foot_1.png");
    s.put("effect_boss_trample_on_foot_3.png", 550, 480 - fh / 2);
    // The puffs go from right to left, x = 720 down to 120, each showing the next frame of the
    // smoke, over everything drawn so far.
    for (int i = 0; i < 5; ++i) {
        s.put("effect_boss_trample_on_smoke_" + std::to_string(1 + i) + ".png", 720 - i * 150,
              160 + (i % 3) * 80);
    }
}

} // namespace

bool drawPreview(const std::string& file) {
    // One Library serves all screens, so a picture used on several of them is painted once.
    Library lib;
    const std::vector<std::function<void(Screen&)>> screens = {titleScreen,
                                                               playScreen,
                                                               pauseScreen,
                                                               tipScreen,
                                                               stompOfferScreen,
                                                               quitScreen,
                                                               guardScreen,
                                                               bonusScreen,
                                                               stompScreen,
                                                               [](Screen& s) { resultScreen(s, true); },
                                                               [](Screen& s) {
                                                                   resultScreen(s, false);
                                                               }};
    // The rows are rounded up: eleven screens in three columns need (11 + 2) / 3 = 4 rows, a page
    // of 2420 by 1950 with 10-point gaps. The unused twelfth place stays background. A screen
    // added to the list finds its place by itself.
    const int columns = 3, count = int(screens.size()), rows = (count + columns - 1) / columns;
    Surface page(810 * columns - 10, 490 * rows - 10);
    Pen pen(page);
    cairo_set_source_rgb(pen, 0.1, 0.1, 0.1);
    cairo_paint(pen);
    for (int i = 0; i < count; ++i) {
        cairo_save(pen);
        cairo_translate(pen, (i % columns) * 810, (i / columns) * 490);
        // Pictures may reach past the screen's edge; the clip keeps them off the neighbours, and
        // the restore below lifts it along with the shift.
        cairo_rectangle(pen, 0, 0, 800, 480);
        cairo_clip(pen);
        Screen screen{pen, lib};
        screens[size_t(i)](screen);
        cairo_restore(pen);
    }
    // Cairo requires a flush before a surface's pixels are read directly.
    cairo_surface_flush(page.get());
    return writeFile(file, encodePng(page));
}

} // namespace gsassets

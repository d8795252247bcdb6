/*
 * Builds the list of assets in the pack, where an entry pairs a file name with the function that
 * can produce its contents. Small factories fill in the Asset fields that one kind needs, four add
 * functions append their entries to a shared vector, and manifest() keeps the finished vector for
 * the rest of the run. Painters and synthesizers are stored as callables, so building the table
 * paints no picture and computes no sound. The order of the push_back calls is the order callers
 * see, so moving a line moves the entry.
 */
#include "tools/Manifest.h"

#include "tools/Art.h"
#include "tools/SoundBank.h"

#include <cstdio>

namespace gsassets {

namespace {

// The parts of the frame names that tell the zombie types apart, in type order.
constexpr const char* kZombieKeys[14] = {"yzjs",  "yrjs", "xcjs",   "qgjs", "mxjjs",  "mnyjs", "mljs",
                                         "lbbjs", "hdjs", "embfjs", "dbjs", "cjdbjs", "lwjs",  "bljs"};
// Gun type -> the name part of its sheet and frames (Parts 4.4 and 5.2).
constexpr const char* kGunKeys[6] = {"wdp", "jgp", "xrzc", "dmg", "xgts", "cgp"};
// The gun sheets in the preloading order, as gun types.
constexpr int kGunSheetOrder[6] = {3, 5, 1, 0, 4, 2};
// Bullet-effect sheets in preloading order, with the impact each one draws.
constexpr struct {
    // Goes into the file name and the frame names alike: "mg" gives gun/mg_bullet_effect.plist
    // with frames from mg_bullet_effect_0.png on.
    const char* key;
    Impact impact;
} kImpactSheets[5] = {{"mg", Impact::Kernel},
                      {"wd", Impact::Pea},
                      {"cg", Impact::Rocket},
                      {"xg", Impact::Pumpkin},
                      {"xrz", Impact::Thorn}};
// A value here serves both as the number in a frame name and as the argument of betBadge, so a
// change renames the frame and alters the badge together.
constexpr int kBetMultipliers[6] = {1, 2, 5, 10, 20, 50};

// The pattern must hold exactly one int conversion. The result is cut at 127 characters, because
// snprintf keeps the last byte of the buffer for the terminator. A doubled percent sign comes out
// single, which lets the result serve as the pattern of a second call.
std::string format(const char* pattern, int value) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Same rules as the int overload, with one %s instead. Patterns are often filled in two passes:
// "zombie_%s_move_%%d.png" with "yzjs" becomes "zombie_yzjs_move_%d.png", and series() then puts
// the step number in.
std::string format(const char* pattern, const char* text) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, text);
    return buffer;
}

// Common base of png() and jpeg(). The strings and the painter are taken by value and moved on, so
// a temporary passed by a caller is not copied again here.
Asset picture(AssetKind kind, std::string name, std::string group, Painter paint) {
    Asset a;
    a.kind = kind;
    a.name = std::move(name);
    a.group = std::move(group);
    a.paint = std::move(paint);
    return a;
}

Asset png(std::string name, std::string group, Painter paint) {
    return picture(AssetKind::Png, std::move(name), std::move(group), std::move(paint));
}

Asset jpeg(std::string name, std::string group, Painter paint) {
    return picture(AssetKind::Jpeg, std::move(name), std::move(group), std::move(paint));
}

// The property list takes the name field, since that is the entry's main file, and the image goes
// into texture. The two names are passed separately because they can't be derived from one another
// throughout: the zombie sheets have a 2 in the plist name and no extension on the texture.
Asset sheet(std::string plist, std::string texture, std::string group, std::vector<FrameAsset> frames) {
    Asset a;
    a.kind = AssetKind::Sheet;
    a.name = std::move(plist);
    a.texture = std::move(texture);
    a.group = std::move(group);
    a.frames = std::move(frames);
    return a;
}

// Frames named by printf pattern with the numbers from..to.
std::vector<FrameAsset> series(const char* pattern, int from, int to,
                               const std::function<Surface(int)>& paint) {
    // Both ends of the range are included: 1 to 6 gives six frames, 0 to 5 gives six as well, and
    // a range with from above to gives none. The number in the name is also the argument of the
    // painter, so the two can't drift apart.
    std::vector<FrameAsset> frames;
    for (int i = from; i <= to; ++i) {
        // The name is formatted at once, so the pattern may be a temporary string that dies after
        // the call. The painter runs later, so it holds its own copies of paint and i; a reference
        // to either would dangle by then.
        frames.push_back({format(pattern, i), [paint, i] {
                              return paint(i);
                          }});
    }
    return frames;
}

// The lowest bit rate whose frames hold the info tag that lets a loop join without a hole (and lets
// an effect start without the encoder's delay) at the pack's 22050 Hz mono.
constexpr int kSoundKbps = 56;

// The bit rate is a parameter, though the calls here pass kSoundKbps. The synthesizer is stored
// without being run, so the samples are computed when somebody calls the stored function.
Asset sound(std::string name, int kbps, std::function<Samples()> synth) {
    Asset a;
    a.kind = AssetKind::Sound;
    a.name = std::move(name);
    a.group = "sound";
    a.sound = std::move(synth);
    a.bitRate = kbps;
    return a;
}

void addSounds(std::vector<Asset>& pack) {
    pack.push_back(sound("sound/start.mp3", kSoundKbps, titleMusic));
    pack.push_back(sound("sound/changjing1.mp3", kSoundKbps, playMusic));
    // Guns count from 0 in code and from 1 in file names: gun 0 is sound/pao1.mp3 and gun 5 is
    // sound/pao6.mp3. The same shift holds for the hit sounds below and the gun icons in
    // addPictures.
    for (int gun = 0; gun < 6; ++gun) {
        // The lambda binds the gun number because the sound field takes no arguments. It copies
        // the loop variable, which has gone by the time the sound is made.
        pack.push_back(
            sound(format("sound/pao%d.mp3", gun + 1), kSoundKbps, [gun] { return cannonShot(gun); }));
    }
    for (int gun = 0; gun < 6; ++gun) {
        pack.push_back(
            sound(format("sound/zhongdan%d.mp3", gun + 1), kSoundKbps, [gun] { return hitSound(gun); }));
    }
    pack.push_back(sound("sound/coin.mp3", kSoundKbps, coinDrop));
    pack.push_back(sound("sound/coin1.mp3", kSoundKbps, coinCollect));
    // This name has no folder, so the file sits directly under the asset root although its group
    // is "sound". Groups don't follow from paths.
    pack.push_back(sound("button.mp3", kSoundKbps, buttonClick));
}

// Adds a walk sheet and a death sheet for each of the 14 types, then the shared hit mark sheet.
// The loop bound has to stay in step with the length of kZombieKeys.
void addZombieSheets(std::vector<Asset>& pack) {
    for (int type = 0; type < 14; ++type) {
        const char* key = kZombieKeys[type];
        // Types 0 to 10 live in enemy/ and types 11 to 13 in enemy/boss/. Type 11 therefore gets
        // enemy/boss/zombie_cjdbjs_move and the matching _dead path. The folder goes into the
        // sheet names but not into the frame names.
        const std::string folder = type < 11 ? "enemy/zombie_" : "enemy/boss/zombie_";
        const std::string move = folder + key + "_move";
        const std::string dead = folder + key + "_dead";
        // For type 0 this registers enemy/zombie_yzjs_move2.plist with the texture
        // enemy/zombie_yzjs_move. The texture is a PNG without an extension, so code that picks a
        // format must go by the kind and not by the name.
        pack.push_back(sheet(move + "2.plist", move, "enemy",
                             series(format("zombie_%s_move_%%d.png", key).c_str(), 1, 6,
                                    [type](int step) { return zombieWalkFrame(type, step); })));
        std::vector<FrameAsset> death;
        // Types 12 and 13 have a single defeated picture instead of nine death steps. Their frame
        // names are spelled out because they don't fit the numbered pattern, and they repeat the
        // keys at places 12 and 13 of kZombieKeys, so renaming a key means changing it here too.
        if (type == 12) {
            death.push_back({"zombie_lwjs_dead_1.png", [] {
                                 return bossDefeated(12);
                             }});
        } else if (type == 13) {
            death.push_back({"zombie_bljs_dead_src.png", [] {
                                 return bossDefeated(13);
                             }});
        } else {
            death = series(format("zombie_%s_dead_%%d.png", key).c_str(), 1, 9,
                           [type](int step) { return zombieDeathFrame(type, step); });
        }
        // The death frames are moved into the entry, which is fine because the vector is made
        // afresh for the next type.
        pack.push_back(sheet(dead + "2.plist", dead, "enemy", std::move(death)));
    }
    pack.push_back(sheet("enemy/Zombie_Pao2.plist", "enemy/Zombie_Pao", "enemy",
                         series("Zombie_Pao_%d.png", 1, 5, hitMark)));
}

void addPlaySheets(std::vector<Asset>& pack) {
    pack.push_back(sheet("play/drop_gold.plist", "play/drop_gold.png", "play",
                         series("drop_gold_%d.png", 1, 4, coinFrame)));
    // Two numbers go into a frame name. With which = 1 the first pass gives
    // "handsel_model_wrjs_01_0%d.png", and series() turns that into handsel_model_wrjs_01_00.png
    // up to handsel_model_wrjs_01_05.png. The zero before the step is literal text, so it pads
    // one-digit steps.
    for (int which = 1; which <= 4; ++which) {
        const std::string base = format("caijin/handsel_model_wrjs_%02d", which);
        pack.push_back(sheet(base + ".plist", base + ".png", "caijin",
                             series(format("handsel_model_wrjs_%02d_0%%d.png", which).c_str(), 0, 5,
                                    [which](int step) { return bonusZombieFrame(which, step); })));
    }
    // These frames are numbered from 0, unlike the coin frames above, which start at 1. The
    // painter gets the same number, so shifting the range would change both the names and the
    // steps drawn.
    pack.push_back(sheet("caijin/guardian_zombie.plist", "caijin/guardian_zombie.png", "caijin",
                         series("guardian_zombie_%d.png", 0, 5, thiefFrame)));

    pack.push_back(sheet("gun/leaves_shot.plist", "gun/leaves_shot.png", "gun",
                         series("leaves_%d.png", 1, 3, leafFrame)));
    pack.push_back(
        sheet("gun/light_shot.plist", "gun/light_shot.png", "gun", series("shot_%d.png", 1, 2, muzzleFlash)));
    for (const auto& fx : kImpactSheets) {
        // Copies the enum out so that the lambda can keep it by value without holding on to fx.
        const Impact impact = fx.impact;
        const std::string base = format("gun/%s_bullet_effect", fx.key);
        pack.push_back(sheet(base + ".plist", base + ".png", "gun",
                             series(format("%s_bullet_effect_%%d.png", fx.key).c_str(), 0, 5,
                                    [impact](int step) { return impactFrame(impact, step); })));
    }
    // Walks the types in kGunSheetOrder, not in numeric order: the first sheet is type 3,
    // gun/dmg_shot.plist, and the last is type 2, gun/xrzc_shot.plist. The order list holds each
    // type from 0 to 5 once, so no sheet is missing or doubled.
    for (int type : kGunSheetOrder) {
        const char* key = kGunKeys[type];
        const std::string base = format("gun/%s_shot", key);
        // A gun sheet has two named frames rather than a numbered series. For type 0 they are
        // wdp_gun.png and wdp_bullet.png.
        pack.push_back(sheet(base + ".plist", base + ".png", "gun",
                             {{format("%s_gun.png", key),
                               [type] {
                                   return gunPicture(type);
                               }},
                              {format("%s_bullet.png", key), [type] {
                                   return bulletPicture(type);
                               }}}));
    }

    // The game loads "play/butEffectFrame" but names none of its frames: a four-step button glow.
    pack.push_back(sheet("play/butEffectFrame.plist", "play/butEffectFrame.png", "play",
                         series("butEffectFrame_%d.png", 1, 4, buttonGlow)));
    pack.push_back(sheet("play/effect_boss_trample_on_foot.plist", "play/effect_boss_trample_on_foot.png",
                         "stomp", series("effect_boss_trample_on_foot_%d.png", 1, 4, stompFoot)));
    // The six dust frames are split over the two smoke sheets, so that each name is defined once.
    pack.push_back(sheet("play/effect_boss_trample_on_smoke_x1.plist",
                         "play/effect_boss_trample_on_smoke_x1.png", "stomp",
                         series("effect_boss_trample_on_smoke_%d.png", 1, 3, dustCloud)));
    // Continues the numbering at 4, and dustCloud gets 4 to 6 as its steps, so the two sheets
    // together cover one run from 1 to 6.
    pack.push_back(sheet("play/effect_boss_trample_on_smoke_x2.plist",
                         "play/effect_boss_trample_on_smoke_x2.png", "stomp",
                         series("effect_boss_trample_on_smoke_%d.png", 4, 6, dustCloud)));
    pack.push_back(sheet("play/tipsFrames.plist", "play/tipsFrames.png", "play",
                         series("tips_%d.png", 1, 2, tipPointer)));
    // Built by hand because the numbers have gaps: the frames are beix1, beix2, beix5, beix10,
    // beix20 and beix50, which series() can't count through.
    std::vector<FrameAsset> bets;
    for (int m : kBetMultipliers) {
        bets.push_back({format("beix%d.png", m), [m] {
                            return betBadge(m);
                        }});
    }
    pack.push_back(sheet("play/fanbeiF.plist", "play/fanbeiF.png", "play", std::move(bets)));
}

void addPictures(std::vector<Asset>& pack) {
    // Start-up and title screen (Parts 1.1, 3.1).
    pack.push_back(jpeg("start/logo.jpg", "title", logoScreen));
    pack.push_back(jpeg("start/bg.jpg", "title", titleBackground));
    pack.push_back(png("start/but_start.png", "title", startButton));
    // Painters take no arguments, so a painter with a parameter is wrapped in a lambda that fixes
    // its value. One function thus serves two files, here the on and the off state.
    pack.push_back(png("start/but_soundOn.png", "title", [] { return soundButton(true); }));
    pack.push_back(png("start/but_soundOff.png", "title", [] { return soundButton(false); }));

    // Play field and heads-up display (Parts 4.1, 5.3, 6.1, 6.5).
    pack.push_back(jpeg("play/Bg_GameScen.jpg", "play", gardenBackground));
    pack.push_back(png("play/Bg_gold.png", "play", goldPanel));
    pack.push_back(png("play/but_bei.png", "play", betButton));
    pack.push_back(png("play/payGoldBg.png", "play", costPanel));
    pack.push_back(png("play/but_CaiJin.png", "play", [] { return modeButton(true); }));
    pack.push_back(png("play/but_ShouHu.png", "play", [] { return modeButton(false); }));
    pack.push_back(png("play/but_stop.png", "play", pauseButton));
    pack.push_back(png("play/daZhao.png", "play", [] { return ultimateButton(false); }));
    pack.push_back(png("play/daZhao_2.png", "play", [] { return ultimateButton(true); }));
    pack.push_back(png("play/dazhaoSpark.png", "play", ultimateSpark));
    pack.push_back(png("play/dazhaoTxt.png", "play", ultimateCaption));
    pack.push_back(png("play/gunButBg.png", "play", gunButtonBack));
    pack.push_back(png("play/gunButMask.png", "play", gunButtonMask));
    // The file number is one above the gun type, so type 0 is play/pao1.png; gunIcon still
    // receives the type counted from 0.
    for (int type = 0; type < 6; ++type) {
        pack.push_back(png(format("play/pao%d.png", type + 1), "play", [type] { return gunIcon(type); }));
    }
    pack.push_back(png("play/tips_1_info.png", "play", tipExplanation));

    // Zombie extras.
    pack.push_back(png("enemy/shadow", "enemy", zombieShadow));
    pack.push_back(png("caijin/shenzi.png", "caijin", thiefRope));

    // Bonus and guard modes (Parts 6.2, 6.3).
    pack.push_back(jpeg("caijin/Bg_GameMode_CJ.jpg", "caijin", bonusBackground));
    pack.push_back(jpeg("caijin/Bg_GameMode_SH.jpg", "caijin", guardBackground));
    pack.push_back(png("caijin/numBg.png", "caijin", countdownPlate));
    pack.push_back(png("caijin/flower.png", "caijin", flower));
    pack.push_back(png("caijin/bubble_01.png", "caijin", bubble));
    // Filled in field by field, as this is the one entry with a definition function. Its texture
    // is the bubble picture added just above, which has an entry of its own; the two names must
    // stay equal.
    Asset bubbles;
    bubbles.kind = AssetKind::Particle;
    bubbles.name = "caijin/bubble_01.plist";
    bubbles.texture = "caijin/bubble_01.png";
    bubbles.group = "caijin";
    bubbles.definition = bubblePlist;
    pack.push_back(std::move(bubbles));

    // Dialogs (Parts 5.4, 6.1, 6.4, 6.6).
    const Rgb green = hex(0x3fae2a), orange = hex(0xf08a1c), blue = hex(0x2f8fe0);
    pack.push_back(png("shop/bg_2.png", "shop", dialogPanel));
    pack.push_back(png("shop/titleBg.png", "shop", titlePlate));
    pack.push_back(png("shop/tel.png", "shop", telStrip));
    pack.push_back(png("shop/but_close.png", "shop", closeButton));
    pack.push_back(png("shop/titleDaZhao.png", "shop", [] { return titleText("ULTIMATE STOMP"); }));
    pack.push_back(png("shop/itemDaZhao.png", "shop", stompOffer));
    pack.push_back(
        png("shop/but_call.png", "shop", [=] { return dialogButton("1000", green, ButtonIcon::Coin, 190); }));
    pack.push_back(png("shop/titleClose.png", "shop", [] { return titleText("LEAVE THE GAME?"); }));
    pack.push_back(png("shop/itemClose.png", "shop", quitQuestion));
    pack.push_back(
        png("shop/but_ok.png", "shop", [=] { return dialogButton("OK", green, ButtonIcon::Check, 160); }));
    // The refill offer of an empty gun: the game puts the gun's icon and the price on the picture.
    pack.push_back(png("shop/titleBuDan.png", "shop", [] { return titleText("REFILL"); }));
    pack.push_back(png("shop/itemBuDan.png", "shop", refillOffer));
    pack.push_back(
        png("shop/but_buy.png", "shop", [=] { return dialogButton("BUY", green, ButtonIcon::Coin, 160); }));
    pack.push_back(png("shop/titleJiesuan.png", "shop", [] { return titleText("RESULTS"); }));
    pack.push_back(
        png("shop/jiesuan_jiangshi.png", "shop", [] { return resultRow(RowIcon::Zombie, "zombies"); }));
    pack.push_back(png("shop/jiesuan_hua.png", "shop", [] { return resultRow(RowIcon::Flower, "flowers"); }));
    pack.push_back(png("shop/jiesuan_jinbi.png", "shop", [] { return resultRow(RowIcon::Coin, "gold"); }));
    pack.push_back(
        png("shop/but_goon.png", "shop", [=] { return dialogButton("OK", blue, ButtonIcon::Check, 160); }));
    // The pause pictures have their own folder but share the "shop" group with the dialogs.
    pack.push_back(png("pause/txt.png", "shop", [] { return titleText("PAUSED"); }));
    pack.push_back(png("pause/info.png", "shop", pauseInfo));
    pack.push_back(png("pause/but_goonFree.png", "shop",
                       [=] { return dialogButton("CONTINUE", green, ButtonIcon::Play, 170); }));
    pack.push_back(png("pause/but_home.png", "shop",
                       [=] { return dialogButton("HOME", orange, ButtonIcon::Home, 150); }));

    // Digit atlases: twelve cells, '0'..'9', the plus (':' after '9') and the minus.
    pack.push_back(png("num/ownGoldNum.png", "num", [] { return digitAtlas(Digits::OwnGold); }));
    pack.push_back(png("num/beautyNum.png", "num", [] { return digitAtlas(Digits::Beauty); }));
    pack.push_back(png("num/dropGoldNum.png", "num", [] { return digitAtlas(Digits::DropGold); }));
}

// The order of these four calls fixes the order of the whole pack: sounds, zombie sheets, play
// sheets, then single pictures and the particle definition.
std::vector<Asset> build() {
    std::vector<Asset> pack;
    addSounds(pack);
    addZombieSheets(pack);
    addPlaySheets(pack);
    addPictures(pack);
    return pack;
}

} // namespace

const std::vector<Asset>& manifest() {
    // A local static is built on the first call and reused afterwards. C++ makes that first call
    // safe against several threads, and the returned reference stays good until the program shuts
    // down.
    static const std::vector<Asset> pack = build();
    return pack;
}

// Returns fresh copies of the names, with a sheet's property list directly followed by its
// texture, as in enemy/zombie_yzjs_move2.plist and then enemy/zombie_yzjs_move.
std::vector<std::string> manifestFiles() {
    std::vector<std::string> files;
    for (const Asset& a : manifest()) {
        files.push_back(a.name);
        // A particle entry also has a texture, but that picture is already listed as a PNG entry,
        // so adding it here would put its name in the list twice.
        if (a.kind == AssetKind::Sheet) {
            files.push_back(a.texture);
        }
    }
    return files;
}

} // namespace gsassets

/*
 * Holds the names that the asset pack tests compare the generated files and loaded caches with.
 * The fixed lists and names are built on first use and handed out by const reference, so callers
 * share one copy that lasts until the program ends. Two lists are derived instead and built anew
 * on each call: frameNames() expands the patterns of framePatterns(), and allFiles() joins the
 * file lists, so both follow a change to their sources. File names are relative to the asset root.
 * Frame names have no folder, because they are keys in the sprite-frame cache and not files.
 */
#include "tools/ExpectedAssets.h"

#include <cstdio>

namespace assetpack {

namespace {

// Both ends are included: range(1, 6) gives 1, 2, 3, 4, 5, 6. When from is greater than to the
// result is empty, and a pattern with no numbers would form no frame name at all.
std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) {
        out.push_back(i);
    }
    return out;
}

} // namespace

// Both names of a pair are written out because one does not follow from the other: most enemy
// lists end in "2.plist" while their textures drop the 2 and have no extension. The tests hand
// each pair to the frame cache in this order.
const std::vector<std::pair<std::string, std::string>>& sheets() {
    // The 54 (property list, texture) pairs in loading order.
    static const std::vector<std::pair<std::string, std::string>> list = {
        {"enemy/zombie_yzjs_move2.plist", "enemy/zombie_yzjs_move"},
        {"enemy/zombie_yzjs_dead2.plist", "enemy/zombie_yzjs_dead"},
        {"enemy/zombie_yrjs_move2.plist", "enemy/zombie_yrjs_move"},
        {"enemy/zombie_yrjs_dead2.plist", "enemy/zombie_yrjs_dead"},
        {"enemy/zombie_xcjs_move2.plist", "enemy/zombie_xcjs_move"},
        {"enemy/zombie_xcjs_dead2.plist", "enemy/zombie_xcjs_dead"},
        {"enemy/zombie_qgjs_move2.plist", "enemy/zombie_qgjs_move"},
        {"enemy/zombie_qgjs_dead2.plist", "enemy/zombie_qgjs_dead"},
        {"enemy/zombie_mxjjs_move2.plist", "enemy/zombie_mxjjs_move"},
        {"enemy/zombie_mxjjs_dead2.plist", "enemy/zombie_mxjjs_dead"},
        {"enemy/zombie_mnyjs_move2.plist", "enemy/zombie_mnyjs_move"},
        {"enemy/zombie_mnyjs_dead2.plist", "enemy/zombie_mnyjs_dead"},
        {"enemy/zombie_mljs_move2.plist", "enemy/zombie_mljs_move"},
        {"enemy/zombie_mljs_dead2.plist", "enemy/zombie_mljs_dead"},
        {"enemy/zombie_lbbjs_move2.plist", "enemy/zombie_lbbjs_move"},
        {"enemy/zombie_lbbjs_dead2.plist", "enemy/zombie_lbbjs_dead"},
        {"enemy/zombie_hdjs_move2.plist", "enemy/zombie_hdjs_move"},
        {"enemy/zombie_hdjs_dead2.plist", "enemy/zombie_hdjs_dead"},
        {"enemy/zombie_embfjs_move2.plist", "enemy/zombie_embfjs_move"},
        {"enemy/zombie_embfjs_dead2.plist", "enemy/zombie_embfjs_dead"},
        {"enemy/zombie_dbjs_move2.plist", "enemy/zombie_dbjs_move"},
        {"enemy/zombie_dbjs_dead2.plist", "enemy/zombie_dbjs_dead"},
        {"enemy/boss/zombie_cjdbjs_move2.plist", "enemy/boss/zombie_cjdbjs_move"},
        {"enemy/boss/zombie_cjdbjs_dead2.plist", "enemy/boss/zombie_cjdbjs_dead"},
        {"enemy/boss/zombie_lwjs_move2.plist", "enemy/boss/zombie_lwjs_move"},
        {"enemy/boss/zombie_lwjs_dead2.plist", "enemy/boss/zombie_lwjs_dead"},
        {"enemy/boss/zombie_bljs_move2.plist", "enemy/boss/zombie_bljs_move"},
        {"enemy/boss/zombie_bljs_dead2.plist", "enemy/boss/zombie_bljs_dead"},
        {"enemy/Zombie_Pao2.plist", "enemy/Zombie_Pao"},
        {"play/drop_gold.plist", "play/drop_gold.png"},
        {"caijin/handsel_model_wrjs_01.plist", "caijin/handsel_model_wrjs_01.png"},
        {"caijin/handsel_model_wrjs_02.plist", "caijin/handsel_model_wrjs_02.png"},
        {"caijin/handsel_model_wrjs_03.plist", "caijin/handsel_model_wrjs_03.png"},
        {"caijin/handsel_model_wrjs_04.plist", "caijin/handsel_model_wrjs_04.png"},
        {"caijin/guardian_zombie.plist", "caijin/guardian_zombie.png"},
        {"gun/leaves_shot.plist", "gun/leaves_shot.png"},
        {"gun/light_shot.plist", "gun/light_shot.png"},
        {"gun/mg_bullet_effect.plist", "gun/mg_bullet_effect.png"},
        {"gun/wd_bullet_effect.plist", "gun/wd_bullet_effect.png"},
        {"gun/cg_bullet_effect.plist", "gun/cg_bullet_effect.png"},
        {"gun/xg_bullet_effect.plist", "gun/xg_bullet_effect.png"},
        {"gun/xrz_bullet_effect.plist", "gun/xrz_bullet_effect.png"},
        {"gun/dmg_shot.plist", "gun/dmg_shot.png"},
        {"gun/cgp_shot.plist", "gun/cgp_shot.png"},
        {"gun/jgp_shot.plist", "gun/jgp_shot.png"},
        {"gun/wdp_shot.plist", "gun/wdp_shot.png"},
        {"gun/xgts_shot.plist", "gun/xgts_shot.png"},
        {"gun/xrzc_shot.plist", "gun/xrzc_shot.png"},
        {"play/butEffectFrame.plist", "play/butEffectFrame.png"},
        {"play/effect_boss_trample_on_foot.plist", "play/effect_boss_trample_on_foot.png"},
        {"play/effect_boss_trample_on_smoke_x1.plist", "play/effect_boss_trample_on_smoke_x1.png"},
        {"play/effect_boss_trample_on_smoke_x2.plist", "play/effect_boss_trample_on_smoke_x2.png"},
        {"play/tipsFrames.plist", "play/tipsFrames.png"},
        {"play/fanbeiF.plist", "play/fanbeiF.png"},
    };
    return list;
}

// The position in the list carries no meaning for the tests, which tell the two music loops from
// the effects by name. A new effect listed here also has to meet the limits on length and loudness
// that apply to everything but those two.
const std::vector<std::string>& sounds() {
    static const std::vector<std::string> list = {
        // Music, then the 14 effects in preloading order.
        "sound/start.mp3", "sound/changjing1.mp3", "sound/pao1.mp3", "sound/pao2.mp3", "sound/pao3.mp3",
        "sound/pao4.mp3", "sound/pao5.mp3", "sound/pao6.mp3", "sound/zhongdan1.mp3", "sound/zhongdan2.mp3",
        "sound/zhongdan3.mp3", "sound/zhongdan4.mp3", "sound/zhongdan5.mp3", "sound/zhongdan6.mp3",
        "sound/coin.mp3", "sound/coin1.mp3",
        // The start button's sound, at the asset root.
        "button.mp3"};
    return list;
}

// Only pictures that load on their own belong here. Sheet textures come from sheets(), and naming
// one here as well would put it into allFiles() twice, which the pack test rejects. The extension
// matters too: ".jpg" means JPEG data is expected, while any other name, such as "enemy/shadow",
// must hold PNG data.
const std::vector<std::string>& pictures() {
    static const std::vector<std::string> list = {
        // Parts 1.1 and 3.1: logo and title screen.
        "start/logo.jpg", "start/bg.jpg", "start/but_start.png", "start/but_soundOn.png",
        "start/but_soundOff.png",
        // The play field and its heads-up display (with the tip text).
        "play/Bg_GameScen.jpg", "play/Bg_gold.png", "play/but_bei.png", "play/payGoldBg.png",
        "play/but_CaiJin.png", "play/but_ShouHu.png", "play/but_stop.png", "play/daZhao.png",
        "play/daZhao_2.png", "play/dazhaoSpark.png", "play/dazhaoTxt.png", "play/tips_1_info.png",
        // Gun selector buttons.
        "play/gunButBg.png", "play/gunButMask.png", "play/pao1.png", "play/pao2.png", "play/pao3.png",
        "play/pao4.png", "play/pao5.png", "play/pao6.png",
        // The shadow (no extension) and the thief's rope.
        "enemy/shadow", "caijin/shenzi.png",
        // Parts 6.2 and 6.3: the modes.
        "caijin/Bg_GameMode_CJ.jpg", "caijin/Bg_GameMode_SH.jpg", "caijin/numBg.png", "caijin/flower.png",
        "caijin/bubble_01.png",
        // Parts 5.4, 6.1, 6.4 and 6.6: dialogs.
        "shop/bg_2.png", "shop/titleBg.png", "shop/tel.png", "shop/but_close.png", "shop/titleJiesuan.png",
        "shop/jiesuan_jiangshi.png", "shop/jiesuan_jinbi.png", "shop/jiesuan_hua.png", "shop/but_goon.png",
        "shop/titleDaZhao.png", "shop/itemDaZhao.png", "shop/but_call.png", "shop/titleClose.png",
        "shop/itemClose.png", "shop/but_ok.png", "shop/titleBuDan.png", "shop/itemBuDan.png",
        "shop/but_buy.png", "pause/but_goonFree.png", "pause/but_home.png", "pause/txt.png", "pause/info.png",
        // Shared types: the digit atlases.
        "num/ownGoldNum.png", "num/beautyNum.png", "num/dropGoldNum.png"};
    return list;
}

// Only the definition is named here; the texture it refers to, "caijin/bubble_01.png", stands in
// pictures(), so allFiles() gets each of the two once.
const std::string& particleDefinition() {
    static const std::string name = "caijin/bubble_01.plist";
    return name;
}

// One entry is one pattern with the numbers to put into it. The grouping matters beyond the names:
// frames in an entry with two or more numbers must all have the same original size, except for the
// "beix" pictures, which the size test leaves out by that part of their name.
const std::vector<FramePattern>& framePatterns() {
    // The lambda runs once, when the static is first initialised, so the loops can fill a list
    // that stays constant afterwards.
    static const std::vector<FramePattern> list = [] {
        std::vector<FramePattern> out;
        // Walk cycles 1..6 and 9-step deaths of types 0..11.
        for (const char* kind : {"yzjs", "yrjs", "xcjs", "qgjs", "mxjjs", "mnyjs", "mljs", "lbbjs", "hdjs",
                                 "embfjs", "dbjs", "cjdbjs", "lwjs", "bljs"}) {
            out.push_back({std::string("zombie_") + kind + "_move_%d.png", range(1, 6)});
        }
        // The last two walking kinds are absent because their deaths do not follow the nine-step
        // pattern; they get entries of their own below. The 12 kinds here give 12 x 9 = 108 names.
        for (const char* kind : {"yzjs", "yrjs", "xcjs", "qgjs", "mxjjs", "mnyjs", "mljs", "lbbjs", "hdjs",
                                 "embfjs", "dbjs", "cjdbjs"}) {
            out.push_back({std::string("zombie_") + kind + "_dead_%d.png", range(1, 9)});
        }
        out.push_back({"zombie_lwjs_dead_%d.png", {1}});
        // There is no %d in this name, so the 0 never shows up in it. The number is still needed,
        // since frameNames() forms one name per number.
        out.push_back({"zombie_bljs_dead_src.png", {0}});
        for (const char* kind : {"01", "02", "03", "04"}) {
            // The 0 before %d is literal text: kind "01" with number 3 gives
            // "handsel_model_wrjs_01_03.png". This fits single digits only, as 10 would come out
            // as "010".
            out.push_back({std::string("handsel_model_wrjs_") + kind + "_0%d.png", range(0, 5)});
        }
        out.push_back({"guardian_zombie_%d.png", range(0, 4)});
        // The pattern is the same as above but the entry is separate, so this frame may differ in
        // size from frames 0 to 4. Joined to them, it would have to match.
        out.push_back({"guardian_zombie_%d.png", {5}}); // the thief that ate
        // Hit marks, n = (int)(r x 4.4 + 1.0) with r in [0, 1].
        out.push_back({"Zombie_Pao_%d.png", range(1, 5)});
        // Guns, leaves, muzzle flash.
        for (const char* gun : {"wdp", "jgp", "xrzc", "dmg", "xgts", "cgp"}) {
            // As with the fixed name above, the single 0 only makes the name appear once.
            out.push_back({std::string(gun) + "_gun.png", {0}});
            out.push_back({std::string(gun) + "_bullet.png", {0}});
        }
        out.push_back({"leaves_%d.png", range(1, 3)});
        out.push_back({"shot_%d.png", range(1, 2)});
        // Sparks and coins.
        for (const char* spark : {"wd", "xrz", "mg", "xg", "cg"}) {
            out.push_back({std::string(spark) + "_bullet_effect_%d.png", range(0, 5)});
        }
        out.push_back({"drop_gold_%d.png", range(1, 4)});
        // Bet multiplier pictures.
        out.push_back({"beix%d.png", {1, 2, 5, 10, 20, 50}});
        // The stomp.
        out.push_back({"effect_boss_trample_on_foot_%d.png", range(1, 4)});
        // The numbering runs on from 1 to 6 without the "x1" or "x2" that the smoke sheets have in
        // their file names.
        out.push_back({"effect_boss_trample_on_smoke_%d.png", range(1, 6)});
        // The tip's pointer.
        out.push_back({"tips_%d.png", range(1, 2)});
        return out;
    }();
    return list;
}

// The names come out in pattern order, then number order. The test for leftover frames puts them
// into a set before counting, so a name formed twice would count once there.
std::vector<std::string> frameNames() {
    std::vector<std::string> names;
    for (const FramePattern& p : framePatterns()) {
        for (int n : p.numbers) {
            char buffer[128];
            // The pattern itself is the format string and gets a single int, so it may hold one %d
            // at most and no other conversion. A pattern without %d ignores the argument. Names
            // are cut at 127 characters, well above the longest one here.
            std::snprintf(buffer, sizeof buffer, p.pattern.c_str(), n);
            names.push_back(buffer);
        }
    }
    return names;
}

// This must match a list name in sheets(). The leftover test counts this sheet's frames alone and
// adds them to the number of expected names, so the total holds only if the sheet is loaded with
// the others and none of its frames is formed by a pattern.
const std::string& unnamedFramesSheet() {
    static const std::string name = "play/butEffectFrame.plist";
    return name;
}

// The result must name each file once, as the pack test compares its length with that of a set
// made from it. It must also be complete, because a file in the pack that is missing here fails
// the same test.
std::vector<std::string> allFiles() {
    // This copies the shared list, so the additions below leave pictures() unchanged.
    std::vector<std::string> files = pictures();
    for (const auto& [plist, texture] : sheets()) {
        files.push_back(plist);
        files.push_back(texture);
    }
    for (const std::string& s : sounds()) {
        files.push_back(s);
    }
    files.push_back(particleDefinition());
    return files;
}

} // namespace assetpack

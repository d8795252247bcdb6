// PreloadList: every sound and sprite sheet that the root layer loads before the title screen, in
// loading order, and every other picture the game shows, which the root layer reads while the logo
// is up so that a GPU holds them all before the title appears (kPictures, kBackgrounds). Names are relative
// to the asset root and used exactly as written; the zombie and boss textures have no file extension. The
// animations of the actors look their frames up by name in the frame cache, so a sheet missing from this list
// means frames missing in play.
#pragma once

#include <array>

// One sprite sheet: its property list and its texture.
struct PreloadSheet {
    const char* plist;
    const char* texture;
};

struct PreloadList {
    static constexpr std::array<const char*, 2> kMusic = {
        "sound/start.mp3",
        "sound/changjing1.mp3",
    };

    static constexpr std::array<const char*, 14> kEffects = {
        "sound/pao1.mp3",      "sound/pao2.mp3",      "sound/pao3.mp3",      "sound/pao4.mp3",
        "sound/pao5.mp3",      "sound/pao6.mp3",      "sound/zhongdan1.mp3", "sound/zhongdan2.mp3",
        "sound/zhongdan3.mp3", "sound/zhongdan4.mp3", "sound/zhongdan5.mp3", "sound/zhongdan6.mp3",
        "sound/coin.mp3",      "sound/coin1.mp3",
    };

    static constexpr std::array<PreloadSheet, 54> kSheets = {{
        // Zombies: move, then dead, per kind.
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
        // Bosses.
        {"enemy/boss/zombie_cjdbjs_move2.plist", "enemy/boss/zombie_cjdbjs_move"},
        {"enemy/boss/zombie_cjdbjs_dead2.plist", "enemy/boss/zombie_cjdbjs_dead"},
        {"enemy/boss/zombie_lwjs_move2.plist", "enemy/boss/zombie_lwjs_move"},
        {"enemy/boss/zombie_lwjs_dead2.plist", "enemy/boss/zombie_lwjs_dead"},
        {"enemy/boss/zombie_bljs_move2.plist", "enemy/boss/zombie_bljs_move"},
        {"enemy/boss/zombie_bljs_dead2.plist", "enemy/boss/zombie_bljs_dead"},
        {"enemy/Zombie_Pao2.plist", "enemy/Zombie_Pao"},
        // Dropped gold.
        {"play/drop_gold.plist", "play/drop_gold.png"},
        // Bonus-mode zombies and the guard-mode thief.
        {"caijin/handsel_model_wrjs_01.plist", "caijin/handsel_model_wrjs_01.png"},
        {"caijin/handsel_model_wrjs_02.plist", "caijin/handsel_model_wrjs_02.png"},
        {"caijin/handsel_model_wrjs_03.plist", "caijin/handsel_model_wrjs_03.png"},
        {"caijin/handsel_model_wrjs_04.plist", "caijin/handsel_model_wrjs_04.png"},
        {"caijin/guardian_zombie.plist", "caijin/guardian_zombie.png"},
        // Cannons, shots and hit effects.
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
        // Play-field effects: button glow, the stomp, the tip pointer, the bet multiplier.
        {"play/butEffectFrame.plist", "play/butEffectFrame.png"},
        {"play/effect_boss_trample_on_foot.plist", "play/effect_boss_trample_on_foot.png"},
        {"play/effect_boss_trample_on_smoke_x1.plist", "play/effect_boss_trample_on_smoke_x1.png"},
        {"play/effect_boss_trample_on_smoke_x2.plist", "play/effect_boss_trample_on_smoke_x2.png"},
        {"play/tipsFrames.plist", "play/tipsFrames.png"},
        {"play/fanbeiF.plist", "play/fanbeiF.png"},
    }};

    // The pictures that the screens load on first use, read ahead while the logo shows, after the
    // sheets' textures: the play field's first (they share a texture page with the sheets), then the
    // stomp's, the modes', the dialogs' and the title's; the full-screen backgrounds come last.
    static constexpr std::array<const char*, 52> kPictures = {
        // The play field's heads-up display, the cannons' icons, the digits, the zombies' shadow.
        "play/Bg_gold.png",
        "play/but_CaiJin.png",
        "play/but_ShouHu.png",
        "play/but_bei.png",
        "play/but_stop.png",
        "play/daZhao.png",
        "play/gunButBg.png",
        "play/gunButMask.png",
        "play/pao1.png",
        "play/pao2.png",
        "play/pao3.png",
        "play/pao4.png",
        "play/pao5.png",
        "play/pao6.png",
        "play/payGoldBg.png",
        "num/beautyNum.png",
        "num/dropGoldNum.png",
        "num/ownGoldNum.png",
        "enemy/shadow",
        // The stomp.
        "play/daZhao_2.png",
        "play/dazhaoSpark.png",
        "play/dazhaoTxt.png",
        // The bonus and guard modes.
        "caijin/bubble_01.png",
        "caijin/flower.png",
        "caijin/numBg.png",
        "caijin/shenzi.png",
        // The title screen.
        "start/but_soundOff.png",
        "start/but_soundOn.png",
        "start/but_start.png",
        // The tip, pause, offer and result dialogs.
        "play/tips_1_info.png",
        "pause/but_goonFree.png",
        "pause/but_home.png",
        "pause/info.png",
        "pause/txt.png",
        "shop/bg_2.png",
        "shop/but_buy.png",
        "shop/but_call.png",
        "shop/but_close.png",
        "shop/but_goon.png",
        "shop/but_ok.png",
        "shop/itemBuDan.png",
        "shop/itemClose.png",
        "shop/itemDaZhao.png",
        "shop/jiesuan_hua.png",
        "shop/jiesuan_jiangshi.png",
        "shop/jiesuan_jinbi.png",
        "shop/tel.png",
        "shop/titleBg.png",
        "shop/titleBuDan.png",
        "shop/titleClose.png",
        "shop/titleDaZhao.png",
        "shop/titleJiesuan.png",
    };
    // The full-screen backgrounds (the logo is shown first and is read by then).
    static constexpr std::array<const char*, 4> kBackgrounds = {
        "start/bg.jpg",
        "play/Bg_GameScen.jpg",
        "caijin/Bg_GameMode_CJ.jpg",
        "caijin/Bg_GameMode_SH.jpg",
    };

    // How many of the sheets' textures and kPictures are read in each frame of the logo, or one
    // background (as large as several of them): all within the 0.5 s before loading, so that their
    // uploads to a GPU are spread over those frames.
    static constexpr size_t kPicturesPerLogoFrame = 5;
};

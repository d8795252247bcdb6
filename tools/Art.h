// Art: the painters of every picture in the pack, grouped by the source file that holds them. Each
// returns its picture on its full canvas: sprite frames at their untrimmed size (the content size the
// game sees, which sets hit boxes and anchors), with the anchor points the game uses in mind
// (zombies stand on the bottom centre, guns turn about (0.5, 0.1), sparks explode upward from their
// anchor). 1 pixel = 1 design point of the 800 x 480 canvas.
#pragma once

#include "tools/Paint.h"

#include <string>

namespace gsassets {

// --- zombies (ArtZombie.cpp, drawn with the rig of ZombieRig.h) ---
// Types 0..13 of the game's table (0..10 ordinary, 11..13 bosses).
Surface zombieWalkFrame(int type, int step);  // step 1..6
Surface zombieDeathFrame(int type, int step); // types 0..11, step 1..9
Surface bossDefeated(int type); // 12 ("zombie_lwjs_dead_1.png"), 13 ("zombie_bljs_dead_src.png")
Surface bonusZombieFrame(int which, int step); // which 1..4 (types 14..17), step 0..5
Surface thiefFrame(int step);                  // 0..4 dangling on the rope, 5 carrying a flower off
Surface zombieShadow();                        // "enemy/shadow"
Surface thiefRope();                           // "caijin/shenzi.png"
Surface hitMark(int n);                        // "Zombie_Pao_%d.png", 1..5

// --- guns (ArtGuns.cpp) ---
Surface gunPicture(int type);    // the cannon, barrel up, turning about (0.5, 0.1)
Surface bulletPicture(int type); // flies along its own up axis
Surface gunIcon(int type);       // "play/pao<type + 1>.png" on the selector buttons
Surface leafFrame(int step);     // "leaves_%d.png", 1..3
Surface muzzleFlash(int step);   // "shot_%d.png", 1..2
enum class Impact { Pea, Thorn, Kernel, Pumpkin, Rocket };
Surface impactFrame(Impact impact, int step); // 0..5

// --- effects (ArtEffects.cpp) ---
Surface coinFrame(int step);      // "drop_gold_%d.png", 1..4 (one turn of a spinning coin)
Surface stompFoot(int step);      // "effect_boss_trample_on_foot_%d.png", 1..4
Surface dustCloud(int step);      // "effect_boss_trample_on_smoke_%d.png", 1..6
Surface tipPointer(int step);     // "tips_%d.png", 1..2
Surface betBadge(int multiplier); // "beix%d.png"
Surface buttonGlow(int step);     // the frames of "play/butEffectFrame"
Surface bubble();                 // "caijin/bubble_01.png"
std::string bubblePlist();        // "caijin/bubble_01.plist"
enum class Digits { OwnGold, Beauty, DropGold };
Surface digitAtlas(Digits digits);

// --- heads-up display (ArtHud.cpp) ---
Surface goldPanel();
Surface betButton();
Surface costPanel();
Surface modeButton(bool bonus);
Surface pauseButton();
Surface ultimateButton(bool lit);
Surface ultimateSpark();
Surface ultimateCaption();
Surface gunButtonBack();
Surface gunButtonMask();
Surface tipExplanation();

// --- dialogs (ArtDialogs.cpp) ---
Surface dialogPanel();                      // "shop/bg_2.png", 452 x 282
Surface titlePlate();                       // "shop/titleBg.png", 324 x 88
Surface titleText(const std::string& text); // the titles drawn on the plate
Surface telStrip();                         // "shop/tel.png"
Surface closeButton();                      // "shop/but_close.png"
enum class ButtonIcon { None, Coin, Play, Home, Check };
Surface dialogButton(const std::string& label, Rgb colour, ButtonIcon icon, int width);
enum class RowIcon { Zombie, Coin, Flower };
Surface resultRow(RowIcon icon, const std::string& caption);
Surface stompOffer();   // "shop/itemDaZhao.png"
Surface quitQuestion(); // "shop/itemClose.png"
Surface refillOffer();  // "shop/itemBuDan.png": a slot for the gun's icon, a plate for the price
Surface pauseInfo();    // "pause/info.png"

// --- screens (ArtScenes.cpp, ArtGarden.cpp) ---
Surface logoScreen();
Surface titleBackground();
Surface startButton();
Surface soundButton(bool on);
Surface gardenBackground();
Surface bonusBackground();
Surface guardBackground();
Surface flower();
Surface countdownPlate();

} // namespace gsassets

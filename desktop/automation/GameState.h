// GameState: a snapshot of the running game as JSON, for the `state` command, tests and tools. It
// only reads: the root layer and its screens, the settings object in memory, the settings file on
// disk (read afresh each time, never through the store, so a damaged file is not repaired), the
// audio calls and the buttons that can be pressed.
//
//   frame, time          frames run and their time in seconds
//   screen               "logo", "title" or "play" (null before the game's scene runs)
//   settings             AppManager in memory: musicEnabled, soundEnabled, gold, freeDaZhao,
//                        bullet2 .. bullet6
//   store                the settings file's entries (key -> value), null when there is no file
//   audio                music (file or null), musicPaused, effects (file -> times played);
//                        null when the host cannot tell
//   bridge               showAd: times the game asked the Java side for an advertisement (the
//                        pause dialog does)
//   buttons              [{picture, box: {x, y, width, height}}], front to back (SceneButtons)
//   title                dialogOpen, soundOnVisible, soundOffVisible; null off the title screen
//   play                 goldNum, goldLabel, payGoldLabel, multiplier, gunType, gunRotation,
//                        focus (the gun whose button has the focus), stocks (the six buttons'
//                        bulletNum), enemyCount, enemies [{type, hp, x, y, isDying, isZhongDan,
//                        holdsFlower}], bullets [{type, x, y, scale}], rockets [{x, y}], coins (in
//                        flight), inCaiJin, inShouHu, inDaZhao, isPaused, savedGunType, dialogOpen,
//                        dialogs (open dialogs, e.g. "BuyKuang:7"), position (the layer's),
//                        caiJin {secondsLeft, killCount, goldAtStart} and shouHu {secondsLeft,
//                        freeFlowers, flowersOnLawn} (each null when its mode does not run);
//                        null off the play screen
//   renderer             the last frame the OpenGL ES 2.0 renderer drew (in a window, or headless
//                        with `--renderer gles`): drawCalls, glCalls, textureBinds, bytesUploaded
//                        (and bytesUploadedTotal since start), blendedPixels, opaquePixels,
//                        blendedScreens, opaqueScreens (pixels over the surface's), quads,
//                        hiddenQuads (skipped under a full-screen opaque picture), textures, pages;
//                        null when the software renderer draws
#pragma once

#include <nlohmann/json.hpp>

class GameDriver;

class GameState {
public:
    static nlohmann::ordered_json read(const GameDriver& driver);

    // The parts, for callers that want one of them.
    static nlohmann::ordered_json readSettings();
    // The entries of a settings file; null when it cannot be opened.
    static nlohmann::ordered_json readStoreFile(const std::string& path);
    static nlohmann::ordered_json readButtons();
};

// GameExit: the one way out that saves: closing the window, the `quit` command and the back key on
// a screen without a dialog all end the game through the root layer's exit operation
// (ManagerScene::menuCloseCallback: save every setting, then end the main loop).
#pragma once

class ManagerScene;

class GameExit {
public:
    // The root layer: the running scene's first child, when it is one.
    static ManagerScene* rootLayer();
    // The exit operation; with no root layer (nothing of the game runs yet) the director just ends.
    static void request();
};

// AppDelegate: the game's specialisation of the engine's application, through which the host tells
// the game that its window is ready and that the app leaves or regains the foreground.
//
// One delegate per process, owned by a process-wide pointer inside AppDelegate.cpp: create() destroys
// the previous delegate before it makes the new one (the engine registers the newest application).
// The start-up hook (main.cpp) calls create(); nothing else needs to.
#pragma once

#include "engine/core/Application.h"

class AppDelegate : private engine::Application {
public:
    // Replaces the process's delegate with a new one and returns it (null if allocation fails).
    static AppDelegate* create();
    // The current delegate, or null before the start-up hook ran.
    static AppDelegate* instance();

    ~AppDelegate() override;

private:
    AppDelegate() = default;

    // Sets up the 800 x 480 design canvas and runs the game's one scene.
    bool onLaunchFinished() override;
    // Saves every setting, pauses the engine and the background music.
    void onEnterBackground() override;
    // Resumes the engine and the background music.
    void onEnterForeground() override;
};

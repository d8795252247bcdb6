// Application: the engine's application class. The game specialises it once; constructing the
// specialisation registers it as the one instance (a new one replaces the previous). Hosts call
// these when the window is ready, and when the app loses and regains the foreground.
#pragma once

namespace engine {

class Application {
public:
    // The registered application, or null.
    static Application* getInstance();

    virtual bool onLaunchFinished() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;

    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

public:
    // Use the create factories; public only so that they can allocate.
    Application();
};

} // namespace engine

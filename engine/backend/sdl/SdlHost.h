// SdlHost: the desktop's frame loop. One resizable window shows the 800 x 480 canvas stretched over
// it (exact fit: the view's frame size is the window's size, so x and y scale independently); the
// left mouse button is touch 0, Escape (and a keyboard's Back key) is KeyCode::Back, losing the focus
// or minimising the window sends the app to the background and getting them back brings it to the
// foreground; sound plays through SDL_mixer.
//
// One frame (runFrame), on the main thread:
//   1. window events are read: touches and keys join the input queue (after what scripts injected
//      since the last frame), background, foreground and the window's close run at once;
//   2. the queue is dispatched, then the director steps by dt and draws through an SdlRenderer
//      onto the window, which is then presented;
//   3. the loop sleeps until the director's next frame interval is due.
// dt is the measured time since the previous frame, clamped to at most 0.1 s. With fixedStep, dt is
// exactly the frame interval and the wall clock follows the frames as it does in the headless host,
// so that a game recorded from the window replays headless to the same state.
//
// Drawing: by default through OpenGL ES 2.0 (GlesRenderer) on an ES 2.0 context of the window,
// swapped after each frame; the software renderer (SdlRenderer on SDL's software renderer) when
// asked, or when no ES context can be made or the GLES renderer fails to start: open() then falls
// back and rendererNotice() says why in one line.
//
// Closing the window calls the close handler (the desktop program passes the game's exit path, which
// saves and ends); without one the director simply ends. Director::hasEnded() ends run().
//
// The host installs the engine's services (HostServices: the asset root, the store at
// <dataDir>/settings.xml, the seed) and, once the window is open, the SDL audio player (or the front
// player given to setAudioPlayer); on destruction it removes them and closes the window. One host at
// a time.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Touch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class AudioPlayer;
class GlesRenderer;
class SdlAudioPlayer;

class SdlHost {
public:
    enum class Renderer { Gles, Software };
    // Test hooks: make the ES context fail to appear, or its shader fail to compile.
    enum class GlesFault { None, Context, Shader };

    struct Options {
        std::string title = "Garden Siege";
        Size windowSize{800, 480};
        std::string assetRoot = ".";
        // Folder of the settings file; empty: the store is not opened (values stay in memory).
        std::string dataDir;
        unsigned seed = 1;
        bool fixedStep = false;
        // Prints the frames per second to standard error once a second.
        bool fpsStats = false;
        Renderer renderer = Renderer::Gles;
        GlesFault glesFault = GlesFault::None;
    };

    // An input as the host dispatched it, for recorders. Key presses are reported as well as
    // releases; Background, Foreground and Close ran when they were reported.
    struct Input {
        enum class Kind {
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            KeyPress,
            KeyRelease,
            Background,
            Foreground,
            Close
        };
        Kind kind = Kind::TouchDown;
        Vec2 point;
        int id = 0;
        KeyCode key = KeyCode::Unknown;
    };
    // Called with the number of frames completed before the one in which the input takes effect.
    using InputObserver = std::function<void(uint64_t frame, const Input& input)>;

    explicit SdlHost(const Options& options);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Opens the window and the sound. False when there is no display to show a window on (SDL would
    // otherwise fall back to an invisible one); lastError() then says why. A machine without sound
    // still opens: the game runs silent.
    bool open();
    const std::string& lastError() const;
    // The renderer the window draws with once open().
    Renderer activeRenderer() const;
    // Why the window fell back to the software renderer (one line); empty when it did not.
    const std::string& rendererNotice() const;
    // The GLES renderer while the window draws with it, else null (for tests and statistics).
    GlesRenderer* getGlesRenderer() const;

    // Calls the game's start-up hook (when the game provides one) and the application's
    // launch-finished, as the headless host does. Returns its result (false when no application).
    bool launch();

    // One frame, as described above; does nothing once the director has ended.
    void runFrame();
    // Frames until the director has ended.
    void run();

    // Injected input, in design points; dispatched at the start of the next frame.
    void touchDown(Vec2 point, int id = 0);
    void touchMove(Vec2 point, int id = 0);
    void touchUp(Vec2 point, int id = 0);
    void touchCancel(Vec2 point, int id = 0);
    void keyPress(KeyCode key);
    void keyRelease(KeyCode key);
    // At once, as when the window loses or regains the focus.
    void enterBackground();
    void enterForeground();
    // At once, as when the window is closed.
    void requestClose();

    void setCloseHandler(std::function<void()> handler);
    void setInputObserver(InputObserver observer);
    // Installs `front` as the game's audio player instead of the SDL one (null: the SDL one again);
    // not owned. A front normally forwards to getSdlAudio().
    void setAudioPlayer(AudioPlayer* front);
    SdlAudioPlayer& getSdlAudio();

    // Null until open(); for the renderer and tests (resizing, events aimed at the window).
    SDL_Window* getWindow() const;
    uint64_t getFrame() const;
    // The sum of the frames' dt.
    double getTime() const;
    // Frames per second over the whole run so far, by the wall clock.
    double getAverageFramesPerSecond() const;
    const Options& getOptions() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine

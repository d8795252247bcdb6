/*
 * Runs a desktop game window on SDL: it turns SDL events and injected calls into one input queue,
 * feeds that to the director once per frame, and shows and paces the result. The state struct
 * holds everything that lives between frames, and the public methods are mostly thin calls into
 * it. The host is built first (which installs the services), then opened (window, renderer,
 * sound), then launched, then run frame by frame until the director ends. Touches and keys wait in
 * the queue for the next dispatch, while background, foreground and close act at once. Teardown
 * order matters, because services, renderers, context and window depend on one another.
 */
#include "engine/backend/sdl/SdlHost.h"

#include "engine/2d/HostServices.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/SdlAudioPlayer.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Application.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Startup.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace engine {

namespace {

// In seconds. After a 3 s stall the game moves on by 0.1 s, so in measured mode getTime() can fall
// behind the wall clock.
constexpr double kLongestStep = 0.1;
// SDL quietly falls back to these when no display can be reached; they show nothing to anyone, so
// they count as a display only when asked for by name (tests do).
bool isInvisibleDriver(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Compares the whole value of the variable, ignoring case; an unset variable counts as not asked
// for.
bool wasAskedFor(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked != nullptr && driver != nullptr && SDL_strcasecmp(asked, driver) == 0;
}

// Both arguments are performance counter readings. The subtraction is unsigned, so start must not
// be later than now, or the result wraps to a huge value.
double secondsSince(uint64_t start, uint64_t now) {
    return static_cast<double>(now - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

} // namespace

struct SdlHost::State {
    Options options;
    std::string error;
    SDL_Window* window = nullptr;
    // Belongs to the software path together with sceneRenderer, which draws through it. glContext
    // and gles are the pair for the other path; a successful open() leaves one pair set and the
    // other null.
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> sceneRenderer;
    SDL_GLContext glContext = nullptr;
    std::unique_ptr<GlesRenderer> gles;
    std::string rendererNotice;
    // True only when open() itself started SDL's video subsystem, so that the destructor does not
    // shut down one that was already running.
    bool startedVideo = false;
    SdlAudioPlayer sdlAudio;
    AudioPlayer* audioFront = nullptr;
    // After what it may point at (the players, the renderers): removed first.
    std::optional<HostServices> services;

    // Inputs waiting for the next frame, in the order they arrived, whether from the window or
    // injected.
    std::vector<Input> queue;
    // The batch being handed out. It is separate from queue so that a handler which injects input
    // appends to the next frame's batch instead of growing the vector that dispatch() is walking.
    std::vector<Input> dispatching;
    std::function<void()> closeHandler;
    InputObserver observer;

    // Gates motion and release: without a press seen first, neither becomes a touch. mousePoint
    // keeps the last position in design points, for the cancel that background() sends.
    bool mouseDown = false;
    Vec2 mousePoint;
    bool inBackground = false;
    // Closing the last window sends both SDL_WINDOWEVENT_CLOSE and SDL_QUIT: one request to close,
    // reported and handled once per batch of events.
    bool closeHandled = false;

    // Goes up after the inputs are dispatched and before the director steps. Inputs of the very
    // first frame are therefore reported with 0, while code running inside that step already sees
    // 1.
    uint64_t frame = 0;
    double time = 0;
    // In this and the next three fields, 0 means "not started yet" and is tested as such.
    uint64_t firstFrameStart = 0;
    uint64_t lastFrameStart = 0;
    uint64_t nextFrameDue = 0;
    uint64_t statsStart = 0;
    uint64_t statsFrames = 0;

    AudioPlayer* installedAudio() { return audioFront != nullptr ? audioFront : &sdlAudio; }

    void report(const Input& input) {
        if (observer) {
            observer(frame, input);
        }
    }

    // Only the last entry is compared, so order between fingers and between kinds is kept. Moves
    // of fingers 0, 0, 1, 0 leave three entries: the second replaces the first, but the fourth may
    // not jump back over finger 1.
    void enqueue(const Input& input) {
        // Several mouse moves within one frame: only where the finger ends up matters.
        if (input.kind == Input::Kind::TouchMove && !queue.empty() &&
            queue.back().kind == Input::Kind::TouchMove && queue.back().id == input.id) {
            queue.back() = input;
            return;
        }
        queue.push_back(input);
    }

    // Minimising can bring both a minimised and a focus-lost event; the flag makes the pair count
    // once. The touch cancel is only queued here, so the observer and the application hear of the
    // background first and the cancel arrives with the next dispatch.
    void background() {
        if (inBackground) {
            return;
        }
        inBackground = true;
        if (mouseDown) {
            // The button may come up where the window never hears of it.
            mouseDown = false;
            enqueue({Input::Kind::TouchCancel, mousePoint, 0, KeyCode::Unknown});
        }
        report({Input::Kind::Background, {}, 0, KeyCode::Unknown});
        if (Application* app = Application::getInstance()) {
            app->onEnterBackground();
        }
    }

    // Does nothing unless background() ran before, so the focus a window gains when it first
    // appears does not reach the application as a return to the foreground.
    void foreground() {
        if (!inBackground) {
            return;
        }
        inBackground = false;
        report({Input::Kind::Foreground, {}, 0, KeyCode::Unknown});
        if (Application* app = Application::getInstance()) {
            app->onEnterForeground();
        }
    }

    // runFrame() clears the flag before each batch of events, so if the handler decides not to end
    // the game, a later attempt to close is heard again.
    void close() {
        if (closeHandled) {
            return;
        }
        closeHandled = true;
        report({Input::Kind::Close, {}, 0, KeyCode::Unknown});
        if (closeHandler) {
            closeHandler();
        } else {
            Director::instance().end();
        }
    }

    void syncViewSize() {
        View* view = Director::instance().getView();
        if (view == nullptr || window == nullptr) {
            return;
        }
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        // A window may report no area; the view then keeps its last usable size, since a zero
        // frame size would be useless for mapping points.
        if (width > 0 && height > 0) {
            view->setFrameSize(Size(static_cast<float>(width), static_cast<float>(height)));
        }
        if (gles) {
            fitGlesSurface();
        }
    }

    // The GLES renderer's surface sized to the window's drawable, which may have more pixels than the
    // window has points (a high-density screen).
    void fitGlesSurface() {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        gles->setSurfaceSize(width, height);
    }

    // An ES 2.0 context on a new GL window, and the GLES renderer started on it; false (and nothing
    // left behind) when either cannot be had, with the reason in rendererNotice.
    bool openGles(int width, int height) {
        // SDL reads these attributes when the window and context are created, so they must be set
        // before both. The reset drops whatever earlier GL code in the process had chosen.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // Undoes whatever had been made so far, in reverse order of dependence: renderer, context,
        // window. Clearing window matters because open() then creates a fresh one without the
        // OpenGL flag. It returns false so that callers can return its result directly.
        const auto giveUp = [this](const std::string& why) {
            rendererNotice = why + "; drawing with the software renderer";
            gles.reset();
            if (glContext != nullptr) {
                SDL_GL_DeleteContext(glContext);
                glContext = nullptr;
            }
            if (window != nullptr) {
                SDL_DestroyWindow(window);
                window = nullptr;
            }
            return false;
        };
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
        if (window == nullptr) {
            // The message is built in full before giveUp() runs, so its cleanup calls cannot
            // replace SDL's error text first.
            return giveUp(std::string("no OpenGL ES 2.0 window (") + SDL_GetError() + ")");
        }
        // The injected fault skips the creation, so the real fallback path runs just as it would
        // on a machine without ES 2.0.
        glContext = options.glesFault == GlesFault::Context ? nullptr : SDL_GL_CreateContext(window);
        if (glContext == nullptr) {
            return giveUp(std::string("no OpenGL ES 2.0 context (") +
                          (options.glesFault == GlesFault::Context ? "an injected failure" : SDL_GetError()) +
                          ")");
        }
        // The host paces the frames itself.
        SDL_GL_SetSwapInterval(0);
        gles = std::make_unique<GlesRenderer>();
        // Has to be set before contextCreated(), whose result decides whether the renderer is
        // kept.
        if (options.glesFault == GlesFault::Shader) {
            gles->injectFault(GlesRenderer::Fault::ShaderCompile);
        }
        // Called directly because syncViewSize() returns early when the director has no view,
        // which can be the case this early in open().
        fitGlesSurface();
        if (!gles->contextCreated()) {
            // The cause is copied out while the renderer still exists, and the GPU objects are
            // released while their context does; giveUp() destroys both.
            const std::string cause = gles->getFirstFailure();
            gles->releaseGpuObjects();
            return giveUp("the OpenGL ES 2.0 renderer failed (" + cause + ")");
        }
        return true;
    }

    // Converts when the event is read, not when it is dispatched, so a resize later in the same
    // batch does not shift points already queued. Without a view the window coordinates pass
    // through unchanged.
    Vec2 designPoint(int x, int y) const {
        const View* view = Director::instance().getView();
        const Vec2 pixel(static_cast<float>(x), static_cast<float>(y));
        return view != nullptr ? view->toDesignPoint(pixel) : pixel;
    }

    void handleWindowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
        // One resize can send both events. Handling it twice does no harm, as syncViewSize() reads
        // the window's current size rather than the event's.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            syncViewSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            background();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            foreground();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            close();
            break;
        default:
            break;
        }
    }

    // Escape is matched by key symbol and so follows the keyboard layout; the Back key is matched
    // by its physical scancode.
    static bool isBackKey(const SDL_KeyboardEvent& event) {
        return event.keysym.sym == SDLK_ESCAPE || event.keysym.scancode == SDL_SCANCODE_AC_BACK;
    }

    void handleEvent(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:
            close();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                mouseDown = true;
                mousePoint = designPoint(event.button.x, event.button.y);
                enqueue({Input::Kind::TouchDown, mousePoint, 0, KeyCode::Unknown});
            }
            break;
        case SDL_MOUSEMOTION:
            // Hovering without the button held is not a touch.
            if (mouseDown) {
                mousePoint = designPoint(event.motion.x, event.motion.y);
                enqueue({Input::Kind::TouchMove, mousePoint, 0, KeyCode::Unknown});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // After background() has cancelled the touch, mouseDown is false and a late release is
            // dropped, so one press never gets both a cancel and an up.
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                mousePoint = designPoint(event.button.x, event.button.y);
                enqueue({Input::Kind::TouchUp, mousePoint, 0, KeyCode::Unknown});
            }
            break;
        case SDL_KEYDOWN:
            // Holding the key makes SDL send repeated key-down events; only the first becomes a
            // press, which matches the single release.
            if (event.key.repeat == 0 && isBackKey(event.key)) {
                enqueue({Input::Kind::KeyPress, {}, 0, KeyCode::Back});
            }
            break;
        case SDL_KEYUP:
            if (isBackKey(event.key)) {
                enqueue({Input::Kind::KeyRelease, {}, 0, KeyCode::Back});
            }
            break;
        default:
            break;
        }
    }

    void dispatch() {
        // Takes the whole queue and leaves an empty one behind, since dispatching was cleared at
        // the end of the last call. The two vectors trade places each frame and so reuse their
        // memory.
        dispatching.swap(queue);
        queue.clear();
        EventDispatcher& dispatcher = Director::instance().getEventDispatcher();
        for (const Input& input : dispatching) {
            // The observer hears of an input before any handler acts on it, so a recording keeps
            // the cause ahead of its effects.
            report(input);
            switch (input.kind) {
            case Input::Kind::TouchDown:
                dispatcher.dispatchTouchBegan(input.id, input.point);
                break;
            case Input::Kind::TouchMove:
                dispatcher.dispatchTouchMoved(input.id, input.point);
                break;
            case Input::Kind::TouchUp:
                dispatcher.dispatchTouchEnded(input.id, input.point);
                break;
            case Input::Kind::TouchCancel:
                dispatcher.dispatchTouchCancelled(input.id, input.point);
                break;
            case Input::Kind::KeyPress:
                dispatcher.dispatchKeyPressed(input.key);
                break;
            case Input::Kind::KeyRelease:
                dispatcher.dispatchKeyReleased(input.key);
                break;
            // These kinds are reported and carried out at once and never enter the queue; they are
            // listed to keep the switch complete.
            case Input::Kind::Background:
            case Input::Kind::Foreground:
            case Input::Kind::Close:
                break;
            }
        }
        dispatching.clear();
    }

    // Must run before lastFrameStart is updated. The first frame has no predecessor to measure
    // from and takes the nominal interval; later, a gap of 0.25 s gives 0.1.
    double measureStep(uint64_t now) {
        const double interval = Director::instance().getFrameInterval();
        if (options.fixedStep || lastFrameStart == 0) {
            return interval;
        }
        return std::clamp(secondsSince(lastFrameStart, now), 0.0, kLongestStep);
    }

    // The director has drawn the frame through the scene renderer during its step.
    void present() {
        if (gles) {
            SDL_GL_SwapWindow(window);
        } else if (renderer != nullptr) {
            SDL_RenderPresent(renderer);
        }
    }

    // Each due time is counted from the previous one, not from now, so small delays do not add up.
    // With 20 ms frames and the last due time at 100 ms, a frame finishing at 105 waits until 120.
    // One finishing at 130 does not wait, and the next is due at 140. One finishing at 150 is past
    // 120 + 20, so the schedule restarts at 170.
    void pace() {
        const uint64_t frequency = SDL_GetPerformanceFrequency();
        const double interval = std::max(0.0f, Director::instance().getFrameInterval());
        const auto ticks = static_cast<uint64_t>(interval * static_cast<double>(frequency));
        uint64_t now = SDL_GetPerformanceCounter();
        nextFrameDue = (nextFrameDue == 0 ? now : nextFrameDue) + ticks;
        if (nextFrameDue + ticks < now) {
            // Far behind (a stall, a debugger): start afresh rather than race to catch up.
            nextFrameDue = now + ticks;
        }
        // Sleep in whole milliseconds to just short of the due time, then yield the last bit.
        while (now < nextFrameDue) {
            const double left = secondsSince(now, nextFrameDue);
            // With 5.4 ms left this sleeps 4 ms; the spare millisecond allows for a sleep that
            // overruns. At 2 ms or less the delay is 0 and the loop polls the counter.
            SDL_Delay(left > 0.002 ? static_cast<uint32_t>(left * 1000.0 - 1.0) : 0);
            now = SDL_GetPerformanceCounter();
        }
    }

    void printStats(uint64_t now) {
        ++statsFrames;
        if (statsStart == 0) {
            statsStart = now;
            return;
        }
        const double elapsed = secondsSince(statsStart, now);
        if (elapsed >= 1.0) {
            std::fprintf(stderr, "frames per second: %.1f\n", static_cast<double>(statsFrames) / elapsed);
            statsStart = now;
            statsFrames = 0;
        }
    }
};

SdlHost::SdlHost(const Options& options) : state_(std::make_unique<State>()) {
    state_->options = options;
    HostServices::Setup setup;
    setup.assetRoot = options.assetRoot;
    setup.dataDir = options.dataDir;
    setup.seed = options.seed;
    if (options.fixedStep) {
        // The clock holds a plain pointer to the state, which is on the heap and keeps its
        // address. The destructor removes the services, and the clock with them, before the state
        // goes.
        State* state = state_.get();
        setup.clock = [state] {
            // Time is the frame count times the interval, so no rounding error builds up: at 60
            // frames a second, frame 90 gives 1.5 s, or 1,500,000 microseconds.
            const double seconds =
                static_cast<double>(state->frame) * Director::instance().getFrameInterval();
            const auto micros = static_cast<int64_t>(std::llround(seconds * 1e6));
            // The headless host's virtual wall clock: a replay sees the same times.
            return virtualWallTime(micros);
        };
    }
    // The sound device opens with the window (open()).
    state_->services.emplace(std::move(setup));
}

SdlHost::~SdlHost() {
    // The textures free their window copies as they go, so the scene renderer goes after them, and
    // the sound device after its player is uninstalled.
    state_->services.reset();
    state_->sceneRenderer.reset();
    if (state_->gles) {
        state_->gles->releaseGpuObjects(); // its context is still current
        state_->gles.reset();
    }
    // The context was made for the window, so it goes first; the same holds for the SDL renderer
    // below.
    if (state_->glContext != nullptr) {
        SDL_GL_DeleteContext(state_->glContext);
    }
    state_->sdlAudio.close();
    if (state_->renderer != nullptr) {
        SDL_DestroyRenderer(state_->renderer);
    }
    if (state_->window != nullptr) {
        SDL_DestroyWindow(state_->window);
    }
    if (state_->startedVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // SDL_WasInit(0) returns the set of all running subsystems. SDL is shut down entirely only
    // when none is left, so other users of SDL in the process keep theirs.
    if (SDL_WasInit(0) == 0) {
        SDL_Quit();
    }
}

bool SdlHost::open() {
    State& s = *state_;
    if (s.window != nullptr) {
        return true;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            s.error = std::string("no display available (") + SDL_GetError() + ")";
            return false;
        }
        s.startedVideo = true;
    }
    // The driver is known only once video has started, so this check cannot come earlier. If it
    // refuses, startedVideo is already set and the destructor stops the subsystem.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (isInvisibleDriver(driver) && !wasAskedFor(driver)) {
        s.error = "no display available (no X11 or Wayland display could be reached)";
        return false;
    }
    // The cast drops fractions, so a width of 0.5 would become 0; a window needs at least one
    // pixel each way.
    const int width = std::max(1, static_cast<int>(s.options.windowSize.width));
    const int height = std::max(1, static_cast<int>(s.options.windowSize.height));
    // openGles() is tried only when GLES was asked for. When it fails, window is null again and
    // the branch below opens a plain one, so both reasons for software drawing share the same
    // code.
    if (s.options.renderer == Renderer::Gles && s.openGles(width, height)) {
        Director::instance().setRenderer(s.gles.get());
    } else {
        s.window = SDL_CreateWindow(s.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, SDL_WINDOW_RESIZABLE);
        if (s.window == nullptr) {
            s.error = std::string("cannot open a window (") + SDL_GetError() + ")";
            return false;
        }
        // The software renderer draws the picture that the GLES renderer is checked against.
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
        if (s.renderer == nullptr) {
            s.error = std::string("cannot draw into the window (") + SDL_GetError() + ")";
            return false;
        }
        s.sceneRenderer = std::make_unique<SdlRenderer>(s.renderer);
        Director::instance().setRenderer(s.sceneRenderer.get());
    }
    s.sdlAudio.open();
    s.services->setAudio(s.installedAudio());
    // A view set up beforehand is kept; either way the size is synchronised only after a view
    // exists.
    if (Director::instance().getView() == nullptr) {
        View* view = View::create(s.options.title);
        Director::instance().setView(view);
    }
    s.syncViewSize();
    return true;
}

const std::string& SdlHost::lastError() const {
    return state_->error;
}

SdlHost::Renderer SdlHost::activeRenderer() const {
    return state_->gles ? Renderer::Gles : Renderer::Software;
}

const std::string& SdlHost::rendererNotice() const {
    return state_->rendererNotice;
}

GlesRenderer* SdlHost::getGlesRenderer() const {
    return state_->gles.get();
}

bool SdlHost::launch() {
    runAppStartup();
    // Looked up after the start-up hook has run, so that an application created by the hook is
    // found.
    Application* app = Application::getInstance();
    if (app == nullptr) {
        return false;
    }
    const bool launched = app->onLaunchFinished();
    // The game may have replaced the view; it must still match the window.
    state_->syncViewSize();
    // Read after onLaunchFinished(), which may have chosen the design size. Only one of the two
    // renderers exists, so one of the branches applies.
    if (const View* view = Director::instance().getView(); view != nullptr) {
        if (state_->sceneRenderer) {
            state_->sceneRenderer->setDesignSize(view->getDesignSize());
        }
        if (state_->gles) {
            state_->gles->setDesignSize(view->getDesignSize());
        }
    }
    AutoreleasePool::instance().drain();
    return launched;
}

void SdlHost::runFrame() {
    State& s = *state_;
    Director& director = Director::instance();
    if (director.hasEnded()) {
        return;
    }
    SDL_Event event;
    s.closeHandled = false;
    while (SDL_PollEvent(&event) != 0) {
        s.handleEvent(event);
    }
    // A close event may have ended the director while the events were read. Inputs queued in that
    // batch are then not dispatched, and the frame is not counted.
    if (director.hasEnded()) {
        return;
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    if (s.firstFrameStart == 0) {
        s.firstFrameStart = now;
    }
    // The order from here on is fixed: the step is measured against the old lastFrameStart, inputs
    // are reported with the old frame number, and the count rises before the director steps, so
    // the fixed-step clock already shows the new frame's time.
    const double dt = s.measureStep(now);
    s.lastFrameStart = now;
    s.dispatch();
    ++s.frame;
    // A fixed step counts time as the headless host does, so that a replay's clock reads the same.
    s.time = s.options.fixedStep ? static_cast<double>(s.frame) * director.getFrameInterval() : s.time + dt;
    director.stepFrame(static_cast<float>(dt));
    s.present();
    if (s.options.fpsStats) {
        s.printStats(now);
    }
    s.pace();
}

void SdlHost::run() {
    while (!Director::instance().hasEnded()) {
        runFrame();
    }
}

// Uses the same queue as the mouse, so successive injected moves of one finger are merged too. The
// default id 0 is also the mouse's, so scripts that run beside a live mouse should pick another.
void SdlHost::touchDown(Vec2 point, int id) {
    state_->enqueue({Input::Kind::TouchDown, point, id, KeyCode::Unknown});
}
void SdlHost::touchMove(Vec2 point, int id) {
    state_->enqueue({Input::Kind::TouchMove, point, id, KeyCode::Unknown});
}
void SdlHost::touchUp(Vec2 point, int id) {
    state_->enqueue({Input::Kind::TouchUp, point, id, KeyCode::Unknown});
}
void SdlHost::touchCancel(Vec2 point, int id) {
    state_->enqueue({Input::Kind::TouchCancel, point, id, KeyCode::Unknown});
}
void SdlHost::keyPress(KeyCode key) {
    state_->enqueue({Input::Kind::KeyPress, {}, 0, key});
}
void SdlHost::keyRelease(KeyCode key) {
    state_->enqueue({Input::Kind::KeyRelease, {}, 0, key});
}
// Shares its flag with the window's events: if the window loses focus afterwards, the application
// is not told twice.
void SdlHost::enterBackground() {
    state_->background();
}
void SdlHost::enterForeground() {
    state_->foreground();
}
void SdlHost::requestClose() {
    // Asked for in so many words: never taken for a repeat of the window's close.
    state_->closeHandled = false;
    state_->close();
}

void SdlHost::setCloseHandler(std::function<void()> handler) {
    state_->closeHandler = std::move(handler);
}
// Replaces any earlier observer; an empty function turns reporting off.
void SdlHost::setInputObserver(InputObserver observer) {
    state_->observer = std::move(observer);
}

// Before open() the player is only remembered, and open() installs it. The pointer must stay valid
// for as long as it is installed.
void SdlHost::setAudioPlayer(AudioPlayer* front) {
    state_->audioFront = front;
    if (state_->window != nullptr) {
        state_->services->setAudio(state_->installedAudio());
    }
}

SdlAudioPlayer& SdlHost::getSdlAudio() {
    return state_->sdlAudio;
}

SDL_Window* SdlHost::getWindow() const {
    return state_->window;
}

uint64_t SdlHost::getFrame() const {
    return state_->frame;
}
double SdlHost::getTime() const {
    return state_->time;
}

double SdlHost::getAverageFramesPerSecond() const {
    const State& s = *state_;
    // A rate needs two frame starts that lie apart in time; the check also avoids dividing by
    // zero.
    if (s.frame < 2 || s.lastFrameStart <= s.firstFrameStart) {
        return 0;
    }
    // Counts the gaps between frame starts, one fewer than the frames: 61 frames whose first and
    // last starts are 1 s apart give 60.
    return static_cast<double>(s.frame - 1) / secondsSince(s.firstFrameStart, s.lastFrameStart);
}

const SdlHost::Options& SdlHost::getOptions() const {
    return state_->options;
}

} // namespace engine

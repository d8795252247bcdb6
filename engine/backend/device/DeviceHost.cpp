#include "engine/backend/device/DeviceHost.h"

#include "engine/2d/HostServices.h"
#include "engine/core/Application.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/MisuseLog.h"
#include "engine/platform/Startup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace engine {

namespace {

// The longest step a frame may take (ENGINE.md: a stall never skips a timer's callbacks).
constexpr double kLongestStep = 0.1;

enum class InputKind { Down, Move, Up, Cancel, BackKey };

// Calls that cannot be right; each kind is logged once per host.
enum class Misuse {
    SurfaceSize,
    TimeBack,
    TimeOverflow,
    PointerId,
    ActionIndex,
    NotAPosition,
    TooManyPointers
};

struct QueuedInput {
    InputKind kind;
    int id = 0;
    Vec2 pixel; // surface pixels; mapped when dispatched, with the view of that frame
};

} // namespace

struct DeviceHost::State {
    Options options;
    std::vector<QueuedInput> queue;
    std::vector<QueuedInput> dispatching;
    // Fingers down as this host has passed them on: id -> last position in surface pixels.
    std::map<int, Vec2> fingers;
    bool paused = false;
    bool surfaceReady = false;
    bool zeroNextStep = true;
    int64_t lastNanoseconds = 0;
    // Nanoseconds of frame time since the first frame, never going back.
    int64_t clockNanoseconds = 0;
    bool clockStarted = false;
    uint64_t frame = 0;
    float lastStep = 0;
    Size surface{0, 0};
    MisuseLog misuse;
    // Last: removed before the player and the renderer of the options go.
    std::optional<HostServices> services;

    void syncView() {
        View* view = Director::instance().getView();
        if (view != nullptr && surface.width > 0 && surface.height > 0) {
            view->setFrameSize(surface);
        }
    }

    Vec2 designPoint(Vec2 pixel) const {
        const View* view = Director::instance().getView();
        return view != nullptr ? view->toDesignPoint(pixel) : pixel;
    }

    void dispatch() {
        dispatching.swap(queue);
        queue.clear();
        EventDispatcher& dispatcher = Director::instance().getEventDispatcher();
        for (const QueuedInput& input : dispatching) {
            const Vec2 point = designPoint(input.pixel);
            switch (input.kind) {
            case InputKind::Down:
                dispatcher.dispatchTouchBegan(input.id, point);
                break;
            case InputKind::Move:
                dispatcher.dispatchTouchMoved(input.id, point);
                break;
            case InputKind::Up:
                dispatcher.dispatchTouchEnded(input.id, point);
                break;
            case InputKind::Cancel:
                dispatcher.dispatchTouchCancelled(input.id, point);
                break;
            case InputKind::BackKey:
                dispatcher.dispatchKeyReleased(KeyCode::Back);
                break;
            }
        }
        dispatching.clear();
    }

    void fingerDown(int id, Vec2 pixel) {
        if (const auto old = fingers.find(id); old != fingers.end()) {
            // The up of that finger never came: its touch ends before the new one begins.
            queue.push_back({InputKind::Cancel, id, old->second});
        }
        fingers[id] = pixel;
        queue.push_back({InputKind::Down, id, pixel});
    }

    void fingerMove(int id, Vec2 pixel) {
        const auto finger = fingers.find(id);
        if (finger == fingers.end() || (finger->second.x == pixel.x && finger->second.y == pixel.y)) {
            return; // not down, or a finger that did not move while another did
        }
        finger->second = pixel;
        queue.push_back({InputKind::Move, id, pixel});
    }

    void fingerEnd(int id, Vec2 pixel, InputKind kind) {
        if (fingers.erase(id) == 0) {
            return;
        }
        queue.push_back({kind, id, pixel});
    }

    // Whether a motion event (its first kMaxPointers pointers) can be right: pointer ids are never
    // negative, and the pointer that a down or an up names by its index is in the event. Logs the
    // first event of each kind that is not.
    bool wellFormed(int actionIndex, std::span<const Pointer> pointers, bool byIndex) {
        for (const Pointer& p : pointers) {
            if (p.id < 0) {
                if (misuse.first(Misuse::PointerId)) {
                    logDebug("device", "touch: pointer id %d, not an id; the event is ignored", p.id);
                }
                return false;
            }
        }
        if (byIndex && (actionIndex < 0 || size_t(actionIndex) >= pointers.size())) {
            if (misuse.first(Misuse::ActionIndex)) {
                logDebug("device",
                         "touch: action index %d, not one of the event's %zu pointers; the event is ignored",
                         actionIndex, pointers.size());
            }
            return false;
        }
        return true;
    }

    void cancelAll() {
        for (const auto& [id, pixel] : fingers) {
            queue.push_back({InputKind::Cancel, id, pixel});
        }
        fingers.clear();
    }
};

DeviceHost::DeviceHost(Options options) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.options = std::move(options);
    HostServices::Setup setup;
    setup.assetRoot = s.options.assetRoot;
    setup.assets = s.options.assets;
    // A phone shows every picture: pixels are decoded at preload, on the loading threads.
    setup.pixels = true;
    setup.dataDir = s.options.dataDir;
    setup.audio = s.options.audio.get();
    // Gameplay's wall clock (the cannon's rate of fire) follows the frames' clock: real time on the
    // phone, the same in every frame's input, and repeatable for a given series of frame times.
    State* state = state_.get();
    setup.clock = [state] {
        return virtualWallTime(state->clockNanoseconds / 1000);
    };
    setup.seed = s.options.seed;
    s.services.emplace(std::move(setup));
    if (View* view = View::create("device")) {
        Director::instance().setView(view);
    }
}

DeviceHost::~DeviceHost() {
    // Textures free their renderer copies as they go, so the renderer goes after them.
    state_->services.reset();
    if (state_->paused && state_->options.renderer != nullptr) {
        // Quitting in the background: the surface, and the context with it, may be gone already.
        state_->options.renderer->surfaceLost();
    }
    state_->options.renderer.reset();
}

bool DeviceHost::launch() {
    if (Application::getInstance() == nullptr) {
        runAppStartup();
    }
    Application* app = Application::getInstance();
    if (app == nullptr) {
        return false;
    }
    const bool launched = app->onLaunchFinished();
    // The game may have made a view of its own; it must know the surface.
    state_->syncView();
    AutoreleasePool::instance().drain();
    return launched;
}

void DeviceHost::surfaceCreated() {
    State& s = *state_;
    s.zeroNextStep = true;
    s.surfaceReady = false;
    Director::instance().setRenderer(nullptr);
    if (s.options.renderer != nullptr) {
        s.surfaceReady = s.options.renderer->surfaceCreated();
        if (s.surfaceReady) {
            // A size that came before (or while no context could be drawn on) still holds.
            if (s.surface.width > 0 && s.surface.height > 0) {
                s.options.renderer->surfaceChanged(int(s.surface.width), int(s.surface.height));
            }
            Director::instance().setRenderer(s.options.renderer.get());
        } else {
            logDebug("device",
                     "the renderer cannot draw on this surface: nothing is drawn until the next one");
        }
    }
}

void DeviceHost::surfaceChanged(int width, int height) {
    State& s = *state_;
    if (width <= 0 || height <= 0) {
        if (s.misuse.first(Misuse::SurfaceSize)) {
            logDebug("device", "surfaceChanged(%d, %d): not a surface's size; ignored, the last size stays",
                     width, height);
        }
        return;
    }
    s.surface = Size(float(width), float(height));
    s.syncView();
    if (s.options.renderer != nullptr && s.surfaceReady) {
        s.options.renderer->surfaceChanged(width, height);
    }
}

void DeviceHost::drawFrame(int64_t nanoseconds) {
    State& s = *state_;
    Director& director = Director::instance();
    if (director.hasEnded()) {
        return;
    }
    // The time since the last frame, in unsigned arithmetic: any two clock readings have a
    // difference, however far apart (a signed subtraction could overflow).
    uint64_t elapsed = 0;
    if (s.clockStarted) {
        elapsed = uint64_t(nanoseconds) - uint64_t(s.lastNanoseconds);
        if (nanoseconds < s.lastNanoseconds) {
            elapsed = 0;
            if (s.misuse.first(Misuse::TimeBack)) {
                logDebug("device", "drawFrame(%lld): the time went back; the frame steps 0",
                         static_cast<long long>(nanoseconds));
            }
        } else if (elapsed > uint64_t(std::numeric_limits<int64_t>::max())) {
            elapsed = 0;
            if (s.misuse.first(Misuse::TimeOverflow)) {
                logDebug("device",
                         "drawFrame(%lld): more time since the last frame than a clock can hold; the frame "
                         "steps 0",
                         static_cast<long long>(nanoseconds));
            }
        }
    }
    double dt = 0;
    if (!s.zeroNextStep) {
        // In double from the difference: nanosecond clocks run far past float's precision.
        dt = std::min(double(elapsed) * 1e-9, kLongestStep);
    }
    // The wall clock stops at its end rather than wrap (after some 292 years of frames).
    s.clockNanoseconds +=
        int64_t(std::min(elapsed, uint64_t(std::numeric_limits<int64_t>::max() - s.clockNanoseconds)));
    s.clockStarted = true;
    s.zeroNextStep = false;
    s.lastNanoseconds = nanoseconds;
    s.lastStep = float(dt);
    s.dispatch();
    ++s.frame;
    director.stepFrame(s.lastStep);
}

void DeviceHost::pause() {
    State& s = *state_;
    if (s.paused) {
        return;
    }
    // Every finger down ends now, before the game hears of the background.
    s.cancelAll();
    s.dispatch();
    s.paused = true;
    s.zeroNextStep = true;
    if (Application* app = Application::getInstance()) {
        app->onEnterBackground();
    }
    // The effects fall silent with the activity, as the music does (the game pauses that).
    AudioPlayer::instance().pauseAllEffects();
    AutoreleasePool::instance().drain();
}

void DeviceHost::resume() {
    State& s = *state_;
    if (!s.paused) {
        return;
    }
    s.paused = false;
    s.zeroNextStep = true;
    if (Application* app = Application::getInstance()) {
        app->onEnterForeground();
    }
    // Only what the pause paused comes back (the player's rule).
    AudioPlayer::instance().resumeAllEffects();
    AutoreleasePool::instance().drain();
}

void DeviceHost::touch(int action, int actionIndex, std::span<const Pointer> pointers) {
    State& s = *state_;
    if (s.paused) {
        return; // in the background the app gets no input
    }
    const bool byIndex = action == kActionDown || action == kActionPointerDown || action == kActionUp ||
                         action == kActionPointerUp;
    if (!byIndex && action != kActionMove) {
        if (action == kActionCancel) {
            s.cancelAll();
        }
        return; // hover, scroll and the like: not the game's
    }
    if (pointers.size() > kMaxPointers) {
        if (s.misuse.first(Misuse::TooManyPointers)) {
            logDebug("device", "touch: %zu pointers in one event; only the first %zu are taken",
                     pointers.size(), kMaxPointers);
        }
        pointers = pointers.first(kMaxPointers);
    }
    if (!s.wellFormed(actionIndex, pointers, byIndex)) {
        return;
    }
    const auto valid = [&s](const Pointer& p) {
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            return true;
        }
        if (s.misuse.first(Misuse::NotAPosition)) {
            logDebug("device", "touch: pointer %d at (%g, %g), not a position; that pointer is ignored", p.id,
                     double(p.x), double(p.y));
        }
        return false;
    };
    switch (action) {
    case kActionDown:
    case kActionPointerDown:
        if (const Pointer& p = pointers[size_t(actionIndex)]; valid(p)) {
            s.fingerDown(p.id, {p.x, p.y});
        }
        break;
    case kActionMove:
        for (const Pointer& p : pointers) {
            if (valid(p)) {
                s.fingerMove(p.id, {p.x, p.y});
            }
        }
        break;
    default: { // up and pointer up
        const Pointer& p = pointers[size_t(actionIndex)];
        // A finger lifted at a position that is not a number ends where it was last seen.
        const auto finger = s.fingers.find(p.id);
        const Vec2 last = finger != s.fingers.end() ? finger->second : Vec2{};
        s.fingerEnd(p.id, valid(p) ? Vec2{p.x, p.y} : last, InputKind::Up);
        break;
    }
    }
}

void DeviceHost::backKey() {
    if (!state_->paused) {
        state_->queue.push_back({InputKind::BackKey, 0, {}});
    }
}

bool DeviceHost::isPaused() const {
    return state_->paused;
}
bool DeviceHost::isSurfaceReady() const {
    return state_->surfaceReady;
}
uint64_t DeviceHost::getFrame() const {
    return state_->frame;
}
float DeviceHost::getLastStep() const {
    return state_->lastStep;
}
AudioPlayer& DeviceHost::getAudio() {
    return AudioPlayer::instance();
}
SurfaceRenderer* DeviceHost::getRenderer() {
    return state_->options.renderer.get();
}

} // namespace engine

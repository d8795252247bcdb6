/*
 * Drives the game frame by frame from the calling thread, with scripted input and a clock computed
 * from a frame counter. Input calls only append to a queue; each step hands that queue to the
 * Director's dispatcher, advances the counter and then runs one Director frame. Going to the
 * background or foreground skips the queue and reaches the application at once. Construction must
 * come before launch, since it installs the services the game runs on.
 */
#include "engine/backend/headless/HeadlessHost.h"

#include "engine/2d/HostServices.h"
#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Startup.h"

#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace engine {

namespace {

enum class InputKind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyPress, KeyRelease };

// One record serves touches and keys: a touch leaves key at Unknown, a key leaves id at 0 and
// point at its default.
struct QueuedInput {
    InputKind kind;
    int id = 0;
    Vec2 point;
    KeyCode key = KeyCode::Unknown;
};

} // namespace

struct HeadlessHost::State {
    Options options;
    RecordingAudioPlayer audio;
    std::vector<QueuedInput> queue;
    std::vector<QueuedInput> dispatching;
    uint64_t frame = 0;
    // In the background the app gets no input, as on a phone: what arrives then is dropped.
    bool inBackground = false;
    // Ids whose touch-down was dispatched, not merely queued, with no up or cancel since. A set,
    // so an id pressed twice still gets a single cancel.
    std::set<int> fingersDown;
    // Last, so that the game goes first, while the player above still stands.
    std::optional<HostServices> services;

    // Multiplied out from the frame count rather than summed, so rounding errors do not pile up
    // over a long run.
    double virtualSeconds() const { return static_cast<double>(frame) * options.frameInterval; }

    void dispatch() {
        // The swap leaves the queue empty for handlers: input they queue while this loop runs
        // waits for the next frame and cannot invalidate the iteration.
        dispatching.swap(queue);
        queue.clear();
        EventDispatcher& dispatcher = Director::instance().getEventDispatcher();
        for (const QueuedInput& input : dispatching) {
            // Tested for each input, because a handler may send the app to the background midway;
            // the rest of the batch is then dropped.
            if (inBackground) {
                continue;
            }
            switch (input.kind) {
            case InputKind::TouchDown:
                fingersDown.insert(input.id);
                dispatcher.dispatchTouchBegan(input.id, input.point);
                break;
            case InputKind::TouchMove:
                dispatcher.dispatchTouchMoved(input.id, input.point);
                break;
            case InputKind::TouchUp:
                fingersDown.erase(input.id);
                dispatcher.dispatchTouchEnded(input.id, input.point);
                break;
            case InputKind::TouchCancel:
                fingersDown.erase(input.id);
                dispatcher.dispatchTouchCancelled(input.id, input.point);
                break;
            case InputKind::KeyPress:
                dispatcher.dispatchKeyPressed(input.key);
                break;
            case InputKind::KeyRelease:
                dispatcher.dispatchKeyReleased(input.key);
                break;
            }
        }
        dispatching.clear();
    }
};

HeadlessHost::HeadlessHost(const Options& options) : state_(std::make_unique<State>()) {
    state_->options = options;
    HostServices::Setup setup;
    setup.assetRoot = options.assetRoot;
    setup.pixels = options.pixels;
    setup.dataDir = options.dataDir;
    setup.audio = &state_->audio;
    // The clock and the audio pointer refer into the heap-allocated State, whose address stays
    // fixed for the host's life.
    State* state = state_.get();
    setup.clock = [state] {
        // Rounded to whole microseconds: frame 3 at 1/60 s gives 50000.
        return virtualWallTime(static_cast<int64_t>(std::llround(state->virtualSeconds() * 1e6)));
    };
    setup.seed = options.seed;
    state_->services.emplace(std::move(setup));
}

// Defaulted here because the unique_ptr needs the complete State to delete it.
HeadlessHost::~HeadlessHost() = default;

bool HeadlessHost::launch() {
    // Runs before the lookup below, so an application that the hook creates is found.
    runAppStartup();
    Application* app = Application::getInstance();
    if (app == nullptr) {
        return false;
    }
    const bool launched = app->onLaunchFinished();
    AutoreleasePool::instance().drain();
    return launched;
}

void HeadlessHost::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Checked before each frame, so a game that ends during frame 2 of 10 runs no third frame
        // and the counter stops there.
        if (Director::instance().hasEnded()) {
            return;
        }
        state_->dispatch();
        // Counted before the frame runs: game code in the first frame reads one interval of
        // elapsed time, while input handlers just before it still read zero.
        ++state_->frame;
        Director::instance().stepFrame(state_->options.frameInterval);
    }
}

void HeadlessHost::advance(double seconds) {
    if (seconds <= 0) {
        return;
    }
    // A tiny tolerance keeps 0.7 s at 42 frames rather than 43 through rounding of the division.
    step(static_cast<int>(std::ceil(seconds / state_->options.frameInterval - 1e-6)));
}

void HeadlessHost::touchDown(Vec2 point, int id) {
    state_->queue.push_back({InputKind::TouchDown, id, point});
}
void HeadlessHost::touchMove(Vec2 point, int id) {
    state_->queue.push_back({InputKind::TouchMove, id, point});
}
void HeadlessHost::touchUp(Vec2 point, int id) {
    state_->queue.push_back({InputKind::TouchUp, id, point});
}
void HeadlessHost::touchCancel(Vec2 point, int id) {
    state_->queue.push_back({InputKind::TouchCancel, id, point});
}

void HeadlessHost::tap(Vec2 point, int id) {
    touchDown(point, id);
    // Delivers the down, along with whatever was queued earlier. The up stays queued until the
    // caller steps again.
    step(1);
    touchUp(point, id);
}

void HeadlessHost::keyPress(KeyCode key) {
    state_->queue.push_back({InputKind::KeyPress, 0, {}, key});
}
void HeadlessHost::keyRelease(KeyCode key) {
    state_->queue.push_back({InputKind::KeyRelease, 0, {}, key});
}

void HeadlessHost::enterBackground() {
    if (state_->inBackground) {
        return;
    }
    // A finger that is down when the app leaves the foreground is cancelled: every touch ends.
    for (int id : state_->fingersDown) {
        // Sent directly, since queued cancels would be dropped once the background flag is set. No
        // position is known here, so handlers get a default point.
        Director::instance().getEventDispatcher().dispatchTouchCancelled(id, {});
    }
    state_->fingersDown.clear();
    state_->inBackground = true;
    if (Application* app = Application::getInstance()) {
        app->onEnterBackground();
    }
}

void HeadlessHost::enterForeground() {
    if (!state_->inBackground) {
        return;
    }
    // Cleared before the handler runs. Fingers cancelled on the way out are not restored; they
    // need a new touchDown.
    state_->inBackground = false;
    if (Application* app = Application::getInstance()) {
        app->onEnterForeground();
    }
}

uint64_t HeadlessHost::getFrame() const {
    return state_->frame;
}
double HeadlessHost::getTime() const {
    return state_->virtualSeconds();
}
RecordingAudioPlayer& HeadlessHost::getAudio() {
    return state_->audio;
}
const HeadlessHost::Options& HeadlessHost::getOptions() const {
    return state_->options;
}

} // namespace engine

// The desktop's frame loop on SDL's invisible drivers: the mouse as touch 0 in design points through
// the exact fit (also after a resize), Escape as the back key, focus and minimising as background
// and foreground, the window's close, and dt measured (clamped) or fixed.
#include "engine/backend/sdl/SdlHost.h"

#include "engine/2d/Layer.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives the SDL host with synthetic events and checks what reaches the game at the other end.
// Events are pushed into SDL's queue, a call to runFrame or run takes them out, and the results
// land in three places: a probe layer's logs of input and dt, an application's background and
// foreground counters, and the callbacks set on the host. Opening the fixture picks the dummy
// drivers, opens the host, sets the 800 x 480 design size and runs a scene with a new probe, in
// that order. Nothing is delivered between pushing and the next frame.
class CountingApp : public engine::Application {
public:
    bool onLaunchFinished() override { return true; }
    void onEnterBackground() override { ++backgrounds; }
    void onEnterForeground() override { ++foregrounds; }
    int backgrounds = 0;
    int foregrounds = 0;
};

// A layer that writes down every touch and key it gets, and the dt of every frame.
class Probe : public engine::Layer {
public:
    static Probe* create() { return engine::createAutoreleased<Probe>(); }

    bool init() override {
        if (!engine::Layer::init()) {
            return false;
        }
        auto* touches = engine::TouchListener::create();
        touches->onTouchBegan = [this](engine::Touch* touch, engine::InputEvent*) {
            log("began", touch->getLocation());
            // Returning true claims the touch, which is what lets the later move, end and cancel
            // reach this listener.
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* touch, engine::InputEvent*) {
            log("moved", touch->getLocation());
        };
        touches->onTouchEnded = [this](engine::Touch* touch, engine::InputEvent*) {
            log("ended", touch->getLocation());
        };
        touches->onTouchCancelled = [this](engine::Touch*, engine::InputEvent*) {
            events.push_back("cancelled");
        };
        auto* keys = engine::KeyListener::create();
        // Key releases alone are logged, so pressing and releasing Escape leaves one "back" entry,
        // not two.
        keys->onKeyReleased = [this](engine::KeyCode key, engine::InputEvent*) {
            events.push_back(key == engine::KeyCode::Back ? "back" : "other key");
        };
        engine::EventDispatcher& dispatcher = engine::Director::instance().getEventDispatcher();
        dispatcher.addListenerWithSceneGraphPriority(touches, this);
        dispatcher.addListenerWithSceneGraphPriority(keys, this);
        // Without this the layer's update() would not be called and no dt would be recorded.
        scheduleUpdate();
        return true;
    }

    void update(float dt) override { steps.push_back(dt); }

    // Coordinates are cut to whole numbers to keep the expected strings short; the tests use
    // points that map to whole design units.
    void log(const char* what, engine::Vec2 point) {
        events.push_back(std::string(what) + " " + std::to_string(int(point.x)) + "," +
                         std::to_string(int(point.y)));
    }

    std::vector<std::string> events;
    std::vector<float> steps;
};

class SdlHostTest : public ::testing::Test {
protected:
    void open(engine::SdlHost::Options options = {}) {
        // SDL reads the driver names when its subsystems start, so they must be set before the
        // host opens.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        host_ = std::make_unique<engine::SdlHost>(options);
        ASSERT_TRUE(host_->open()) << host_->lastError();
        engine::Director& director = engine::Director::instance();
        director.getView()->setDesignResolution({800, 480}, engine::FitPolicy::ExactFit);
        engine::Scene* scene = engine::Scene::create();
        // Each open() makes a new probe, so its logs start empty even when one test opens the host
        // twice.
        probe_ = Probe::create();
        scene->addChild(probe_);
        director.runScene(scene);
    }

    void TearDown() override {
        // The host goes first, while the drivers it was opened with are still named in the
        // environment; the variables are then removed so that they do not leak into later tests of
        // the same process.
        host_.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }

    // SDL copies the event into its queue, so a local one may be passed. It returns 1 when the
    // event was queued, 0 when a filter dropped it and a negative number on error.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    static void mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        // SDL_Event is a union: motion and button events keep their coordinates in different
        // members, so the type decides which one is filled.
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        push(event);
    }

    static void window(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        push(event);
    }

    static void key(Uint32 type, SDL_Keycode code) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        push(event);
    }

    // Declared before the host, so the application is constructed first and destroyed last.
    CountingApp app_;
    std::unique_ptr<engine::SdlHost> host_;
    Probe* probe_ = nullptr;
};

TEST_F(SdlHostTest, TheMouseIsTouchZeroInDesignPointsThroughTheExactFit) {
    engine::SdlHost::Options options;
    options.windowSize = {1600, 960};
    open(options);
    host_->runFrame(); // the window's own start-up events
    EXPECT_EQ(engine::Director::instance().getView()->getFrameSize(), engine::Size(1600, 960));

    // Window pixels run from the top left; design points from the bottom left, at half the scale.
    mouse(SDL_MOUSEBUTTONDOWN, 800, 240);
    mouse(SDL_MOUSEMOTION, 1000, 400);
    // This is the move that is reported: 1600 / 2 = 800 and 480 - 960 / 2 = 0. The earlier one
    // would have read 500,280 and is absent from the log.
    mouse(SDL_MOUSEMOTION, 1600, 960);
    mouse(SDL_MOUSEBUTTONUP, 0, 0);
    host_->runFrame();
    EXPECT_EQ(probe_->events, (std::vector<std::string>{"began 400,360", "moved 800,0", "ended 0,480"}))
        << "moves within one frame come as one, where the mouse ended up";

    // A window of another shape stretches x and y apart: 400 x 120 is a quarter across, an eighth up.
    SDL_SetWindowSize(host_->getWindow(), 400, 120);
    // The resize reaches the view through the event queue, so a frame has to run before the new
    // size is checked or clicked on.
    host_->runFrame();
    EXPECT_EQ(engine::Director::instance().getView()->getFrameSize(), engine::Size(400, 120));
    probe_->events.clear();
    // Each axis has its own scale now: x = 100 * 800 / 400 = 200 and y = 480 - 60 * 480 / 120 =
    // 240.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    mouse(SDL_MOUSEBUTTONUP, 100, 60);
    host_->runFrame();
    EXPECT_EQ(probe_->events, (std::vector<std::string>{"began 200,240", "ended 200,240"}));
}

TEST_F(SdlHostTest, EscapeIsTheBackKeyAndFocusIsTheForeground) {
    open();
    host_->runFrame();
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    // A release of a key other than Escape; the probe would log it as "other key", and the
    // expected list shows that nothing arrives.
    key(SDL_KEYUP, SDLK_a);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    host_->runFrame();
    EXPECT_EQ(probe_->events, (std::vector<std::string>{"back", "began 10,470"}));

    // Focus loss and minimising are one trip to the background; a held touch is cancelled, as the
    // button may come up where the window never hears of it.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    // The release comes after the touch was cancelled, so it must not add an "ended"; "cancelled"
    // stays the last entry.
    mouse(SDL_MOUSEBUTTONUP, 10, 10);
    host_->runFrame();
    EXPECT_EQ(app_.backgrounds, 1);
    EXPECT_EQ(app_.foregrounds, 0);
    EXPECT_EQ(probe_->events.back(), "cancelled");

    // Both events announce the same return, so together they may raise the foreground count by
    // one.
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    host_->runFrame();
    EXPECT_EQ(app_.backgrounds, 1);
    EXPECT_EQ(app_.foregrounds, 1);
}

TEST_F(SdlHostTest, ClosingTheWindowTakesTheCloseHandlerAndEndsTheLoop) {
    open();
    std::vector<std::string> observed;
    // Stores each input as "frame:kind", so one comparison checks both the order of inputs and the
    // frame they are attributed to.
    host_->setInputObserver([&observed](uint64_t frame, const engine::SdlHost::Input& input) {
        observed.push_back(std::to_string(frame) + ":" + std::to_string(static_cast<int>(input.kind)));
    });
    int closes = 0;
    host_->setCloseHandler([&closes] {
        ++closes;
        // Ending the Director here is what lets run() below return.
        engine::Director::instance().end();
    });
    host_->runFrame();
    // Sent between the first and second frames, so it is stamped with the number of frames already
    // run, 1. The close arrives after the second and is stamped 2.
    host_->touchDown({1, 2});
    host_->runFrame();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    host_->run();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(host_->getFrame(), 2u) << "no frame runs after the close";
    using Kind = engine::SdlHost::Input::Kind;
    EXPECT_EQ(observed, (std::vector<std::string>{"1:" + std::to_string(int(Kind::TouchDown)),
                                                  "2:" + std::to_string(int(Kind::Close))}));
}

TEST_F(SdlHostTest, TheWindowsCloseAndTheQuitThatFollowsAreOneClose) {
    // Closing the last window sends both; a recording must end with one quit. A close that the
    // handler lets pass (the game goes on) can come again later.
    open();
    std::vector<engine::SdlHost::Input::Kind> observed;
    host_->setInputObserver(
        [&observed](uint64_t, const engine::SdlHost::Input& input) { observed.push_back(input.kind); });
    int closes = 0;
    // This handler does not end the Director, so the game goes on and a later close must be
    // reported afresh.
    host_->setCloseHandler([&closes] { ++closes; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    window(SDL_WINDOWEVENT_CLOSE);
    push(quit);
    // Both events are waiting when this frame starts and are merged into one close. The next pair
    // comes in another frame and counts again.
    host_->runFrame();
    EXPECT_EQ(closes, 1);
    window(SDL_WINDOWEVENT_CLOSE);
    push(quit);
    host_->runFrame();
    EXPECT_EQ(closes, 2);
    // Takes effect at once: the count rises without another frame, and the observer is told as
    // well.
    host_->requestClose();
    EXPECT_EQ(closes, 3);
    using Kind = engine::SdlHost::Input::Kind;
    EXPECT_EQ(observed, (std::vector<Kind>{Kind::Close, Kind::Close, Kind::Close}));
}

TEST_F(SdlHostTest, DtIsMeasuredAndClampedOrFixed) {
    open();
    host_->runFrame();
    // Longer than the 0.1 s limit, so the next measured dt has to be clamped.
    SDL_Delay(250);
    host_->runFrame();
    host_->runFrame();
    ASSERT_EQ(probe_->steps.size(), 3u);
    EXPECT_FLOAT_EQ(probe_->steps[1], 0.1f) << "a stall counts as at most 0.1 s";
    // No delay precedes the third frame, so a dt above 5 ms shows that the host itself waited.
    EXPECT_GT(probe_->steps[2], 0.005f) << "paced at the frame interval";
    EXPECT_LT(probe_->steps[2], 0.1f);

    // The old host must be gone before open() runs: assigning the new one there would construct it
    // while the old one still existed.
    host_.reset();
    engine::SdlHost::Options fixed;
    fixed.fixedStep = true;
    open(fixed);
    host_->runFrame();
    // A measured dt would be at least 0.05 s here; the fixed step must ignore the delay.
    SDL_Delay(50);
    host_->runFrame();
    EXPECT_EQ(probe_->steps, (std::vector<float>{1.0f / 60.0f, 1.0f / 60.0f}));
    // The step is a float widened to double, so the expected value is rounded to float first.
    // Using 1.0 / 60.0 would give a slightly different double and fail this exact comparison.
    EXPECT_EQ(host_->getTime(), 2 * static_cast<double>(1.0f / 60.0f));
}

} // namespace

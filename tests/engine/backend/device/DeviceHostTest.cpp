// The device host, driven as a phone's GL surface drives it, with the real game: frame steps from
// the real clock (clamped, 0 after a pause or a new surface), touches of motion events in surface
// pixels at phone sizes, several fingers at once, malformed events, pause and resume, and the
// renderer's life cycle.
#include "engine/backend/device/DeviceHost.h"

#include "engine/2d/MenuItem.h"
#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/platform/Log.h"
#include "engine/platform/Startup.h"
#include "game/app/AppManager.h"
#include "game/app/ManagerScene.h"
#include "game/play/Play.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::DeviceHost;
using engine::Vec2;
using Pointer = DeviceHost::Pointer;

// One sixtieth of a second rounded to the nearest nanosecond; the 1e-6 tolerances in the step
// checks absorb the rounding.
constexpr int64_t kFrame = 16'666'667; // ns

// Stands in for the GL renderer and draws nothing: it keeps what the host asked of it, so a test
// can tell a frame that was drawn from one that was only stepped.
class FakeRenderer : public engine::SurfaceRenderer {
public:
    // The answer the next surfaceCreated() gives. A test sets it to false to act out a surface on
    // which nothing can be drawn.
    bool works = true;
    int created = 0;
    // Sizes in the order the host passed them on, repeats included, so a test that wants only the
    // later ones clears the list first.
    std::vector<std::pair<int, int>> sizes;
    int frames = 0;
    size_t lastQuads = 0;

    bool surfaceCreated() override {
        // Counted before the answer is given, so a failed attempt counts as well.
        ++created;
        return works;
    }
    void surfaceChanged(int width, int height) override { sizes.emplace_back(width, height); }
    void render(const engine::RenderQueue& queue) override {
        ++frames;
        lastQuads = queue.size();
    }
};

class DeviceHostTest : public ::testing::Test {
protected:
    // Brings up the host in a phone's order: launch, then a surface, then its size. The game
    // manager is a shared instance that outlives a single test, so it is reset before the launch.
    // A failed launch is fatal here, and GoogleTest then skips the test's body.
    void SetUp() override {
        auto audio = std::make_unique<engine::RecordingAudioPlayer>();
        auto renderer = std::make_unique<FakeRenderer>();
        // The plain pointers are taken while the unique_ptrs still hold the objects; after the
        // moves below those are empty and the host's side owns both.
        audio_ = audio.get();
        renderer_ = renderer.get();
        DeviceHost::Options options;
        options.assetRoot = GS_ASSET_DIR;
        options.dataDir = dataDir_.path();
        options.audio = std::move(audio);
        options.renderer = std::move(renderer);
        host_ = std::make_unique<DeviceHost>(std::move(options));
        AppManager::resetForTests();
        engine::setAppStartup(&engine_app_startup); // links the game's hook in
        ASSERT_TRUE(host_->launch());
        host_->surfaceCreated();
        host_->surfaceChanged(1920, 1080);
    }
    // The host goes first, while the manager is still there, and the manager is reset after it.
    // audio_ and renderer_ pointed at objects handed to the host, so they must not be used from
    // here on.
    void TearDown() override {
        host_.reset();
        AppManager::resetForTests();
    }

    // n frames of 1/60 s on the host's clock.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the call, so now_ is afterwards the time of the frame just
            // drawn.
            host_->drawFrame(now_ += kFrame);
        }
    }
    // Surface pixels of a design point on the 1920 x 1080 surface.
    static Pointer at(int id, Vec2 design) { return {id, design.x * 2.4f, 1080 - design.y * 2.25f}; }
    // The index is a position in the list, not a finger's id: index 1 with fingers 3 and 7 listed
    // means finger 7.
    void event(int action, int index, std::vector<Pointer> pointers) {
        host_->touch(action, index, pointers);
    }
    // The lift follows the press by one frame, too soon after it for another shot, so a tap on the
    // field adds one shot. Tests in which the lift should fire as well leave 12 frames in between.
    void tapAt(Vec2 design) {
        event(DeviceHost::kActionDown, 0, {at(0, design)});
        frames(1);
        event(DeviceHost::kActionUp, 0, {at(0, design)});
        frames(1);
    }

    // The game's root layer is the first child of the running scene. The result is null when no
    // scene runs, when the scene is empty, or when that child is of another type.
    static ManagerScene* root() {
        const engine::Scene* scene = engine::Director::instance().getRunningScene();
        return scene == nullptr || scene->getChildren().empty()
                   ? nullptr
                   : dynamic_cast<ManagerScene*>(scene->getChildren().front());
    }
    static Play* play() { return root() != nullptr ? root()->playLayer : nullptr; }
    // Takes the middle of the node in its own coordinates through its parents to world space,
    // which the tests hand to at() as design points.
    static Vec2 centreOf(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    // Shots are counted by their sound. The record runs from the start of the test, so callers
    // take a count first and compare the difference.
    int shots() const {
        int count = 0;
        for (const auto& call : audio_->calls()) {
            // Searching backwards from position 0 can only match at the very start, which makes
            // rfind a test for the prefix.
            count += call.name == "playEffect" && call.file.rfind("sound/pao", 0) == 0 ? 1 : 0;
        }
        return count;
    }
    // Walks from launch to a field that takes touches. An ASSERT leaves only this function, so
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop their own test too.
    void toPlay() {
        frames(40); // logo, loading, title
        ASSERT_NE(root()->startLayer, nullptr);
        // The start button's place in design points; at() turns it into pixel (960, 915.75), since
        // y runs down on the surface.
        tapAt({400, 73});
        ASSERT_NE(play(), nullptr);
        // Touches are not taken at once after the play layer appears; the wait is bounded at 30
        // frames so that a layer that never gets ready fails the check below instead of hanging.
        for (int i = 0; i < 30 && !play()->aliksTouchEnabled; ++i) {
            frames(1);
        }
        ASSERT_TRUE(play()->aliksTouchEnabled);
        play()->stopAllActions(); // no zombies: only the player's shots sound
        // The manager and the play layer each hold their own figure, so both are set to the same
        // amount.
        AppManager::sharedInstance()->gold = 100000;
        play()->goldNum = 100000;
    }

    // Declared before the host, so it is destroyed after it and the folder lasts as long as the
    // host may write to it.
    test::TempDir dataDir_;
    std::unique_ptr<DeviceHost> host_;
    engine::RecordingAudioPlayer* audio_ = nullptr;
    FakeRenderer* renderer_ = nullptr;
    int64_t now_ = 5'000'000'000'000; // a monotonic clock far from zero
};

TEST_F(DeviceHostTest, FramesStepTheRealTimeClampedAndZeroAfterAPauseOrANewSurface) {
    struct Case {
        const char* what;
        int64_t advance; // ns since the previous frame
        void (*before)(DeviceHost&);
        float step;
    };
    const auto none = [](DeviceHost&) {
    };
    // The rows run in order on one host, and each is measured from the frame before it. A 0.05 s
    // gap passes unchanged while 3 s is cut to 0.1 s. The rows after a zero step show that such a
    // frame still sets the new starting time.
    const Case cases[] = {
        {"the first frame", kFrame, none, 0.0f},
        {"a frame later", kFrame, none, 1.0f / 60},
        {"a slow frame", 50'000'000, none, 0.05f},
        {"a stall is clamped", 3'000'000'000, none, 0.1f},
        {"a clock that runs back", -kFrame, none, 0.0f},
        {"after a pause", 2'000'000'000, [](DeviceHost& h) { h.pause(), h.resume(); }, 0.0f},
        {"then", kFrame, none, 1.0f / 60},
        {"after a new surface", 900'000'000, [](DeviceHost& h) { h.surfaceCreated(); }, 0.0f},
        {"then again", kFrame, none, 1.0f / 60},
    };
    for (const Case& c : cases) {
        c.before(*host_);
        // The game's own clock must move by the same step that the host reports, so both are
        // checked.
        const double before = engine::Director::instance().getTime();
        host_->drawFrame(now_ += c.advance);
        EXPECT_NEAR(host_->getLastStep(), c.step, 1e-6) << c.what;
        EXPECT_NEAR(engine::Director::instance().getTime() - before, c.step, 1e-6) << c.what;
    }
    // A frame that steps 0 is still drawn: nine rows give nine frames.
    EXPECT_EQ(renderer_->frames, int(std::size(cases)));
    EXPECT_GT(renderer_->lastQuads, 0u);
}

TEST_F(DeviceHostTest, TouchesInSurfacePixelsPressStartAndFireAtAnySurfaceSize) {
    // The shapes differ (16:9, 20:9 and 5:3) because each axis is scaled by itself, without bars.
    // At 2400 x 1080 the point (400, 73) is pixel (1200, 915.75); at 800 x 480 only y flips,
    // giving (400, 407).
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{2400, 1080}, std::pair{800, 480}}) {
        host_->surfaceChanged(width, height);
        const engine::View* view = engine::Director::instance().getView();
        const Vec2 pixel = view->toWindowPixel({400, 73});
        EXPECT_NEAR(pixel.x, 400.0f * float(width) / 800, 1e-3);
        EXPECT_NEAR(pixel.y, float(height) - 73.0f * float(height) / 480, 1e-3);
        EXPECT_NEAR(view->toDesignPoint(pixel).y, 73.0f, 1e-3);
    }
    EXPECT_EQ(renderer_->sizes.back(), (std::pair{800, 480}));
    // at() has the factors of a 1920 x 1080 surface built in, so that size must be back before any
    // touch is sent.
    host_->surfaceChanged(1920, 1080);
    ASSERT_NO_FATAL_FAILURE(toPlay());
    const int before = shots();
    tapAt({500, 300});
    EXPECT_EQ(shots(), before + 1);
}

TEST_F(DeviceHostTest, TwoFingersActAtOnce) {
    ASSERT_NO_FATAL_FAILURE(toPlay());
    const Vec2 bet = centreOf(play()->fanBeiButton);
    const int betBefore = play()->betMultiplier();
    const int shotsBefore = shots();

    // Finger 3 comes down on the field and drags; finger 7 presses the bet button meanwhile.
    event(DeviceHost::kActionDown, 0, {at(3, {300, 200})});
    // Twelve frames are 0.2 s, long enough for the cooldown to pass, so the next touch event can
    // fire.
    frames(12);
    event(DeviceHost::kActionPointerDown, 1, {at(3, {300, 200}), at(7, bet)});
    frames(12);
    // A move lists both fingers, though only finger 3 has a new position.
    event(DeviceHost::kActionMove, 0, {at(3, {350, 260}), at(7, bet)});
    frames(12);
    // The lifted finger is still in the list, because the index has to point at it; the next move
    // no longer has it.
    event(DeviceHost::kActionPointerUp, 1, {at(3, {350, 260}), at(7, bet)});
    frames(12);
    event(DeviceHost::kActionMove, 0, {at(3, {420, 300})});
    frames(12);
    event(DeviceHost::kActionUp, 0, {at(3, {420, 300})});
    frames(2);

    EXPECT_NE(play()->betMultiplier(), betBefore) << "the second finger pressed the bet button";
    // Down, the drag (twice, each after the cooldown) and the lift each fire.
    EXPECT_EQ(shots(), shotsBefore + 4);
}

TEST_F(DeviceHostTest, MalformedEventsAreDroppedAndARepeatedDownEndsTheOldTouch) {
    ASSERT_NO_FATAL_FAILURE(toPlay());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int before = shots();
    event(DeviceHost::kActionDown, 2, {at(0, {500, 300})});  // index out of range
    event(DeviceHost::kActionDown, -1, {at(0, {500, 300})}); // negative index
    event(DeviceHost::kActionDown, 0, {});                   // no pointer
    event(DeviceHost::kActionDown, 0, {{0, nan, 10}});       // not a number
    event(DeviceHost::kActionUp, 0, {at(9, {500, 300})});    // a finger that is not down
    event(DeviceHost::kActionMove, 0, {at(9, {500, 300})});
    event(42, 0, {at(0, {500, 300})}); // an action the game does not take
    std::vector<Pointer> many;
    // Forty pointers are more than the 16 the host takes, and none of these fingers is down, so
    // the ones it keeps must not fire either.
    for (int i = 0; i < 40; ++i) {
        many.push_back(at(i, {500, 300}));
    }
    event(DeviceHost::kActionMove, 0, many);
    frames(12);
    EXPECT_EQ(shots(), before);

    // A down for an id that is still down: the first touch is cancelled (no shot on its lift), the
    // second fires on its down.
    event(DeviceHost::kActionDown, 0, {at(1, {500, 300})});
    frames(12);
    event(DeviceHost::kActionDown, 0, {at(1, {520, 320})});
    frames(12);
    event(DeviceHost::kActionUp, 0, {at(1, {520, 320})});
    frames(12);
    EXPECT_EQ(shots(), before + 3) << "two downs and one lift";
    event(DeviceHost::kActionUp, 0, {at(1, {520, 320})}); // already up: nothing
    frames(12);
    EXPECT_EQ(shots(), before + 3);
}

TEST_F(DeviceHostTest, PauseSavesAndPausesTheMusicCancelsFingersAndDropsInputUntilResume) {
    ASSERT_NO_FATAL_FAILURE(toPlay());
    const int before = shots();
    event(DeviceHost::kActionDown, 0, {at(0, {500, 300})});
    frames(12);
    EXPECT_EQ(shots(), before + 1);

    // The finger is still down here, so the pause has a touch to cancel.
    host_->pause();
    EXPECT_TRUE(host_->isPaused());
    EXPECT_TRUE(audio_->isMusicPaused());
    EXPECT_TRUE(std::filesystem::exists(dataDir_.file("settings.xml")));
    event(DeviceHost::kActionUp, 0, {at(0, {500, 300})}); // the finger was cancelled: no shot
    event(DeviceHost::kActionDown, 0, {at(1, {500, 300})});
    host_->backKey();
    host_->resume();
    EXPECT_FALSE(audio_->isMusicPaused());
    frames(12);
    EXPECT_EQ(shots(), before + 1);
    EXPECT_FALSE(play()->isPaused) << "the back key in the background opened nothing";

    host_->backKey();
    // Gives the dialog time to open; the same key pressed during the pause must not have been kept
    // for later.
    frames(20);
    EXPECT_TRUE(play()->isPaused) << "the back key opens the pause dialog";
}

TEST_F(DeviceHostTest, ASurfaceTheRendererCannotDrawOnDrawsNothingUntilTheNextOne) {
    frames(3);
    EXPECT_EQ(renderer_->frames, 3);
    renderer_->works = false;
    host_->surfaceCreated();
    EXPECT_FALSE(host_->isSurfaceReady());
    frames(3);
    EXPECT_EQ(renderer_->frames, 3);
    // Three frames before the failed surface and three after it: the host goes on stepping while
    // the renderer's count stays at 3.
    EXPECT_EQ(host_->getFrame(), 6u) << "the game runs on";
    host_->surfaceChanged(2400, 1080); // the size changes while nothing can be drawn
    renderer_->works = true;
    // Emptied so that the check below sees only what surfaceCreated() sends by itself.
    renderer_->sizes.clear();
    host_->surfaceCreated();
    EXPECT_EQ(renderer_->sizes, (std::vector<std::pair<int, int>>{{2400, 1080}}))
        << "the new context gets the size";
    frames(1);
    EXPECT_EQ(renderer_->frames, 4);
    // The fixture's surface, the one that failed and the one that worked.
    EXPECT_EQ(renderer_->created, 3);
}

// Calls that cannot be right are ignored, each kind logged once however often it comes, and the game
// plays on at the normal pace.
TEST_F(DeviceHostTest, MisuseIsIgnoredWithOneLogLinePerKindAndTheGamePlaysOn) {
    ASSERT_NO_FATAL_FAILURE(toPlay());
    std::vector<std::string> lines;
    // The sink refers to a local vector, so it must be taken away before the test returns. An
    // ASSERT from here on could leave early and skip the last line, which does that.
    engine::setLogSink([&lines](const std::string&, const std::string& line) { lines.push_back(line); });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Pointer> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(at(i, {500, 300}));
    }
    const int before = shots();
    const size_t sizesBefore = renderer_->sizes.size();
    struct Case {
        const char* what;
        std::function<void()> call;
        // Part of the expected log line. Rows of the same kind share it, and the log is not
        // emptied between rows, so the count stays 1 even when an earlier row has already caused
        // the line.
        const char* line;
    };
    const Case cases[] = {
        {"a zero width", [&] { host_->surfaceChanged(0, 1080); }, "not a surface's size"},
        {"a negative size", [&] { host_->surfaceChanged(-1920, -1080); }, "not a surface's size"},
        {"a negative pointer id",
         [&] {
             event(DeviceHost::kActionDown, 0, {at(-1, {500, 300})});
         },
         "not an id"},
        {"a negative id among others",
         [&] {
             event(DeviceHost::kActionMove, 0, {at(0, {500, 300}), at(-7, {500, 300})});
         },
         "not an id"},
        {"an index past the pointers",
         [&] {
             event(DeviceHost::kActionDown, 1, {at(0, {500, 300})});
         },
         "not one of the event's"},
        {"no pointer at all", [&] { event(DeviceHost::kActionUp, 0, {}); }, "not one of the event's"},
        {"a position that is not a number",
         [&] {
             event(DeviceHost::kActionDown, 0, {{0, nan, 10}});
         },
         "not a position"},
        {"too many pointers", [&] { event(DeviceHost::kActionMove, 0, many); }, "only the first 16"},
        {"time going back", [&] { host_->drawFrame(now_ - 1'000'000'000); }, "the time went back"},
        {"the earliest time", [&] { host_->drawFrame(std::numeric_limits<int64_t>::min()); },
         "the time went back"},
        {"from the earliest time to the latest",
         [&] {
             host_->drawFrame(std::numeric_limits<int64_t>::min());
             // The distance from the earliest to the latest time does not fit in an int64_t, so a
             // plain subtraction would overflow.
             host_->drawFrame(std::numeric_limits<int64_t>::max());
         },
         "more time since the last frame than a clock can hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i) {
            c.call();
        }
        const auto count = std::count_if(lines.begin(), lines.end(), [&c](const std::string& line) {
            return line.find(c.line) != std::string::npos;
        });
        EXPECT_EQ(count, 1) << "one line for the kind, however often it comes";
    }
    EXPECT_EQ(host_->getLastStep(), 0.0f) << "a frame at a time that cannot be right steps 0";
    EXPECT_EQ(lines.size(), 7u) << "seven kinds";
    EXPECT_EQ(renderer_->sizes.size(), sizesBefore) << "the surface keeps its size";
    EXPECT_EQ(shots(), before) << "no malformed event fired";

    // The game plays on: back on the app's clock, frames step 1/60 s and a tap fires.
    host_->drawFrame(now_);
    frames(1);
    EXPECT_NEAR(host_->getLastStep(), 1.0f / 60.0f, 1e-6f);
    tapAt({500, 300});
    EXPECT_EQ(shots(), before + 1);
    EXPECT_EQ(lines.size(), 7u);
    engine::setLogSink({});
}

// The activity's pause silences the effects with the music; resume brings them back.
TEST_F(DeviceHostTest, PauseAndResumeTakeTheEffectsAlong) {
    frames(3);
    // Played through the shared player, as game code would, and then looked up in the recording
    // one by its id.
    const uint32_t loop = engine::AudioPlayer::instance().playEffect("sound/coin.mp3", true, 1, 0, 1);
    ASSERT_NE(loop, 0u);
    host_->pause();
    EXPECT_TRUE(audio_->isEffectPaused(loop));
    host_->resume();
    EXPECT_FALSE(audio_->isEffectPaused(loop));
    // Keeps the pause and resume calls in the order they came, so the comparison fails on a
    // missing call, a repeated one or a changed order.
    std::vector<std::string> names;
    for (const auto& call : audio_->calls()) {
        if (call.name.find("pause") != std::string::npos || call.name.find("resume") != std::string::npos) {
            names.push_back(call.name);
        }
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"pauseMusic", "pauseAllEffects", "resumeMusic", "resumeAllEffects"}));
}

} // namespace

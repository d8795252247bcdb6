/*
 * Plays a windowed game on behalf of a command runner and turns the inputs the host dispatches
 * into commands for a recorder. Control goes one way, from the driver's methods into SdlHost,
 * while inputs come back through an observer installed by the constructor. Frame count and time
 * are read from the host, and the audio state from the mirrored player's record.
 */
#include "desktop/WindowDriver.h"

#include "desktop/MirroredAudioPlayer.h"
#include "desktop/automation/Command.h"
#include "desktop/automation/InputRecorder.h"
#include "desktop/automation/Screenshot.h"
#include "engine/backend/sdl/SdlHost.h"
#include "engine/core/Director.h"

#include <optional>

namespace {

// The command that replays a dispatched input. A key press is left out: the game acts on the
// release, and `key back` replays press and release together.
std::optional<Command> replayOf(const engine::SdlHost::Input& input) {
    using Kind = engine::SdlHost::Input::Kind;
    switch (input.kind) {
    case Kind::TouchDown:
        return Command::touch(Command::Kind::Down, input.point);
    case Kind::TouchMove:
        return Command::touch(Command::Kind::Move, input.point);
    case Kind::TouchUp:
        return Command::touch(Command::Kind::Up, input.point);
    // The cancel command carries no point, so the position of the cancelled touch is not recorded.
    case Kind::TouchCancel:
        return Command::simple(Command::Kind::Cancel);
    case Kind::KeyRelease:
        if (input.key == engine::KeyCode::Back) {
            return Command::simple(Command::Kind::KeyBack);
        }
        return std::nullopt;
    case Kind::Background:
        return Command::simple(Command::Kind::Background);
    case Kind::Foreground:
        return Command::simple(Command::Kind::Foreground);
    // Closing the window is recorded as a quit, so a replay without a window can end the same way.
    case Kind::Close:
        return Command::simple(Command::Kind::Quit);
    case Kind::KeyPress:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

WindowDriver::WindowDriver(engine::SdlHost& host, const MirroredAudioPlayer& audio)
    : host_(host), audio_(audio) {
    // Recording happens only here; the input methods below do not record by themselves, so adding
    // a record call there could write an input twice. The frame number comes from the host with
    // the input.
    host_.setInputObserver([this](uint64_t frame, const engine::SdlHost::Input& input) {
        if (recorder_ == nullptr) {
            return;
        }
        if (const std::optional<Command> command = replayOf(input)) {
            recorder_->record(frame, *command);
        }
    });
}

void WindowDriver::step(int frames) {
    // The end is checked before each frame, so step(10) on a game that ends in its third frame
    // runs three, and a count of zero or less runs none.
    for (int i = 0; i < frames && !engine::Director::instance().hasEnded(); ++i) {
        host_.runFrame();
    }
}

void WindowDriver::touchDown(engine::Vec2 point) {
    host_.touchDown(point);
}
void WindowDriver::touchMove(engine::Vec2 point) {
    host_.touchMove(point);
}
void WindowDriver::touchUp(engine::Vec2 point) {
    host_.touchUp(point);
}
void WindowDriver::touchCancel(engine::Vec2 point) {
    host_.touchCancel(point);
}

void WindowDriver::tap(engine::Vec2 point) {
    host_.touchDown(point);
    // One frame runs between press and release, so the game gets a frame with the finger down. If
    // the game has already ended, no frame runs but the release is still sent.
    step(1);
    host_.touchUp(point);
}

void WindowDriver::keyBack() {
    host_.keyPress(engine::KeyCode::Back);
    host_.keyRelease(engine::KeyCode::Back);
}

void WindowDriver::enterBackground() {
    host_.enterBackground();
}
void WindowDriver::enterForeground() {
    host_.enterForeground();
}
void WindowDriver::requestQuit() {
    host_.requestClose();
}
std::string WindowDriver::screenshot(const std::string& path) {
    return Screenshot::save(path);
}

uint64_t WindowDriver::frame() const {
    return host_.getFrame();
}
double WindowDriver::time() const {
    return host_.getTime();
}
float WindowDriver::frameInterval() const {
    return engine::Director::instance().getFrameInterval();
}
const engine::RecordingAudioPlayer* WindowDriver::audio() const {
    return &audio_.record();
}

const engine::GlesRenderer* WindowDriver::glesRenderer() const {
    return host_.getGlesRenderer();
}

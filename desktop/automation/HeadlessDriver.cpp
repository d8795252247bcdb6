/*
 * Passes the interpreter's commands on to the headless host. An input goes first to the recorder,
 * if one is set, stamped with the host's current frame count, and only then to the game, so the
 * recording holds the frame count from before the input acts. With a GLES renderer set, frames run
 * one at a time and are drawn as they complete; without one, the host runs the whole batch.
 */
#include "desktop/automation/HeadlessDriver.h"

#include "desktop/automation/Command.h"
#include "desktop/automation/GameExit.h"
#include "desktop/automation/GlesPictures.h"
#include "desktop/automation/InputRecorder.h"
#include "desktop/automation/Screenshot.h"
#include "engine/core/Director.h"

void HeadlessDriver::record(const Command& input, uint64_t framesTaken) {
    if (recorder_ != nullptr) {
        recorder_->record(host_.getFrame(), input, framesTaken);
    }
}

void HeadlessDriver::step(int frames) {
    if (gles_ == nullptr) {
        host_.step(frames);
        return;
    }
    // The end is tested before each frame, so a game that ends during frame 3 of `step 10` runs no
    // fourth frame; drawFrame() tests again because the frame just run may have ended it.
    for (int i = 0; i < frames && !engine::Director::instance().hasEnded(); ++i) {
        host_.step(1);
        drawFrame();
    }
}

void HeadlessDriver::drawFrame() {
    if (gles_ != nullptr && !engine::Director::instance().hasEnded()) {
        gles_->drawFrame();
    }
}

const engine::GlesRenderer* HeadlessDriver::glesRenderer() const {
    return gles_ != nullptr ? gles_->getRenderer() : nullptr;
}

void HeadlessDriver::touchDown(engine::Vec2 point) {
    record(Command::touch(Command::Kind::Down, point));
    host_.touchDown(point);
}

void HeadlessDriver::touchMove(engine::Vec2 point) {
    record(Command::touch(Command::Kind::Move, point));
    host_.touchMove(point);
}

void HeadlessDriver::touchUp(engine::Vec2 point) {
    record(Command::touch(Command::Kind::Up, point));
    host_.touchUp(point);
}

void HeadlessDriver::touchCancel(engine::Vec2 point) {
    record(Command::simple(Command::Kind::Cancel));
    host_.touchCancel(point);
}

void HeadlessDriver::tap(engine::Vec2 point) {
    // The tap itself runs one frame: a tap at frame 10 is recorded at 10 and the next input's
    // steps count from 11. step() does not see that frame, so it is drawn here.
    record(Command::touch(Command::Kind::Tap, point), 1);
    host_.tap(point);
    drawFrame();
}

void HeadlessDriver::keyBack() {
    record(Command::simple(Command::Kind::KeyBack));
    host_.keyPress(engine::KeyCode::Back);
    host_.keyRelease(engine::KeyCode::Back);
}

void HeadlessDriver::enterBackground() {
    record(Command::simple(Command::Kind::Background));
    host_.enterBackground();
}

void HeadlessDriver::enterForeground() {
    record(Command::simple(Command::Kind::Foreground));
    host_.enterForeground();
}

void HeadlessDriver::requestQuit() {
    record(Command::simple(Command::Kind::Quit));
    GameExit::request();
}

std::string HeadlessDriver::screenshot(const std::string& path) {
    return Screenshot::save(path, gles_);
}

uint64_t HeadlessDriver::frame() const {
    return host_.getFrame();
}
double HeadlessDriver::time() const {
    return host_.getTime();
}
float HeadlessDriver::frameInterval() const {
    return host_.getOptions().frameInterval;
}

const engine::RecordingAudioPlayer* HeadlessDriver::audio() const {
    return &audio_;
}

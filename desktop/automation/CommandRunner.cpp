/*
 * Runs commands on a GameDriver and packs each result into a Reply. runLine() checks the encoding,
 * parses the line and hands the command to run(), which can also be called directly. run() refuses
 * work once the outcome is no longer Running; otherwise it calls the driver and then asks the
 * Director whether the game has ended. The runner itself remembers just that outcome and the last
 * touch point.
 */
#include "desktop/automation/CommandRunner.h"

#include "desktop/automation/GameDriver.h"
#include "desktop/automation/GameState.h"
#include "desktop/automation/SceneButtons.h"
#include "desktop/automation/Utf8.h"
#include "engine/core/Director.h"

#include <cmath>

nlohmann::ordered_json CommandRunner::Reply::toJson() const {
    // The ordered type keeps insertion order, so "ok" comes first in the answer.
    nlohmann::ordered_json answer = {{"ok", ok}};
    if (!ok) {
        answer["error"] = error;
    }
    if (!state.is_null()) {
        answer["state"] = state;
    }
    return answer;
}

std::string CommandRunner::Reply::toLine() const {
    // An indent of -1 selects the compact form without line breaks.
    return toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

CommandRunner::Reply CommandRunner::fail(std::string message) const {
    Reply reply;
    reply.ok = false;
    reply.error = std::move(message);
    return reply;
}

CommandRunner::Reply CommandRunner::runLine(std::string_view line) {
    // Comes before parsing because parse errors quote pieces of the line.
    if (!Utf8::isValid(line)) {
        return fail("the line is not UTF-8: '" + Utf8::repaired(line) + "'");
    }
    const Command::Parsed parsed = Command::parse(line);
    if (!parsed.ok()) {
        return fail(parsed.error);
    }
    if (!parsed.command) {
        Reply reply;
        reply.ran = false;
        return reply;
    }
    return run(*parsed.command);
}

CommandRunner::Reply CommandRunner::run(const Command& command) {
    if (!isRunning()) {
        return fail("the game has ended");
    }
    Reply reply;
    switch (command.kind) {
    case Command::Kind::Step:
        driver_.step(command.frames);
        break;
    // 0.71 s at 60 frames a second is 42.6 frames, rounded up to 43. The small subtraction keeps
    // float noise just above a whole number from costing an extra frame, and a wait of 0 still
    // gives 0.
    case Command::Kind::Wait:
        // The same rounding as the headless host's advance(): 0.7 s is 42 frames, not 43.
        driver_.step(static_cast<int>(std::ceil(command.seconds / driver_.frameInterval() - 1e-6)));
        break;
    case Command::Kind::Down:
        touchPoint_ = command.point;
        driver_.touchDown(command.point);
        break;
    case Command::Kind::Move:
        touchPoint_ = command.point;
        driver_.touchMove(command.point);
        break;
    case Command::Kind::Up:
        touchPoint_ = command.point;
        driver_.touchUp(command.point);
        break;
    case Command::Kind::Cancel:
        driver_.touchCancel(touchPoint_);
        break;
    case Command::Kind::Tap:
        tapAt(command.point);
        break;
    case Command::Kind::Press: {
        // Looked up when the command runs, so it sees the buttons of that moment; the tap goes to
        // the middle of the button's box.
        const std::optional<SceneButtons::Button> button = SceneButtons::find(command.text);
        if (!button) {
            return fail("no visible, enabled button shows " + command.text);
        }
        tapAt({button->box.getMidX(), button->box.getMidY()});
        break;
    }
    case Command::Kind::KeyBack:
        driver_.keyBack();
        break;
    case Command::Kind::Background:
        driver_.enterBackground();
        break;
    case Command::Kind::Foreground:
        driver_.enterForeground();
        break;
    case Command::Kind::State:
        reply.state = GameState::read(driver_);
        break;
    case Command::Kind::Screenshot:
        if (std::string error = driver_.screenshot(command.text); !error.empty()) {
            return fail(error);
        }
        break;
    case Command::Kind::Quit:
        driver_.requestQuit();
        break;
    case Command::Kind::Kill:
        // Returns before updateOutcome(), which could otherwise replace Killed with Ended.
        outcome_ = Outcome::Killed;
        return reply;
    }
    updateOutcome();
    return reply;
}

void CommandRunner::tapAt(engine::Vec2 point) {
    // A later `cancel` uses this point too.
    touchPoint_ = point;
    driver_.tap(point);
}

void CommandRunner::updateOutcome() {
    // Checked after commands of different kinds, since the game can also end by itself during a
    // step, wait or tap.
    if (engine::Director::instance().hasEnded()) {
        outcome_ = Outcome::Ended;
    }
}

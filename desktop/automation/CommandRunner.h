// CommandRunner: carries out commands (see Command) on a GameDriver and answers each, the same for a
// script, the control channel, a replay and tests. An answer is {"ok":true}, {"ok":false,"error":...}
// or, for `state`, {"ok":true,"state":{...}} (see GameState).
//
// The run ends when the game ends (`quit`, or the game's own exit, e.g. the exit confirmation) or on
// `kill`; the caller then stops feeding commands. Ending after `kill`, or when a script runs out,
// must save nothing: the caller ends the process without letting the game tear down. (A control
// session that runs out ends with `quit` instead, which saves.)
#pragma once

#include "desktop/automation/Command.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

class GameDriver;

class CommandRunner {
public:
    enum class Outcome { Running, Ended, Killed };

    struct Reply {
        bool ok = true;
        std::string error;
        // Set by `state`.
        nlohmann::ordered_json state;
        // False for a blank or comment line (nothing ran, nothing to answer).
        bool ran = true;

        nlohmann::ordered_json toJson() const;
        // toJson() as one line of text; any text in it that is not UTF-8 has its bad bytes replaced
        // by U+FFFD, so that writing an answer can never fail.
        std::string toLine() const;
    };

    explicit CommandRunner(GameDriver& driver) : driver_(driver) {}

    Reply run(const Command& command);
    // Parses and runs one line; a line that is not UTF-8 is refused, quoted with its bad bytes
    // replaced.
    Reply runLine(std::string_view line);

    Outcome outcome() const { return outcome_; }
    bool isRunning() const { return outcome_ == Outcome::Running; }

private:
    Reply fail(std::string message) const;
    void tapAt(engine::Vec2 point);
    void updateOutcome();

    GameDriver& driver_;
    Outcome outcome_ = Outcome::Running;
    // Where touch 0 was last put, for `cancel`.
    engine::Vec2 touchPoint_;
};

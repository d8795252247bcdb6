// GameScript: a script for garden-siege written to a temporary folder, run headless through the
// real program with that folder as its data folder, and the states it printed read back.
#pragma once

#include "ProgramRun.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace desktop_test {

class GameScript {
public:
    // The lines of the script.
    explicit GameScript(std::string text) : text_(std::move(text)) {}

    const test::TempDir& folder() const { return folder_; }
    std::string settingsPath() const { return folder_.file("settings.xml"); }

    // Runs `garden-siege --headless --script` (plus `extraArgs`) on the generated asset pack; the
    // states are the `state` answers it printed, in order.
    ProgramResult run(const std::vector<std::string>& extraArgs = {}, const std::string& input = "");
    // The same in a window, on SDL's invisible video and audio drivers (real time: 60 frames a second).
    ProgramResult runWindowed(const std::vector<std::string>& extraArgs = {});
    // In a window on SDL's invisible video driver, with `audio` for the audio driver's variables
    // (SDL_AUDIODRIVER and its own).
    ProgramResult runWindowedWithAudio(const Environment& audio,
                                       const std::vector<std::string>& extraArgs = {});
    const std::vector<nlohmann::json>& states() const { return states_; }

private:
    ProgramResult start(std::vector<std::string> args, const std::string& input,
                        const Environment& environment);

    std::string text_;
    test::TempDir folder_;
    std::vector<nlohmann::json> states_;
};

// The `state` objects among the JSON lines of a program's output.
std::vector<nlohmann::json> statesIn(const ProgramResult& result);

} // namespace desktop_test

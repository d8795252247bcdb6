/*
 * Runs one script text through the real program, headless or on SDL's dummy drivers, and keeps the
 * states it printed. The public runs differ only in the arguments and environment they pass on to
 * one launcher. Each run replaces the states of the run before, but the folder stays, so a
 * settings file put there beforehand is in the program's data folder when it starts.
 */
#include "GameScript.h"

namespace desktop_test {

ProgramResult GameScript::run(const std::vector<std::string>& extraArgs, const std::string& input) {
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return start(args, input, {});
}

ProgramResult GameScript::runWindowed(const std::vector<std::string>& extraArgs) {
    return start(extraArgs, "", {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
}

ProgramResult GameScript::runWindowedWithAudio(const Environment& audio,
                                               const std::vector<std::string>& extraArgs) {
    Environment environment = audio;
    environment["SDL_VIDEODRIVER"] = "dummy";
    return start(extraArgs, "", environment);
}

ProgramResult GameScript::start(std::vector<std::string> args, const std::string& input,
                                const Environment& environment) {
    const std::string script = folder_.file("script.txt");
    test::writeFile(script, text_);
    args.insert(args.end(), {"--assets", assetDir(), "--data-dir", folder_.path(), "--script", script});
    ProgramResult result = runProgram(args, input, environment);
    states_ = statesIn(result);
    return result;
}

std::vector<nlohmann::json> statesIn(const ProgramResult& result) {
    std::vector<nlohmann::json> states;
    for (const std::string& line : result.lines()) {
        // With exceptions off, a line that is not JSON parses to a discarded value, which is no
        // object and is skipped.
        const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
        if (answer.is_object() && answer.contains("state")) {
            states.push_back(answer["state"]);
        }
    }
    return states;
}

} // namespace desktop_test

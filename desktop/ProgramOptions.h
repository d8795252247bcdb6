// ProgramOptions: the command line of garden-siege. parse() reads it; a bad option or value is
// reported with the usage and exit status 2, --help and --version print and exit 0.
//
// Defaults: the asset pack is the one the build generates beside the program (<exe dir>/../assets,
// else <exe dir>/assets); the data folder is $XDG_DATA_HOME/garden-siege, else
// ~/.local/share/garden-siege. Both are resolved by the program, not here, so that a bad default is
// not blamed on the command line.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

class ProgramOptions {
public:
    // Options, or the exit status to end with at once (defined below, once ProgramOptions is complete).
    struct Parsed;

    static Parsed parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

    // Empty: the default.
    std::string assetDir;
    std::string dataDir;
    bool headless = false;
    std::string scriptFile;
    bool control = false;
    std::string recordFile;
    unsigned seed = 1;
    int windowWidth = 800;
    int windowHeight = 480;
    bool fpsStats = false;
    // "gles" or "software"; empty: the default, gles in a window and software headless.
    std::string renderer;
    // --autoplay: minutes of game time for the bot to play (0: no autoplay) and its settings.
    double autoplayMinutes = 0;
    int autoplayGun = -1;
    // 0: not given (the aiming player bets 1, the random one presses the bet button too).
    int autoplayBet = 0;
    std::string autoplayPolicy = "aim";
    int autoplayRuns = 1;
    std::string reportFile;
    std::string plotFile;
};

// Options, or the exit status to end with at once (after --help, --version or an error).
struct ProgramOptions::Parsed {
    std::optional<ProgramOptions> options;
    int exitCode = 0;
};

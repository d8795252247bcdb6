// garden-siege: the game on the desktop, in a window or headless; see DesktopProgram.
#include "desktop/DesktopProgram.h"
#include "desktop/ProgramOptions.h"
#include "desktop/autoplay/AutoplayLauncher.h"

#include <exception>
#include <iostream>

namespace {

// Chooses between ending early, autoplay and the normal program. When the parser yields no
// options, its exit code is returned before any game object is built.
int run(int argc, char** argv) {
    const ProgramOptions::Parsed parsed = ProgramOptions::parse(argc, argv, std::cout, std::cerr);
    if (!parsed.options) {
        return parsed.exitCode;
    }
    // Any positive number of minutes selects autoplay, which returns its own status and never
    // constructs DesktopProgram; at 0 the normal program runs.
    if (const ProgramOptions& options = *parsed.options; options.autoplayMinutes > 0) {
        AutoplayLauncher::Options autoplay;
        autoplay.run.minutes = options.autoplayMinutes;
        autoplay.run.bot.gun = options.autoplayGun;
        autoplay.run.bot.bet = options.autoplayBet;
        // Only the exact text "random" selects the random policy; every other value means Aim.
        autoplay.run.bot.policy =
            options.autoplayPolicy == "random" ? AutoplayBot::Policy::Random : AutoplayBot::Policy::Aim;
        autoplay.run.bot.seed = options.seed;
        autoplay.run.assetDir = options.assetDir;
        autoplay.run.dataDir = options.dataDir;
        autoplay.runs = options.autoplayRuns;
        autoplay.reportFile = options.reportFile;
        autoplay.plotFile = options.plotFile;
        return AutoplayLauncher::run(autoplay);
    }
    return DesktopProgram(*parsed.options).run();
}

} // namespace

// Nothing escapes: whatever is thrown is said, and the program ends with a failure status.
int main(int argc, char** argv) {
    // The typed handler comes first because it can print the error's message; the catch-all can
    // only say that something was thrown. Both fall through to status 1.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "garden-siege: internal error: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "garden-siege: internal error: an unknown exception" << std::endl;
    }
    return 1;
}

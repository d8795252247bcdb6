/*
 * Turns the argument list into a ProgramOptions, or into the exit status to end with. CLI11 writes
 * values straight into the options object and checks single values with its own validators and the
 * small helpers here. Rules that tie several options together are checked after the library has
 * finished, because they need the final values. Their failures are thrown as CLI11 errors too, so
 * that one set of catch blocks does all the printing.
 */
#include "desktop/ProgramOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>

#ifndef GS_VERSION
// Used when the build defines no GS_VERSION; a definition from the build has to be a string, since
// it is appended to one.
#define GS_VERSION "unknown"
#endif

namespace {

constexpr int kBadCommandLine = 2;
// Larger windows are more than a display's frame buffer and the renderers' textures can take
// (16384 x 16384 brings SDL down on its invisible driver).
constexpr int kLargestWindow = 8192;

// A whole number that fits the seed, nothing else (an empty value included).
std::string checkSeed(const std::string& text) {
    unsigned value = 0;
    // For an unsigned type from_chars takes no sign and no leading blank, so "-1" is refused
    // rather than wrapped round. A value too large sets error, and "12a" stops at the 'a', short
    // of the end.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return "'" + text + "' is not a whole number from 0 to 4294967295";
    }
    // CLI11 reads an empty string from a validator as success and other text as the error message.
    return {};
}

// A finite number (the range check after it cannot refuse NaN: it fails no comparison).
std::string checkFinite(const std::string& text) {
    char* end = nullptr;
    // strtod also accepts "inf" and "nan", hence the isfinite() test below; "5m" is refused
    // because end stops at the 'm'.
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) {
        return "'" + text + "' is not a number of minutes";
    }
    return {};
}

// "WxH" with both sides from 1 to kLargestWindow; false otherwise.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    // The first 'x' splits the text: "1280x768" gives "1280" and "768". In "800x480x2" the second
    // part is "480x2", which fails because its digits end before the text does.
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    const auto side = [](std::string_view digits, int& value) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return error == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
               value >= 1 && value <= kLargestWindow;
    };
    const std::string_view all(text);
    // The width may already be written when the height turns out bad. parse() then throws and
    // returns no options, so the half-filled size goes nowhere.
    return side(all.substr(0, x), width) && side(all.substr(x + 1), height);
}

} // namespace

ProgramOptions::Parsed ProgramOptions::parse(int argc, const char* const* argv, std::ostream& out,
                                             std::ostream& err) {
    // CLI11 keeps references to these fields and to window, so both are declared before app and
    // stay in place until parsing is done. An option that is not given leaves its field at the
    // default from the header.
    ProgramOptions options;
    std::string window;

    CLI::App app("Garden Siege: zombies walk across a garden; tap to fire the cannon.", "garden-siege");
    app.set_version_flag("--version", std::string("garden-siege ") + GS_VERSION);
    // The empty description keeps the validator's own text out of the help, which then shows just
    // the type name. The same is done for the other checks below.
    app.add_option("--assets", options.assetDir, "Folder of the asset pack (default: the one the build made)")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory.description(""));
    app.add_option("--data-dir", options.dataDir,
                   "Folder of the saved settings (default: $XDG_DATA_HOME/garden-siege or "
                   "~/.local/share/garden-siege)")
        ->type_name("DIR");
    app.add_flag("--headless", options.headless, "No window and no sound; virtual time, as fast as possible");
    app.add_option("--script", options.scriptFile, "Run the commands of FILE (see README.md)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile.description(""));
    app.add_flag("--control", options.control,
                 "Read commands from standard input and answer each with one JSON line");
    app.add_option("--record", options.recordFile, "Write the game's input to FILE as a replayable script")
        ->type_name("FILE");
    app.add_option("--seed", options.seed, "Seed of the random numbers, 0 to 4294967295 (default 1)")
        ->type_name("N")
        ->check(CLI::Validator(checkSeed, ""));
    // Read as plain text first, because one value fills two fields; it is split after the parse.
    app.add_option("--window", window, "Window size in pixels (default 800x480)")->type_name("WxH");
    app.add_flag("--fps-stats", options.fpsStats, "Print frames per second to standard error");
    app.add_option(
           "--renderer", options.renderer,
           "Draw with gles (OpenGL ES 2.0) or software (default: gles in a window, software headless)")
        ->type_name("NAME")
        ->check(CLI::IsMember({"gles", "software"}).description(""));
    // The lower bound of 0.001 means that an accepted value is above 0, which lets the code below
    // take autoplayMinutes > 0 as "autoplay was asked for".
    app.add_option("--autoplay", options.autoplayMinutes, "With --headless: a bot plays MINUTES of game time")
        ->type_name("MINUTES")
        ->check(CLI::Validator(checkFinite, ""))
        ->check(CLI::Range(0.001, 100000.0).description(""));
    // The pointers returned for the autoplay settings are kept so that count() can tell later
    // whether the user gave them; app owns the options.
    CLI::Option* gunOption =
        app.add_option("--gun", options.autoplayGun, "Autoplay: the gun 0..5 (default: every gun in turn)")
            ->type_name("N")
            ->check(CLI::Range(0, 5).description(""));
    CLI::Option* betOption =
        app.add_option("--bet", options.autoplayBet,
                       "Autoplay: the bet multiplier 1, 2, 5, 10, 20 or 50 (default: aim bets 1, random any)")
            ->type_name("M")
            ->check(CLI::IsMember({1, 2, 5, 10, 20, 50}).description(""));
    CLI::Option* policyOption =
        app.add_option("--policy", options.autoplayPolicy, "Autoplay: aim (default) or random")
            ->type_name("NAME")
            ->check(CLI::IsMember({"aim", "random"}).description(""));
    CLI::Option* runsOption = app.add_option("--runs", options.autoplayRuns,
                                             "Autoplay: independent runs with seeds N, N+1, ... (default 1)")
                                  ->type_name("K")
                                  ->check(CLI::Range(1, 1000).description(""));
    CLI::Option* reportOption =
        app.add_option("--report", options.reportFile, "Autoplay: write the economy report to FILE.json")
            ->type_name("FILE");
    CLI::Option* plotOption =
        app.add_option("--plot", options.plotFile,
                       "Autoplay: draw gold over time and the return per gun to FILE.png")
            ->type_name("FILE");

    // The order of the catch blocks matters: the help and version requests are themselves kinds of
    // ParseError, so they must be caught before it or they would end as errors.
    try {
        app.parse(argc, argv);
        // An empty text leaves the size at 800 x 480.
        if (!window.empty() && !parseWindowSize(window, options.windowWidth, options.windowHeight)) {
            throw CLI::ValidationError("--window", "'" + window +
                                                       "' is not WIDTHxHEIGHT with sides from 1 to " +
                                                       std::to_string(kLargestWindow) + ", e.g. 1280x768");
        }
        const bool autoplay = options.autoplayMinutes > 0;
        if (autoplay && !options.headless) {
            throw CLI::ValidationError("--autoplay", "needs --headless");
        }
        if (autoplay && (options.control || !options.scriptFile.empty() || !options.recordFile.empty())) {
            throw CLI::ValidationError("--autoplay",
                                       "plays by itself: no --script, --control or --record with it");
        }
        // Given at all, even with its default value: without --autoplay it would be ignored unseen.
        const bool autoplaySetting = gunOption->count() + betOption->count() + policyOption->count() +
                                         runsOption->count() + reportOption->count() + plotOption->count() >
                                     0;
        if (!autoplay && autoplaySetting) {
            throw CLI::ValidationError("--gun/--bet/--policy/--runs/--report/--plot",
                                       "only go with --autoplay");
        }
        // Autoplay brings its own player, so "--headless --autoplay 5" passes, while "--headless"
        // alone is refused.
        if (options.headless && !autoplay && !options.control && options.scriptFile.empty()) {
            throw CLI::ValidationError("--headless", "needs --script FILE or --control: nothing would play");
        }
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& error) {
        // Message and usage both go to err, so out carries nothing but help and version text that
        // was asked for.
        err << "garden-siege: " << error.what() << "\n\n" << app.help();
        return {std::nullopt, kBadCommandLine};
    }
    return {options, 0};
}

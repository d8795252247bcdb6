#include "desktop/DesktopProgram.h"

#include "desktop/LineReader.h"
#include "desktop/MirroredAudioPlayer.h"
#include "desktop/WindowDriver.h"
#include "desktop/automation/CommandRunner.h"
#include "desktop/automation/GameExit.h"
#include "desktop/automation/GlesPictures.h"
#include "desktop/automation/HeadlessDriver.h"
#include "desktop/automation/InputRecorder.h"
#include "engine/backend/headless/HeadlessHost.h"
#include "engine/backend/sdl/SdlAudioPlayer.h"
#include "engine/backend/sdl/SdlHost.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/SettingsStore.h"
#include "game/app/AppManager.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kFailed = 1;
constexpr int kBadCommandLine = 2;

// Messages go to standard error, apart from the replies that runScript() and control() write to
// standard output for another program to read.
void complain(const std::string& message) {
    std::cerr << "garden-siege: " << message << std::endl;
}

// The folder of the running program, or empty when the system does not say.
fs::path programFolder() {
    std::error_code error;
    // The link leads to the real executable, so the assets are found whatever the working
    // directory is. The error_code form reports a failure without throwing.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

// The per-user data folder of the XDG base directory rules; empty when there is no home to find.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The rules say a relative value is to be ignored.
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/garden-siege";
    }
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME count alike, and the password database is asked instead. Its
    // entry lies in storage that later calls may overwrite, so the path is copied into a string on
    // return.
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') {
        return {};
    }
    return std::string(home) + "/.local/share/garden-siege";
}

// Test hook: GARDEN_SIEGE_GLES_FAULT=context (no ES 2.0 context can be made) or =shader (the shader
// does not compile) makes the OpenGL ES 2.0 renderer fail, to show the fall-back to the software one.
// `Fault` is SdlHost's or GlesPictures' enum of None, Context and Shader.
template <class Fault> Fault glesFault() {
    const char* value = std::getenv("GARDEN_SIEGE_GLES_FAULT");
    const std::string fault = value != nullptr ? value : "";
    return fault == "context" ? Fault::Context : fault == "shader" ? Fault::Shader : Fault::None;
}

// A script is a file of commands, a few megabytes for hours of recorded play.
constexpr size_t kLargestScript = 64 * 1024 * 1024;
constexpr int kMostBadScriptLines = 10;

// Reads a whole script into `text`; what is wrong with the file, or empty.
std::string readScriptFile(const std::string& file, std::string& text) {
    engine::BoundedFile::Result script = engine::BoundedFile::read(file, kLargestScript);
    switch (script.status) {
    case engine::BoundedFile::Status::Read:
        text = std::move(script.bytes);
        return {};
    case engine::BoundedFile::Status::Missing:
    case engine::BoundedFile::Status::Failed:
        return std::string("cannot read it: ") + std::strerror(script.error);
    case engine::BoundedFile::Status::Folder:
        return "it is a folder, not a file of commands";
    case engine::BoundedFile::Status::NotRegular:
        return "it is not a regular file (a pipe or a device cannot be a script; use --control for a stream)";
    case engine::BoundedFile::Status::TooLarge:
        break;
    }
    return "it is larger than " + std::to_string(kLargestScript / (1024 * 1024)) + " MiB";
}

// A kill leaves nothing behind but what is already on disk: no tear-down, which would save.
[[noreturn]] void endAtOnce(int status) {
    // _Exit runs no destructors or exit handlers and need not flush streams, so replies still in a
    // buffer would be lost without these calls.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

int DesktopProgram::run() {
    if (const int status = loadScript(); status != 0) {
        return status;
    }
    if (!findAssets() || !prepareDataDir()) {
        return kFailed;
    }
    if (options_.control) {
        // A reader of the answers that goes away is the end of the session, not of the process: the
        // failed write says so, and the game exits as it does by itself (it saves).
        std::signal(SIGPIPE, SIG_IGN);
    }
    InputRecorder recorder;
    if (!options_.recordFile.empty() && !recorder.open(options_.recordFile, options_.seed)) {
        complain(recorder.error());
        return kBadCommandLine;
    }
    started_ = std::chrono::steady_clock::now();
    try {
        return options_.headless ? runHeadless(recorder) : runWindowed(recorder);
    } catch (...) {
        // The host's tear-down on the way here has run the game's own leave-play save.
        endAfterException();
    }
}

bool DesktopProgram::findAssets() {
    if (!options_.assetDir.empty()) {
        assetDir_ = options_.assetDir;
        return true;
    }
    const fs::path folder = programFolder();
    // For a program in /opt/x/bin this looks at /opt/x/assets first and /opt/x/bin/assets second.
    const fs::path candidates[] = {folder / ".." / "assets", folder / "assets"};
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        // With an unknown program folder the candidates would be relative paths and could match a
        // stray assets folder in the working directory, so they are passed over.
        if (!folder.empty() && fs::is_directory(candidate, error)) {
            assetDir_ = candidate.lexically_normal().string();
            return true;
        }
    }
    complain("no asset pack found beside the program (looked for " +
             candidates[0].lexically_normal().string() + " and " + candidates[1].lexically_normal().string() +
             "); build the gs_assets target or pass --assets DIR");
    return false;
}

bool DesktopProgram::prepareDataDir() {
    dataDir_ = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
    if (dataDir_.empty()) {
        complain("cannot tell where to keep the settings (no home folder); pass --data-dir DIR");
        return false;
    }
    std::error_code error;
    fs::create_directories(dataDir_, error);
    // A creation error skips the second test, which would overwrite it, and so reaches the
    // message. Without any error text the path exists but is something other than a folder.
    if (error || !fs::is_directory(dataDir_, error)) {
        complain("cannot use " + dataDir_ +
                 " as the data folder: " + (error ? error.message() : std::string("not a folder")));
        return false;
    }
    // Two games saving into one folder would each overwrite the other's progress.
    if (!dataDirLock_.lock(dataDir_)) {
        complain(dataDirLock_.isHeldElsewhere()
                     ? dataDirLock_.error() + "; end it first, or pass another --data-dir"
                     : dataDirLock_.error());
        return false;
    }
    return true;
}

int DesktopProgram::loadScript() {
    if (options_.scriptFile.empty()) {
        return 0;
    }
    const std::string& file = options_.scriptFile;
    std::string text;
    if (const std::string error = readScriptFile(file, text); !error.empty()) {
        complain("--script " + file + ": " + error);
        return kBadCommandLine;
    }
    // Every line is checked before anything runs, so a typo at the end wastes no run; a file that is
    // not a script at all stops after a few lines of complaint.
    int badLines = 0;
    size_t start = 0;
    for (int number = 1; start < text.size() && badLines < kMostBadScriptLines; ++number) {
        const size_t newline = std::min(text.find('\n', start), text.size());
        const Command::Parsed parsed = Command::parse(std::string_view(text).substr(start, newline - start));
        start = newline + 1;
        if (!parsed.ok()) {
            complain(file + ":" + std::to_string(number) + ": " + parsed.error);
            ++badLines;
        } else if (parsed.command) {
            script_.push_back({number, *parsed.command});
        }
    }
    if (badLines >= kMostBadScriptLines && start < text.size()) {
        complain(file + ": stopped reading after " + std::to_string(badLines) + " bad lines");
    }
    return badLines == 0 ? 0 : kFailed;
}

int DesktopProgram::runHeadless(InputRecorder& recorder) {
    engine::HeadlessHost::Options hostOptions;
    hostOptions.assetRoot = assetDir_;
    hostOptions.dataDir = dataDir_;
    hostOptions.seed = options_.seed;
    engine::HeadlessHost host(hostOptions);
    reportSettingsFile();
    HeadlessDriver driver(host);
    driver.setRecorder(&recorder);
    CommandRunner runner(driver);
    if (!host.launch()) {
        complain("the game did not start");
        return kFailed;
    }
    std::unique_ptr<GlesPictures> gles;
    if (options_.renderer == "gles") {
        const engine::View* view = engine::Director::instance().getView();
        std::string error;
        gles = GlesPictures::create(view != nullptr ? view->getDesignSize() : engine::Size(800, 480),
                                    glesFault<GlesPictures::Fault>(), error);
        if (!gles) {
            complain(error + "; screenshots use the software renderer");
        }
        driver.setGlesPictures(gles.get());
    }
    launched_ = true;
    if (!runScript(runner)) {
        return finish(runner, driver, recorder, true);
    }
    if (options_.control) {
        LineReader input(STDIN_FILENO);
        while (runner.isRunning() && !answersLost_) {
            const std::optional<std::string> line = input.next(true);
            if (!line) {
                break;
            }
            control(runner, *line, input.wasCut());
        }
        endSession(runner);
    }
    return finish(runner, driver, recorder, false);
}

int DesktopProgram::runWindowed(InputRecorder& recorder) {
    engine::SdlHost::Options hostOptions;
    hostOptions.windowSize =
        engine::Size(static_cast<float>(options_.windowWidth), static_cast<float>(options_.windowHeight));
    hostOptions.assetRoot = assetDir_;
    hostOptions.dataDir = dataDir_;
    hostOptions.seed = options_.seed;
    // A recording must replay headless to the same state, so its frames take the headless time.
    hostOptions.fixedStep = recorder.isOpen();
    hostOptions.fpsStats = options_.fpsStats;
    hostOptions.renderer = options_.renderer == "software" ? engine::SdlHost::Renderer::Software
                                                           : engine::SdlHost::Renderer::Gles;
    hostOptions.glesFault = glesFault<engine::SdlHost::GlesFault>();
    engine::SdlHost host(hostOptions);
    MirroredAudioPlayer audio(host.getSdlAudio());
    host.setAudioPlayer(&audio);
    // Back to the SDL player before the mirror goes; the host's tear-down may still play.
    struct Uninstall {
        engine::SdlHost& host;
        ~Uninstall() { host.setAudioPlayer(nullptr); }
    } uninstall{host};
    host.setCloseHandler(&GameExit::request);

    if (!host.open()) {
        complain(host.lastError() + "; run with --headless (and --script FILE or --control) to play "
                                    "without a window");
        return kFailed;
    }
    if (!host.rendererNotice().empty()) {
        complain(host.rendererNotice());
    }
    reportSettingsFile();
    WindowDriver driver(host, audio);
    driver.setRecorder(&recorder);
    CommandRunner runner(driver);
    if (!host.launch()) {
        complain("the game did not start");
        return kFailed;
    }
    launched_ = true;
    if (!runScript(runner)) {
        return finish(runner, driver, recorder, true);
    }
    if (options_.control) {
        LineReader input(STDIN_FILENO);
        while (runner.isRunning() && !answersLost_ && !engine::Director::instance().hasEnded()) {
            if (const std::optional<std::string> line = input.next(false)) {
                control(runner, *line, input.wasCut());
            } else if (input.atEnd()) {
                break;
            } else {
                host.runFrame();
            }
        }
        endSession(runner);
    } else if (options_.scriptFile.empty()) {
        host.run();
    }
    return finish(runner, driver, recorder, false);
}

bool DesktopProgram::runScript(CommandRunner& runner) {
    for (const ScriptLine& line : script_) {
        // A command may have ended the run; the lines after it are dropped and that is no failure.
        if (!runner.isRunning()) {
            break;
        }
        const CommandRunner::Reply reply = runner.run(line.command);
        if (!reply.ok) {
            complain(options_.scriptFile + ":" + std::to_string(line.number) + ": " + reply.error);
            return false;
        }
        // Other commands succeed silently, so a script's standard output holds one line per state
        // command.
        if (line.command.kind == Command::Kind::State) {
            std::cout << reply.toLine() << std::endl;
        }
    }
    return true;
}

void DesktopProgram::answer(const CommandRunner::Reply& reply) {
    std::cout << reply.toLine() << std::endl;
    if (!std::cout) {
        answersLost_ = true;
    }
}

void DesktopProgram::endSession(CommandRunner& runner) {
    if (runner.isRunning() && !engine::Director::instance().hasEnded()) {
        runner.run(Command::simple(Command::Kind::Quit));
    }
}

void DesktopProgram::control(CommandRunner& runner, const std::string& line, bool cut) {
    if (cut) {
        // One answer for the whole line, whatever it held; a comment, however long, gets none.
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] != '#') {
            CommandRunner::Reply reply;
            reply.ok = false;
            reply.error = "the line is longer than " + std::to_string(LineReader::kLongestLine) + " bytes";
            answer(reply);
        }
        return;
    }
    const CommandRunner::Reply reply = runner.runLine(line);
    if (reply.ran || !reply.ok) {
        answer(reply);
    }
}

void DesktopProgram::reportSettingsFile() const {
    const engine::SettingsStore& store = engine::SettingsStore::instance();
    if (!store.getKeptAsidePath().empty()) {
        complain("the settings file was damaged; it is kept as " + store.getKeptAsidePath() +
                 ", what could be read is saved again and the rest starts from its default");
    }
    // With saving off the store has said why, once, on its own log line.
    if (!store.isSavingOff() && !store.lastError().empty()) {
        complain("settings: " + store.lastError() + " (the game runs, but may not save)");
    }
}

int DesktopProgram::finish(CommandRunner& runner, GameDriver& driver, InputRecorder& recorder, bool failed) {
    recorder.finish(driver.frame());
    // A recording cut short must not pass for a whole one.
    const bool recordingFailed = recorder.hasFailed();
    if (recordingFailed) {
        complain(recorder.error());
    }
    printFramesPerSecond(driver.frame());
    const bool endedByItself =
        runner.outcome() == CommandRunner::Outcome::Ended || engine::Director::instance().hasEnded();
    if (failed || !endedByItself) {
        endAtOnce(failed || recordingFailed ? kFailed : 0);
    }
    // The game's exit has just saved; a save that failed must not pass in silence (with saving off,
    // that was said at the start).
    if (const engine::SettingsStore& store = engine::SettingsStore::instance();
        !store.isSavingOff() && !store.lastError().empty()) {
        complain("settings not saved: " + store.lastError());
    }
    return recordingFailed ? kFailed : 0;
}

void DesktopProgram::endAfterException() {
    std::string what = "an unknown exception";
    try {
        // Rethrows the exception being handled to learn its type. This works only while run()'s
        // handler is active; called elsewhere it would terminate the program.
        throw;
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    complain("internal error: " + what + "; saving what can be saved and ending");
    // The host is gone and with it the open store; the game's settings object outlives it, its values
    // current up to the last frame.
    try {
        // The order matters: the store must be open again before saveAll() writes to it. If the
        // launch never completed, nothing is saved from here.
        if (launched_ && engine::SettingsStore::instance().open(dataDir_ + "/settings.xml")) {
            AppManager::sharedInstance()->saveAll();
            if (const std::string& error = engine::SettingsStore::instance().lastError(); !error.empty()) {
                complain("settings not saved: " + error);
            }
        }
    } catch (...) {
        complain("the settings could not be saved either");
    }
    // Ends here and not by a return, because the game's state can no longer be relied on for a
    // normal exit.
    endAtOnce(kFailed);
}

void DesktopProgram::printFramesPerSecond(uint64_t frames) const {
    if (!options_.fpsStats || !options_.headless) {
        return;
    }
    // Wall-clock time since run() set started_: 600 frames in 2 s print as 300. The steady clock
    // is unaffected by changes to the system time.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    std::fprintf(stderr, "frames per second: %.0f (%llu frames in %.3f s)\n",
                 seconds > 0 ? static_cast<double>(frames) / seconds : 0.0,
                 static_cast<unsigned long long>(frames), seconds);
}

/*
 * Runs autoplay sessions and gathers their results into a table, an optional JSON report and an
 * optional plot. A single run is played in this process; several are started as copies of this
 * program, as many at once as there are usable processors, and each leaves a JSON report in a
 * temporary folder. Both ways end in the same finishing step, which also sets the exit status.
 */
#include "desktop/autoplay/AutoplayLauncher.h"

#include "desktop/autoplay/AutoplayPlot.h"
#include "desktop/autoplay/AutoplayReport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

constexpr int kFailed = 1;

void complain(const std::string& message) {
    std::cerr << "garden-siege: " << message << std::endl;
}

// A private temporary folder; empty when none can be made.
std::string makeTempDir() {
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
    // the pattern.
    std::string pattern = (fs::temp_directory_path() / "garden-siege-autoplay-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
}

std::string defaultAssets() {
    std::error_code error;
    // The link leads to the running executable, so the search does not depend on the working
    // directory.
    const fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
    for (const fs::path& candidate : {folder / ".." / "assets", folder / "assets"}) {
        if (!error && fs::is_directory(candidate, error)) {
            return candidate.lexically_normal().string();
        }
    }
    return {};
}

int cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors this process may use, which can be fewer than the machine has; if that
    // cannot be read, one is assumed.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return 1;
}

// A failure is noted in the status but does not stop the output, so the table and files are still
// attempted. The failures are read first because the runs are then moved into the report.
int finish(const AutoplayLauncher::Options& options, std::vector<json> runs, double coreSeconds) {
    int status = 0;
    for (const json& run : runs) {
        if (!run["failure"].is_null()) {
            complain("invariant broken: " + run["failure"].get<std::string>());
            status = kFailed;
        }
    }
    const AutoplayReport report(std::move(runs), coreSeconds);
    report.printTable(std::cout);
    if (!options.reportFile.empty()) {
        std::ofstream out(options.reportFile, std::ios::trunc);
        out << report.toJson().dump(1) << '\n';
        // Flushing brings out write errors while the status can still change; a file that could
        // not be opened fails here too.
        if (!out.flush()) {
            complain("cannot write " + options.reportFile);
            status = kFailed;
        }
    }
    if (!options.plotFile.empty()) {
        if (const std::string error = AutoplayPlot::write(report, options.plotFile); !error.empty()) {
            complain(error);
            status = kFailed;
        }
        AutoplayPlot::releaseFonts(); // the one plot of this process
    }
    return status;
}

} // namespace

std::string AutoplayLauncher::runDataDir(const std::string& dataDir, int index) {
    return (fs::path(dataDir) / ("run-" + std::to_string(index))).string();
}

int AutoplayLauncher::run(Options options) {
    // Settled before the split because the folder is also passed on to child processes.
    if (options.run.assetDir.empty()) {
        options.run.assetDir = defaultAssets();
        if (options.run.assetDir.empty()) {
            complain(
                "no asset pack found beside the program; build the gs_assets target or pass --assets DIR");
            return kFailed;
        }
    }
    return options.runs > 1 ? runChildren(options) : runHere(options);
}

int AutoplayLauncher::runHere(Options& options) {
    std::string temporary;
    // With no data folder given, the run gets a temporary one with a seeded store. A folder named
    // by the caller is used without seeding and is not removed afterwards.
    if (options.run.dataDir.empty()) {
        temporary = makeTempDir();
        if (temporary.empty() || !AutoplayRun::seedStore(temporary, kSeedGold, kSeedStock)) {
            complain("cannot make a temporary data folder");
            return kFailed;
        }
        options.run.dataDir = temporary;
    }
    options.run.stopOnFailure = false;
    AutoplayRun game(options.run);
    game.run();
    if (!temporary.empty()) {
        std::error_code error;
        fs::remove_all(temporary, error);
    }
    // A single run has no child process to measure, so its wall time stands in for processor time.
    return finish(options, {game.toJson()}, game.wallSeconds());
}

int AutoplayLauncher::runChildren(const Options& options) {
    const std::string folder = makeTempDir();
    if (folder.empty()) {
        complain("cannot make a temporary folder for the runs");
        return kFailed;
    }
    std::error_code error;
    for (int index = 0; !options.run.dataDir.empty() && index < options.runs; ++index) {
        const std::string dataDir = runDataDir(options.run.dataDir, index);
        // create_directories also returns false when the folder already exists, so the second test
        // tells that from a real failure.
        if (!fs::create_directories(dataDir, error) && !fs::is_directory(dataDir, error)) {
            complain("cannot make the data folder " + dataDir);
            fs::remove_all(folder, error);
            return kFailed;
        }
    }
    const std::string program = fs::read_symlink("/proc/self/exe", error).string();
    const AutoplayRun::Options& run = options.run;
    const auto childArguments = [&](int index) {
        // Each run gets its own seed, data folder and report name by index: a base seed of 7 with
        // three runs gives 7, 8 and 9. Gun, bet and data folder are added only when set.
        std::vector<std::string> arguments = {
            program,      "--headless",
            "--autoplay", std::to_string(run.minutes),
            "--policy",   run.bot.policy == AutoplayBot::Policy::Aim ? "aim" : "random",
            "--seed",     std::to_string(run.bot.seed + static_cast<unsigned>(index)),
            "--assets",   run.assetDir,
            "--report",   folder + "/run-" + std::to_string(index) + ".json",
        };
        if (run.bot.gun >= 0) {
            arguments.insert(arguments.end(), {"--gun", std::to_string(run.bot.gun)});
        }
        if (run.bot.bet > 0) {
            arguments.insert(arguments.end(), {"--bet", std::to_string(run.bot.bet)});
        }
        if (!run.dataDir.empty()) {
            arguments.insert(arguments.end(), {"--data-dir", runDataDir(run.dataDir, index)});
        }
        return arguments;
    };

    std::vector<pid_t> running;
    // The processor time of the runs, for the table's speed line.
    double coreSeconds = 0;
    int started = 0;
    int status = 0;
    const int parallel = std::min(options.runs, cores());
    // Only standard output is redirected, so the children's error messages still come through.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The children's tables would only repeat in the parent's.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    while (started < options.runs || !running.empty()) {
        while (started < options.runs && static_cast<int>(running.size()) < parallel) {
            // These strings must live until the spawn call returns, since argv only points into
            // them.
            std::vector<std::string> arguments = childArguments(started);
            std::vector<char*> argv;
            for (std::string& argument : arguments) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            pid_t child = 0;
            // posix_spawn returns the error number itself, so that value is reported and not
            // errno.
            if (const int failed =
                    posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
                failed != 0) {
                complain(std::string("cannot start a run: ") + std::strerror(failed));
                status = kFailed;
                // Stops further launches, while the outer loop still waits for the children
                // already running.
                started = options.runs;
                break;
            }
            running.push_back(child);
            ++started;
        }
        if (running.empty()) {
            break;
        }
        int childStatus = 0;
        struct rusage usage {};
        // Waits for whichever child ends first, which frees a place for the next run, and gets
        // that child's own processor use.
        const pid_t ended = wait4(-1, &childStatus, 0, &usage);
        // A signal cut the wait short and no child was collected, so it is simply repeated.
        if (ended < 0 && errno == EINTR) {
            continue;
        }
        if (ended < 0) {
            break;
        }
        std::erase(running, ended);
        // User and system time are added: 3 seconds and 500000 microseconds count as 3.5.
        for (const timeval& time : {usage.ru_utime, usage.ru_stime}) {
            coreSeconds += static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
        }
        // Covers only a child that did not exit by itself, such as one killed by a signal. A
        // nonzero exit code is not judged here; a broken invariant arrives through the child's
        // report.
        if (!WIFEXITED(childStatus)) {
            complain("a run ended abnormally");
            status = kFailed;
        }
    }
    posix_spawn_file_actions_destroy(&actions);

    std::vector<json> runs;
    // Read by index, so the results follow the order of the seeds and not the order in which the
    // runs ended.
    for (int index = 0; index < options.runs; ++index) {
        std::ifstream in(folder + "/run-" + std::to_string(index) + ".json");
        // With exceptions turned off, a missing or damaged file gives a discarded value, and the
        // remaining reports are still read.
        const json report = json::parse(in, nullptr, false);
        if (report.is_discarded() || !report.contains("perRun") || report["perRun"].empty()) {
            complain("run " + std::to_string(index) + " left no report");
            status = kFailed;
            continue;
        }
        runs.push_back(report["perRun"][0]);
    }
    fs::remove_all(folder, error);
    const int reported = finish(options, std::move(runs), coreSeconds);
    // A failed launch, an abnormal end or a missing report decides the status even when the
    // reports that did arrive are good.
    return status != 0 ? status : reported;
}

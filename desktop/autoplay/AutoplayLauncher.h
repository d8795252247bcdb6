// AutoplayLauncher: `garden-siege --headless --autoplay MINUTES`: plays one run in this process, or
// K seeded runs (seeds S, S+1, ...) as child processes of this same program, as many at a time as
// the machine has cores (the engine is single-threaded with process-wide singletons, so runs cannot
// share a process). Children get their arguments as a list, never through a shell. Then prints the
// table, writes the report (JSON) and the plot (PNG) when asked.
//
// Without a data folder every run plays on a fresh temporary one, seeded with ample gold and stocks
// so that a long measurement never runs dry; it is removed afterwards. With one (--data-dir DIR) a
// single run plays on DIR itself, and K runs each on their own DIR/run-<index> (made if missing), so
// that no two runs share a store; those folders are kept.
//
// Exit status: 0; 1 when a run broke an invariant or could not run, or a file could not be written.
#pragma once

#include "desktop/autoplay/AutoplayRun.h"

#include <string>

class AutoplayLauncher {
public:
    struct Options {
        AutoplayRun::Options run;
        int runs = 1;
        std::string reportFile;
        std::string plotFile;
    };

    static int run(Options options);

    static constexpr int32_t kSeedGold = 100'000'000;
    static constexpr int32_t kSeedStock = 10'000'000;

    // The data folder of run `index` of several under `dataDir`.
    static std::string runDataDir(const std::string& dataDir, int index);

private:
    static int runHere(Options& options);
    static int runChildren(const Options& options);
};

// The soak: the bot on the headless game for a span of game time, with the play field's invariants
// checked after every frame (InvariantChecker). A broken
// invariant fails with the seed and frame that reproduce it; LeakSanitizer checks the exit.
// Arguments: SEED MINUTES [random|aim] (random by default). Even seeds start from ample gold and
// stocks, odd ones from a new player's store.
#include "desktop/autoplay/AutoplayRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string policy = argc == 4 ? argv[3] : "random";
    if ((argc != 3 && argc != 4) || (policy != "random" && policy != "aim")) {
        std::fprintf(stderr, "usage: %s SEED MINUTES [random|aim]\n", argv[0]);
        return 2;
    }
    AutoplayRun::Options options;
    options.bot.policy = policy == "aim" ? AutoplayBot::Policy::Aim : AutoplayBot::Policy::Random;
    options.bot.seed = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    options.minutes = std::strtod(argv[2], nullptr);
    options.assetDir = GS_ASSET_DIR;
    std::string pattern = (std::filesystem::temp_directory_path() / "gs-soak-XXXXXX").string();
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    options.dataDir = folder.data();
    if (options.bot.seed % 2 == 0 && !AutoplayRun::seedStore(options.dataDir, 1'000'000, 100'000)) {
        std::fprintf(stderr, "cannot write the store\n");
        return 1;
    }
    bool passed = false;
    {
        AutoplayRun run(options);
        passed = run.run();
        const PlayLedger& ledger = run.ledger();
        std::printf("%s seed %u: %.1f game minutes in %.1f s; shots %lld (refused %lld), kills gold %lld, "
                    "stomps %lld, "
                    "bonus %lld, guard %lld, sessions %lld\n",
                    policy.c_str(), options.bot.seed, static_cast<double>(run.frames()) / 3600.0,
                    run.wallSeconds(), static_cast<long long>(ledger.shotsFired),
                    static_cast<long long>(ledger.shotsRefused),
                    static_cast<long long>(ledger.goldWonByKills), static_cast<long long>(ledger.stomps),
                    static_cast<long long>(ledger.bonusModes), static_cast<long long>(ledger.guardModes),
                    static_cast<long long>(ledger.playSessions));
        if (!passed) {
            std::fprintf(stderr, "invariant broken: %s\n", run.failure().c_str());
        }
    }
    std::error_code error;
    std::filesystem::remove_all(options.dataDir, error);
    return passed ? 0 : 1;
}

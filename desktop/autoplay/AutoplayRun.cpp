/*
 * Plays a bot against the headless game until a number of frames is reached, starting a new game
 * whenever one ends early. The outer loop builds a host, driver and runner for each game; the
 * inner loop lets the bot act, counts the frames that took, updates the ledger and then checks the
 * invariants. The bot, ledger, frame count and failure text outlive the single game, so the
 * results cover the whole span.
 */
#include "desktop/autoplay/AutoplayRun.h"

#include "desktop/automation/CommandRunner.h"
#include "desktop/automation/GameExit.h"
#include "desktop/automation/HeadlessDriver.h"
#include "desktop/autoplay/InvariantChecker.h"
#include "engine/backend/headless/HeadlessHost.h"
#include "engine/core/Director.h"
#include "game/app/AppManager.h"
#include "game/app/ManagerScene.h"
#include "game/play/Play.h"

#include <chrono>
#include <fstream>

namespace {

// Null while there is no root layer or no play layer; both the ledger and the checker are handed
// that null as it is.
const Play* playLayer() {
    const ManagerScene* root = GameExit::rootLayer();
    return root != nullptr ? root->playLayer : nullptr;
}

} // namespace

// Replaces any settings.xml already there. The folder must exist, as opening a file does not
// create it.
bool AutoplayRun::seedStore(const std::string& dataDir, int32_t gold, int32_t stock) {
    std::ofstream out(dataDir + "/settings.xml", std::ios::trunc);
    out << "<settings>\n  <int key=\"gold\">" << gold << "</int>\n";
    for (int key = 2; key <= 6; ++key) {
        out << "  <int key=\"bullet_" << key << "\">" << stock << "</int>\n";
    }
    out << "</settings>\n";
    // Flushing first brings out write errors still hidden in the buffer; a file that did not open
    // fails here as well.
    return static_cast<bool>(out.flush());
}

bool AutoplayRun::run() {
    const auto started = std::chrono::steady_clock::now();
    // At 60 frames a second, 1.5 minutes are 5400 frames; a fraction of a frame is dropped.
    const uint64_t totalFrames = static_cast<uint64_t>(options_.minutes * 60.0 * 60.0);
    AutoplayBot bot(options_.bot);
    bool first = true;
    const auto going = [&] {
        return failure_.empty() || !options_.stopOnFailure;
    };
    while (frames_ < totalFrames && going()) {
        engine::HeadlessHost::Options hostOptions;
        hostOptions.assetRoot = options_.assetDir;
        hostOptions.dataDir = options_.dataDir;
        // A game started after the last one ended draws anew, yet the same for the same seed.
        hostOptions.seed = options_.bot.seed + static_cast<unsigned>(frames_);
        engine::HeadlessHost host(hostOptions);
        // The settings object outlives every host in the process: it reads this run's store.
        AppManager::resetForTests();
        // Later games carry on with the gold left in the same folder, so just the first one sets
        // the starting gold.
        if (first) {
            startGold_ = AppManager::sharedInstance()->gold;
            first = false;
        }
        // The driver refers to the host and the runner to the driver; declared in this order, they
        // are destroyed in reverse at the end of each game.
        HeadlessDriver driver(host);
        CommandRunner runner(driver);
        if (!host.launch()) {
            failure_ = "seed " + std::to_string(options_.bot.seed) + ": the game did not start";
            break;
        }
        while (frames_ < totalFrames && runner.isRunning()) {
            const uint64_t before = driver.frame();
            bot.act(runner, static_cast<double>(frames_) / 60.0);
            // If the bot's action took no frame, one is stepped here, so that waiting still moves
            // the game on.
            if (driver.frame() == before) {
                runner.run(Command::step(1));
            }
            // The driver is new with each game, so the difference is added rather than its count.
            frames_ += driver.frame() - before;
            const Play* play = playLayer();
            // Has to come before the check, which compares the game with the ledger's account.
            ledger_.observe(play, static_cast<double>(frames_) / 60.0);
            if (!failure_.empty()) {
                // Recorded once; the rest of a measurement plays on unchecked.
            } else if (std::string broken = InvariantChecker::check(play, ledger_); !broken.empty()) {
                failure_ = "seed " + std::to_string(options_.bot.seed) + " frame " + std::to_string(frames_) +
                           ": " + broken;
                if (options_.stopOnFailure) {
                    break;
                }
            }
            // Leaves just this game; the outer loop starts the next while frames remain.
            if (engine::Director::instance().hasEnded()) {
                break;
            }
        }
        // Closes the game for the ledger as being outside play, while the host still exists.
        ledger_.observe(nullptr, static_cast<double>(frames_) / 60.0);
        endGold_ = AppManager::sharedInstance()->gold;
    }
    wallSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return failure_.empty();
}

nlohmann::ordered_json AutoplayRun::toJson() const {
    // Here "minutes" is the time asked for and "frames" what was played: a run of 10 minutes
    // stopped at frame 1800 shows 10 and 1800.
    nlohmann::ordered_json result = {
        {"seed", options_.bot.seed},
        {"policy", options_.bot.policy == AutoplayBot::Policy::Aim ? "aim" : "random"},
        {"gun", options_.bot.gun},
        // The bet played: 1 when the aiming player was not told; null for a random player that
        // pressed the bet button as it liked.
        {"bet", options_.bot.bet > 0                              ? nlohmann::ordered_json(options_.bot.bet)
                : options_.bot.policy == AutoplayBot::Policy::Aim ? nlohmann::ordered_json(1)
                                                                  : nlohmann::ordered_json()},
        {"minutes", options_.minutes},
        {"frames", frames_},
        {"startGold", startGold_},
        {"endGold", endGold_},
        {"failure", failure_.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(failure_)},
    };
    // Adds the ledger's counters at the top level, where AutoplayReport looks for them; a key of
    // the same name would replace the one above.
    result.update(ledger_.toJson());
    return result;
}

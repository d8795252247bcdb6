// AutoplayRun: one seeded game played by the bot for a given span of game time, in this process, on
// a headless host, with the invariants checked after every frame. When the game ends by itself (the
// exit confirmation) a new one starts on the same data folder until the time is played.
//
// The data folder holds settings.xml; the run may write one first (seedStore) so that gold and
// stocks do not run out in a long measurement.
#pragma once

#include "desktop/autoplay/AutoplayBot.h"
#include "desktop/autoplay/PlayLedger.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

class AutoplayRun {
public:
    struct Options {
        AutoplayBot::Options bot;
        double minutes = 1;
        std::string assetDir;
        std::string dataDir;
        // False: the first broken invariant is recorded and play goes on (a measurement).
        bool stopOnFailure = true;
    };

    explicit AutoplayRun(const Options& options) : options_(options) {}

    // Plays to the end or to the first broken invariant; false then (see failure()).
    bool run();

    // Writes a store with `gold` and every stock at `stock` into `dataDir`; false when it cannot.
    static bool seedStore(const std::string& dataDir, int32_t gold, int32_t stock);

    const PlayLedger& ledger() const { return ledger_; }
    // "seed S frame F: what broke", or empty.
    const std::string& failure() const { return failure_; }
    uint64_t frames() const { return frames_; }
    // Not part of the results (toJson): the same seed and options give the same results on any
    // machine, at any speed.
    double wallSeconds() const { return wallSeconds_; }
    nlohmann::ordered_json toJson() const;

private:
    Options options_;
    PlayLedger ledger_;
    std::string failure_;
    uint64_t frames_ = 0;
    double wallSeconds_ = 0;
    int64_t startGold_ = 0;
    int64_t endGold_ = 0;
};

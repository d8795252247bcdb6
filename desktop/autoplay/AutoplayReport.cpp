/*
 * Adds up the runs' results once, in the constructor, and keeps totals and one row per gun and
 * bet; the two output methods only format these. A key missing from a run counts as 0 or as empty,
 * so it does not stop the report. A row carries both the mean of the runs' own ratios, with its
 * interval, and the pooled ratio of all their gold. The rows come from byGunAndBet alone: shots
 * booked under a feature count in the totals but not in a row.
 */
#include "desktop/autoplay/AutoplayReport.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>

using json = nlohmann::ordered_json;

namespace {

// Counters added up under the same name, in this order in the JSON. printTable() reads several of
// them back by name with a default of 0, so a key renamed here alone would print as 0.
const char* const kSummed[] = {"frames",         "shotsFired",    "shotsRefused", "goldSpentOnShots",
                               "goldWonByKills", "stomps",        "freeStomps",   "goldSpentOnStomps",
                               "bonusModes",     "guardModes",    "flowerGold",   "playSessions",
                               "goldRefunded",   "shotsRefunded", "refills",      "goldSpentOnRefills"};

} // namespace

// Entry degrees - 1 serves 1 to 30 degrees; beyond that the normal distribution's 1.96 is used.
// Two runs have 1 degree and get 12.706, 31 runs get 2.042, 32 runs 1.96.
double AutoplayReport::studentT95(int degrees) {
    static constexpr double kTable[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306,
                                        2.262,  2.228, 2.201, 2.179, 2.160, 2.145, 2.131, 2.120,
                                        2.110,  2.101, 2.093, 2.086, 2.080, 2.074, 2.069, 2.064,
                                        2.060,  2.056, 2.052, 2.048, 2.045, 2.042};
    if (degrees < 1) {
        return 0;
    }
    return degrees <= 30 ? kTable[degrees - 1] : 1.96;
}

// Gathers sums per gun and bet over all runs first, then turns each into a row. The parameter has
// been moved from, so the body must read runs_.
AutoplayReport::AutoplayReport(std::vector<json> runs, double coreSeconds)
    : runs_(std::move(runs)), coreSeconds_(coreSeconds) {
    // The ratios, one per run's entry with gold spent, feed the mean and the interval; the plain
    // sums feed the pooled figure.
    struct Sums {
        std::vector<double> ratios;
        long long shots = 0;
        long long spent = 0;
        long long won = 0;
    };
    // Sorted by gun, then bet, which fixes the order of the rows in returns(), the table and the
    // JSON.
    std::map<std::pair<int, int>, Sums> byKey;
    totals_ = json::object();
    json kills = json::object();
    json features = json::object();
    for (const json& run : runs_) {
        for (const char* key : kSummed) {
            // The 0LL also sets the type that value() returns; a plain 0 would read the sums as
            // int.
            totals_[key] = totals_.value(key, 0LL) + run.value(key, 0LL);
        }
        // Named before the loop because items() only refers to its object: called on the temporary
        // that value() returns, it could be left dangling.
        const json runKills = run.value("killsByType", json::object());
        for (const auto& [type, count] : runKills.items()) {
            kills[type] = kills.value(type, 0LL) + count.get<long long>();
        }
        const json runFeatures = run.value("byFeature", json::object());
        for (const auto& [name, account] : runFeatures.items()) {
            json& sum = features[name];
            // A feature met for the first time is null here, and value() throws on null.
            if (sum.is_null()) {
                sum = json::object();
            }
            for (const char* key : {"shots", "spent", "won", "kills"}) {
                sum[key] = sum.value(key, 0LL) + account.value(key, 0LL);
            }
        }
        const json runAccounts = run.value("byGunAndBet", json::array());
        for (const json& account : runAccounts) {
            Sums& sums = byKey[{account.value("gun", 0), account.value("bet", 1)}];
            const long long spent = account.value("spent", 0LL);
            const long long won = account.value("won", 0LL);
            sums.shots += account.value("shots", 0LL);
            sums.spent += spent;
            sums.won += won;
            // A run that spent nothing in this row has no ratio; a 0 in its place would pull the
            // mean down.
            if (spent > 0) {
                sums.ratios.push_back(static_cast<double>(won) / static_cast<double>(spent));
            }
        }
    }
    totals_["killsByType"] = kills;
    totals_["byFeature"] = features;
    for (const auto& [key, sums] : byKey) {
        Return entry;
        entry.gun = key.first;
        entry.bet = key.second;
        // Only the runs that spent gold in this row, which may be fewer than the report holds.
        entry.runs = static_cast<int>(sums.ratios.size());
        entry.shots = sums.shots;
        entry.spent = sums.spent;
        entry.won = sums.won;
        // Weighs runs by their gold, while the mean counts them alike: 10 won of 10 spent and 0
        // won of 90 spent give 0.1 pooled but a mean of 0.5.
        entry.pooled = sums.spent > 0 ? static_cast<double>(sums.won) / static_cast<double>(sums.spent) : 0;
        double total = 0;
        for (const double ratio : sums.ratios) {
            total += ratio;
        }
        const double n = static_cast<double>(sums.ratios.size());
        entry.mean = n > 0 ? total / n : 0;
        if (sums.ratios.size() >= 2) {
            double squares = 0;
            for (const double ratio : sums.ratios) {
                squares += (ratio - entry.mean) * (ratio - entry.mean);
            }
            // The n - 1 is why two ratios are needed. Ratios of 0.8 and 1.0 give a deviation of
            // 0.141, a standard error of 0.1 and a half-width of 12.706 * 0.1 = 1.27, so low() is
            // clamped to 0.
            const double deviation = std::sqrt(squares / (n - 1));
            entry.halfWidth = studentT95(entry.runs - 1) * deviation / std::sqrt(n);
        }
        returns_.push_back(entry);
    }
}

json AutoplayReport::toJson() const {
    json returns = json::array();
    for (const Return& entry : returns_) {
        // No gold spent, no return: null rather than a return of 0.
        const auto figure = [&entry](double value) {
            return entry.hasReturn() ? json(value) : json(nullptr);
        };
        returns.push_back({{"gun", entry.gun},
                           {"bet", entry.bet},
                           {"runs", entry.runs},
                           {"mean", figure(entry.mean)},
                           {"low95", figure(entry.low())},
                           {"high95", figure(entry.high())},
                           {"pooled", figure(entry.pooled)},
                           {"shots", entry.shots},
                           {"spent", entry.spent},
                           {"won", entry.won}});
    }
    // "runs" is the number of runs; their full results go in unchanged under "perRun".
    return {{"runs", runs_.size()}, {"totals", totals_}, {"returnToPlayer", returns}, {"perRun", runs_}};
}

void AutoplayReport::printTable(std::ostream& out) const {
    // snprintf cuts a line at 159 characters, its line end included, so mind the size when adding
    // a figure.
    char line[160];
    // Game time counts 3600 frames to the minute: 5400 frames print as 1.5.
    std::snprintf(line, sizeof line, "%zu run(s), %.1f game minutes; shots fired %lld, refused %lld\n",
                  runs_.size(), totals_.value("frames", 0LL) / 3600.0, totals_.value("shotsFired", 0LL),
                  totals_.value("shotsRefused", 0LL));
    out << line;
    std::snprintf(line, sizeof line,
                  "gold spent on shots %lld, won by kills %lld; stomps %lld (free %lld); bonus modes %lld, "
                  "guard modes %lld, flower gold %lld\n",
                  totals_.value("goldSpentOnShots", 0LL), totals_.value("goldWonByKills", 0LL),
                  totals_.value("stomps", 0LL), totals_.value("freeStomps", 0LL),
                  totals_.value("bonusModes", 0LL), totals_.value("guardModes", 0LL),
                  totals_.value("flowerGold", 0LL));
    out << line;
    out << "gun  bet   shots        spent          won   return   95 % interval\n";
    for (const Return& entry : returns_) {
        char mean[16] = "     -";
        char interval[40] = "-";
        if (entry.hasReturn()) {
            std::snprintf(mean, sizeof mean, "%6.3f", entry.mean);
        }
        // A row with a single run shows its mean but keeps the dash for the interval.
        if (entry.hasReturn() && entry.runs >= 2) {
            std::snprintf(interval, sizeof interval, "%.3f .. %.3f", entry.low(), entry.high());
        }
        std::snprintf(line, sizeof line, "%3d  %3d  %6lld  %11lld  %11lld   %s   %s\n", entry.gun, entry.bet,
                      entry.shots, entry.spent, entry.won, mean, interval);
        out << line;
    }
    // Without a measured time there is no speed to show, and the division needs it above 0. 36000
    // frames in 5 core seconds print as 2.00.
    if (coreSeconds_ > 0) {
        std::snprintf(line, sizeof line, "simulated %.2f game minutes per second of one core\n",
                      totals_.value("frames", 0LL) / 3600.0 / coreSeconds_);
        out << line;
    }
}

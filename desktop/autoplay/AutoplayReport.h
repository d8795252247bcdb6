// AutoplayReport: the economy of a set of autoplay runs, from their results (AutoplayRun::toJson):
// totals, kills per zombie type, and the return to player (gold won by kills / gold spent on shots)
// of ordinary play per gun and bet, as the mean over the runs with a 95 % interval (Student's t over
// the runs' own returns; a single run gives no interval) and as the pooled ratio.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <vector>

class AutoplayReport {
public:
    struct Return {
        int gun = 0;
        int bet = 1;
        int runs = 0;
        double mean = 0;
        // Half-width of the 95 % interval; 0 for fewer than two runs.
        double halfWidth = 0;
        double pooled = 0;
        long long shots = 0;
        long long spent = 0;
        long long won = 0;
    };

    explicit AutoplayReport(std::vector<nlohmann::ordered_json> runs);

    const std::vector<Return>& returns() const { return returns_; }
    const std::vector<nlohmann::ordered_json>& runs() const { return runs_; }
    nlohmann::ordered_json toJson() const;
    // A short table for the terminal.
    void printTable(std::ostream& out) const;

    // Student's t for a two-sided 95 % interval with `degrees` degrees of freedom.
    static double studentT95(int degrees);

private:
    std::vector<nlohmann::ordered_json> runs_;
    std::vector<Return> returns_;
    nlohmann::ordered_json totals_;
};

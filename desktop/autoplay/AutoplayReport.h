// AutoplayReport: the economy of a set of autoplay runs, from their results (AutoplayRun::toJson):
// totals, kills per zombie type, and the return to player (gold won by kills / gold spent on shots)
// of ordinary play per gun and bet, as the mean over the runs with a 95 % interval (Student's t over
// the runs' own returns, clamped at 0 since no return is below it; a single run gives no interval)
// and as the pooled ratio. A row without gold spent has no return: it shows none.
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
        // The interval's ends, the lower one clamped at 0.
        double low() const { return mean - halfWidth > 0 ? mean - halfWidth : 0; }
        double high() const { return mean + halfWidth; }
        // Gold was spent in the row, so it has a return.
        bool hasReturn() const { return spent > 0; }
        double pooled = 0;
        long long shots = 0;
        long long spent = 0;
        long long won = 0;
    };

    // `coreSeconds`: the processor time the runs took, for the speed line of the table only; the
    // report itself holds nothing that depends on the machine, so that the same seed and options
    // give the same report byte for byte.
    explicit AutoplayReport(std::vector<nlohmann::ordered_json> runs, double coreSeconds = 0);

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
    double coreSeconds_ = 0;
};

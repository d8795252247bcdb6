// The economy report from hand-made run results: a row where nothing was spent has no return, and
// the interval of a mean return never goes below 0, the lowest return there is.
#include "desktop/autoplay/AutoplayReport.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

json runWith(const json& rows) {
    return {{"frames", 3600}, {"byGunAndBet", rows}};
}

TEST(AutoplayReportTest, ARowWithoutGoldSpentShowsNoReturn) {
    const AutoplayReport report(std::vector<json>{
        runWith(json::array({{{"gun", 4}, {"bet", 2}, {"shots", 0}, {"spent", 0}, {"won", 40}},
                             {{"gun", 1}, {"bet", 1}, {"shots", 8}, {"spent", 40}, {"won", 20}}}))});
    const json returns = report.toJson()["returnToPlayer"];
    ASSERT_EQ(returns.size(), 2u);
    EXPECT_EQ(returns[0]["gun"], 1);
    EXPECT_EQ(returns[0]["mean"], 0.5);
    EXPECT_EQ(returns[1]["gun"], 4);
    for (const char* figure : {"mean", "low95", "high95", "pooled"}) {
        EXPECT_TRUE(returns[1][figure].is_null()) << figure << ": " << returns[1];
    }
    EXPECT_EQ(returns[1]["won"], 40);
    std::ostringstream table;
    report.printTable(table);
    EXPECT_NE(table.str().find("  4    2       0            0           40        -   -\n"),
              std::string::npos)
        << table.str();
    EXPECT_EQ(table.str().find("0.000"), std::string::npos) << table.str();
}

TEST(AutoplayReportTest, TheIntervalOfAMeanReturnIsClampedAtZero) {
    const auto row = [](long long won) {
        return json::array({{{"gun", 0}, {"bet", 1}, {"shots", 100}, {"spent", 100}, {"won", won}}});
    };
    // Two runs, returns 0 and 1: the mean 0.5, Student's t with one degree of freedom far wider.
    const AutoplayReport report(std::vector<json>{runWith(row(0)), runWith(row(100))});
    ASSERT_EQ(report.returns().size(), 1u);
    const AutoplayReport::Return& entry = report.returns()[0];
    EXPECT_EQ(entry.runs, 2);
    EXPECT_DOUBLE_EQ(entry.mean, 0.5);
    EXPECT_GT(entry.halfWidth, 0.5);
    EXPECT_EQ(entry.low(), 0.0);
    EXPECT_DOUBLE_EQ(entry.high(), 0.5 + entry.halfWidth);
    const json returned = report.toJson()["returnToPlayer"][0];
    EXPECT_EQ(returned["low95"], 0.0);
    std::ostringstream table;
    report.printTable(table);
    EXPECT_NE(table.str().find("0.000 .. "), std::string::npos) << table.str();
    EXPECT_EQ(table.str().find("-6."), std::string::npos) << table.str();
}

} // namespace

// The plot's gold axis reads in thousands: grouped digits, and only as many decimals as the ticks
// need to differ.
#include "desktop/autoplay/AutoplayPlot.h"

#include <gtest/gtest.h>

namespace {

struct LabelRow {
    double gold;
    double step;
    const char* label;
};

TEST(AutoplayPlotTest, GoldAxisLabelsAreThousands) {
    constexpr LabelRow kRows[] = {
        {100'000'000, 500'000, "100,000"}, // the autoplay's starting gold, ticks far apart
        {100'002'500, 500, "100,002.5"},   // a narrow range needs a decimal
        {100'002'520, 20, "100,002.52"},   //  ... or two
        {1'234'567'000, 1e8, "1,234,567"}, // groups of three
        {999, 1000, "1"},                  // rounded to the nearest thousand
        {0, 250, "0.0"},                   // ticks a quarter of a thousand apart
        {-12'345, 10'000, "-12"},          // a loss keeps its sign
        {-400, 100'000, "0"},              // ... unless it shows as nothing
        {1'500, 0, "2"},                   // a flat line: whole thousands
    };
    for (const LabelRow& row : kRows) {
        EXPECT_EQ(AutoplayPlot::thousands(row.gold, row.step), row.label) << row.gold << " step " << row.step;
    }
}

} // namespace

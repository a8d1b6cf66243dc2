// How the axes of a fitted view grow while a run streams into it.
#include "waveform/plot/plot_run_growth.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

struct GrowthCase {
    double oldLow, oldHigh, low, high, grownLow, grownHigh;
};

class PlotRunAxisGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(PlotRunAxisGrowth, GrowsMoreThanNeededOnTheSideTheTracesLeft) {
    const GrowthCase c = GetParam();
    double low = c.low, high = c.high;
    GrowAxisForRun(c.oldLow, c.oldHigh, low, high);
    EXPECT_NEAR(low, c.grownLow, 1e-12);
    EXPECT_NEAR(high, c.grownHigh, 1e-12);
}

// 10 % above the top: 22 % of the old span, all at the top; out on both sides
// in proportion.
INSTANTIATE_TEST_SUITE_P(Cases, PlotRunAxisGrowth,
                         ::testing::Values(GrowthCase{0, 1, 0, 1.1, 0, 1.22}, GrowthCase{0, 1, -0.1, 1, -0.22, 1},
                                           GrowthCase{0, 1, -0.1, 1.3, -0.22, 1.66}));

TEST(PlotRunHorizontalGrowth, EndsAQuarterOfTheSpanBeyondTheLastValue) {
    double high = 1e-3;
    EXPECT_FALSE(GrowHorizontalEndForRun(0, high, 0.9e-3, false));
    EXPECT_DOUBLE_EQ(high, 1e-3);
    EXPECT_TRUE(GrowHorizontalEndForRun(0, high, 1.2e-3, false));
    EXPECT_DOUBLE_EQ(high, 1.5e-3);
    // A reverse sweep grows downwards.
    double end = 5;
    EXPECT_FALSE(GrowHorizontalEndForRun(10, end, 6, true));
    EXPECT_TRUE(GrowHorizontalEndForRun(10, end, 4, true));
    EXPECT_DOUBLE_EQ(end, 2.5);
}

} // namespace
} // namespace tarvex

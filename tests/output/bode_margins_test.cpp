// The margin search over loop gains given at lists of frequencies: crossings
// interpolated in log frequency, the wrap of the phase counted as a crossing
// of -180 degrees, and the cases that find no margin.
#include "engine/output/bode_margins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using namespace tarvex;

namespace {

using Gain = std::complex<double>;

Gain Polar(double magnitude, double degrees) { return std::polar(magnitude, degrees * std::numbers::pi / 180); }

struct BodeCase {
    const char* what;
    std::vector<double> f;
    std::vector<Gain> g;
    double crossover; // -1: none
    double phaseMargin;
    bool gainFound;
    double gainMargin;
    double phaseCrossover;
};

class BodeMarginsTable : public ::testing::TestWithParam<BodeCase> {};

TEST_P(BodeMarginsTable, FindsTheMarginsOfTheCase) {
    const BodeCase& c = GetParam();
    const BodeMargins m = FindBodeMargins(c.f, c.g);
    EXPECT_NEAR(m.crossoverFrequency, c.crossover, 1e-9 * std::fabs(c.crossover)) << c.what;
    EXPECT_NEAR(m.phaseMargin, c.phaseMargin, 1e-9) << c.what;
    EXPECT_EQ(m.gainMarginFound, c.gainFound) << c.what;
    EXPECT_NEAR(m.gainMargin, c.gainMargin, 1e-9) << c.what;
    if (c.gainFound) {
        EXPECT_NEAR(m.phaseCrossoverFrequency, c.phaseCrossover, 1e-9 * c.phaseCrossover) << c.what;
    }
}

// |G| 2 -> 0.5 over a decade: the crossover half way in log f, at the phase
// half way between -90 and -150 degrees.
const double kHalfDecade = std::sqrt(10.0) * 1000;

INSTANTIATE_TEST_SUITE_P(
    Cases, BodeMarginsTable,
    ::testing::Values(
        BodeCase{"below 1 throughout", {10, 100, 1000}, {Polar(0.9, -10), Polar(0.5, -90), Polar(0.1, -170)}, -1, 0,
                 false, 0, 0},
        BodeCase{"crossover half way in log f",
                 {1000, 10000},
                 {Polar(2, -90), Polar(0.5, -150)},
                 kHalfDecade,
                 180 - 120,
                 false,
                 0,
                 0},
        // After the crossover the phase wraps from -170 to +175 degrees: that is
        // the -180 crossing, interpolated with the upper phase taken as -185.
        BodeCase{"the wrap of the phase is a crossing",
                 {100, 1000, 10000},
                 {Polar(2, -90), Polar(0.5, -170), Polar(0.25, 175)},
                 std::sqrt(10.0) * 100,
                 180 - 130,
                 true,
                 -20 * (std::log10(0.5) + (std::log10(0.25) - std::log10(0.5)) * (10.0 / 15.0)),
                 std::pow(10.0, 3 + 10.0 / 15.0)},
        // The -180 crossing below the crossover is not reported.
        BodeCase{"a crossing before the crossover is not searched",
                 {10, 100, 1000, 10000},
                 {Polar(4, -170), Polar(3, 175), Polar(2, -90), Polar(0.5, -150)},
                 kHalfDecade,
                 180 - 120,
                 false,
                 0,
                 0},
        // Points at 0 Hz and below are passed over, as previous and as present points.
        BodeCase{"frequencies of 0 and below are skipped",
                 {0, 1000, -5, 1000, 10000},
                 {Polar(0.1, 0), Polar(0.1, 0), Polar(9, 0), Polar(2, -90), Polar(0.5, -150)},
                 kHalfDecade,
                 180 - 120,
                 false,
                 0,
                 0}));

// A loop of three equal poles with a DC gain of 4, sampled densely: its closed
// form crosses 0 dB at x = sqrt(4^(2/3) - 1) with a phase margin of
// 180 - 3 atan(x) degrees, and -180 degrees at x = sqrt(3), where |G| = 1/2.
TEST(BodeMargins, ThreePoleLoopAgreesWithItsClosedForm) {
    std::vector<double> f;
    std::vector<Gain> g;
    for (double x = 0.01; x < 100; x *= std::pow(10.0, 0.01)) {
        f.push_back(x);
        g.push_back(4.0 / std::pow(Gain(1, x), 3));
    }
    const BodeMargins m = FindBodeMargins(f, g);
    const double x0 = std::sqrt(std::pow(4.0, 2.0 / 3.0) - 1);
    EXPECT_NEAR(m.crossoverFrequency, x0, 1e-3 * x0);
    EXPECT_NEAR(m.phaseMargin, 180 - 3 * std::atan(x0) * 180 / std::numbers::pi, 0.01);
    ASSERT_TRUE(m.gainMarginFound);
    EXPECT_NEAR(m.phaseCrossoverFrequency, std::sqrt(3.0), 1e-3);
    EXPECT_NEAR(m.gainMargin, 20 * std::log10(2.0), 0.01);
}

} // namespace

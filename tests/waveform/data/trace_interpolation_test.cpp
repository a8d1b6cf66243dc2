// Values and slopes between stored samples: straight lines, parabolas through
// marked samples (abscissa stored negative), the chord for a non-finite mark,
// and the ends of the data, where a mark without a neighbour falls back to the
// straight line. Samples of y = t^2 make the parabola exact.
#include "waveform/data/trace_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace tarvex;

namespace {

TEST(TraceInterpolation, ValuesAndSlopesBetweenSamples) {
    struct Case {
        const char* what;
        std::vector<double> x, y;
        std::uint64_t i;
        double t, value, slope;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"straight line", {0, 1, 2}, {1, 3, 4}, 0, 0.25, 1.5, 2},
        {"marked sample i", {0, -1, 2}, {0, 1, 4}, 1, 1.5, 2.25, 3},
        {"marked sample i + 1", {0, -1, 2}, {0, 1, 4}, 0, 0.5, 0.25, 1},
        {"the marked abscissa by its magnitude", {1, -2, 3, 4}, {1, 4, 9, 16}, 1, 2.5, 6.25, 5},
        {"a mark on the last sample has no right neighbour", {0, 1, -2}, {0, 1, 4}, 1, 1.5, 2.5, 3},
        {"a mark on sample 0 has no left neighbour", {-0.5, 1, 2}, {0, 1, 4}, 0, 0.75, 0.5, 2},
        {"a non-finite mark lies on the chord", {0, -1, 2}, {0, nan, 4}, 0, 0.5, 1, 2},
        {"an interval past the end is the last one", {0, 1, 2}, {0, 1, 4}, 7, 1.5, 2.5, 3},
        {"equal abscissae give the first value", {0, 1, 1}, {0, 1, 4}, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t n = c.x.size();
        EXPECT_DOUBLE_EQ(InterpolateDoubleTrace(c.x.data(), c.y.data(), c.i, n, c.t), c.value);
        EXPECT_DOUBLE_EQ(SlopeOfDoubleTrace(c.x.data(), c.y.data(), c.i, n, c.t), c.slope);
        const std::vector<float> yf(c.y.begin(), c.y.end());
        EXPECT_DOUBLE_EQ(InterpolateFloatTrace(c.x.data(), yf.data(), c.i, n, c.t), c.value);
        EXPECT_DOUBLE_EQ(SlopeOfFloatTrace(c.x.data(), yf.data(), c.i, n, c.t), c.slope);
    }
}

TEST(TraceInterpolation, ShortTracesNeverReadOutside) {
    const double x[] = {0.5};
    const double y[] = {7};
    EXPECT_EQ(InterpolateDoubleTrace(x, y, 0, 1, 3.0), 7.0);
    EXPECT_EQ(InterpolateDoubleTrace(x, y, 5, 1, 3.0), 7.0);
    EXPECT_EQ(SlopeOfDoubleTrace(x, y, 0, 1, 3.0), 0.0);
    EXPECT_EQ(InterpolateDoubleTrace(x, y, 0, 0, 3.0), 0.0);
    EXPECT_EQ(InterpolateDoubleTrace(nullptr, nullptr, 0, 4, 3.0), 0.0);
}

TEST(TraceInterpolation, ParabolaThroughThreePoints) {
    // y = 2 t^2 - 3 t + 1 through t = 1, 2, 4.
    auto f = [](double t) { return 2 * t * t - 3 * t + 1; };
    for (double t : {0.0, 1.5, 3.0, 5.0})
        EXPECT_NEAR(ParabolaThrough(1, f(1), 2, f(2), 4, f(4), t), f(t), 1e-12);
    // A non-finite middle value, or a middle abscissa equal to an end, gives the chord.
    EXPECT_DOUBLE_EQ(ParabolaThrough(1, 0, 2, std::numeric_limits<double>::infinity(), 3, 2, 2.5), 1.5);
    EXPECT_DOUBLE_EQ(ParabolaThrough(1, 0, 1, 5, 3, 2, 2.5), 1.5);
}

} // namespace

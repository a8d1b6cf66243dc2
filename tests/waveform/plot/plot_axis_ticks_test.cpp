// Tick spacing and limits of linear, logarithmic and decibel axes, the widening
// of nearly equal limits, the alignment of two axes under the grid, and the
// labels of forced decades; a limit of zero is never a negative zero.
#include "waveform/plot/plot_axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// Checks the steps that turn raw axis limits into drawn ones: choosing a tick, widening the limits
// to it, aligning two axes and mapping values to pixels. The functions under test change the
// limits and the tick in place, so tests work on copies or on a pane's own fields and compare what
// is left there. For whole panes the limits must be in place before SetVerticalTicks,
// SetHorizontalTicks or SetPaneMapping runs, as these work from the stored values.
struct TickSpacingCase {
    double lo, hi, tick, newLo, newHi;
};

class PlotTickSpacing : public ::testing::TestWithParam<TickSpacingCase> {};

// For 2 to 8 the span is 6 and a tenth of it 0.6; 2 goes down to 3 ticks, 1.8, and 8 up to 14
// ticks, 8.4. For 0 to 37 the tenth, 3.7, is rounded to 4, which moves the upper limit to 40.
TEST_P(PlotTickSpacing, WidensToWholeTicksOfATenthOfTheSpan) {
    const TickSpacingCase c = GetParam();
    double lo = c.lo, hi = c.hi, tick = 0;
    ChooseTickSpacing(lo, hi, tick);
    EXPECT_NEAR(tick, c.tick, 1e-12 * std::fabs(c.tick));
    EXPECT_NEAR(lo, c.newLo, 1e-9 * std::fabs(c.tick));
    EXPECT_NEAR(hi, c.newHi, 1e-9 * std::fabs(c.tick));
}

INSTANTIATE_TEST_SUITE_P(Spans, PlotTickSpacing,
                         ::testing::Values(TickSpacingCase{0, 37, 4, 0, 40}, TickSpacingCase{0, 1, 0.1, 0, 1},
                                           TickSpacingCase{0, 3, 0.3, 0, 3}, TickSpacingCase{2, 8, 0.6, 1.8, 8.4},
                                           TickSpacingCase{-99, 99, 20, -100, 100},
                                           TickSpacingCase{99, 101, 0.2, 99, 101},
                                           TickSpacingCase{0, 9.9, 1, 0, 10}));

TEST(PlotTickSpacingZero, ALimitRoundedToZeroFromEitherSideIsPositiveZero) {
    // The imaginary part of a low pass, -1/2 up to just below 0, and its mirror.
    const struct {
        double lo, hi;
    } cases[] = {{-0.5, -1e-9}, {1e-9, 0.5}, {-0.5, -0.0}};
    for (const auto& c : cases) {
        double lo = c.lo, hi = c.hi, tick = 0;
        ChooseTickSpacing(lo, hi, tick);
        EXPECT_DOUBLE_EQ(tick, 0.05) << c.lo << " " << c.hi;
        // With a negative lower limit the upper one is rounded to zero, otherwise the lower one.
        const double zero = c.lo < 0.0 ? hi : lo;
        EXPECT_EQ(zero, 0.0) << c.lo << " " << c.hi;
        // -0.0 compares equal to 0.0, so only the sign bit tells them apart. Rounding a tiny
        // negative value up, as std::ceil does, yields -0.0.
        EXPECT_FALSE(std::signbit(zero)) << c.lo << " " << c.hi;
    }
}

// Equal limits have no span to take a tenth of, so nothing is changed and the caller's old tick
// stays. An axis of one constant value has to be widened first, as SetVerticalTicks does.
TEST(PlotTickSpacingEqual, LeavesEqualLimitsAndTheTickAlone) {
    double lo = 3, hi = 3, tick = 7;
    ChooseTickSpacing(lo, hi, tick);
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 3);
    EXPECT_EQ(tick, 7);
}

struct LogLimitsCase {
    double lo, hi;
    bool force;
    // The expected return value: true when the axis gets linear ticks, false when it keeps
    // decades.
    bool linear;
    double tick, newLo, newHi;
};

class PlotLogLimits : public ::testing::TestWithParam<LogLimitsCase> {};

TEST_P(PlotLogLimits, ChoosesDecadesOrLinearTicks) {
    const LogLimitsCase c = GetParam();
    double lo = c.lo, hi = c.hi, tick = -1;
    EXPECT_EQ(ChooseLogLimits(lo, hi, tick, c.force), c.linear);
    EXPECT_DOUBLE_EQ(tick, c.tick);
    EXPECT_NEAR(lo, c.newLo, 1e-12 * c.newLo);
    EXPECT_NEAR(hi, c.newHi, 1e-12 * c.newHi);
}

// The span 2 to 20 gets linear ticks of 2, but when forced it grows to the decades 1 to 100. For
// 0.01 to 0.2 the tick is 0.02, and rounding 0.01 down to a whole tick would give 0, which has no
// logarithm; the limit becomes 0.002, a tenth of the tick. Limits of 0 and 0 fall back to 1e-16
// and 1.
INSTANTIATE_TEST_SUITE_P(Spans, PlotLogLimits,
                         ::testing::Values(LogLimitsCase{0, 0, false, false, -1, 1e-16, 1},
                                           LogLimitsCase{1, 1000, false, false, -1, 1, 1000},
                                           LogLimitsCase{2, 20, false, true, 2, 2, 20},
                                           LogLimitsCase{0.01, 0.2, false, true, 0.02, 0.002, 0.2},
                                           LogLimitsCase{2, 20, true, false, -1, 1, 100}));

struct ForcedDecadesCase {
    double lo, hi;
    std::vector<std::wstring> labels;
};

class PlotForcedDecades : public ::testing::TestWithParam<ForcedDecadesCase> {};

// Limits forced to whole decades keep their decade labels through the layout,
// even where the span is short enough for linear ticks.
TEST_P(PlotForcedDecades, KeepDecadeLabelsThroughTheLayout) {
    const ForcedDecadesCase c = GetParam();
    sPane pane;
    pane.m_nYaxes = 1;
    pane.m_yLog[0] = 1;
    double lo = c.lo, hi = c.hi, tick = 0;
    // Forcing must report decades even for 0.2 to 0.9, which becomes the single decade 0.1 to 1.
    ASSERT_FALSE(ChooseLogLimits(lo, hi, tick, true));
    pane.m_yLow[0] = lo, pane.m_yHigh[0] = hi, pane.m_yGrid[0] = tick;
    SetPaneMapping(pane, nullptr, PlotRect{{10, 20}, {300, 200}});
    // Mapping the pane must not turn the single decade back into linear ticks, which would replace
    // the decade labels.
    EXPECT_FALSE(pane.m_yLogLinearTicks[0]);
    std::vector<std::wstring> texts;
    for (const AxisTickLabel& label : AxisTickLabels(pane, nullptr, 0))
        texts.push_back(label.text);
    EXPECT_EQ(texts, c.labels);
}

INSTANTIATE_TEST_SUITE_P(Spans, PlotForcedDecades,
                         ::testing::Values(ForcedDecadesCase{0.2, 0.9, {L"0.1", L"1"}},
                                           ForcedDecadesCase{1, 10, {L"1", L"10"}},
                                           ForcedDecadesCase{200, 1500, {L"100", L"1000", L"10000"}}));

// The limits 0.001 and 1 are -60 and 0 dB; a tenth of that span is 6 dB, and both limits are
// already whole ticks. The limits stay plain magnitudes, so only the tick is in decibels.
TEST(PlotDecibelTicks, KeepsMagnitudesAndATickInDecibels) {
    double lo = 0.001, hi = 1, tick = 0;
    ChooseDecibelTicks(lo, hi, tick);
    EXPECT_DOUBLE_EQ(tick, 6);
    EXPECT_NEAR(20 * std::log10(lo), -60, 1e-9);
    EXPECT_NEAR(hi, 1, 1e-12);
}

TEST(PlotVerticalTicks, WidenAConstantAxisBeforeItsTicks) {
    sPane pane;
    pane.m_nYaxes = 1;
    pane.m_yLow[0] = pane.m_yHigh[0] = 5;
    // 5 +- 5e-5, then whole ticks of 1e-5 around that.
    SetVerticalTicks(pane, nullptr);
    EXPECT_NEAR(pane.m_yGrid[0], 1e-5, 1e-15);
    // The bounds leave room for one extra tick on each side: 4.99995 is 499995 ticks, and a
    // rounding error in that quotient can push the limit out to 4.99994.
    EXPECT_LE(pane.m_yLow[0], 4.99995 + 1e-12);
    EXPECT_GE(pane.m_yLow[0], 4.99994 - 1e-12);
    EXPECT_GE(pane.m_yHigh[0], 5.00005 - 1e-12);
    EXPECT_LE(pane.m_yHigh[0], 5.00006 + 1e-12);
}

struct AlignmentCase {
    const char* what;
    int log0;
    double lo0, hi0, lo1, hi1;
    double alignedLo0, alignedHi0, alignedLo1, alignedHi1;
};

class PlotAxisAlignment : public ::testing::TestWithParam<AlignmentCase> {};

TEST_P(PlotAxisAlignment, GridLinesOfTheFirstTwoAxesCoincide) {
    const AlignmentCase c = GetParam();
    sPane pane;
    pane.m_nYaxes = 2;
    pane.m_gridStyle = true;
    pane.m_yLog[0] = c.log0;
    pane.m_yLow = {c.lo0, c.lo1};
    pane.m_yHigh = {c.hi0, c.hi1};
    SetVerticalTicks(pane, nullptr);
    // The tolerance of the first axis grows with its upper limit, which reaches 1e7 in the
    // logarithmic case.
    EXPECT_NEAR(pane.m_yLow[0], c.alignedLo0, 1e-9 * c.alignedHi0) << c.what;
    EXPECT_NEAR(pane.m_yHigh[0], c.alignedHi0, 1e-9 * c.alignedHi0) << c.what;
    EXPECT_NEAR(pane.m_yLow[1], c.alignedLo1, 1e-12) << c.what;
    EXPECT_NEAR(pane.m_yHigh[1], c.alignedHi1, 1e-12) << c.what;
}

// An axis from 0 to 1.5 first becomes 0 to 1.6 in 8 intervals of 0.2, while 0 to 0.7 has 10 of
// 0.07. As the first axis it is raised twice to 2.0 and keeps its 0; as the second it may go below
// 0 and ends at -0.2 to 1.8.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotAxisAlignment,
    ::testing::Values(
        // 5 decades against 8 intervals: three more decades, upper, lower, upper.
        AlignmentCase{"decades gain", 1, 1, 1e5, 0, 1.6, 0.1, 1e7, 0, 1.6},
        // 8 intervals of 0.2 against 10: the lowering below 0 becomes a raise.
        AlignmentCase{"linear first gains", 0, 0, 1.5, 0, 0.7, 0, 2.0, 0, 0.7},
        // 10 against 8: the second axis gains two, lower then upper.
        AlignmentCase{"second gains", 0, 0, 0.7, 0, 1.5, 0, 0.7, -0.2, 1.8}));

// The limits are rounded as for 0 to 9.9 and keep their swapped places, while the tick stays
// positive.
TEST(PlotHorizontalTicks, KeepAReversedAxisReversed) {
    sPane pane;
    pane.m_xLow = 9.9;
    pane.m_xHigh = 0;
    SetHorizontalTicks(pane, nullptr, false);
    EXPECT_DOUBLE_EQ(pane.m_xLow, 10);
    EXPECT_DOUBLE_EQ(pane.m_xHigh, 0);
    EXPECT_DOUBLE_EQ(pane.m_xGrid, 1);
    EXPECT_EQ(pane.m_xMult, L' ');
}

// Three decades over 300 pixels give 100 pixels each, so 10 lies at 10 + 100 = 110. Vertical
// coordinates grow upwards: the low limit lies at 20 and the high one at 20 + 200 = 220.
TEST(PlotPixelMapping, MapsValuesAndBackOnLinearAndLogAxes) {
    sPane pane;
    pane.m_xLow = 1, pane.m_xHigh = 1000, pane.m_xLog = true;
    pane.m_nYaxes = 1;
    pane.m_yLow[0] = -1, pane.m_yHigh[0] = 1;
    SetPaneMapping(pane, nullptr, PlotRect{{10, 20}, {300, 200}});
    EXPECT_DOUBLE_EQ(XValueToPixel(pane, 10), 110);
    EXPECT_NEAR(XPixelToValue(pane, 210), 100, 1e-9);
    EXPECT_DOUBLE_EQ(YValueToPixelOnAxis(pane, 0, 0), 120);
    EXPECT_DOUBLE_EQ(YPixelToValueOnAxis(pane, 0, 220), 1);
    pane.m_yLog[0] = 1, pane.m_yLow[0] = 1, pane.m_yHigh[0] = 100;
    // The mapping has to be set again after the limits or the log flag change; 10 then lies midway
    // between 1 and 100, at 120.
    SetPaneMapping(pane, nullptr, PlotRect{{10, 20}, {300, 200}});
    EXPECT_DOUBLE_EQ(YValueToPixelOnAxis(pane, 0, 10), 120);
    EXPECT_DOUBLE_EQ(YValueToPixelOnAxis(pane, 0, -3), 20); // the bottom edge for y <= 0
}

} // namespace
} // namespace tarvex

// The texts the axis-limit sheets start with, and which stacked vertical axis
// a right click in a pane's margin means.
#include "waveform/plot/plot_limit_fields.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tarvex {
namespace {

// Both fields share one number of decimals, set by the limit that needs more: 1.23e-6 needs two,
// so 1e3 beside it becomes 1.00e+03. The expected texts also fix the exponent's width, two digits
// with two decimals but one digit with one or three.
TEST(PlotLimitFields, LogarithmicLimitsTakeTheShortestSharedScientificText) {
    const struct {
        double low, high;
        const wchar_t *min, *max;
    } cases[] = {
        {1e-6, 1e3, L"1.0e-6", L"1.0e+3"},
        {1.23e-6, 1e3, L"1.23e-06", L"1.00e+03"},
        {1.5e5, 2.25e7, L"1.50e+05", L"2.25e+07"},
        {1.234e-2, 1.234e-2, L"1.234e-2", L"1.234e-2"},
    };
    for (const auto& c : cases) {
        // Both fields start with a text, so a call that left one unwritten would show up as "old".
        std::wstring min = L"old", max = L"old";
        FormatAxisLimitFields(nullptr, 1, L"V", min, max, c.low, c.high);
        EXPECT_EQ(min, c.min) << c.low;
        EXPECT_EQ(max, c.max) << c.high;
    }
    // A value that no three decimals hold keeps the third.
    std::wstring field;
    // The return value is the number of decimals used. 1.23456e5 has more than three, so it is
    // rounded to 1.235.
    EXPECT_EQ(FormatShortestSci(field, 1.23456e5), 3);
    EXPECT_EQ(field, L"1.235e+5");
}

TEST(PlotLimitFields, LinearAndDecibelScalesUseTheUnitAndOtherScalesLeaveTheFields) {
    std::wstring min, max;
    FormatAxisLimitFields(nullptr, 0, L"V", min, max, -0.002, 1.5);
    EXPECT_EQ(min, L"-2mV");
    EXPECT_EQ(max, L"1.5V");
    // Scale 2 takes plain magnitudes and shows decibels: 20 * log10(0.01) is -40 and 20 * log10(1)
    // is 0.
    FormatAxisLimitFields(nullptr, 2, L"dB", min, max, 0.01, 1.0);
    EXPECT_EQ(min, L"-40dB");
    EXPECT_EQ(max, L"0dB");
    // Scale 3 writes neither field, so both must still hold the decibel texts of the call before.
    // The order of these calls matters.
    FormatAxisLimitFields(nullptr, 3, L"V", min, max, 5.0, 6.0);
    EXPECT_EQ(min, L"-40dB");
    EXPECT_EQ(max, L"0dB");
}

// Four axes, two on each side, each label band 30 wide (20 + 0.5 * 12 + 4).
sPane FourAxisPane() {
    sPane pane;
    pane.m_nYaxes = 4;
    // The rectangle is an origin and a size, so the plot spans x from 100 to 500. Axis 0 has the
    // band from 70 to 100 and axis 2 the one from 40 to 70. On the right, axis 1 has 500 to 530
    // and axis 3 the band after it.
    pane.m_plotRect = {{100.0, 50.0}, {400.0, 300.0}};
    for (int k = 0; k < 4; ++k)
        pane.m_yLabelSize[static_cast<std::size_t>(k)] = {20.0, 12.0};
    return pane;
}

TEST(PlotLimitFields, TheBandUnderTheClickNamesTheAxisAndBeyondThemTheOutermost) {
    const sPane pane = FourAxisPane();
    // Each x is asked of both sides. On the side that was not clicked no band matches, so the
    // outermost axis there comes back: 95 gives 3 on the right.
    const struct {
        double x;
        int left, right;
    } cases[] = {
        {95.0, 0, 3}, {70.0, 0, 3}, {69.0, 2, 3}, {40.0, 2, 3}, {5.0, 2, 3},
        {505.0, 2, 1}, {530.0, 2, 1}, {531.0, 2, 3}, {590.0, 2, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeftAxisAtX(pane, c.x), c.left) << c.x;
        EXPECT_EQ(RightAxisAtX(pane, c.x), c.right) << c.x;
    }
    // With one axis or none the answer is 0, even on the right, where a four-axis pane would give
    // an odd index.
    sPane one = pane;
    one.m_nYaxes = 1;
    EXPECT_EQ(LeftAxisAtX(one, 5.0), 0);
    EXPECT_EQ(RightAxisAtX(one, 505.0), 0);
    one.m_nYaxes = 0;
    EXPECT_EQ(LeftAxisAtX(one, 95.0), 0);
}

} // namespace
} // namespace tarvex

namespace tarvex {
namespace {

TEST(PlotLimitFields, ALogarithmicAxisFromZeroStartsAtThePositiveDataOrSixDecadesDown) {
    const double none = std::numeric_limits<double>::infinity();
    const struct {
        double low, high, positiveData, start;
    } cases[] = {
        {1e-3, 1.0, 1e-2, 1e-3},   // a positive lower limit stays
        {0.0, 1.0, 2e-3, 2e-3},    // the data's smallest positive value
        {0.0, 1.0, 1e-12, 1e-6},   // but no deeper than six decades
        {0.0, 1e-8, 1e-10, 1e-10}, // a current of nanoamperes
        {-1.0, 5e-3, none, 5e-9},  // no positive data at all
        {0.0, 1.0, 2.0, 1e-6},     // data above the upper limit say nothing of the lower
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LogAxisStart(c.low, c.high, c.positiveData), c.start) << c.low << " " << c.positiveData;
}

TEST(EyeDiagramFields, BaudRatesShowTheirSiLetter) {
    // Mega is written Meg, which keeps it apart from the m of milli in 500m. Zero gives an empty
    // text.
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {{1e9, L"1G"}, {2.5e6, L"2.5Meg"}, {0.0, L""}, {9600.0, L"9.6K"}, {0.5, L"500m"},
                 {155.52e6, L"155.52Meg"}, {2e12, L"2T"}, {-3e-15, L"-3f"}};
    for (const auto& c : cases) EXPECT_EQ(FormatSIValue(nullptr, c.value), c.text) << c.value;
}

TEST(EyeDiagramFields, TheFirstFailedCheckGivesItsMessage) {
    // The values are the baud rate, delay, start, end and number of eyes, checked against data
    // from 0 to 2 ms. A baud rate of 1e6 has a period of 1e-6, so a delay of -0.5e-6 passes and
    // one of a whole period fails. Equal start and end times fail too.
    const struct {
        EyeDiagramValues v;
        const wchar_t* message;
    } cases[] = {
        {{1e6, 0.0, 0.0, 1e-3, 2}, L""},
        {{1e6, -0.5e-6, 0.0, 1e-3, 2}, L""},
        {{1e6, 0.0, 3e-3, 4e-3, 2}, L"Tstart, 0.003, should be before the end of simulation data, 0.002"},
        {{1e6, 0.0, -2e-3, -1e-3, 2}, L"Tend, -0.001, should be after the start of simulation data, 0"},
        {{1e6, 0.0, 1e-3, 1e-3, 2}, L"Tstart, 0.001, should be less than Tend, 0.001"},
        {{0.0, 0.0, 0.0, 1e-3, 2}, L"The baud rate, 0, should be positive-definite."},
        {{1e6, 1e-6, 0.0, 1e-3, 2}, L"The magnitude of the delay, 1e-06, should be less than a period, 1e-06"},
        {{1e6, 0.0, 0.0, 1e-3, 0}, L"The number of displayed eyes(periods), 0, should be one or more."},
    };
    for (const auto& c : cases) EXPECT_EQ(EyeDiagramCheck(c.v, 0.0, 2e-3), c.message) << c.v.baudRate;
}

} // namespace
} // namespace tarvex

// Drawing rules of a pane over data built in memory: the pixel-column thinning
// keeps every peak of a dense trace, and the margin texts of a loop-gain pane.
#include "engine/core/interface_vars.h"
#include "engine/core/math_constants.h"
#include "tests/support/gui_test_application.h"
#include "tests/waveform/data/memory_data_set.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_view_model.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/viewer/fra_pane.h"
#include "waveform/viewer/plot_view.h"
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include <cmath>

namespace tarvex::test_support {
namespace {

TEST(DensePlotDrawing, ThinsToPixelColumnsAndKeepsEveryPeak) {
    // Qt needs its application object before a widget is made, so this comes ahead of the
    // PlotView.
    EnsureGuiTestApplication();
    // A million samples on a view 800 pixels wide is over a thousand to a column. The sine's
    // argument runs to 100 radians, about 16 periods, within one second.
    constexpr std::size_t n = 1'000'000;
    std::vector<double> t(n), v(n);
    for (std::size_t i = 0; i < n; ++i) {
        t[i] = static_cast<double>(i) * 1e-6;
        v[i] = std::sin(static_cast<double>(i) * 1e-4);
    }
    // Thinning that merely took every so many samples would almost surely skip this one; keeping
    // the extremes of each column does not.
    v[n / 3] = 5.0; // one sample far above the rest
    // Set, model and view are declared in this order because each is handed to the next; they are
    // destroyed in reverse, so none outlives what it was given.
    CRawSimDataSet set(nullptr);
    FillReal(set, {{L"time", L"time"}, {L"V(a)", L"voltage"}}, {t, v}, false, L"DC transfer characteristic");
    PlotViewModel model;
    model.SetDataSet(&set);
    model.SetUpFirstPane();
    ASSERT_TRUE(model.AddTracesByText(L"V(a)").empty());
    PlotView view(model);
    view.resize(800, 400);
    const QImage& picture = view.Picture();
    const sPane& pane = model.Panes()[0];
    // At most five points per pixel of width, 4000 for a million samples. The lower bound makes
    // sure that a curve was stroked at all.
    EXPECT_LT(view.PointsStroked(), 5u * 800u);
    EXPECT_GT(view.PointsStroked(), 100u);
    // The spike reaches the top of the axis in its pixel column.
    const int x = static_cast<int>(std::floor(XValueToPixel(pane, t[n / 3])));
    // Taken at 4.9, a little below the peak of 5, so that the row crosses the spike's line and not
    // its very tip. Values are measured from the bottom and image rows from the top, hence the
    // subtraction.
    const int top = static_cast<int>(picture.height() - YValueToPixel(pane, 4.9));
    const QColor trace = PaletteColor(static_cast<int>(pane.m_traces[0].flags & kTraceColorBits));
    int found = 0;
    // A column on either side allows for rounding of the position.
    for (int dx = -1; dx <= 1; ++dx)
        found += QColor(picture.pixel(x + dx, top)).rgb() == trace.rgb();
    EXPECT_GT(found, 0);
    // The sine's crests and troughs (flat over a column) sit at the rows of +1 and -1.
    for (int quarter : {1, 3, 21, 23}) {
        // The sample index at which the sine's argument is this many quarter turns: 1 gives 15708,
        // or 15.7 ms. Quarters 1 and 21 are crests, 3 and 23 troughs; 21 and 23 lie on either side
        // of the spike.
        const double i = quarter * kPi / 2.0 / 1e-4;
        const double row = RowOfValue(pane, picture.height(), 0, quarter % 4 == 1 ? 1.0 : -1.0);
        EXPECT_LE(TraceRowOffset(picture, ColumnOfAbscissa(pane, i * 1e-6), row, trace), 1.0) << quarter;
    }
}

struct MarginTextCase {
    BodeMargins margins;
    std::vector<std::wstring> texts;
};

class BodeMarginTextTable : public ::testing::TestWithParam<MarginTextCase> {};

TEST_P(BodeMarginTextTable, SaysWhatTheSearchFound) { EXPECT_EQ(BodeMarginTexts(GetParam().margins), GetParam().texts); }

// Without a fall through 0 dB there is one text and the gain margin is not mentioned. In the
// second case the last flag is false, so its zeros are reported as not found and not as a margin
// of 0 dB.
INSTANTIATE_TEST_SUITE_P(
    Cases, BodeMarginTextTable,
    ::testing::Values(MarginTextCase{BodeMargins{}, {L"Phase margin not found, gain does not fall through 0dB"}},
                      MarginTextCase{BodeMargins{3162.28, 45.5, 0.0, 0.0, false},
                                     {L"F(0dB)=3.16228KHz, Phase Margin=45.5 deg",
                                      L"Gain margin not found, phase does not cross -180 deg"}},
                      MarginTextCase{BodeMargins{1e6, 60.0, 12.0, 2.5e7, true},
                                     {L"F(0dB)=1MegHz, Phase Margin=60 deg", L"Gain Margin=12 dB at 25Meg Hz"}}));

// 5e-4 is written as 500 micro, not 0.5 milli. The setting is read at each call, so changing it
// switches the sign to a plain u at once.
TEST(BodeMarginText, MicroFollowsTheSharedSetting) {
    InterfaceVars settings;
    EXPECT_EQ(FormatValueWithSuffix(5e-4, &settings), L"500\u00B5");
    settings.LvsMode = 1;
    EXPECT_EQ(FormatValueWithSuffix(5e-4, &settings), L"500u");
    EXPECT_EQ(FormatValueWithSuffix(2.5e7, &settings), L"25Meg");
    EXPECT_EQ(FormatValueWithSuffix(0.0, &settings), L"0");
}

// An integrator loop 1000/(jf): 0 dB at 1 kHz with a phase of -90 degrees.
TEST(FrequencyResponsePane, TheGainPaneIsLogarithmicWithTheMarginsNearItsTop) {
    InterfaceVars vars;
    CRawSimDataSet set(&vars);
    std::vector<std::vector<std::complex<double>>> rows;
    // Ten points per decade from 1 Hz to 10 kHz. At k = 30 the frequency is 1 kHz and the gain 1,
    // so the crossing falls on a sample; the margin is 180 - 90 = 90 degrees.
    for (int k = 0; k <= 40; ++k) {
        const double f = std::pow(10.0, k / 10.0);
        rows.push_back({{f, 0.0}, 1000.0 / std::complex<double>(0.0, f)});
    }
    FillComplex(set, {{L"frequency", L"frequency"}, {L"V(loop)", L"gain"}}, rows);
    set.m_vars[0].m_bareName = DupWideString(L"frequency");
    set.m_vars[1].m_bareName = DupWideString(L"loop");
    PlotViewModel model;
    model.SetDataSet(&set);
    model.SetUpFirstPane();
    SetupFraPane(model, {L"V(loop)"});
    const sPane& pane = model.ActivePane();
    EXPECT_TRUE(pane.m_xLog);
    ASSERT_EQ(pane.m_traces.size(), 1u);
    ASSERT_EQ(pane.m_annoTexts.size(), 2u);
    EXPECT_EQ(pane.m_annoTexts[0].m_text, L"F(0dB)=1KHz, Phase Margin=90 deg");
    EXPECT_EQ(pane.m_annoTexts[0].m_justify, 16);
    // The middle of a logarithmic axis is the geometric mean: the square root of 1 times 10000 is
    // 100 Hz.
    EXPECT_NEAR(pane.m_annoTexts[0].m_pt.x, 100.0, 1e-9);
    const double lo = pane.m_yLow[0], hi = pane.m_yHigh[0];
    // The second text sits 88 percent of the way up in logarithmic terms. With limits of 0.1 and
    // 1000, for example, that is 0.1 times 10 to the power 3.52, about 331.
    EXPECT_NEAR(pane.m_annoTexts[1].m_pt.y, lo * std::pow(hi / lo, 0.88), 1e-9 * hi);
}

} // namespace
} // namespace tarvex::test_support

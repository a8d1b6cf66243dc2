// A trace integrated over its pane's shown range, on data built in memory: the
// average and RMS value of a sine over whole periods, the energy of a power,
// a window that cuts intervals, a one-point set, the bandwidths of a
// frequency response, and the clicks that are refused with a message (the
// refusal of an expression that no longer compiles is tested on a real file).
#include "engine/core/interface_vars.h"
#include "engine/core/math_constants.h"
#include "frontend/base/numbers.h"
#include "tests/waveform/data/memory_data_set.h"
#include "waveform/plot/plot_integration.h"
#include "waveform/plot/plot_view_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

namespace tarvex::test_support {
namespace {

// A pane of one trace over the set, showing xLow to xHigh, its axes in the
// units given (the axis assignment has its own tests).
struct OnePane {
    PlotViewModel model;
    OnePane(CRawSimDataSet& set, const wchar_t* trace, double xLow, double xHigh, const wchar_t* xUnits,
            const wchar_t* units) {
        model.SetDataSet(&set);
        model.SetUpFirstPane();
        model.AddTracesByText(trace);
        EXPECT_EQ(Pane().m_traces.size(), 1u);
        Pane().m_xLow = xLow;
        Pane().m_xHigh = xHigh;
        Pane().m_xUnits = xUnits;
        Pane().m_yUnits[0] = units;
    }
    sPane& Pane() { return model.Panes()[0]; }
    TraceIntegration Integrate() { return IntegratePaneTrace(Pane(), model.DataSet(), 0); }
};

std::vector<double> Samples(int n, const std::function<double(double)>& f, double step) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = f(k * step);
    return v;
}

TEST(TraceIntegration, ASineOverWholePeriodsAveragesZeroWithAnRmsOfOneOverRootTwo) {
    CRawSimDataSet set(nullptr);
    const auto t = Samples(2001, [](double x) { return x; }, 1e-6);
    FillReal(set, {{L"time", L"time"}, {L"V(a)", L"voltage"}}, {t, Samples(2001, [](double x) {
                                                                     return std::sin(2 * kPi * 1000 * x);
                                                                 }, 1e-6)});
    OnePane view(set, L"V(a)", 0.0, 2e-3, L"s", L"V");
    const TraceIntegration r = view.Integrate();
    ASSERT_EQ(r.kind, TraceIntegration::Kind::Waveform);
    EXPECT_EQ(r.waveform.m_title, L"V(a)");
    EXPECT_NEAR(ParseSINumberPlot(r.waveform.m_rms.c_str()), 1 / std::sqrt(2.0), 1e-5) << r.waveform.m_rms;
    EXPECT_EQ(r.waveform.m_rms.back(), L'V');
    EXPECT_FALSE(r.waveform.m_NoRMS);
    EXPECT_FALSE(r.waveform.m_Energy);
    // Whatever tiny remainder the samples leave, it is far below a microvolt.
    const std::wstring& ave = r.waveform.m_ave;
    EXPECT_TRUE(ave == L"0V" || ave.find_first_of(L"pfn") != std::wstring::npos) << ave;
}

TEST(TraceIntegration, APowerOverTimeShowsItsEnergyInJoules) {
    CRawSimDataSet set(nullptr);
    const auto t = Samples(101, [](double x) { return x; }, 2e-5);
    FillReal(set, {{L"time", L"time"}, {L"P(R1)", L"voltage"}}, {t, std::vector<double>(101, 3.0)});
    OnePane view(set, L"P(R1)", 0.0, 2e-3, L"s", L"W");
    const TraceIntegration r = view.Integrate();
    ASSERT_EQ(r.kind, TraceIntegration::Kind::Waveform);
    EXPECT_EQ(r.waveform.m_ave, L"3W");
    EXPECT_TRUE(r.waveform.m_NoRMS);
    EXPECT_TRUE(r.waveform.m_Energy);
    EXPECT_EQ(r.waveform.m_rms, L"6mJ");
}

TEST(TraceIntegration, AWindowThatCutsIntervalsCountsOnlyWhatItShows) {
    CRawSimDataSet set(nullptr);
    const auto t = Samples(11, [](double x) { return x; }, 1e-3);
    // A ramp of 1 A per ms: its average from 2.5 ms to 7.5 ms is 5 A.
    FillReal(set, {{L"time", L"time"}, {L"I(R1)", L"device_current"}},
             {t, Samples(11, [](double x) { return 1000 * x; }, 1e-3)});
    OnePane view(set, L"I(R1)", 2.5e-3, 7.5e-3, L"s", L"A");
    const TraceIntegration r = view.Integrate();
    ASSERT_EQ(r.kind, TraceIntegration::Kind::Waveform);
    EXPECT_EQ(r.waveform.m_start, L"2.5ms");
    EXPECT_EQ(r.waveform.m_end, L"7.5ms");
    EXPECT_EQ(r.waveform.m_ave, L"5A");
}

TEST(TraceIntegration, AOnePointSetShowsItsValueWithoutARange) {
    CRawSimDataSet set(nullptr);
    FillReal(set, {{L"time", L"time"}, {L"V(a)", L"voltage"}}, {{1e-3}, {2.5}});
    OnePane view(set, L"V(a)", 0.0, 2e-3, L"s", L"V");
    const TraceIntegration r = view.Integrate();
    ASSERT_EQ(r.kind, TraceIntegration::Kind::Waveform);
    EXPECT_EQ(r.waveform.m_ave, L"2.5V");
    EXPECT_EQ(r.waveform.m_start, L"-- N/A --");
    EXPECT_EQ(r.waveform.m_end, L"-- N/A --");
}

// |z| is 1 from 0 to 1 kHz but for a peak of 2 at the 500 Hz row.
TEST(TraceIntegration, AFrequencyResponseShowsItsPeakAndBandwidths) {
    CRawSimDataSet set(nullptr);
    std::vector<std::vector<std::complex<double>>> rows;
    for (int k = 0; k <= 10; ++k) rows.push_back({{100.0 * k, 0.0}, {k == 5 ? 2.0 : 1.0, 0.0}});
    FillComplex(set, {{L"frequency", L"frequency"}, {L"V(loop)", L"gain"}}, rows, kRawFlagComplex | kRawFlagForward);
    OnePane view(set, L"V(loop)", 0.0, 1000.0, L"Hz", L"");
    const TraceIntegration r = view.Integrate();
    ASSERT_EQ(r.kind, TraceIntegration::Kind::Bandwidth);
    EXPECT_EQ(r.bandwidth.m_reference, L"6.021dB @ 500Hz");
    // Area 1000 + 100 (the triangle of the peak) over a peak of 2.
    EXPECT_EQ(r.bandwidth.m_BW, L"550Hz");
    // 800 + 2 x 100 x 7/3 of |z|^2 over a squared peak of 4.
    EXPECT_EQ(r.bandwidth.m_powerBW, L"316.67Hz");
}

struct RefusalCase {
    const char* what;
    std::function<void(CRawSimDataSet&, sPane&)> change;
    std::wstring message;
};

class TraceIntegrationRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(TraceIntegrationRefusals, SaysWhyAndShowsNoSheet) {
    CRawSimDataSet set(nullptr);
    const auto t = Samples(101, [](double x) { return x; }, 1e-5);
    FillReal(set, {{L"time", L"time"}, {L"V(a)", L"voltage"}, {L"V(b)", L"voltage"}},
             {t, Samples(101, [](double x) { return x; }, 1e-5), t});
    OnePane view(set, L"V(a)", 0.0, 1e-3, L"s", L"V");
    // The set's columns were filled real and unstepped: it frees them so.
    const auto flags = set.m_flags;
    GetParam().change(set, view.Pane());
    const TraceIntegration r = view.Integrate();
    set.m_flags = flags;
    EXPECT_EQ(r.kind, TraceIntegration::Kind::Refused) << GetParam().what;
    EXPECT_EQ(r.message, GetParam().message) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceIntegrationRefusals,
    ::testing::Values(
        RefusalCase{"stepped", [](CRawSimDataSet& s, sPane&) { s.m_flags |= kRawFlagStepped; },
                    L".step'ed data sets can't be integrated."},
        RefusalCase{"parametric", [](CRawSimDataSet&, sPane& p) { p.m_parametric = L"V(b)"; },
                    L"Parametric plots can't be integrated."},
        RefusalCase{"nyquist",
                    [](CRawSimDataSet& s, sPane& p) {
                        s.m_flags |= kRawFlagComplex;
                        p.m_representation = 1;
                    },
                    L"The bandwidth can not be computed in Nyquist plots."},
        RefusalCase{"window beyond the data",
                    [](CRawSimDataSet&, sPane& p) {
                        p.m_xLow = 2e-3;
                        p.m_xHigh = 3e-3;
                    },
                    kTooLittleDataToIntegrate}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return "case" + std::to_string(info.index); });

} // namespace
} // namespace tarvex::test_support

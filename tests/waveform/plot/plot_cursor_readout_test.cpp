// Cursors on in-memory data sets: attaching, values between samples, staying in
// a .step run while dragged, stepping by samples and runs with hidden runs, the
// real readout's texts and the numbers they show read back against the data,
// no read past the data's ends, no frequency or group delay along a stepped
// parameter, and the names a trace label probes in the circuit.
#include "engine/core/interface_vars.h"
#include "engine/core/math_constants.h"
#include "engine/core/tarvex_error.h"
#include "tests/waveform/data/memory_data_set.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_cursors.h"
#include "waveform/plot/plot_gestures.h"
#include "waveform/plot/plot_pane_autorange.h"
#include "waveform/plot/plot_pane_extents.h"
#include "waveform/plot/plot_text_measurer.h"
#include "waveform/plot/plot_view_model.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tarvex {
namespace {

using test_support::FillReal;

// The number a readout text shows, read back: the text must end in `unit`,
// an SI prefix letter before it scales the number. `tolerance` is half a unit
// of the last of the `significant` digits the readout prints. NaN when the
// text is not such a number.
struct ReadBack {
    double value = std::numeric_limits<double>::quiet_NaN();
    double tolerance = 0.0;
};

ReadBack ReadReadoutNumber(const std::wstring& text, const std::wstring& unit, int significant = 8) {
    if (text.size() <= unit.size() || text.compare(text.size() - unit.size(), unit.size(), unit) != 0) return {};
    std::wstring number = text.substr(0, text.size() - unit.size());
    static const std::pair<wchar_t, double> kPrefixes[] = {{L'f', 1e-15}, {L'p', 1e-12}, {L'n', 1e-9},
                                                           {L'u', 1e-6},  {L'\u00B5', 1e-6}, {L'm', 1e-3},
                                                           {L'K', 1e3},   {L'M', 1e6},   {L'G', 1e9}, {L'T', 1e12}};
    double scale = 1.0;
    for (const auto& [letter, factor] : kPrefixes)
        if (number.back() == letter) {
            scale = factor;
            number.pop_back();
            break;
        }
    std::string narrow;
    for (wchar_t ch : number) {
        if (ch > 0x7F) return {};
        narrow.push_back(static_cast<char>(ch));
    }
    double v = 0.0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), v);
    if (error != std::errc() || end != narrow.data() + narrow.size()) return {};
    const double lastDigit = v == 0.0 ? 0.0 : std::pow(10.0, std::floor(std::log10(std::fabs(v))) - (significant - 1));
    // The prefix's scaling adds a rounding of its own.
    return {v * scale, 0.5 * lastDigit * scale + 4.0 * std::numeric_limits<double>::epsilon() * std::fabs(v * scale)};
}

// The readout text shows `expected` in its unit within its printed precision.
::testing::AssertionResult ShowsValue(const ReadoutField& field, const std::wstring& unit, double expected,
                                      int significant = 8) {
    const ReadBack read = ReadReadoutNumber(field.text, unit, significant);
    const std::string text = WideToUtf8(field.text);
    if (std::isnan(read.value)) return ::testing::AssertionFailure() << '"' << text << "\" is no number in this unit";
    if (std::fabs(read.value - expected) > read.tolerance)
        return ::testing::AssertionFailure() << '"' << text << "\" reads " << read.value << ", the data hold "
                                             << expected << " (precision " << read.tolerance << ")";
    return ::testing::AssertionSuccess();
}

class CursorPaneFixture : public ::testing::Test {
protected:
    InterfaceVars vars;
    CRawSimDataSet set{&vars};

    std::wstring EngText(const wchar_t* unit, double v) {
        wchar_t buf[64];
        return FormatEngNumber(&vars, unit, buf, 0, -1, v);
    }
    PlotViewModel model;

    // One pane over the whole axis, plot area 100..500 x 50..250.
    sPane& Pane(std::vector<const wchar_t*> traces) {
        model.SetDataSet(&set);
        sPane& pane = model.Panes().front();
        InitPane(pane, &set, &model);
        for (const wchar_t* t : traces)
            AddTraceToPane(pane, &set, t);
        model.Autorange(&set);
        pane.m_paneRect = {{0, 0}, {600, 300}};
        SetPaneMapping(pane, &set, {{100, 50}, {400, 200}});
        return pane;
    }
    // Cursor i of the pane at sample `cache` of its run, abscissa `ordinate`, with its point found.
    void PlaceCursor(sPane& pane, int i, std::uint64_t cache, double ordinate) {
        pane.m_cursors[i].m_cache = cache;
        pane.m_cursors[i].m_ordinate = ordinate;
        RefreshCursorPoint(pane, i, &set);
    }
    // Time 0..20 ms in 21 samples, V(a) = 2 t/ms volts, V(b) = 1 V, I(r1) = 1 mA.
    void Ramp() {
        std::vector<double> t, a, b, i;
        for (int k = 0; k <= 20; ++k) {
            t.push_back(k * 1e-3);
            a.push_back(2.0 * k);
            b.push_back(1.0);
            i.push_back(1e-3);
        }
        FillReal(set, {{L"time", L"time"}, {L"V(a)", L"voltage"}, {L"V(b)", L"voltage"}, {L"I(r1)", L"device_current"}},
                 {t, a, b, i});
    }
    // An RC charge sampled at uneven steps, as a transient is: over 0..5 ms in
    // 41 samples V(out) = 1 - exp(-t / 1 ms) volts and I(c1) = exp(-t / 1 ms) mA.
    std::vector<double> m_t, m_v, m_i;
    void RcCharge() {
        for (int k = 0; k <= 40; ++k) {
            const double t = 5e-3 * std::pow(k / 40.0, 1.5);
            m_t.push_back(t);
            m_v.push_back(1.0 - std::exp(-t / 1e-3));
            m_i.push_back(1e-3 * std::exp(-t / 1e-3));
        }
        FillReal(set, {{L"time", L"time"}, {L"V(out)", L"voltage"}, {L"I(c1)", L"device_current"}}, {m_t, m_v, m_i});
    }
    // Column y at x, on the straight line between the samples around x.
    double Between(const std::vector<double>& y, double x) const {
        std::size_t k = 0;
        while (k + 2 < m_t.size() && m_t[k + 1] <= x) ++k;
        return y[k] + (y[k + 1] - y[k]) * (x - m_t[k]) / (m_t[k + 1] - m_t[k]);
    }
    // Three ascending runs 0..4 of a stepped sweep; V(a) = run * 10 + x.
    void ThreeRuns() {
        std::vector<double> x, a;
        for (int run = 0; run < 3; ++run)
            for (int k = 0; k <= 4; ++k) {
                x.push_back(k);
                a.push_back(run * 10.0 + k);
            }
        FillReal(set, {{L"V(in)", L"voltage"}, {L"V(a)", L"voltage"}}, {x, a}, true, L"DC transfer characteristic",
                 kRawFlagReal | kRawFlagStepped);
    }
};

// An eye of two 1 ns unit intervals over a run of milliseconds: the time of a
// cursor folds into the window as the trace's does, however many windows lie
// before it.
TEST(EyeDiagramFold, ACursorFoldsIntoTheWindowLikeTheTrace) {
    sPane pane;
    pane.m_eyeDiagram = true;
    pane.m_eyePeriod = 1e-9;
    pane.m_nEyePeriods = 2;
    pane.m_eyeDelay = 0.1e-9;
    pane.m_xLow = 0.0;
    pane.m_xHigh = 2e-9;
    pane.m_xScale = 1e11;
    const struct {
        double t, folded;
    } cases[] = {
        {1.5e-9, 1.4e-9},          // inside the window: only the delay
        {2.6e-9, 0.5e-9},          // one window back
        {-2.6e-9, 0.5e-9},         // a marked sample's negative time by its magnitude
        {5e-3 + 0.6e-9, 0.5e-9},   // 2.5 million windows back
        {0.05e-9, -0.05e-9},       // before the delay: not moved up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(FoldEyeTime(pane, c.t), c.folded, 1e-17 + 1e-12 * std::fabs(c.t));
        EXPECT_NEAR(AbscissaToScreenX(pane, c.t), XValueToPixel(pane, c.folded), 1e-2);
    }
}

TEST_F(CursorPaneFixture, AttachedCursorStandsAtThePlotCentreOnTheCurve) {
    Ramp();
    sPane& pane = Pane({L"V(a)"});
    AttachCursor(pane, 0, 0, &set);
    const sCursor& c = pane.m_cursors[0];
    EXPECT_EQ(c.m_state & (kCursorEnabled | kCursorActive), kCursorEnabled | kCursorActive);
    const double t = XPixelToValue(pane, 300.0);
    EXPECT_NEAR(c.m_ordinate, t, 1e-12);
    EXPECT_NEAR(c.m_coordinate, 2000.0 * t, 1e-6);
    EXPECT_NEAR(c.m_point.y, YValueToPixelOnAxis(pane, 0, c.m_coordinate), 1e-6);
    // Dragged past the last sample it stops there.
    SetCursorByInverseSearch(pane, 0, &set, true, 10000.0, 0.0);
    EXPECT_DOUBLE_EQ(c.m_ordinate, 0.02);
    EXPECT_NEAR(c.m_coordinate, 40.0, 1e-9);
}

TEST_F(CursorPaneFixture, ReadoutShowsOneCursorThenDifferencesSlopeAndFrequency) {
    Ramp();
    sPane& pane = Pane({L"V(a)", L"V(b)", L"I(r1)"});
    ClickTraceLabel(model.Panes(), 0, 0, &set);
    RealReadoutTexts one = MakeRealReadout(model.Panes(), &set);
    EXPECT_EQ(one.name[0].text, L"V(a)");
    EXPECT_TRUE(one.vert[0].enabled);
    EXPECT_EQ(one.horz[1].text, kReadoutNotAvailable);
    for (const ReadoutField* f : {&one.dHorz, &one.dVert, &one.slope}) {
        EXPECT_EQ(f->text, kReadoutNotAvailable);
        EXPECT_FALSE(f->enabled);
    }
    EXPECT_FALSE(one.freq.shown);
    EXPECT_FALSE(one.freqLabel.shown);

    // A second click on the same label puts cursor 1 on that trace too.
    ClickTraceLabel(model.Panes(), 0, 0, &set);
    ASSERT_TRUE(pane.m_cursors[1].m_state & kCursorEnabled);
    pane.m_cursors[0].m_ordinate = 0.002;
    pane.m_cursors[1].m_ordinate = 0.006;
    RefreshCursorPoint(pane, 0, &set);
    RefreshCursorPoint(pane, 1, &set);
    RealReadoutTexts two = MakeRealReadout(model.Panes(), &set);
    EXPECT_EQ(two.dHorz.text, EngText(L"s", 0.004));
    EXPECT_EQ(two.dVert.text, EngText(L"V", 8.0));
    EXPECT_EQ(two.slope.text, L"2000");
    EXPECT_EQ(two.freq.text, EngText(L"Hz", 250.0));
    EXPECT_TRUE(two.freq.shown);

    // Cursor 1 on the current at the same abscissa: no slope, no unit.
    pane.m_cursors[1].m_trace = 2;
    pane.m_cursors[1].m_ordinate = 0.002;
    RefreshCursorPoint(pane, 1, &set);
    RealReadoutTexts mixed = MakeRealReadout(model.Panes(), &set);
    EXPECT_EQ(mixed.slope.text, kReadoutNotAvailable);
    EXPECT_EQ(mixed.freq.text, kReadoutNotAvailable);
    EXPECT_EQ(mixed.dVert.text, EngText(L"", 1e-3 - 4.0));
}

TEST_F(CursorPaneFixture, ReadoutNumbersAreTheDataAtTheCursors) {
    RcCharge();
    sPane& pane = Pane({L"V(out)", L"I(c1)"});
    AttachCursor(pane, 0, 0, &set);
    AttachCursor(pane, 1, 1, &set);
    ASSERT_TRUE(pane.m_cursors[0].m_state & pane.m_cursors[1].m_state & kCursorEnabled);
    // Cursor 0 stepped from the first sample as the arrow keys step it, cursor 1
    // dragged to a pixel column, whose abscissa follows from the plot rectangle
    // (100..500) and the axis limits.
    const struct {
        std::int64_t steps;
        double column;
    } cases[] = {{7, 130.5}, {23, 301.0}, {40, 477.25}, {1, 100.75}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << "sample " << tc.steps << ", column " << tc.column);
        sCursor& c0 = pane.m_cursors[0];
        c0.m_cache = 0;
        c0.m_ordinate = m_t[0];
        StepCursorSamples(pane, 0, &set, tc.steps);
        RefreshCursorPoint(pane, 0, &set);
        SetCursorFromScreenX(pane, 1, &set, tc.column);
        const std::size_t k = static_cast<std::size_t>(tc.steps);
        const double x1 = pane.m_xLow + (tc.column - 100.0) / 400.0 * (pane.m_xHigh - pane.m_xLow);
        const double y1 = Between(m_i, x1);
        const RealReadoutTexts r = MakeRealReadout(model.Panes(), &set);
        EXPECT_EQ(r.name[0].text, L"V(out)");
        EXPECT_EQ(r.name[1].text, L"I(c1)");
        EXPECT_TRUE(ShowsValue(r.horz[0], L"s", m_t[k]));
        EXPECT_TRUE(ShowsValue(r.vert[0], L"V", m_v[k]));
        EXPECT_TRUE(ShowsValue(r.horz[1], L"s", x1));
        EXPECT_TRUE(ShowsValue(r.vert[1], L"A", y1));
        EXPECT_TRUE(ShowsValue(r.dHorz, L"s", x1 - m_t[k]));
        // Volts and amperes: the difference has no unit; the slope prints six digits.
        EXPECT_TRUE(ShowsValue(r.dVert, L"", y1 - m_v[k]));
        EXPECT_TRUE(ShowsValue(r.slope, L"", (y1 - m_v[k]) / (x1 - m_t[k]), 6));
        EXPECT_TRUE(ShowsValue(r.freq, L"Hz", 1.0 / std::fabs(x1 - m_t[k])));
    }
}

TEST_F(CursorPaneFixture, StepsBySamplesSnapLeftAndStopAtTheStart) {
    Ramp();
    sPane& pane = Pane({L"V(a)"});
    AttachCursor(pane, 0, 0, &set);
    sCursor& c = pane.m_cursors[0];
    struct Case {
        std::uint64_t cache;
        double ordinate;
        std::int64_t k;
        std::uint64_t expected;
    } cases[] = {{10, 0.0105, -1, 10}, {10, 0.010, -1, 9}, {10, 0.0105, 1, 11}, {3, 0.003, -5, 0}, {18, 0.018, 16, 20}};
    for (const Case& tc : cases) {
        c.m_cache = tc.cache;
        c.m_ordinate = tc.ordinate;
        StepCursorSamples(pane, 0, &set, tc.k);
        EXPECT_EQ(c.m_cache, tc.expected) << tc.cache << " by " << tc.k;
        EXPECT_DOUBLE_EQ(c.m_ordinate, tc.expected * 1e-3);
    }
    for (std::uint32_t mods : {0u, kModShift, kModShift | kModOption, kModShift | kModOption | kModControl,
                               kModShift | kModOption | kModControl | kModCommand})
        EXPECT_EQ(ArrowKeyStep(mods), std::int64_t{1} << (2 * __builtin_popcount(mods)));
}

TEST_F(CursorPaneFixture, SteppedCursorKeepsItsRunAndHopsToVisibleRuns) {
    ThreeRuns();
    sPane& pane = Pane({L"V(a)"});
    AttachCursor(pane, 0, 0, &set);
    sCursor& c = pane.m_cursors[0];
    // Put it into run 2 and drag far to the left and right: it stays there.
    PlaceCursor(pane, 0, 12, 2.0);
    SetCursorByInverseSearch(pane, 0, &set, true, 0.0, 0.0);
    EXPECT_EQ(StepOfPoint(&set, c.m_cache), 2u);
    EXPECT_DOUBLE_EQ(c.m_coordinate, 20.0);
    SetCursorByInverseSearch(pane, 0, &set, true, 1000.0, 0.0);
    EXPECT_EQ(StepOfPoint(&set, c.m_cache), 2u);
    EXPECT_DOUBLE_EQ(c.m_coordinate, 24.0);
    // No run after the last one.
    const std::uint64_t before = c.m_cache;
    StepCursorRuns(pane, 0, &set, 1);
    EXPECT_EQ(c.m_cache, before);
    // A key step at the last sample of run 0 does not leave the run.
    c.m_cache = 4;
    c.m_ordinate = 4.0;
    StepCursorSamples(pane, 0, &set, 1);
    EXPECT_EQ(c.m_cache, 4u);
    // Runs 0 and 1 hidden: the cursor moves to run 2; all hidden: it is off.
    PlaceCursor(pane, 0, 2, 2.0);
    pane.m_stepMask = {0, 0, 1};
    EnsureCursorOnVisibleRun(pane, 0, &set);
    EXPECT_EQ(StepOfPoint(&set, c.m_cache), 2u);
    EXPECT_NEAR(c.m_coordinate, 22.0, 1e-9);
    pane.m_stepMask = {0, 0, 0};
    EnsureCursorOnVisibleRun(pane, 0, &set);
    EXPECT_EQ(c.m_state & (kCursorEnabled | kCursorActive), 0u);
}

// The readout of a stepped sweep names the run each cursor stands on, by its
// .step values when the run's log gave them, else by its number alone; hopping
// to another run renames it, and data that are not stepped show no run at all.
// A transient whose last sample is marked as on a parabola has no sample
// after it for that parabola: the cursor reads the last interval as a straight
// line, also from a search position left beyond the data, and a step past the
// end stops at the last sample.
TEST_F(CursorPaneFixture, MarkOnTheLastSampleReadsTheChordAndStaysInTheData) {
    FillReal(set, {{L"time", L"time"}, {L"V(a)", L"voltage"}}, {{0.0, 1.0, -2.0}, {0.0, 1.0, 4.0}});
    sPane& pane = Pane({L"V(a)"});
    AttachCursor(pane, 0, 0, &set);
    sCursor& c = pane.m_cursors[0];
    for (std::uint64_t cache : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1000}}) {
        c.m_cache = cache;
        EXPECT_DOUBLE_EQ(CursorValueAt(pane, 0, &set, 1.5), 2.5) << cache;
        EXPECT_LE(c.m_cache, 1u);
    }
    StepCursorSamples(pane, 0, &set, 5);
    EXPECT_EQ(c.m_cache, 2u);
    EXPECT_DOUBLE_EQ(c.m_ordinate, 2.0);
    EXPECT_DOUBLE_EQ(CursorValueAt(pane, 0, &set, c.m_ordinate), 4.0);
}

TEST_F(CursorPaneFixture, SteppedReadoutNamesTheRunOfEachCursor) {
    ThreeRuns();
    sPane& pane = Pane({L"V(a)"});
    AttachCursor(pane, 0, 0, &set);
    AttachCursor(pane, 1, 0, &set);
    PlaceCursor(pane, 0, 1, 1.0);
    PlaceCursor(pane, 1, 12, 2.0);
    RealReadoutTexts r = MakeRealReadout(model.Panes(), &set);
    EXPECT_EQ(r.run[0].text, L"Run: 1/3");
    EXPECT_EQ(r.run[1].text, L"Run: 3/3");
    EXPECT_TRUE(r.run[0].shown);

    test_support::SetStepInfo(set, {L"rload", L"temp"}, {1e3, 27, 2e3, 27, 4.7e3, 85});
    r = MakeRealReadout(model.Panes(), &set);
    EXPECT_EQ(r.run[0].text, L"Rload=1000 Temp=27  (Run: 1/3)");
    EXPECT_EQ(r.run[1].text, L"Rload=4700 Temp=85  (Run: 3/3)");
    StepCursorRuns(pane, 0, &set, 1);
    EXPECT_EQ(MakeRealReadout(model.Panes(), &set).run[0].text, L"Rload=2000 Temp=27  (Run: 2/3)");

    set.m_flags &= ~kRawFlagStepped;
    r = MakeRealReadout(model.Panes(), &set);
    EXPECT_FALSE(r.run[0].shown);
    EXPECT_FALSE(r.run[1].shown);
}

// A stepped operating point has one point per step along the stepped value:
// the cursor's point is its step.
TEST_F(CursorPaneFixture, SteppedOperatingPointReadoutNamesTheStepOfThePoint) {
    FillReal(set, {{L"rload", L"resistance"}, {L"V(out)", L"voltage"}}, {{1e3, 2e3, 4e3}, {0.5, 0.67, 0.8}},
             true, L"Operating Point", kRawFlagReal | kRawFlagStepped);
    sPane& pane = Pane({L"V(out)"});
    AttachCursor(pane, 0, 0, &set);
    PlaceCursor(pane, 0, 2, 4e3);
    EXPECT_FALSE(MakeRealReadout(model.Panes(), &set).run[0].shown); // one run, no step information
    test_support::SetStepInfo(set, {L"rload"}, {1e3, 2e3, 4e3});
    EXPECT_EQ(MakeRealReadout(model.Panes(), &set).run[0].text, L"Rload=4000  (Run: 3/3)");
}

// AC data: V(out) = 1 / (1 + j f / 100) at 1, 10, 100, 1000, 10000 Hz.
class ComplexCursorFixture : public CursorPaneFixture {
protected:
    void SetUp() override {
        std::vector<std::vector<std::complex<double>>> rows;
        for (double f : {1.0, 10.0, 100.0, 1000.0, 10000.0})
            rows.push_back({{f, 0.0}, 1.0 / std::complex<double>(1.0, f / 100.0)});
        test_support::FillComplex(set, {{L"frequency", L"frequency"}, {L"V(out)", L"voltage"}}, rows);
    }
};

TEST_F(ComplexCursorFixture, BodeReadoutFollowsTheAttachmentAndGivesTheRatio) {
    sPane& pane = Pane({L"V(out)"});
    pane.m_pltMag = pane.m_pltPhase = true;
    pane.m_pltGroupDelay = false;
    pane.m_yLog[0] = 2;
    AttachCursor(pane, 0, 0, &set);
    AttachCursor(pane, 1, 0, &set);
    pane.m_cursors[0].m_ordinate = 100.0;
    pane.m_cursors[1].m_ordinate = 1000.0;
    pane.m_cursors[0].m_state &= ~kCursorFirstAxis; // on the phase
    for (int k = 0; k < 2; ++k)
        CursorValueAt(pane, k, &set, pane.m_cursors[k].m_ordinate);
    CplxReadoutTexts r = MakeCplxReadout(model.Panes(), &set);
    EXPECT_TRUE(r.phaseButton[0].on);
    EXPECT_FALSE(r.magButton[0].on);
    EXPECT_TRUE(r.magButton[1].on);
    EXPECT_EQ(r.magLabel[0].text, L"Mag:");
    EXPECT_EQ(r.phase[0].text, EngText(L"\u00B0", -45.0));
    EXPECT_EQ(r.mag[1].text, EngText(pane.m_yUnits[0].c_str(), 20.0 * std::log10(std::abs(1.0 / std::complex<double>(1, 10)))));
    const std::complex<double> ratio = std::complex<double>(1, 1) / std::complex<double>(1, 10);
    EXPECT_EQ(r.dMag.text, EngText(L"dB", 20.0 * std::log10(std::abs(ratio))));
    EXPECT_EQ(r.dFreq.text, EngText(L"Hz", 900.0));
    // Read back, the numbers are those of the samples at 100 Hz and 1 kHz.
    const std::complex<double> at[2] = {1.0 / std::complex<double>(1, 1), 1.0 / std::complex<double>(1, 10)};
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(ShowsValue(r.freq[k], L"Hz", k ? 1000.0 : 100.0)) << k;
        EXPECT_TRUE(ShowsValue(r.mag[k], pane.m_yUnits[0], 20.0 * std::log10(std::abs(at[k])))) << k;
        EXPECT_TRUE(ShowsValue(r.phase[k], L"\u00B0", std::arg(at[k]) * 180.0 / kPi)) << k;
    }
    EXPECT_TRUE(ShowsValue(r.dMag, L"dB", 20.0 * std::log10(std::abs(at[1] / at[0]))));
    // Pressing cursor 1's phase button attaches it to the phase.
    SetCursorAttachment(model.Panes(), &set, 3, 0);
    SetCursorAttachment(model.Panes(), &set, 3, 1);
    r = MakeCplxReadout(model.Panes(), &set);
    EXPECT_TRUE(r.phaseButton[1].on);
    // Group delay instead of phase: the phase button is off limits.
    pane.m_pltPhase = false;
    pane.m_pltGroupDelay = true;
    r = MakeCplxReadout(model.Panes(), &set);
    EXPECT_FALSE(r.phaseButton[1].enabled);
    EXPECT_TRUE(r.delayButton[1].on);
    // Nyquist: no buttons.
    pane.m_representation = 1;
    r = MakeCplxReadout(model.Panes(), &set);
    EXPECT_FALSE(r.magButton[0].shown);
    EXPECT_FALSE(r.delayButton[1].shown);
    EXPECT_EQ(r.freqLabel[0].text, L"Freq:");
}

// .meas results against a stepped parameter, as a log window plots them: the
// rows are complex but run along ohms, not frequency. The readout calls the
// abscissa "Horz:" without a unit and shows no group delay; the real readout
// of such a plot shows no frequency of the difference.
TEST(MeasPlotReadout, AlongAParameterHasNoFrequencyAndNoGroupDelay) {
    InterfaceVars vars;
    CRawSimDataSet set{&vars};
    std::vector<std::vector<std::complex<double>>> rows;
    for (double r : {1e3, 2e3, 5e3})
        rows.push_back({{r, 0.0}, 1.0 / std::complex<double>(1.0, r / 1e3)});
    test_support::FillComplex(set, {{L"r", L"step"}, {L"vout", L"unknown"}}, rows, kRawFlagComplex | kRawFlagForward);
    // One pane of the measurement over the plot area.
    const auto paneOf = [](PlotViewModel& model, CRawSimDataSet& data) -> sPane& {
        model.SetDataSet(&data);
        sPane& pane = model.Panes().front();
        InitPane(pane, &data, &model);
        AddTraceToPane(pane, &data, L"vout");
        model.Autorange(&data);
        SetPaneMapping(pane, &data, {{100, 50}, {400, 200}});
        return pane;
    };
    PlotViewModel model;
    sPane& pane = paneOf(model, set);
    EXPECT_FALSE(HorizontalIsFrequency(pane, &set));
    AttachCursor(pane, 0, 0, &set);
    AttachCursor(pane, 1, 0, &set);
    pane.m_cursors[0].m_ordinate = 1e3;
    pane.m_cursors[1].m_ordinate = 5e3;
    for (int k = 0; k < 2; ++k)
        CursorValueAt(pane, k, &set, pane.m_cursors[k].m_ordinate);
    const CplxReadoutTexts r = MakeCplxReadout(model.Panes(), &set);
    wchar_t buf[64];
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(r.freqLabel[k].text, L"Horz:") << k;
        EXPECT_EQ(r.freq[k].text, FormatEngNumber(&vars, L"", buf, 0, -1, k ? 5e3 : 1e3)) << k;
        EXPECT_FALSE(r.delay[k].shown) << k;
        EXPECT_FALSE(r.delayLabel[k].shown) << k;
        EXPECT_FALSE(r.delayButton[k].shown) << k;
        EXPECT_TRUE(r.magButton[k].shown) << k;
    }
    EXPECT_EQ(r.dFreqLabel.text, L"Horz:");
    EXPECT_FALSE(r.dDelay.shown);
    EXPECT_FALSE(r.dDelayLabel.shown);

    // The same measurements as real numbers.
    CRawSimDataSet real{&vars};
    test_support::FillReal(real, {{L"r", L"step"}, {L"vout", L"unknown"}}, {{1e3, 2e3, 5e3}, {1.0, 0.7, 0.2}}, true,
                           L"unknown");
    PlotViewModel realModel;
    sPane& realPane = paneOf(realModel, real);
    ClickTraceLabel(realModel.Panes(), 0, 0, &real);
    ClickTraceLabel(realModel.Panes(), 0, 0, &real);
    realPane.m_cursors[0].m_ordinate = 1e3;
    realPane.m_cursors[1].m_ordinate = 5e3;
    RefreshCursorPoint(realPane, 0, &real);
    RefreshCursorPoint(realPane, 1, &real);
    const RealReadoutTexts t = MakeRealReadout(realModel.Panes(), &real);
    EXPECT_TRUE(t.dHorz.enabled);
    EXPECT_FALSE(t.freq.shown);
    EXPECT_FALSE(t.freqLabel.shown);
}

TEST_F(ComplexCursorFixture, AlongFrequencyTheReadoutKeepsItsFrequencyAndGroupDelay) {
    sPane& pane = Pane({L"V(out)"});
    ASSERT_TRUE(HorizontalIsFrequency(pane, &set));
    AttachCursor(pane, 0, 0, &set);
    const CplxReadoutTexts r = MakeCplxReadout(model.Panes(), &set);
    EXPECT_EQ(r.freqLabel[0].text, L"Freq:");
    EXPECT_TRUE(r.delay[0].shown);
    EXPECT_TRUE(r.delayButton[0].shown);
}

TEST_F(ComplexCursorFixture, NyquistCursorFindsTheFrequencyOfARealPartOrStopsAtTheNearestSample) {
    sPane& pane = Pane({L"V(out)", L"V(out)*2"});
    pane.m_representation = 1;
    model.Autorange(&set);
    SetPaneMapping(pane, &set, {{100, 50}, {400, 200}});
    AttachCursor(pane, 0, 0, &set);
    sCursor& c = pane.m_cursors[0];
    ASSERT_TRUE(c.m_state & kCursorEnabled);
    SetCursorByInverseSearch(pane, 0, &set, true, XValueToPixel(pane, 0.5), 0.0);
    EXPECT_NEAR(c.m_ordinate, 100.0, 1e-9);
    EXPECT_NEAR(c.m_paramOrdinate, 0.5, 1e-12);
    EXPECT_NEAR(c.m_im, -0.5, 1e-9);
    // Right of every real part: after its moves the cursor keeps the nearest sample.
    SetCursorByInverseSearch(pane, 0, &set, true, 10000.0, 0.0);
    EXPECT_EQ(c.m_cache, 0u);
    EXPECT_DOUBLE_EQ(c.m_ordinate, 1.0);
    // A key step on an expression trace lands on the expression's value at the next row.
    c.m_trace = 1;
    c.m_cache = 2;
    c.m_ordinate = 100.0;
    StepCursorSamples(pane, 0, &set, 1);
    EXPECT_EQ(c.m_cache, 3u);
    EXPECT_NEAR(c.m_re, 2.0 * (1.0 / std::complex<double>(1.0, 10.0)).real(), 1e-12);
    EXPECT_NEAR(c.m_point.x, XValueToPixel(pane, c.m_re), 1e-9);
}

TEST_F(CursorPaneFixture, ParametricAxisCursorSearchesItsValueAndMarksItsPosition) {
    Ramp();
    sPane& pane = Pane({L"V(a)*V(a)"});
    pane.m_parametric = L"V(a)";
    RangeParametricX(pane, &set, pane.m_xLow, pane.m_xHigh);
    SetPaneMapping(pane, &set, {{100, 50}, {400, 200}});
    AttachCursor(pane, 0, 0, &set);
    sCursor& c = pane.m_cursors[0];
    ASSERT_TRUE(c.m_state & kCursorEnabled);
    SetCursorByInverseSearch(pane, 0, &set, true, XValueToPixel(pane, 13.0), 100.0);
    EXPECT_NEAR(c.m_paramOrdinate, 13.0, 1e-9);
    EXPECT_NEAR(c.m_ordinate, 0.0065, 1e-12);
    EXPECT_NEAR(c.m_coordinate, 12.0 * 12.0 + 0.5 * (14.0 * 14.0 - 12.0 * 12.0), 1e-6);
    // The readout shows the parametric value as the horizontal position.
    EXPECT_EQ(MakeRealReadout(model.Panes(), &set).horz[0].text, EngText(pane.m_xUnits.c_str(), c.m_paramOrdinate));

    // At the last sample (top right corner) the position text lies left of and below the point.
    pane.m_parametric.clear();
    Pane({L"V(a)"});
    AttachCursor(pane, 0, 0, &set);
    c.m_ordinate = 0.02;
    RefreshCursorPoint(pane, 0, &set);
    const ShippedFontPlotMeasurer measurer;
    AddCursorPositionAnnotation(pane, 0, &set, measurer);
    ASSERT_EQ(pane.m_annoTexts.size(), 1u);
    ASSERT_EQ(pane.m_annoArrows.size(), 1u);
    const sAnnoText& text = pane.m_annoTexts[0];
    EXPECT_LT(text.m_pt.x, 0.02);
    EXPECT_LT(text.m_pt.y, 40.0);
    EXPECT_EQ(text.m_justify, 4);
    EXPECT_EQ(text.m_text, EngText(L"s", 0.02) + L"," + EngText(L"V", 40.0));
    EXPECT_EQ(pane.m_annoArrows[0].m_pt[0], text.m_pt);
    EXPECT_EQ(pane.m_annoArrows[0].m_pt[1], (PlotPoint{0.02, 40.0}));
}

// In an eye diagram the position mark stands where the cursor is drawn: at
// the time folded into the window, which its text shows too.
TEST_F(CursorPaneFixture, AnEyeDiagramsPositionMarkPointsAtTheFoldedCursor) {
    Ramp();
    sPane& pane = Pane({L"V(a)"});
    pane.m_eyeDiagram = true;
    pane.m_eyePeriod = 2e-3;
    pane.m_nEyePeriods = 2;
    pane.m_eyeDelay = 0.0;
    pane.m_xLow = 0.0;
    pane.m_xHigh = 4e-3;
    SetPaneMapping(pane, &set, {{100, 50}, {400, 200}});
    AttachCursor(pane, 0, 0, &set);
    sCursor& c = pane.m_cursors[0];
    c.m_ordinate = 13e-3;
    c.m_coordinate = 26.0;
    const ShippedFontPlotMeasurer measurer;
    AddCursorPositionAnnotation(pane, 0, &set, measurer);
    ASSERT_EQ(pane.m_annoArrows.size(), 1u);
    EXPECT_NEAR(pane.m_annoArrows[0].m_pt[1].x, 1e-3, 1e-12);
    EXPECT_NEAR(AbscissaToScreenX(pane, c.m_ordinate), XValueToPixel(pane, pane.m_annoArrows[0].m_pt[1].x), 1e-6);
    const std::wstring time = EngText(L"s", FoldEyeTime(pane, c.m_ordinate));
    EXPECT_EQ(pane.m_annoTexts[0].m_text.substr(0, time.size() + 1), time + L",");
}

TEST_F(CursorPaneFixture, GroupDelayInterpolatesTheTwoIntervalsNearestTheCursor) {
    std::vector<std::vector<std::complex<double>>> rows;
    const double phases[] = {0.0, -0.1, -0.3, -0.4, -0.9};
    for (int k = 0; k < 5; ++k)
        rows.push_back({{k + 1.0, 0.0}, std::polar(1.0, phases[k])});
    test_support::FillComplex(set, {{L"frequency", L"frequency"}, {L"V(out)", L"voltage"}}, rows,
                              kRawFlagComplex | kRawFlagForward | kRawFlagLinear);
    sPane& pane = Pane({L"V(out)"});
    AttachCursor(pane, 0, 0, &set);
    const double unit = 1.0 / (2.0 * kPi);
    const struct {
        double f, delay;
    } cases[] = {{1.5, 0.1 * unit}, {3.25, (0.2 - 0.1 * 0.75) * unit}, {3.75, (0.1 + 0.4 * 0.25) * unit}};
    for (const auto& tc : cases) {
        CursorValueAt(pane, 0, &set, tc.f);
        EXPECT_NEAR(pane.m_cursors[0].m_delay, tc.delay, 1e-12) << tc.f;
    }
}

TEST_F(CursorPaneFixture, PhaseStaysContinuousPastMinus180EitherWay) {
    std::vector<std::vector<std::complex<double>>> rows;
    const double degrees[] = {-150.0, -170.0, -190.0, -210.0, -230.0};
    for (int k = 0; k < 5; ++k)
        rows.push_back({{k + 1.0, 0.0}, std::polar(1.0, degrees[k] * kPi / 180.0)});
    test_support::FillComplex(set, {{L"frequency", L"frequency"}, {L"V(out)", L"voltage"}}, rows,
                              kRawFlagComplex | kRawFlagForward | kRawFlagLinear);
    sPane& pane = Pane({L"V(out)"});
    AttachCursor(pane, 0, 0, &set);
    const sCursor& c = pane.m_cursors[0];
    for (double f : {1.0, 3.0, 4.5, 5.0, 2.0, 4.0}) {
        CursorValueAt(pane, 0, &set, f);
        EXPECT_NEAR(c.m_phi * 180.0 / kPi, -150.0 - 20.0 * (f - 1.0), 1e-9) << f;
    }
    pane.m_pltPhaseAlt = true; // the wrapped phase
    CursorValueAt(pane, 0, &set, 4.0);
    EXPECT_NEAR(c.m_phi * 180.0 / kPi, 150.0, 1e-9);
}

TEST(CrossProbeNameOfLabel, NamesTheOneNodeOrDevice) {
    const struct {
        const wchar_t* label;
        const wchar_t* name;
    } cases[] = {{L"V(out)", L"out"},   {L"V(a)-V(b)", L""},        {L"V(a,b)", L""},
                 {L"I(R1)", L"R1"},     {L"Ix(U1:IN)*Ix(U1:OUT)", L"U1"}, {L"V(out)*I(R1)", L"R1"},
                 {L"V(out)*2+V(out)", L"out"}, {L"I(R1)-I(R2)", L""}, {L"V(out", L""}};
    for (const auto& tc : cases)
        EXPECT_EQ(CrossProbeName(tc.label), tc.name) << std::wstring(tc.label).size();
}

// The label's hint names the keys as this desktop has them: Ctrl-click
// integrates unless a circuit stands behind the window to cross-probe.
TEST(TraceLabelHintText, NamesTheKeysOfThisDesktop) {
    const std::wstring head = L"Click to attach cursor. Right click to edit ";
    const struct {
        const wchar_t* label;
        bool circuit;
        std::wstring tail;
    } cases[] = {
        {L"V(out)", false, L"V(out).  Ctrl-left click to integrate."},
        {L"V(out)", true, L"V(out).  Meta-left click to integrate.  Ctrl-left click to reverse cross probe out."},
        {L"V(a)-V(b)", true, L"V(a)-V(b).  Meta-left click to integrate."},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(TraceLabelHint(tc.label, tc.circuit), head + tc.tail) << tc.circuit;
}

} // namespace
} // namespace tarvex

// Plot models over files written by running small decks: traces added by text,
// the axes, limits, ticks, prefixes and labels they report, and undo and redo of
// the view's history.
#include "tests/waveform/data/raw_file_fixture.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_text_measurer.h"
#include "waveform/plot/plot_view_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex {
namespace {

using test_support::OpenedSet;

class RecordingPlotHost : public PlotViewHost {
public:
    // The view passes a string_view, so the text is copied here and stays valid for checks made
    // after the call.
    void ShowAlert(std::wstring_view text) override { alerts.emplace_back(text); }
    void Redraw() override { ++redraws; }
    std::vector<std::wstring> alerts;
    int redraws = 0;
};

// The input rises from 0 to 1 V in 1 ms. The equal resistors make V(out) half of it, and the
// current ends at 1/2048 A, about 488 uA. The expected limits below follow from these values.
const std::string kDividerTransient =
    "divider\nv1 in 0 pwl(0 0 1m 1)\nr1 in out 1024\nr2 out 0 1024\n.tran 1m\n.end\n";
// With an input of 1 V and no reactive part, the magnitudes stay at 0.5 V and 1/2048 A over six
// decades, and the phase is 0.
const std::string kDividerAc = "divider ac\nv1 in 0 ac 1\nr1 in out 1024\nr2 out 0 1024\n.ac dec 10 1 1meg\n.end\n";

class PlotModelOverRuns : public test_support::WrittenRawTest {
protected:
    // The host comes before the view, which is built with its address and so must not outlive it.
    RecordingPlotHost host;
    PlotViewModel view{&host};
    OpenedSet set;

    // A failed ASSERT leaves only this function, not the test that called it. The tests therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE, so as not to go on with a set that was not opened.
    void Open(const std::string& deck) {
        set = RunAndOpen(deck);
        ASSERT_TRUE(set.ok);
        view.SetDataSet(set.set.get());
        // The view starts with one empty pane, which is also the state the undo tests get back to.
        view.SetUpFirstPane();
    }
    std::vector<std::wstring> Texts(const sPane& pane) const {
        std::vector<std::wstring> out;
        for (const sTrace& t : pane.m_traces)
            out.push_back(t.Text());
        return out;
    }
    // Axis -1 is the horizontal axis, and 0 and up are the vertical ones. The texts run from the
    // low end of the axis to the high end.
    static std::vector<std::wstring> Labels(const sPane& pane, const CRawSimDataSet* set, int axis) {
        std::vector<std::wstring> out;
        for (const AxisTickLabel& l : AxisTickLabels(pane, set, axis))
            out.push_back(l.text);
        return out;
    }
};

TEST_F(PlotModelOverRuns, TransientTracesGetAxesByUnitWithTicksAndPrefixes) {
    ASSERT_NO_FATAL_FAILURE(Open(kDividerTransient));
    EXPECT_TRUE(view.AddTracesByText(L"V(out) I(R1) V(out)/V(in)").empty());
    view.DivyUpColors();
    sPane& pane = view.ActivePane();
    // Each new unit opens an axis in the order of the traces: volts, amperes, then the ratio
    // without a unit.
    ASSERT_EQ(pane.m_nYaxes, 3);
    EXPECT_EQ(pane.m_yUnits[0], L"V");
    EXPECT_EQ(pane.m_yUnits[1], L"A");
    EXPECT_EQ(pane.m_yUnits[2], L"");
    // Left to right: the unitless axis outside the volts, the amps on the right.
    EXPECT_EQ(Texts(pane), (std::vector<std::wstring>{L"V(out)/V(in)", L"V(out)", L"I(R1)"}));
    EXPECT_EQ(pane.m_xUnits, L"s");
    EXPECT_DOUBLE_EQ(pane.m_xLow, 0);
    EXPECT_NEAR(pane.m_xHigh, 1e-3, 1e-15);
    EXPECT_NEAR(pane.m_xGrid, 1e-4, 1e-18);
    EXPECT_EQ(pane.m_xMult, L'm');
    EXPECT_NEAR(pane.m_yLow[0], 0, 1e-12);
    // The trace ends at 0.5 V. With a grid of 0.05 that makes ten steps, and so the eleven labels
    // checked further down.
    EXPECT_NEAR(pane.m_yHigh[0], 0.5, 1e-9);
    EXPECT_NEAR(pane.m_yGrid[0], 0.05, 1e-12);
    EXPECT_EQ(pane.m_yMult[0], L'm');
    EXPECT_NEAR(pane.m_yLow[1], 0, 1e-12);
    EXPECT_NEAR(pane.m_yHigh[1], 5e-4, 1e-12); // 1/2048 A up to whole ticks
    EXPECT_NEAR(pane.m_yGrid[1], 5e-5, 1e-15);
    // 0xB5 is the micro sign, the prefix for an axis that ends at 500 uA.
    EXPECT_EQ(pane.m_yMult[1], 0xB5);
    // The ratio is constant: its axis is widened around 0.5.
    EXPECT_LT(pane.m_yLow[2], 0.5);
    EXPECT_GT(pane.m_yHigh[2], 0.5);
    EXPECT_LT(pane.m_yHigh[2] - pane.m_yLow[2], 0.01);
    std::vector<std::uint32_t> colours;
    // Only the low 16 bits of the flags are compared. The colours count up in the order the traces
    // now have in the pane, not in the order they were typed.
    for (const sTrace& t : pane.m_traces)
        colours.push_back(t.flags & 0xFFFF);
    EXPECT_EQ(colours, (std::vector<std::uint32_t>{2, 3, 4}));

    const ShippedFontPlotMeasurer measurer;
    // Measuring sets the digits that the checks below read. A step of 0.1 ms needs one decimal in
    // milliseconds, and one of 50 mV needs none.
    MeasureAxisLabels(pane, set.set.get(), measurer);
    EXPECT_EQ(pane.m_xNdigits, 1);
    EXPECT_EQ(pane.m_yNdigits[0], 0);
    const std::vector<std::wstring> x = Labels(pane, set.set.get(), -1);
    ASSERT_EQ(x.size(), 11u);
    EXPECT_EQ(x.front(), L"0.0ms");
    EXPECT_EQ(x[3], L"0.3ms");
    EXPECT_EQ(x.back(), L"1.0ms");
    const std::vector<std::wstring> volts = Labels(pane, set.set.get(), 0);
    ASSERT_EQ(volts.size(), 11u);
    EXPECT_EQ(volts[1], L"50mV");
    EXPECT_EQ(volts.back(), L"500mV");
    EXPECT_EQ(Labels(pane, set.set.get(), 1).back(), L"500\u00B5A");
    EXPECT_EQ(pane.m_xLabelSize.width, measurer.TextExtent(L"0.0ms").width);
    EXPECT_EQ(pane.m_yLabelSize[0].width, measurer.TextExtent(L"500mV").width);
    EXPECT_GT(pane.m_traceLabelSize.width, 0);

    // The plot starts at (50, 30) and is 400 by 200. Half of 1 ms gives 50 + 200 = 250, and half
    // of 0.5 V gives 30 + 100 = 130.
    SetPaneMapping(pane, set.set.get(), PlotRect{{50, 30}, {400, 200}});
    EXPECT_DOUBLE_EQ(XValueToPixel(pane, 0.5e-3), 250);
    EXPECT_DOUBLE_EQ(YValueToPixelOnAxis(pane, 0, 0.25), 130);
}

TEST_F(PlotModelOverRuns, AcTracesShowMagnitudeInDecibelsAndPhaseOverLogFrequency) {
    ASSERT_NO_FATAL_FAILURE(Open(kDividerAc));
    EXPECT_TRUE(view.AddTracesByText(L"V(out) I(R1) V(out)/V(in)").empty());
    const sPane& pane = view.ActivePane();
    EXPECT_EQ(pane.TraceCount(), 3);
    EXPECT_TRUE(pane.m_xLog);
    EXPECT_FALSE(pane.m_xLogLinearTicks);
    EXPECT_DOUBLE_EQ(pane.m_xLow, 1);
    EXPECT_DOUBLE_EQ(pane.m_xHigh, 1e6);
    EXPECT_EQ(pane.m_xUnits, L"Hz");
    ASSERT_EQ(pane.m_nYaxes, 2);
    EXPECT_EQ(pane.m_yLog[0], 2);
    EXPECT_EQ(pane.m_yUnits[0], L"dB");
    EXPECT_EQ(pane.m_yUnits[1], L"\u00B0");
    // 1/2048 A to 0.5 V: -66 dB to -6 dB, in ticks of 6 dB from -72 dB.
    EXPECT_NEAR(pane.m_yGrid[0], 6, 1e-9);
    // The limits are stored as plain magnitudes even on a decibel axis, so they are converted here
    // before the comparison. The top value, 0.5 V, is -6.02 dB and goes up to the next tick at -6.
    EXPECT_NEAR(20 * std::log10(pane.m_yLow[0]), -72, 1e-6);
    EXPECT_NEAR(20 * std::log10(pane.m_yHigh[0]), -6, 1e-6);
    // A flat phase of 0: its axis is widened to +-1 millidegree.
    EXPECT_NEAR(pane.m_yLow[1], -0.001, 1e-9);
    EXPECT_NEAR(pane.m_yHigh[1], 0.001, 1e-9);
    const std::vector<std::wstring> decades = Labels(pane, set.set.get(), -1);
    // Six decades from 1 Hz to 1 MHz give seven labels, one at each power of ten.
    ASSERT_EQ(decades.size(), 7u);
    EXPECT_EQ(decades[0], L"1Hz");
    EXPECT_EQ(decades[3], L"1KHz");
    EXPECT_EQ(decades[6], L"1MHz");
    EXPECT_EQ(Labels(pane, set.set.get(), 0).front(), L"-72dB");
}

TEST_F(PlotModelOverRuns, UndoAndRedoWalkTheHistory) {
    ASSERT_NO_FATAL_FAILURE(Open(kDividerTransient));
    // The setup of the first pane leaves nothing to undo, so the first call only raises the alert.
    view.Undo();
    EXPECT_EQ(host.alerts, (std::vector<std::wstring>{L"Nothing to Undo"}));
    // Each of these calls makes one history step, so two undos lead back to the empty pane and two
    // redos bring both traces back.
    view.AddTracesByText(L"V(out)");
    view.AddTracesByText(L"V(in)");
    view.Redo();
    EXPECT_EQ(host.alerts.back(), L"Nothing to Redo");
    view.Undo();
    EXPECT_EQ(Texts(view.ActivePane()), (std::vector<std::wstring>{L"V(out)"}));
    view.Undo();
    EXPECT_EQ(view.ActivePane().TraceCount(), 0);
    view.Redo();
    EXPECT_EQ(Texts(view.ActivePane()), (std::vector<std::wstring>{L"V(out)"}));
    view.Redo();
    EXPECT_EQ(Texts(view.ActivePane()), (std::vector<std::wstring>{L"V(out)", L"V(in)"}));
    // A new action after an undo discards the states that redo would bring.
    view.Undo();
    // At this point only V(out) is shown and the state with V(in) could still be redone. Adding a
    // pane takes its place in the history.
    view.AddPane();
    EXPECT_EQ(view.Panes().size(), 2u);
    EXPECT_EQ(view.ActivePaneIndex(), 1);
    EXPECT_EQ(view.ActivePane().TraceCount(), 0);
    // The new pane is empty but takes over the horizontal limit of the first one.
    EXPECT_DOUBLE_EQ(view.ActivePane().m_xHigh, view.Panes()[0].m_xHigh);
    host.alerts.clear();
    view.Redo();
    EXPECT_EQ(host.alerts, (std::vector<std::wstring>{L"Nothing to Redo"}));
    view.Undo();
    EXPECT_EQ(view.Panes().size(), 1u);
    EXPECT_EQ(Texts(view.ActivePane()), (std::vector<std::wstring>{L"V(out)"}));
}

TEST_F(PlotModelOverRuns, AFullHistoryDropsItsOldestSnapshot) {
    ASSERT_NO_FATAL_FAILURE(Open(kDividerTransient));
    // 600 snapshots are more than the history holds, so the index stops at the last slot.
    for (int k = 0; k < 600; ++k)
        view.HistorySnapShot();
    EXPECT_EQ(view.HistoryIndex(), kPlotHistorySlots - 1);
    int undone = 0;
    host.alerts.clear();
    // The loop runs until the host gets its first alert. The bound of 1000 ends it if no alert
    // comes.
    while (host.alerts.empty() && undone < 1000) {
        view.Undo();
        ++undone;
    }
    // The count includes the last call, which only raised the alert, so the number of steps that
    // really went back is one lower.
    EXPECT_EQ(undone, static_cast<int>(kPlotHistorySlots) - 1);
}

TEST_F(PlotModelOverRuns, AFittedViewGrowsItsAxesWhenTheRunOutgrowsThem) {
    ASSERT_NO_FATAL_FAILURE(Open(kDividerTransient));
    view.AddTracesByText(L"V(out)");
    view.MarchRestarted(false);
    // After a restart the first update has to draw everything, even though the trace still fits
    // its axes.
    EXPECT_EQ(view.MarchUpdate(1e-3), MarchDrawing::FullRedraw);
    sPane& pane = view.ActivePane();
    EXPECT_NEAR(pane.m_yHigh[0], 0.5, 1e-9);
    // The trace rises 10 % above the top of its axis.
    pane.m_yHigh[0] = 0.5 / 1.1;
    // With one point counted as already drawn, the rest are new and are checked against the
    // lowered top.
    set->m_prevNPoints = 1;
    EXPECT_EQ(view.MarchUpdate(1e-3), MarchDrawing::FullRedraw);
    // The top was about 0.4545 and the trace passes it by 0.0455. The axis must end at least 1.2
    // times that excess above the trace, at about 0.5545. The bottom stays at 0 because the trace
    // did not leave there.
    EXPECT_GE(pane.m_yHigh[0], 0.5 + 1.2 * (0.5 - 0.5 / 1.1) - 1e-9);
    EXPECT_DOUBLE_EQ(pane.m_yLow[0], 0);
    // The last axis value passes the right end.
    pane.m_xHigh = 0.8e-3;
    // No point is new this time, so the redraw comes from the horizontal axis alone: 1 ms lies
    // beyond the end at 0.8 ms. The new end is at least a quarter of the span further on, at 1.25
    // ms.
    set->m_prevNPoints = set->m_nPoints;
    EXPECT_EQ(view.MarchUpdate(1e-3), MarchDrawing::FullRedraw);
    EXPECT_GE(pane.m_xHigh, 1e-3 + 0.25e-3 - 1e-12);
    // Nothing left the axes: only the new segments are drawn.
    EXPECT_EQ(view.MarchUpdate(1e-3), MarchDrawing::NewSegments);
}

} // namespace
} // namespace tarvex

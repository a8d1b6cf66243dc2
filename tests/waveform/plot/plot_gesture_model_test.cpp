// What the mouse does to the plot model: the zoom box and its 10-unit rule with
// undo, trace labels dropped outside the window or onto another pane, and the
// status bar's box readout on a time axis.
#include "engine/core/interface_vars.h"
#include "tests/waveform/data/memory_data_set.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_gestures.h"
#include "waveform/plot/plot_pane_autorange.h"
#include "waveform/plot/plot_view_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex {
namespace {

// Drives the plot gesture functions against a two-pane model and checks the limits, traces and
// readout text they leave behind. Each test starts from freshly built data: SetUp fills the set,
// puts V(a) and V(b) in pane 0, leaves pane 1 empty, autoranges, then calls Layout. Layout gives
// the panes the rectangles that turn the tests' literal mouse points into panes and axis values.
// The x axes start unlocked, so a change in one pane need not show in the other.
class GesturePanesFixture : public ::testing::Test {
protected:
    InterfaceVars vars;
    CRawSimDataSet set{&vars};
    PlotViewModel model;

    // Two panes of one 600 x 600 frame: pane 0 below (0..300), pane 1 above.
    void SetUp() override {
        // Each vector gets 21 samples: t runs 0 to 20 ms, a 0 to 20, b 0 to -20 and i 0 to 20 mA.
        // They pair with the names below by position, so the order must match.
        std::vector<double> t, a, b, i;
        for (int k = 0; k <= 20; ++k) {
            t.push_back(k * 1e-3);
            a.push_back(k);
            b.push_back(-k);
            i.push_back(k * 1e-3);
        }
        test_support::FillReal(
            set, {{L"time", L"time"}, {L"V(a)", L"voltage"}, {L"V(b)", L"voltage"}, {L"I(R1)", L"device_current"}},
            {t, a, b, i});
        model.SetDataSet(&set);
        model.m_lockHorzAxis = false;
        InitPane(model.Panes().front(), &set, &model);
        AddTraceToPane(model.Panes().front(), &set, L"V(a)");
        AddTraceToPane(model.Panes().front(), &set, L"V(b)");
        model.AddPane(&set);
        model.Autorange(&set);
        Layout();
    }
    // Needs both panes to exist, since it indexes 0 and 1 unchecked. For k = 1 the pane covers y
    // 300 to 600 and its mapped area is x 100 to 500, y 350 to 550.
    void Layout() {
        for (int k = 0; k < 2; ++k) {
            sPane& pane = model.Panes()[static_cast<std::size_t>(k)];
            pane.m_paneRect = {{0, 300.0 * k}, {600, 300}};
            SetPaneMapping(pane, &set, {{100, 300.0 * k + 50}, {400, 200}});
        }
    }
};

TEST_F(GesturePanesFixture, BoxOfMoreThanTenUnitsZoomsAndUndoReturnsTheLimits) {
    sPane& pane = model.Panes()[0];
    // Copied by value, because the zoom overwrites the pane's own fields and Undo is compared with
    // these.
    const double xLow = pane.m_xLow, xHigh = pane.m_xHigh, yLow = pane.m_yLow[0], yHigh = pane.m_yHigh[0];
    // 11 units wide but exactly 10 high: one side at the limit is enough to refuse the box.
    EXPECT_FALSE(ZoomToBox(model, {200, 100}, {211, 110}));
    EXPECT_EQ(pane.m_xLow, xLow);
    // Taken before the zoom, while the pane still has the limits the box is drawn against.
    const double wantLow = XPixelToValue(pane, 200), wantHigh = XPixelToValue(pane, 211);
    const double wantBottom = YPixelToValueOnAxis(pane, 0, 100), wantTop = YPixelToValueOnAxis(pane, 0, 111);
    // 11 by 11 units, with the corners given in reverse, so the drag direction must not matter.
    ASSERT_TRUE(ZoomToBox(model, {211, 111}, {200, 100}));
    // The new limits are the box's, widened to whole ticks.
    const sPane& zoomed = model.Panes()[0];
    EXPECT_LE(zoomed.m_xLow, wantLow + 1e-12);
    EXPECT_GE(zoomed.m_xHigh, wantHigh - 1e-12);
    // An upper bound on the widening; without it, limits that never shrank would also pass the
    // checks above.
    EXPECT_LT(zoomed.m_xHigh - zoomed.m_xLow, 2.0 * (wantHigh - wantLow));
    EXPECT_LE(zoomed.m_yLow[0], wantBottom + 1e-9);
    EXPECT_GE(zoomed.m_yHigh[0], wantTop - 1e-9);
    EXPECT_LT(zoomed.m_yHigh[0] - zoomed.m_yLow[0], 2.0 * (wantTop - wantBottom));
    EXPECT_EQ(model.m_state & kPlotStateFitted, 0u);
    model.Undo();
    EXPECT_DOUBLE_EQ(model.Panes()[0].m_xLow, xLow);
    EXPECT_DOUBLE_EQ(model.Panes()[0].m_xHigh, xHigh);
    EXPECT_DOUBLE_EQ(model.Panes()[0].m_yLow[0], yLow);
    EXPECT_DOUBLE_EQ(model.Panes()[0].m_yHigh[0], yHigh);
}

TEST_F(GesturePanesFixture, BoxAcrossPanesChangesOnlyTheHorizontalAxis) {
    const double yLow = model.Panes()[0].m_yLow[0];
    ASSERT_TRUE(ZoomToBox(model, {200, 250}, {300, 330}));
    EXPECT_NE(model.Panes()[1].m_xLow, model.Panes()[0].m_xLow); // unlocked: pane 0 keeps its axis
    EXPECT_DOUBLE_EQ(model.Panes()[0].m_yLow[0], yLow);
}

TEST_F(GesturePanesFixture, LabelDroppedOutsideRemovesItsTraceUndoably) {
    ASSERT_EQ(model.Panes()[0].TraceCount(), 2);
    EXPECT_FALSE(DropTraceLabel(model, 0, 1, {300, 100}, {600, 600})); // own pane: nothing
    // x = 650 lies past the 600-wide frame.
    ASSERT_TRUE(DropTraceLabel(model, 0, 1, {650, 100}, {600, 600}));
    ASSERT_EQ(model.Panes()[0].TraceCount(), 1);
    model.Undo();
    ASSERT_EQ(model.Panes()[0].TraceCount(), 2);
    EXPECT_EQ(model.Panes()[0].m_traces[1].Text(), L"V(b)");
    // Sets the rectangles again before the next drop, whose y = 450 has to fall in pane 1.
    Layout();
    ASSERT_TRUE(DropTraceLabel(model, 0, 0, {300, 450}, {600, 600}));
    EXPECT_EQ(model.Panes()[0].TraceCount(), 1);
    ASSERT_EQ(model.Panes()[1].TraceCount(), 1);
    EXPECT_EQ(model.Panes()[1].m_traces[0].Text(), L"V(a)");
}

TEST_F(GesturePanesFixture, BoxReadoutGivesTheSpanAndItsFrequency) {
    const sPane& pane = model.Panes()[0];
    const PlotPoint m{XValueToPixel(pane, 0.005), 100}, q{XValueToPixel(pane, 0.006), 200};
    wchar_t dx[64], hz[64];
    // The expected text uses the pixel round trip rather than a literal 0.001, so both sides carry
    // the same rounding. The span is about 1 ms, giving about 1 kHz.
    FormatEngNumber(&vars, L"s", dx, 0, -1, XPixelToValue(pane, q.x) - XPixelToValue(pane, m.x));
    FormatEngNumber(&vars, L"Hz", hz, 0, -1, 1.0 / (XPixelToValue(pane, q.x) - XPixelToValue(pane, m.x)));
    const std::wstring text = BoxReadout(model.Panes(), &set, m, q);
    // rfind from position 0 is a starts-with test, which leaves the dy value open.
    EXPECT_EQ(text.rfind(std::wstring(L"dx = ") + dx + L"(" + hz + L")    dy = ", 0), 0u) << text.size();
    EXPECT_NE(std::wstring(dx).find(L"ms"), std::wstring::npos);
    // y = 700 is above both panes, so there is no axis to read from.
    EXPECT_EQ(BoxReadout(model.Panes(), &set, {0, 700}, {10, 710}), L"");
    EXPECT_EQ(CoordinateReadout(pane, &set, m).rfind(L"x = ", 0), 0u);
}

TEST_F(GesturePanesFixture, LockingAlignsToThePaneWithTracesAndProbesReplaceTheirOwnTrace) {
    // The active pane has no traces, so the lock must take its limits from pane 0.
    model.SetActivePane(1); // empty
    model.Panes()[0].m_xLow = 0.002;
    model.Panes()[0].m_xHigh = 0.004;
    LockHorzPaneAxes(model);
    EXPECT_TRUE(model.m_lockHorzAxis);
    EXPECT_DOUBLE_EQ(model.Panes()[1].m_xLow, 0.002);
    EXPECT_DOUBLE_EQ(model.Panes()[1].m_xHigh, 0.004);

    sPane& probed = model.Panes()[1];
    Xprobe(model, L"V(a)");
    // The differing case shows that trace names match without regard to it.
    ASSERT_TRUE(PaneShowsOnly(&probed, L"v(A)"));
    AddTraceToPane(probed, &set, L"V(b)");
    // With V(a) and V(b) both shown, probing V(a) again leaves it alone in the pane.
    Xprobe(model, L"V(a)");
    EXPECT_TRUE(PaneShowsOnly(&probed, L"V(a)"));
    // An expression that cannot be parsed leaves the pane's traces as they were.
    Xprobe(model, L"nonsense(");
    EXPECT_TRUE(PaneShowsOnly(&probed, L"V(a)"));

    // A current probed into a voltage pane keeps the voltages' limits.
    probed.m_yLow[0] = -5.0;
    probed.m_yHigh[0] = 50.0;
    Xprobe(model, L"I(R1)");
    ASSERT_EQ(probed.TraceCount(), 2);
    // Finds the voltage axis by its unit, so the test does not depend on which index the current's
    // axis takes.
    for (int a = 0; a < probed.m_nYaxes; ++a)
        if (probed.m_yUnits[static_cast<std::size_t>(a)] == L"V") {
            EXPECT_DOUBLE_EQ(probed.m_yLow[static_cast<std::size_t>(a)], -5.0);
            EXPECT_DOUBLE_EQ(probed.m_yHigh[static_cast<std::size_t>(a)], 50.0);
        }
    EXPECT_EQ(probed.m_nYaxes, 2);

    const bool grid = model.Panes()[0].m_gridStyle;
    TogglePaneGrid(model, {300, 100});
    EXPECT_NE(model.Panes()[0].m_gridStyle, grid);
    TogglePaneGrid(model, {300, 900}); // in no pane
    EXPECT_NE(model.Panes()[0].m_gridStyle, grid);
}

} // namespace
} // namespace tarvex

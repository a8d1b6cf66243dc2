// Traces edited through their labels in the waveform window's edit modes: a
// click in the delete mode takes a trace away, keeps the cursor on the trace
// it was on and culls the axis nobody uses any more; the move mode carries a
// label into another pane, where it becomes a trace, and Escape while it
// floats puts it back; a click on an empty pane's plot area deletes the pane.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "waveform/plot/plot_annotations.h"
#include "waveform/plot/plot_cursors.h"

#include <QTest>

namespace tarvex::test_support {
namespace {

class WaveformTraceLabelEdit : public WaveformWindowFixture {
protected:
    static PlotPoint LabelCentre(PlotView& view, int pane, int k) {
        const sPane& P = view.Model().Panes()[static_cast<std::size_t>(pane)];
        const PlotPoint top = TraceLabelAnchor(P, view.Layout().panes[static_cast<std::size_t>(pane)], k);
        const PlotSize size = QtPlotTextMeasurer().TextExtent(P.m_traces[static_cast<std::size_t>(k)].Text());
        return {top.x, top.y - size.height / 2.0};
    }
    static void Click(PlotView& view, PlotPoint p) {
        SendViewMouse(view, QEvent::MouseButtonPress, p);
        SendViewMouse(view, QEvent::MouseButtonRelease, p);
    }
};

TEST_F(WaveformTraceLabelEdit, LabelsDeleteMoveAndCullAxesAndAnEmptyPaneGoes) {
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    PlotViewModel& model = document->Model();
    model.AddTracesByText(L"V(out) I(V1) V(in)");
    model.AddPane();
    model.SetActivePane(1);
    model.AddTracesByText(L"V(out)");
    model.AddPane();
    PlotView& view = *document->View();
    view.Picture();
    ASSERT_EQ(model.Panes().size(), 3u);
    ASSERT_EQ(model.Panes()[0].TraceCount(), 3);
    ASSERT_EQ(model.Panes()[0].m_nYaxes, 2);
    const auto index = [&](int pane, const wchar_t* text) {
        const sPane& P = model.Panes()[static_cast<std::size_t>(pane)];
        for (int k = 0; k < P.TraceCount(); ++k)
            if (P.m_traces[static_cast<std::size_t>(k)].Text() == text) return k;
        return -1;
    };
    ClickTraceLabel(model.Panes(), 0, index(0, L"V(in)"), document->DataSet()); // cursor 0 on V(in)
    ASSERT_TRUE(model.Panes()[0].m_cursors[0].m_state & kCursorEnabled);

    view.OnDeleteStuff();
    Click(view, LabelCentre(view, 0, index(0, L"I(V1)")));
    view.Picture();
    const sPane& first = model.Panes()[0];
    ASSERT_EQ(first.TraceCount(), 2);
    EXPECT_EQ(index(0, L"I(V1)"), -1);
    EXPECT_EQ(first.m_nYaxes, 1) << "the axis of the current went with its only trace";
    EXPECT_EQ(first.m_yUnits[0], L"V");
    EXPECT_TRUE(first.m_cursors[0].m_state & kCursorEnabled);
    EXPECT_EQ(first.m_cursors[0].m_trace, index(0, L"V(in)")) << "the cursor stays on V(in)";

    // Moved into the upper pane, where it becomes that pane's second trace.
    view.OnMoveStuff();
    const PlotPoint from = LabelCentre(view, 0, index(0, L"V(in)"));
    Click(view, from);
    ASSERT_TRUE(model.m_state & kPlotStateSpritesHeld);
    EXPECT_EQ(model.Panes()[0].TraceCount(), 1);
    const double up = model.Panes()[1].m_plotRect.Bottom() - model.Panes()[0].m_plotRect.Bottom();
    const PlotPoint to{from.x, from.y + up - 20.0};
    SendViewMouse(view, QEvent::MouseMove, to);
    Click(view, to);
    view.Picture();
    ASSERT_EQ(model.Panes()[1].TraceCount(), 2);
    EXPECT_EQ(index(1, L"V(in)"), 1);

    // Escape while a label floats puts its trace back and leaves no step behind.
    const std::uint32_t history = model.HistoryIndex();
    Click(view, LabelCentre(view, 1, 0));
    ASSERT_EQ(model.Panes()[1].TraceCount(), 1);
    QTest::keyClick(&view, Qt::Key_Escape);
    view.Picture();
    EXPECT_EQ(model.Panes()[1].TraceCount(), 2);
    EXPECT_EQ(model.HistoryIndex(), history);

    view.OnDeleteStuff();
    const sPane& empty = model.Panes()[2];
    ASSERT_EQ(empty.TraceCount(), 0);
    Click(view, {empty.m_plotRect.Left() + 0.5 * empty.m_plotRect.size.width,
                 empty.m_plotRect.Bottom() + 0.5 * empty.m_plotRect.size.height});
    EXPECT_EQ(model.Panes().size(), 2u);
    document->Undo();
    EXPECT_EQ(model.Panes().size(), 3u);
}

} // namespace
} // namespace tarvex::test_support

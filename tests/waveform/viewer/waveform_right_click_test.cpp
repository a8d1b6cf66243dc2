// The right button in a waveform window: on plain plot space the pane becomes
// active and the context menu shows the state of that pane; on an axis band
// the limits sheet of that axis opens filled from the pane, refuses bad limits
// with its messages and applies good ones as one undoable step; on a trace
// label or in a mode it does what those ask; a logarithmic scale ticked on an
// axis from 0 starts at a limit that reads with a prefix. Deleting a pane from the menu
// keeps every other pane whole.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "frontend/base/numbers.h"
#include "waveform/plot/plot_annotations.h"
#include "waveform/plot/plot_gestures.h"
#include "waveform/viewer/annotation_editors.h"
#include "waveform/viewer/plot_expression_editor.h"
#include "waveform/viewer/plot_pane_layout.h"
#include "waveform/viewer/plot_limit_sheets.h"
#include "waveform/viewer/step_selection_sheet.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <fstream>

namespace tarvex::test_support {
namespace {

// The source steps to 1 V at time 0 with 1 ns edges and stays up for 10 ms, while R1 and C1 give a
// time constant of 1k * 1u = 1 ms. The run stops at 1 ms, so V(out) climbs from 0 to about 0.63 V
// and the data end at 0.001 s. The tests lean on those figures: both axes start at 0, and the
// refusal messages quote 0.001 as the end of data.
const std::string kShortRcDeck = "rc short\nV1 in 0 PULSE(0 1 0 1n 1n 10m 20m)\nR1 in out 1k\nC1 out 0 1u\n"
                                 ".tran 1m\n.end\n";

// View coordinates grow upward: Bottom() plus an amount lies inside the plot, Bottom() minus an
// amount lies in the strip of the horizontal axis.
class WaveformRightClick : public WaveformWindowFixture {
protected:
    // Returns null when the document does not open, so each test asserts on the result first. The
    // picture is drawn once before returning because the tests go on to read plot rectangles and
    // label sizes, which belong to a drawn view.
    WaveformDocument* OpenWith(const std::string& deck, const wchar_t* traces) {
        WaveformDocument* document = Open(RunDeckWithLog(deck));
        if (!document) return nullptr;
        document->Model().AddTracesByText(traces);
        document->View()->Picture();
        return document;
    }
    // Press and release fall on the same point, so this is a click and not a drag.
    static void RightClick(PlotView& view, PlotPoint p) {
        SendViewButton(view, QEvent::MouseButtonPress, p, Qt::RightButton);
        SendViewButton(view, QEvent::MouseButtonRelease, p, Qt::RightButton);
    }
    // Takes fractions of the plot rectangle measured from its lower left corner. With Left() at 50
    // and a width of 400, fx = 0.3 gives x = 170; values between 0 and 1 stay on the plot and off
    // the axis bands.
    static PlotPoint Inside(const sPane& pane, double fx, double fy) {
        const PlotRect& r = pane.m_plotRect;
        return {r.Left() + fx * r.size.width, r.Bottom() + fy * r.size.height};
    }
    // The width of the strip that vertical axis k takes beside the plot: its tick label's width,
    // half the label's height and a margin of 4. A label 30 wide and 10 high gives 30 + 5 + 4 =
    // 39, so the next axis on that side is met beyond 39 from the plot edge.
    static double Band(const sPane& pane, int k) {
        const PlotSize& s = pane.m_yLabelSize[static_cast<std::size_t>(k)];
        return s.width + 0.5 * s.height + 4.0;
    }
    // Selecting everything first makes the keys replace the old text instead of adding to it. Keys
    // are used rather than setText because only typed input emits textEdited, so a field's
    // reactions to typing run as they do for a user.
    static void Type(QLineEdit* field, const char* text) {
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
    // Looks the entry up by object name, submenus included, so a test does not depend on its
    // caption or position. The result is null for an unknown name and the callers use it
    // unchecked.
    static QAction* Entry(QMenu* menu, const char* name) {
        return menu->findChild<QAction*>(QString::fromLatin1(name));
    }
    // A failed ASSERT in here returns from this helper alone and not from the test that called it.
    // Both callers do nothing after the call, so they need no check of their own.
    void CheckContextMenu(const std::string& deck, bool stepped);
};

// Two panes, the upper with its grid on: a right click on plain space of each.
void WaveformRightClick::CheckContextMenu(const std::string& deck, bool stepped) {
    WaveformDocument* document = OpenWith(deck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotViewModel& model = document->Model();
    model.AddPane();
    model.Panes()[1].m_gridStyle = true;
    // Pane 0 is made active so that finding pane 1 active after the click shows that the click did
    // it.
    model.SetActivePane(0);
    PlotView& view = *document->View();
    // Adding a pane changes the layout, so the view is drawn again before any plot rectangle is
    // read; the ones from OpenWith were for a single pane.
    view.Picture();
    QMenu* menu = document->ContextMenu();
    ASSERT_NE(menu, nullptr);
    // Positions the menu's preparation relies on.
    ASSERT_EQ(menu->actions().size(), 9);
    EXPECT_EQ(menu->actions()[5], Entry(menu, "contextDeletePane"));
    EXPECT_EQ(menu->actions()[6], Entry(menu, "contextLockAxes"));
    RightClick(view, Inside(model.Panes()[1], 0.5, 0.5));
    EXPECT_EQ(model.ActivePaneIndex(), 1);
    ProcessEventsUntil([menu] { return menu->isVisible(); });
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(Entry(menu, "contextGrid")->isChecked());
    EXPECT_FALSE(Entry(menu, "contextDataPoints")->isChecked());
    EXPECT_EQ(Entry(menu, "contextSelectSteps")->isEnabled(), stepped);
    EXPECT_TRUE(Entry(menu, "contextFft")->isEnabled());
    EXPECT_TRUE(Entry(menu, "contextDeletePane")->isEnabled());
    EXPECT_EQ(Entry(menu, "contextLockAxes")->isChecked(), model.m_lockHorzAxis);
    // The new pane holds no trace yet: nothing to draw on.
    for (QAction* draw : menu->findChild<QMenu*>(QStringLiteral("contextDrawMenu"))->actions())
        EXPECT_FALSE(draw->isEnabled());
    // The menu is one object used for every click, so it is put away before the next one. The
    // checks after that click therefore show entries prepared afresh for the other pane, not
    // states left over from this one.
    menu->hide();
    // The first pane: its own grid state, and a pane to draw on.
    RightClick(view, Inside(model.Panes()[0], 0.5, 0.5));
    EXPECT_EQ(model.ActivePaneIndex(), 0);
    EXPECT_FALSE(Entry(menu, "contextGrid")->isChecked());
    for (QAction* draw : menu->findChild<QMenu*>(QStringLiteral("contextDrawMenu"))->actions())
        EXPECT_TRUE(draw->isEnabled());
    // The grid entry acts on the pane under the press.
    Entry(menu, "contextGrid")->trigger();
    EXPECT_TRUE(model.Panes()[0].m_gridStyle);
    menu->hide();
    // Only stepped data enables this entry, and triggering a disabled action does nothing, so the
    // sheet is looked for in that case alone. Rejecting it closes it without taking a selection.
    if (stepped) {
        Entry(menu, "contextSelectSteps")->trigger();
        auto* sheet = document->MainWindow()->findChild<SelectSteps*>(QStringLiteral("selectStepsSheet"));
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(ProcessEventsUntil([&] { return sheet->isVisible(); }));
        sheet->reject();
    }
}

TEST_F(WaveformRightClick, PlainPlotSpaceActivatesThePaneAndShowsItsContextMenu) {
    CheckContextMenu(kShortRcDeck, false);
}

TEST_F(WaveformRightClick, TheStepSelectionEntryIsThereForSteppedData) { CheckContextMenu(kRcSteppedDeck, true); }

// The four traces are a voltage, a current, a power and a resistance. Four different units give
// four vertical axes, the most this test needs to reach every band.
TEST_F(WaveformRightClick, EachOfFourVerticalAxesOpensItsOwnLimitsFromItsBand) {
    WaveformDocument* document = OpenWith(kShortRcDeck, L"V(out) I(R1) V(out)*I(R1) V(out)/I(R1)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    const sPane& pane = document->Model().Panes()[0];
    ASSERT_EQ(pane.m_nYaxes, 4);
    const double y = pane.m_plotRect.Bottom() + 0.5 * pane.m_plotRect.size.height;
    const double left = pane.m_plotRect.Left(), right = pane.m_plotRect.Right();
    // Axes 0 and 2 stand to the left of the plot, 1 and 3 to the right, the lower number nearer
    // the plot. A point 2 outside the plot edge hits the inner axis, and one 2 beyond that axis's
    // band hits the outer. The third case shows that the outer left band reaches to the edge of
    // the pane.
    const struct {
        double x;
        int axis;
    } cases[] = {
        {left - 2.0, 0},
        {left - Band(pane, 0) - 2.0, 2},
        {pane.m_paneRect.Left() + 1.0, 2},
        {right + 2.0, 1},
        {right + Band(pane, 1) + 2.0, 3},
    };
    for (const auto& c : cases) {
        RightClick(view, {c.x, y});
        VerticalPlotLimits* sheet = view.VerticalLimitsSheet();
        ASSERT_NE(sheet, nullptr) << c.x;
        ASSERT_TRUE(sheet->isVisible()) << c.x;
        EXPECT_EQ(sheet->m_axis, c.axis) << c.x;
        const std::size_t k = static_cast<std::size_t>(c.axis);
        // The field holds rounded text, so the number read back is compared within a millionth of
        // the axis span and not exactly.
        EXPECT_NEAR(ParseSINumberPlot(sheet->TopField()->text().toStdWString().c_str()), pane.m_yHigh[k],
                    1e-6 * std::fabs(pane.m_yHigh[k] - pane.m_yLow[k]))
            << c.x;
        EXPECT_NE(sheet->TopField()->text().toStdWString().find(VisiblePlotText(pane.m_yUnits[k], true)),
                  std::wstring::npos)
            << c.x;
        // The sheet is cancelled on each round, so the next click has to open it again for its own
        // axis.
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
    }
    // A label opens the expression editor of its trace.
    RightClick(view, TraceLabelCentre(view, 0));
    ASSERT_NE(view.ExpressionEditor(), nullptr);
    EXPECT_TRUE(view.ExpressionEditor()->isVisible());
    view.ExpressionEditor()->done(0);
    // The horizontal sheet may not have been created at all in this test, so a null pointer counts
    // as not shown.
    EXPECT_FALSE(view.HorizontalLimitsSheet() && view.HorizontalLimitsSheet()->isVisible());
}

TEST_F(WaveformRightClick, TheHorizontalSheetRefusesBadLimitsAndAppliesGoodOnesUndoably) {
    WaveformDocument* document = OpenWith(kShortRcDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    sPane& pane = document->Model().Panes()[0];
    // These are copies, kept to compare exactly once the refusals and the undo are done.
    const double xLow = pane.m_xLow, xHigh = pane.m_xHigh;
    // Half way along the plot and 6 below its bottom edge: the strip of the horizontal axis.
    RightClick(view, {pane.m_plotRect.Left() + 0.5 * pane.m_plotRect.size.width, pane.m_plotRect.Bottom() - 6.0});
    HorizontalPlotLimits* sheet = view.HorizontalLimitsSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->Title()->text(), QStringLiteral("Horizontal Axis Manual Plot Limits"));
    EXPECT_EQ(sheet->QuantityField()->text(), QStringLiteral("time"));
    EXPECT_DOUBLE_EQ(ParseSINumberPlot(sheet->RightField()->text().toStdWString().c_str()), xHigh);
    // Each pair breaks one rule. 2m and 3m are in order but start past the data's end at 1m; 0.5m
    // twice leaves no span; 0.6m and 0.2m both lie within the data but run backwards. The messages
    // show the numbers without a prefix, so 0.6m appears as 0.0006.
    const struct {
        const char *left, *right;
        const wchar_t* message;
    } refused[] = {
        {"2m", "3m", L"Left plot limit, 0.002, specified after the end of plot data, 0.001"},
        {"0.5m", "0.5m", L"Left and right plot limits, 0.0005, must be different."},
        {"0.6m", "0.2m", L"Left plot limit, 0.0006, should be less than right plot limit, 0.0002"},
    };
    for (const auto& r : refused) {
        Type(sheet->LeftField(), r.left);
        Type(sheet->RightField(), r.right);
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        ASSERT_NE(sheet->Alert(), nullptr) << r.left;
        EXPECT_EQ(sheet->Alert()->text().toStdWString(), r.message);
        // The alert is dismissed and the sheet stays open behind it, which lets the next pair be
        // typed over the refused one without another right click.
        sheet->Alert()->done(0);
        EXPECT_TRUE(sheet->isVisible());
    }
    EXPECT_EQ(pane.m_xLow, xLow);
    // A tick against the direction of the limits is turned round.
    Type(sheet->LeftField(), "0.2m");
    Type(sheet->RightField(), "0.8m");
    Type(sheet->TickField(), "-0.1m");
    QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    // The sheet rewrites its own field as well: -0.1m against limits rising from 0.2m to 0.8m
    // becomes a positive tick of 0.1m, both in the text and in the pane.
    EXPECT_NE(sheet->TickField()->text().at(0), QLatin1Char('-'));
    view.Picture();
    EXPECT_NEAR(pane.m_xLow, 0.2e-3, 1e-12);
    EXPECT_NEAR(pane.m_xHigh, 0.8e-3, 1e-12);
    EXPECT_NEAR(pane.m_xGrid, 0.1e-3, 1e-12);
    document->Undo();
    // One undo has to bring back both limits, which shows that OK recorded them as a single step.
    // The pane is fetched anew because a reference taken before an undo would be stale if the pane
    // list were rebuilt.
    EXPECT_EQ(document->Model().Panes()[0].m_xLow, xLow);
    EXPECT_EQ(document->Model().Panes()[0].m_xHigh, xHigh);
    // A quantity of its own locks the limits; OK makes it the axis and fits the view to it.
    view.Picture();
    const sPane& undone = document->Model().Panes()[0];
    RightClick(view, {undone.m_plotRect.Left() + 0.5 * undone.m_plotRect.size.width, undone.m_plotRect.Bottom() - 6.0});
    ASSERT_TRUE(sheet->isVisible());
    Type(sheet->QuantityField(), "V(in)*2");
    EXPECT_FALSE(sheet->LeftField()->isEnabled());
    EXPECT_FALSE(sheet->LogButton()->isEnabled());
    QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(document->Model().Panes()[0].m_parametric, L"V(in)*2");
    // V(in) runs from 0 to 1, so twice that runs from 0 to 2. The tolerance of 0.25 leaves room
    // for the view to end a little off the last data value.
    EXPECT_NEAR(document->Model().Panes()[0].m_xHigh, 2.0, 0.25);
}

TEST_F(WaveformRightClick, TheVerticalSheetChecksItsLimitsAndAnUnchangedOkChangesNothing) {
    WaveformDocument* document = OpenWith(kShortRcDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    PlotViewModel& model = document->Model();
    // A point just left of the plot at half its height, on axis 0. It is held by value, so the
    // same point serves all three clicks of this test even though the limits change between them.
    const PlotPoint axis{model.Panes()[0].m_plotRect.Left() - 3.0,
                         model.Panes()[0].m_plotRect.Bottom() + 0.5 * model.Panes()[0].m_plotRect.size.height};
    RightClick(view, axis);
    VerticalPlotLimits* sheet = view.VerticalLimitsSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    const std::uint32_t history = model.HistoryIndex();
    QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    // An OK with nothing edited ends like a cancel: the result is 0 and the history index does not
    // move, so the user gets no empty undo step.
    EXPECT_EQ(sheet->result(), 0);
    EXPECT_EQ(model.HistoryIndex(), history);
    const double low = model.Panes()[0].m_yLow[0], high = model.Panes()[0].m_yHigh[0];
    RightClick(view, axis);
    // "ohm" typed shows the ohm sign and still reads as the number.
    Type(sheet->TickField(), "1ohm");
    EXPECT_EQ(sheet->TickField()->text(), QStringLiteral("1\u03A9"));
    // The first two cases fail on a linear scale. The third has its limits in the right order and
    // fails only because a logarithmic scale cannot reach -1. The messages are compared character
    // for character, so any change to the sheet's wording must be made here too.
    const struct {
        const char *top, *bottom;
        bool log;
        const wchar_t* message;
    } refused[] = {
        {"1", "2", false, L"Bottom limit, 2, specified greater than top limit, 1"},
        {"1", "1", false, L"Bottom limit, 1, specified same as than top."},
        {"2", "-1", true, L"Bottom logarithmic limit must be positive definate."},
    };
    // Space flips the button, so it is pressed only when the state differs from the one wanted.
    // The ASSERT returns from the lambda alone.
    const auto setLog = [sheet](bool on) {
        if (sheet->LogButton()->isChecked() != on) QTest::keyClick(sheet->LogButton(), Qt::Key_Space);
        ASSERT_EQ(sheet->LogButton()->isChecked(), on);
    };
    for (const auto& r : refused) {
        // The scale is set before the limits are typed because ticking Logarithmic can rewrite the
        // limit fields; in the other order OK might not see the typed text.
        setLog(r.log);
        Type(sheet->TopField(), r.top);
        Type(sheet->BotField(), r.bottom);
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        ASSERT_NE(sheet->Alert(), nullptr) << r.top;
        EXPECT_EQ(sheet->Alert()->text().toStdWString(), r.message);
        sheet->Alert()->done(0);
    }
    // The last refused case left Logarithmic on. On a linear scale the bottom limit of -1 is
    // allowed, and the tick of -0.5 between -1 and 2 is applied as 0.5.
    setLog(false);
    Type(sheet->TopField(), "2");
    Type(sheet->TickField(), "-0.5");
    Type(sheet->BotField(), "-1");
    QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(model.Panes()[0].m_yHigh[0], 2.0);
    EXPECT_EQ(model.Panes()[0].m_yLow[0], -1.0);
    EXPECT_EQ(model.Panes()[0].m_yGrid[0], 0.5);
    document->Undo();
    EXPECT_EQ(model.Panes()[0].m_yLow[0], low);
    EXPECT_EQ(model.Panes()[0].m_yHigh[0], high);
    // Autorange ranges that axis again.
    RightClick(view, axis);
    // The 50 is typed but never confirmed, so the top limit returning to its first value shows
    // that Autorange works from the data and not from the field.
    Type(sheet->TopField(), "50");
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("autoButton")), Qt::LeftButton);
    EXPECT_EQ(model.Panes()[0].m_yHigh[0], high);
}

TEST_F(WaveformRightClick, ARightClickInAModeOnlyLeavesTheMode) {
    WaveformDocument* document = OpenWith(kShortRcDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    // The mode is entered by setting its bit directly; it is the same bit the line drawing test
    // below watches.
    document->Model().m_state |= 0x2000;
    RightClick(view, Inside(document->Model().Panes()[0], 0.5, 0.5));
    EXPECT_EQ(document->Model().m_state & 0x2000u, 0u);
    EXPECT_FALSE(document->ContextMenu()->isVisible());
}

// In line drawing a right click ends the line under way and keeps drawing
// lines; the next one, with no line under way, leaves the mode.
TEST_F(WaveformRightClick, InLineDrawingARightClickDropsTheLineUnderWay) {
    WaveformDocument* document = OpenWith(kShortRcDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    view.Picture();
    const sPane& pane = document->Model().Panes()[0];
    // The context menu's Draw command: over the pane, the menu put away.
    RightClick(view, Inside(pane, 0.5, 0.5));
    document->ContextMenu()->hide();
    view.OnDrawLine();
    const PlotPoint a = Inside(pane, 0.3, 0.3);
    SendViewButton(view, QEvent::MouseButtonPress, a, Qt::LeftButton);
    SendViewButton(view, QEvent::MouseButtonRelease, a, Qt::LeftButton);
    ASSERT_FALSE(view.Sprites().items.empty()) << "the click starts a line";
    RightClick(view, Inside(pane, 0.6, 0.6));
    EXPECT_NE(document->Model().m_state & 0x2000u, 0u);
    // Nothing was added to the pane: the line begun by the left click is dropped, not finished at
    // the point of the right click.
    EXPECT_TRUE(pane.m_annoLines.empty());
    RightClick(view, Inside(pane, 0.6, 0.6));
    EXPECT_EQ(document->Model().m_state & 0x2000u, 0u);
    EXPECT_FALSE(document->ContextMenu()->isVisible());
}

// An annotation lying over a trace label is what a right click there edits.
TEST_F(WaveformRightClick, AnAnnotationOverATraceLabelOpensItsOwnEditor) {
    WaveformDocument* document = OpenWith(kShortRcDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    view.Picture();
    sPane& pane = document->Model().Panes()[0];
    const PlotPoint label = TraceLabelAnchor(pane, view.Layout().panes[0], 0);
    // The point lies 4 below the label's anchor, on the label itself. The note is placed at this
    // point and the click goes there too, so both objects are under the pointer and the test
    // decides between them.
    const PlotPoint on{label.x, label.y - 4.0};
    sAnnoText note;
    note.m_text = L"over the label";
    note.m_justify = 16;
    note.m_color = 1;
    note.m_units = pane.m_yUnits[0];
    // A note is stored in the pane's own axis values, so the view point is converted through axis
    // 0, the axis whose unit the note carries.
    note.m_pt = AnnoFromView(pane, 0, on);
    pane.m_annoTexts.push_back(note);
    view.Picture();
    RightClick(view, on);
    ASSERT_NE(view.TextEditor(), nullptr);
    EXPECT_TRUE(view.TextEditor()->isVisible());
    // The editor of the trace must stay away, and it may never have been created, so null passes
    // as well.
    EXPECT_TRUE(view.ExpressionEditor() == nullptr || !view.ExpressionEditor()->isVisible());
    view.TextEditor()->reject();
}

TEST_F(WaveformRightClick, DeletingAPaneFromTheMenuMovesTheOthersWhole) {
    WaveformDocument* document = OpenWith(kShortRcDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotViewModel& model = document->Model();
    for (const wchar_t* trace : {L"V(in)", L"I(R1)"}) {
        model.AddPane();
        // Traces go to the active pane, so the new pane is made active before its trace is added.
        // The result is V(out) in pane 0, V(in) in pane 1 and I(R1) in pane 2.
        model.SetActivePane(static_cast<int>(model.Panes().size()) - 1);
        model.AddTracesByText(trace);
    }
    sAnnoText note;
    note.m_text = L"kept";
    // Pane 1 is given a note, a line and a step mask, and pane 2 a grid. Each is something that
    // would be lost or left behind if only the traces moved down when pane 0 goes.
    model.Panes()[1].m_annoTexts.push_back(note);
    model.Panes()[1].m_annoLines.push_back({});
    model.Panes()[1].m_stepMask = {1, 0};
    model.Panes()[2].m_gridStyle = true;
    PlotView& view = *document->View();
    view.Picture();
    const std::size_t before = model.Panes()[1].m_annoLines.size();
    RightClick(view, Inside(model.Panes()[0], 0.5, 0.5));
    QMenu* menu = document->ContextMenu();
    // The entry deletes the active pane, which the right click has just made pane 0. The old pane
    // 1 is then expected at index 0 and the old pane 2 at index 1.
    Entry(menu, "contextDeletePane")->trigger();
    menu->hide();
    ASSERT_EQ(model.Panes().size(), 2u);
    ASSERT_EQ(model.Panes()[0].m_traces.size(), 1u);
    EXPECT_EQ(model.Panes()[0].m_traces[0].Text(), L"V(in)");
    ASSERT_EQ(model.Panes()[0].m_annoTexts.size(), 1u);
    EXPECT_EQ(model.Panes()[0].m_annoTexts[0].m_text, L"kept");
    EXPECT_EQ(model.Panes()[0].m_annoLines.size(), before);
    EXPECT_EQ(model.Panes()[0].m_stepMask, (std::vector<std::uint8_t>{1, 0}));
    ASSERT_EQ(model.Panes()[1].m_traces.size(), 1u);
    EXPECT_EQ(model.Panes()[1].m_traces[0].Text(), L"I(R1)");
    EXPECT_TRUE(model.Panes()[1].m_gridStyle);
    document->Undo();
    ASSERT_EQ(model.Panes().size(), 3u);
    EXPECT_EQ(model.Panes()[0].m_traces[0].Text(), L"V(out)");
    // With one pane left the entry is disabled.
    model.DeletePane(0);
    // Index 0 again, because the remaining panes move down after each deletion; three panes less
    // two leaves one.
    model.DeletePane(0);
    view.Picture();
    RightClick(view, Inside(model.Panes()[0], 0.5, 0.5));
    EXPECT_FALSE(Entry(menu, "contextDeletePane")->isEnabled());
    menu->hide();
}

} // namespace
} // namespace tarvex::test_support

namespace tarvex::test_support {
namespace {

TEST_F(WaveformRightClick, ARightClickOnCursorLinesNamesTheirRuns) {
    const std::filesystem::path raw = RunDeck(kRcSteppedDeck);
    // The runs' descriptions come from the run's log beside the file.
    std::ofstream(folder.path() / "deck.log") << ".step r=300\n.step r=1000\n.step r=3000\n";
    // The log is written through a temporary stream that closes at the end of its statement, so
    // the file is complete before the document opens and looks for it.
    WaveformDocument* document = Open(raw);
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    PlotView& view = *document->View();
    view.Picture();
    // Each click on the trace's label attaches one more cursor, so two clicks bring up both. They
    // start together and have to be moved apart before one can be hit alone.
    for (int k = 0; k < 2; ++k) {
        SendViewMouse(view, QEvent::MouseButtonPress, TraceLabelCentre(view, 0));
        SendViewMouse(view, QEvent::MouseButtonRelease, TraceLabelCentre(view, 0));
    }
    // The second cursor moved right along the trace.
    view.setFocus();
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    view.Picture();
    const sPane& pane = document->Model().Panes()[0];
    const sCursor& one = pane.m_cursors[0];
    const sCursor& two = pane.m_cursors[1];
    ASSERT_TRUE(one.m_state & 1u);
    ASSERT_TRUE(two.m_state & 1u);
    // The two vertical lines must be more than 6 apart, or a click on the first would also be
    // close to the second and the single-cursor check below would mean nothing.
    ASSERT_GT(std::fabs(one.m_point.x - two.m_point.x), 6.0);
    double y = pane.m_plotRect.Top() - 4.0;
    // Looks for a height at least 6 away from both level lines, so that the click meets only the
    // first cursor's vertical line. It starts 4 below the top and, if that is too close, tries a
    // tenth of the height, then two tenths, and so on. In a plot 200 high the first fallback is 20
    // above the bottom.
    for (double f = 0.1; f < 1.0 && (std::fabs(y - one.m_point.y) < 6.0 || std::fabs(y - two.m_point.y) < 6.0); f += 0.1)
        y = pane.m_plotRect.Bottom() + f * pane.m_plotRect.size.height;
    alerts.clear();
    RightClick(view, {one.m_point.x, y});
    ASSERT_EQ(alerts.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks how the text
    // begins. The entries for several cursors are separated by a line break, and its absence below
    // means that one cursor was named.
    EXPECT_EQ(alerts[0].rfind(L"Cursor 1: R=", 0), 0u) << std::string(alerts[0].begin(), alerts[0].end());
    EXPECT_NE(alerts[0].find(L"(Run: "), std::wstring::npos);
    EXPECT_EQ(alerts[0].find(L'\n'), std::wstring::npos);
    // Where the second cursor's vertical line crosses the first's level line: both.
    alerts.clear();
    RightClick(view, {two.m_point.x, one.m_point.y});
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find(L"\nCursor 2: R="), std::wstring::npos);
    EXPECT_FALSE(document->ContextMenu()->isVisible());
}

} // namespace
} // namespace tarvex::test_support

namespace tarvex::test_support {
namespace {

TEST_F(WaveformRightClick, LogarithmicAxesOpenWithScientificLimitsAndNoTick) {
    WaveformDocument* document = OpenWith(kShortRcDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    // Both limits of a sheet are written with the same number of digits. 1e-6 and 1e3 need one
    // decimal, while 1.23e-6 needs two and so makes the top read 1.00e+03 as well.
    const struct {
        double low, high;
        const char *bottom, *top;
    } cases[] = {{1e-6, 1e3, "1.0e-6", "1.0e+3"}, {1.23e-6, 1e3, "1.23e-06", "1.00e+03"}};
    for (const auto& c : cases) {
        sPane& pane = document->Model().Panes()[0];
        pane.m_yLog[0] = 1;
        pane.m_yLow[0] = c.low;
        pane.m_yHigh[0] = c.high;
        RightClick(view, {pane.m_plotRect.Left() - 3.0, pane.m_plotRect.Bottom() + 0.5 * pane.m_plotRect.size.height});
        VerticalPlotLimits* sheet = view.VerticalLimitsSheet();
        ASSERT_TRUE(sheet && sheet->isVisible());
        EXPECT_EQ(sheet->BotField()->text(), QString::fromLatin1(c.bottom));
        EXPECT_EQ(sheet->TopField()->text(), QString::fromLatin1(c.top));
        EXPECT_EQ(sheet->TickField()->text(), QStringLiteral("-- N/A --"));
        EXPECT_FALSE(sheet->TickField()->isEnabled());
        EXPECT_TRUE(sheet->LogButton()->isChecked());
        sheet->done(0);
    }
}

// An RC step from 0: ticking Logarithmic on either axis, both of which start
// at 0, gives a bottom limit that reads with a prefix, at most seven decades
// below the top, and OK puts the axis on it.
TEST_F(WaveformRightClick, LogarithmicOnAnAxisFromZeroStartsAtAReadableLimit) {
    WaveformDocument* document = OpenWith(kShortRcDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    PlotViewModel& model = document->Model();
    ASSERT_EQ(model.Panes()[0].m_yLow[0], 0.0);
    ASSERT_EQ(model.Panes()[0].m_xLow, 0.0);
    // Checks the pair of texts as the user reads them and returns the lower limit as a number. The
    // bottom must be above 0, written without an exponent, and no less than a ten-millionth of the
    // top: with a top of 1m it may go down to 100p. The 1e-9 absorbs rounding in the logarithm.
    const auto readable = [](QLineEdit* low, QLineEdit* high) {
        const std::wstring lowText = low->text().toStdWString(), highText = high->text().toStdWString();
        const double lo = ParseSINumberPlot(lowText.c_str()), hi = ParseSINumberPlot(highText.c_str());
        EXPECT_GT(lo, 0.0) << low->text().toStdString();
        EXPECT_EQ(lowText.find_first_of(L"eE"), std::wstring::npos) << low->text().toStdString();
        EXPECT_LE(std::log10(hi / lo), 7.0 + 1e-9) << low->text().toStdString() << " " << high->text().toStdString();
        return lo;
    };

    const sPane& pane = model.Panes()[0];
    RightClick(view, {pane.m_plotRect.Left() - 3.0, pane.m_plotRect.Bottom() + 0.5 * pane.m_plotRect.size.height});
    VerticalPlotLimits* vertical = view.VerticalLimitsSheet();
    ASSERT_TRUE(vertical && vertical->isVisible());
    QTest::keyClick(vertical->LogButton(), Qt::Key_Space);
    ASSERT_TRUE(vertical->LogButton()->isChecked());
    const double bottom = readable(vertical->BotField(), vertical->TopField());
    QTest::mouseClick(vertical->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_EQ(model.Panes()[0].m_yLog[0], 1);
    // The limit is compared with the number parsed from the field, so the axis has to start
    // exactly where the sheet said it would.
    EXPECT_DOUBLE_EQ(model.Panes()[0].m_yLow[0], bottom);

    RightClick(view, {pane.m_plotRect.Left() + 0.5 * pane.m_plotRect.size.width, pane.m_plotRect.Bottom() - 6.0});
    HorizontalPlotLimits* horizontal = view.HorizontalLimitsSheet();
    ASSERT_TRUE(horizontal && horizontal->isVisible());
    QTest::keyClick(horizontal->LogButton(), Qt::Key_Space);
    ASSERT_TRUE(horizontal->LogButton()->isChecked());
    const double left = readable(horizontal->LeftField(), horizontal->RightField());
    QTest::mouseClick(horizontal->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_TRUE(model.Panes()[0].m_xLog);
    // The axis may start above the limit shown but not below it; the factor allows for rounding in
    // the last digits.
    EXPECT_GE(model.Panes()[0].m_xLow, left * (1 - 1e-12));
}

TEST_F(WaveformRightClick, ALogarithmicSweepOpensTheHorizontalSheetWithoutATick) {
    WaveformDocument* document = OpenWith(kRcAcDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    const sPane& pane = document->Model().Panes()[0];
    // Nothing here sets the scale: the pane of a frequency sweep is logarithmic from the moment it
    // opens, and the sheet has to take that state over.
    ASSERT_TRUE(pane.m_xLog);
    RightClick(view, {pane.m_plotRect.Left() + 0.5 * pane.m_plotRect.size.width, pane.m_plotRect.Bottom() - 6.0});
    HorizontalPlotLimits* sheet = view.HorizontalLimitsSheet();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(sheet->TickField()->text(), QStringLiteral("-- N/A --"));
    EXPECT_FALSE(sheet->TickField()->isEnabled());
    EXPECT_TRUE(sheet->LogButton()->isChecked());
    // Complex data: the quantity along the axis stays the frequency.
    EXPECT_FALSE(sheet->QuantityField()->isEnabled());
    // Back to linear: the texts it opened with, and a tick for them.
    QTest::keyClick(sheet->LogButton(), Qt::Key_Space);
    EXPECT_FALSE(sheet->LogButton()->isChecked());
    EXPECT_TRUE(sheet->TickField()->isEnabled());
    // Unticking Logarithmic has to replace the N/A text as well as enable the field, since that
    // text is no number that OK could read.
    EXPECT_NE(sheet->TickField()->text(), QStringLiteral("-- N/A --"));
    sheet->done(0);
}

} // namespace
} // namespace tarvex::test_support

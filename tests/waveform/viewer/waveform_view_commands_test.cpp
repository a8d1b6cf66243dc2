// The waveform window's view commands and mouse: the wheel zooms about the
// pointer (over an axis band only that axis, over decades too), the middle
// button pans, both go into the view history so that Ctrl+Z and Ctrl+Y take
// them back and forth; the menu bar has Edit and View menus in the desktop's
// order, the grid among their commands.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "tests/support/window_test_helpers.h"
#include "waveform/plot/plot_axis_ticks.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cmath>

namespace tarvex::test_support {
namespace {

const std::string kLongRcDeck = "rc long\nV1 in 0 PULSE(0 1 0 1n 1n 10m 20m)\nR1 in out 1k\nC1 out 0 1u\n"
                                ".tran 0 20m 0 10u\n.end\n";

class WaveformViewCommands : public WaveformWindowFixture {
protected:
    WaveformDocument* OpenWithTrace(const std::string& deck) {
        WaveformDocument* document = Open(RunDeck(deck));
        if (!document) return nullptr;
        document->Model().AddTracesByText(L"V(out)");
        document->View()->Picture();
        return document;
    }
    static PlotPoint PlotPointAt(const sPane& pane, double fx, double fy) {
        const PlotRect& r = pane.m_plotRect;
        return {r.Left() + fx * r.size.width, r.Bottom() + fy * r.size.height};
    }
    // Shown and active, so that the menu bar's keys reach it.
    static void ShowActive(WaveformDocument& document) {
        QMainWindow* window = document.MainWindow();
        window->show();
        window->activateWindow();
        ProcessEventsUntil([window] { return window->isVisible() && window->isActiveWindow(); });
    }
    QAction* Action(WaveformDocument& document, const char* name) {
        return document.MainWindow()->findChild<QAction*>(QString::fromLatin1(name));
    }
};

TEST_F(WaveformViewCommands, TheWheelZoomsAboutThePointerAndUndoTakesItBack) {
    WaveformDocument* document = OpenWithTrace(kLongRcDeck);
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    sPane& pane = document->Model().Panes()[0];
    const double xLow = pane.m_xLow, xHigh = pane.m_xHigh, yLow = pane.m_yLow[0], yHigh = pane.m_yHigh[0];
    // A notch at a quarter of the width: the time there stays about where it was.
    const PlotPoint at = PlotPointAt(pane, 0.25, 0.5);
    const double before = XPixelToValue(pane, at.x);
    SendViewWheel(view, at, 120);
    view.Picture();
    EXPECT_LT(pane.m_xHigh - pane.m_xLow, 0.7 * (xHigh - xLow));
    EXPECT_LT(pane.m_yHigh[0] - pane.m_yLow[0], 0.8 * (yHigh - yLow));
    EXPECT_NEAR(XPixelToValue(pane, at.x), before, 0.1 * (pane.m_xHigh - pane.m_xLow));
    // Touchpad turns add up to a notch; turning back zooms out.
    SendViewWheel(view, at, 60);
    SendViewWheel(view, at, 60);
    view.Picture();
    const double twice = pane.m_xHigh - pane.m_xLow;
    EXPECT_LT(twice, 0.4 * (xHigh - xLow));
    SendViewWheel(view, at, -120);
    view.Picture();
    EXPECT_GT(pane.m_xHigh - pane.m_xLow, twice);
    // Over the horizontal axis band only that axis zooms.
    const double ySpan = pane.m_yHigh[0] - pane.m_yLow[0];
    SendViewWheel(view, {at.x, pane.m_plotRect.Bottom() - 5}, 120);
    view.Picture();
    EXPECT_DOUBLE_EQ(pane.m_yHigh[0] - pane.m_yLow[0], ySpan);
    // Ctrl+Z (the Edit menu) undoes every step, Ctrl+Y redoes one.
    view.setFocus();
    for (int k = 0; k < 4; ++k)
        Action(*document, "undoAction")->trigger();
    EXPECT_DOUBLE_EQ(document->Model().Panes()[0].m_xLow, xLow);
    EXPECT_DOUBLE_EQ(document->Model().Panes()[0].m_xHigh, xHigh);
    EXPECT_DOUBLE_EQ(document->Model().Panes()[0].m_yHigh[0], yHigh);
    Action(*document, "redoAction")->trigger();
    EXPECT_LT(document->Model().Panes()[0].m_xHigh - document->Model().Panes()[0].m_xLow, 0.7 * (xHigh - xLow));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WaveformViewCommands, OnALogarithmicAxisEveryNotchNarrowsTheDecadesShown) {
    WaveformDocument* document = Open(RunDeck(kRcNoiseDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(onoise)");
    PlotView& view = *document->View();
    view.Picture();
    ASSERT_TRUE(document->Model().Panes()[0].m_xLog);
    // Whole decades are rounded outwards; a notch still narrows the view each time,
    // about the pointer's frequency, until it shows less than a decade and a half.
    double decades = std::log10(document->Model().Panes()[0].m_xHigh / document->Model().Panes()[0].m_xLow);
    for (int notch = 0; notch < 4; ++notch) {
        const sPane& pane = document->Model().Panes()[0];
        const PlotPoint at{ColumnOfAbscissa(pane, 1e3), pane.m_plotRect.Bottom() + 0.5 * pane.m_plotRect.size.height};
        SendViewWheel(view, at, 120);
        view.Picture();
        const sPane& zoomed = document->Model().Panes()[0];
        const double now = std::log10(zoomed.m_xHigh / zoomed.m_xLow);
        EXPECT_LT(now, decades) << notch;
        EXPECT_LT(zoomed.m_xLow, 1e3) << notch;
        EXPECT_GT(zoomed.m_xHigh, 1e3) << notch;
        decades = now;
    }
    EXPECT_LT(decades, 1.5);
    EXPECT_EQ(document->Model().HistoryIndex(), 5u); // the trace, then one snapshot a notch
}

TEST_F(WaveformViewCommands, TheMiddleButtonPansWithinTheDataAndUndoReturns) {
    WaveformDocument* document = OpenWithTrace(kLongRcDeck);
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    SendViewWheel(view, PlotPointAt(document->Model().Panes()[0], 0.5, 0.5), 240);
    view.Picture();
    const sPane zoomed = document->Model().Panes()[0];
    const double span = zoomed.m_xHigh - zoomed.m_xLow;
    // Dragged left by a quarter of the width: later times come into view.
    const PlotPoint from = PlotPointAt(zoomed, 0.6, 0.5);
    SendViewButton(view, QEvent::MouseButtonPress, from, Qt::MiddleButton);
    SendViewButton(view, QEvent::MouseMove, {from.x - 0.125 * zoomed.m_plotRect.size.width, from.y}, Qt::MiddleButton);
    const PlotPoint to{from.x - 0.25 * zoomed.m_plotRect.size.width, from.y + 0.4 * zoomed.m_plotRect.size.height};
    SendViewButton(view, QEvent::MouseMove, to, Qt::MiddleButton);
    SendViewButton(view, QEvent::MouseButtonRelease, to, Qt::MiddleButton);
    view.Picture();
    const sPane& panned = document->Model().Panes()[0];
    EXPECT_GT(panned.m_xLow, zoomed.m_xLow + 0.15 * span);
    EXPECT_LT(panned.m_yHigh[0], zoomed.m_yHigh[0]);
    // Far past the end of the run the view stops at its last point, its width kept.
    SendViewButton(view, QEvent::MouseButtonPress, from, Qt::MiddleButton);
    SendViewButton(view, QEvent::MouseMove, {from.x - 10 * zoomed.m_plotRect.size.width, from.y}, Qt::MiddleButton);
    SendViewButton(view, QEvent::MouseButtonRelease, {from.x - 10 * zoomed.m_plotRect.size.width, from.y},
                   Qt::MiddleButton);
    view.Picture();
    EXPECT_NEAR(document->Model().Panes()[0].m_xHigh, 20e-3, 1e-9);
    EXPECT_NEAR(document->Model().Panes()[0].m_xHigh - document->Model().Panes()[0].m_xLow, span, 0.25 * span);
    // One drag is one step of the history.
    ShowActive(*document);
    QTest::keyClick(document->MainWindow(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(document->MainWindow(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(document->Model().Panes()[0].m_xLow, zoomed.m_xLow);
    EXPECT_DOUBLE_EQ(document->Model().Panes()[0].m_xHigh, zoomed.m_xHigh);
}

TEST_F(WaveformViewCommands, TheMenuBarHasEditAndViewWithTheGridAndTheirKeys) {
    WaveformDocument* document = OpenWithTrace(kRcStepDeck);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(test_support::MenuTitles(document->MainWindow()).join(QLatin1Char(' ')),
              QStringLiteral("File Edit View Tools Window Help"));
    EXPECT_EQ(test_support::MenuCommands(document->MainWindow(), QStringLiteral("File")).join(QLatin1Char('|')),
              QStringLiteral("New Schematic|New Netlist|New Symbol|Open...|Recent Files|Open Plot Settings...|"
                             "Save Plot Settings|Save Plot Settings As...|Print to PDF|Close|Quit"));
    const struct {
        const char* action;
        const char* keys;
    } keys[] = {{"undoAction", "Ctrl+Z"}, {"redoAction", "Ctrl+Y"}, {"zoomFitAction", "Ctrl+0"},
                {"autorangeAction", "Ctrl+Shift+A"}, {"gridAction", "Ctrl+G"}, {"addTracesMenuAction", "Ctrl+A"}};
    for (const auto& k : keys) {
        QAction* action = Action(*document, k.action);
        ASSERT_NE(action, nullptr) << k.action;
        EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(k.keys)) << k.action;
    }
    // Ctrl+G puts the grid of the active pane on and off; the menu's check mark follows.
    sPane& pane = document->Model().Panes()[0];
    ASSERT_FALSE(pane.m_gridStyle);
    ShowActive(*document);
    QTest::keyClick(document->MainWindow(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(document->Model().Panes()[0].m_gridStyle);
    QMenu* view = nullptr;
    for (QAction* menu : document->MainWindow()->menuBar()->actions())
        if (menu->text() == QStringLiteral("&View")) view = menu->menu();
    ASSERT_NE(view, nullptr);
    emit view->aboutToShow();
    EXPECT_TRUE(Action(*document, "gridAction")->isChecked());
    EXPECT_FALSE(Action(*document, "deletePaneAction")->isEnabled());
    // A second pane; the grid command acts on the pane made active.
    Action(*document, "addPaneAction")->trigger();
    ASSERT_EQ(document->Model().Panes().size(), 2u);
    ASSERT_EQ(document->Model().ActivePaneIndex(), 1);
    Action(*document, "gridAction")->trigger();
    EXPECT_TRUE(document->Model().Panes()[0].m_gridStyle);
    EXPECT_FALSE(document->Model().Panes()[1].m_gridStyle);
    emit view->aboutToShow();
    EXPECT_TRUE(Action(*document, "deletePaneAction")->isEnabled());
    Action(*document, "deletePaneAction")->trigger();
    EXPECT_EQ(document->Model().Panes().size(), 1u);
    // F9 still undoes, as the keys of the plot have it.
    document->View()->setFocus();
    QTest::keyClick(document->View(), Qt::Key_F9);
    EXPECT_EQ(document->Model().Panes().size(), 2u);
}

} // namespace
} // namespace tarvex::test_support

// The waveform window under simulated mouse and keys: a click on a trace label
// attaches a cursor and opens the readout, a second one shows differences; the
// readout opens beside the plot window and on the screen; the arrow keys step
// by the modifiers' factor; a cursor dragged in a stepped file keeps its run; a
// zoom box with its status readout and undo; the pointer's x/y in the status bar; Ctrl-click probes the node in the circuit behind the
// window; a label dragged out of the window removes its trace, undoably, and
// the cursors stay on the traces they name when a label is dragged away.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "platform/document.h"
#include "shell/spice_server.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_cursors.h"
#include "waveform/viewer/cursor_readout_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QTest>

#include <cmath>

namespace tarvex::test_support {
namespace {

// An RC step with R times C of 1 ms, run for 5 ms at steps of at most 2 us, so the file holds some
// 2500 samples (5 ms / 2 us). plotwinsize=0 turns off waveform compression, which would otherwise
// thin them out. The arrow key test needs this many for its longest stride.
const std::string kFineRcDeck = "rc fine\nV1 in 0 PULSE(0 1 0 1n 1n 10m 20m)\nR1 in out 1k\nC1 out 0 1u\n"
                                ".options plotwinsize=0\n.tran 0 5m 0 2u\n.end\n";

// A circuit document that only records what it is asked to highlight.
class StandInCircuit : public platform::Document {
public:
    // The name must stay equal to the one the search slot is set under below, as both the slot and
    // its clearing go by that string.
    StandInCircuit() : platform::Document("StandInCircuit") {}
    // Reports success without reading, and leaves the error text untouched.
    bool ReadFromFile(const std::filesystem::path&, std::wstring&) override { return true; }
    // No window is made, so a test can keep the circuit as a plain local.
    void MakeWindowControllers() override {}
};

// Helpers for driving the plot view by synthetic events. Points are in the view's own coordinates,
// whose y grows upwards, so a larger y is higher in the window.
class WaveformCursorInput : public WaveformWindowFixture {
protected:
    // The slot set by a test holds references to that test's locals. Clearing it here, even when
    // an assertion ended the test early, keeps a later search from calling into a finished test.
    ~WaveformCursorInput() override { SetSearchStringSlot("StandInCircuit", {}); }

    // Returns null when the file does not open, which each caller asserts on. Several traces go in
    // one string separated by spaces: "V(out) V(in)" makes two. The picture has to be drawn before
    // returning, because label points and plot rectangles are read from the layout it produces.
    WaveformDocument* OpenWith(const std::string& deck, const wchar_t* traces) {
        WaveformDocument* document = Open(RunDeck(deck));
        if (!document) return nullptr;
        document->Model().AddTracesByText(traces);
        document->View()->Picture(); // lays the panes out
        return document;
    }
    // k counts the labels from 0. Ask again after anything that adds, removes or moves a trace,
    // since the point belongs to the current layout.
    static PlotPoint LabelPoint(PlotView& view, int k) { return TraceLabelCentre(view, k); }
    // The readout a click on the first label opens, the plot window shown at `geometry`.
    static RealCursorReadout* ReadoutOfWindowAt(WaveformDocument& document, const QRect& geometry) {
        QMainWindow& window = *document.MainWindow();
        window.setGeometry(geometry);
        window.show();
        PlotView& view = *document.View();
        // The readout is placed from the plot window's frame, so the click has to wait until the
        // window is really up.
        ProcessEventsUntil([&] { return window.isVisible() && view.isVisible(); });
        view.Picture();
        // The first click attaches cursor 1, and that is what brings up the readout. The result is
        // null if none was made.
        Click(view, LabelPoint(view, 0));
        return view.RealReadout();
    }
    static void Mouse(PlotView& view, QEvent::Type type, PlotPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        SendViewMouse(view, type, p, mods);
    }
    static void Hover(PlotView& view, PlotPoint p) {
        // Qt measures y downwards from the top: in a view 400 high, a point at y = 100 becomes
        // 300.
        const QPointF at(p.x, view.height() - p.y);
        // No button is held, which makes this a resting pointer and not a drag. sendEvent delivers
        // it before returning, so the status text can be read right after.
        QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    // Press and release share one point with no move between them, so the view has no distance to
    // take for a drag.
    static void Click(PlotView& view, PlotPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(view, QEvent::MouseButtonPress, p, mods);
        Mouse(view, QEvent::MouseButtonRelease, p, mods);
    }
    // The move goes through the halfway point first, so the view sees motion under way before the
    // pointer arrives. From (50, 30) to (61, 40) it passes (55.5, 35).
    static void Drag(PlotView& view, PlotPoint from, PlotPoint to) {
        Mouse(view, QEvent::MouseButtonPress, from);
        Mouse(view, QEvent::MouseMove, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        Mouse(view, QEvent::MouseMove, to);
        Mouse(view, QEvent::MouseButtonRelease, to);
    }
};

TEST_F(WaveformCursorInput, LabelClicksAttachCursorsAndTheReadoutShowsTheirValues) {
    WaveformDocument* document = OpenWith(kRcStepDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    Click(view, LabelPoint(view, 0));
    // A reference into the model, so later checks read the live cursor. It holds only while the
    // panes are not rebuilt, and nothing in this test adds or removes one.
    const sCursor& c0 = view.Model().Panes()[0].m_cursors[0];
    ASSERT_TRUE(c0.m_state & kCursorEnabled);
    RealCursorReadout* readout = view.RealReadout();
    ASSERT_NE(readout, nullptr);
    EXPECT_TRUE(readout->isVisible());
    EXPECT_EQ(readout->windowTitle(), QStringLiteral("deck.raw"));
    EXPECT_EQ(readout->FieldText("m_name0"), L"V(out)");
    EXPECT_NE(readout->FieldText("m_vert0"), kReadoutNotAvailable);
    // With one cursor attached there is nothing to subtract, so the second column and the slope
    // have no value and the difference fields are off.
    EXPECT_EQ(readout->FieldText("m_horz1"), kReadoutNotAvailable);
    EXPECT_EQ(readout->FieldText("m_slope"), kReadoutNotAvailable);
    EXPECT_FALSE(readout->FieldEnabled("m_dHorz"));
    EXPECT_FALSE(readout->FieldShown("m_Freq"));

    // A second click on the same label attaches cursor 2 to the same trace, so both cursors can
    // share one trace.
    Click(view, LabelPoint(view, 0));
    const sCursor& c1 = view.Model().Panes()[0].m_cursors[1];
    ASSERT_TRUE(c1.m_state & kCursorEnabled);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier); // cursor 2 is active: 16 samples
    EXPECT_TRUE(readout->FieldEnabled("m_dHorz"));
    EXPECT_TRUE(readout->FieldShown("m_Freq"));
    const double dH = c1.m_ordinate - c0.m_ordinate;
    // The key press above has parted the cursors. Were they still together, the frequency below
    // would divide by zero.
    ASSERT_NE(dH, 0.0);
    wchar_t buf[64];
    // The frequency is that of one period between the cursors and drops the sign: 0.5 ms apart
    // reads as 2 kHz whichever cursor is ahead. The horizontal difference keeps its sign.
    EXPECT_EQ(readout->FieldText("m_Freq"),
              FormatEngNumber(PlotSettingsOf(document->DataSet()), L"Hz", buf, 0, -1, std::fabs(1.0 / dH)));
    EXPECT_EQ(readout->FieldText("m_dHorz"), FormatEngNumber(PlotSettingsOf(document->DataSet()), L"s", buf, 0, -1, dH));
    // Closing the readout removes every cursor.
    readout->close();
    EXPECT_FALSE(c0.m_state & kCursorEnabled);
    EXPECT_FALSE(c1.m_state & kCursorEnabled);
}

// The placement is plain arithmetic on rectangles, so it is checked without a window or a display.
TEST(CursorReadoutPlace, BesideThePlotWindowInsideTheFreeArea) {
    const QRect free(0, 0, 1920, 1050);
    const struct {
        QRect window;
        QSize readout;
        QRect area;
        // The gap to the window is 8 pixels. Right of it: 100 + 800 + 8 = 908. Left of it: 1000 -
        // 300 - 8 = 692, since 1908 + 300 would pass 1920. With no room on either side the right
        // edges meet: 1920 - 300 = 1620, or 1920 + 1280 - 300 = 2900 on the second screen. A low
        // window gives 1050 - 200 = 850. A readout too large for the area starts at its top left
        // corner.
        QPoint expected;
    } cases[] = {
        {{100, 100, 800, 600}, {300, 200}, free, {908, 100}},      // right of it
        {{1000, 50, 900, 600}, {300, 200}, free, {692, 50}},       // no room right: left of it
        {free, {300, 200}, free, {1620, 0}},                      // maximized: inside, at the right edge
        {{100, 1000, 800, 600}, {300, 200}, free, {908, 850}},     // low window: raised into the area
        {{1920, 0, 1280, 1024}, {300, 200}, {1920, 0, 1280, 1024}, {2900, 0}}, // a second screen
        {{100, 100, 800, 600}, {2000, 1200}, free, {0, 0}},        // larger than the area
    };
    for (const auto& c : cases) {
        const QPoint at = ReadoutPosition(c.window, c.readout, c.area);
        EXPECT_EQ(at, c.expected) << c.window.x() << "," << c.window.y() << " " << c.readout.width();
        // A readout larger than the area cannot lie inside it, so the 2000 by 1200 case is held
        // only to its position.
        if (c.readout.width() <= c.area.width())
            EXPECT_TRUE(c.area.contains(QRect(at, c.readout))) << c.window.x() << "," << c.window.y();
    }
}

TEST_F(WaveformCursorInput, ReadoutOfAMaximizedPlotOpensOnTheScreen) {
    WaveformDocument* document = OpenWith(kRcStepDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    // The free area leaves out task bars and the like. Giving the plot window all of it leaves no
    // room on either side, which forces the readout inside.
    const QRect free = document->MainWindow()->screen()->availableGeometry();
    RealCursorReadout* readout = ReadoutOfWindowAt(*document, free);
    ASSERT_NE(readout, nullptr);
    ASSERT_TRUE(readout->isVisible());
    // The frame counts, title bar and borders included, not just the contents.
    EXPECT_TRUE(free.contains(readout->frameGeometry()))
        << readout->frameGeometry().x() << "," << readout->frameGeometry().y() << " in " << free.width() << "x"
        << free.height();
}

TEST_F(WaveformCursorInput, ReadoutOpensRightOfAPlotWindowWithRoomThere) {
    WaveformDocument* document = OpenWith(kRcStepDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    QMainWindow& window = *document->MainWindow();
    const QRect free = window.screen()->availableGeometry();
    // A quarter of the screen's width near the left edge leaves ample room on the right for any
    // screen wide enough to hold the readout there.
    RealCursorReadout* readout = ReadoutOfWindowAt(
        *document, QRect(free.left() + 10, free.top() + 10, free.width() / 4, free.height() / 2));
    ASSERT_NE(readout, nullptr);
    // QRect::right() is left + width - 1, so a gap of 8 pixels shows up as + 9: a window from 100
    // that is 800 wide has right() 899, and the readout starts at 908.
    EXPECT_EQ(readout->frameGeometry().left(), window.frameGeometry().right() + 9);
    EXPECT_EQ(readout->frameGeometry().top(), window.frameGeometry().top());
    EXPECT_TRUE(free.contains(readout->frameGeometry()));
}

TEST_F(WaveformCursorInput, AcDataShowTheComplexReadoutWhoseButtonsMoveTheCursor) {
    WaveformDocument* document = OpenWith(kRcAcDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    Click(view, LabelPoint(view, 0));
    const sCursor& c = view.Model().Panes()[0].m_cursors[0];
    ASSERT_TRUE(c.m_state & kCursorEnabled);
    // The flag says which of the two curves the cursor rides: set for the magnitude, cleared for
    // the phase.
    ASSERT_TRUE(c.m_state & kCursorFirstAxis);
    CplxCursorReadout* readout = view.CplxReadout();
    ASSERT_NE(readout, nullptr);
    EXPECT_TRUE(readout->isVisible());
    // Complex data get their own readout, and the one for real data is not made at all.
    EXPECT_EQ(view.RealReadout(), nullptr);
    EXPECT_TRUE(readout->ButtonOn("m_magButton0"));
    EXPECT_EQ(readout->FieldText("m_freqLabel0"), L"Freq:");
    EXPECT_EQ(readout->FieldText("m_dMag"), kReadoutNotAvailable);
    // Copied by value, because c is a reference and its point changes once the cursor moves to the
    // phase curve.
    const double onMagnitude = c.m_point.y;
    auto* phase = readout->findChild<QPushButton*>(QStringLiteral("m_phaseButton0"));
    ASSERT_NE(phase, nullptr);
    phase->click();
    // The flag and the buttons change with the click itself, while the cursor's point is worked
    // out when the view is next drawn. That is why the point is compared only after the grab.
    EXPECT_FALSE(c.m_state & kCursorFirstAxis);
    EXPECT_TRUE(readout->ButtonOn("m_phaseButton0"));
    EXPECT_FALSE(readout->ButtonOn("m_magButton0"));
    view.grab(); // draws the cursors at their new point
    EXPECT_NE(c.m_point.y, onMagnitude);
    EXPECT_NE(readout->FieldText("m_phase0").find(L"\u00B0"), std::wstring::npos);
}

TEST_F(WaveformCursorInput, ArrowKeysStepByFourForEachModifier) {
    WaveformDocument* document = OpenWith(kFineRcDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    Click(view, LabelPoint(view, 0));
    const sCursor& c = view.Model().Panes()[0].m_cursors[0];
    ASSERT_TRUE(c.m_state & kCursorEnabled);
    // The longest stride is 256 samples. With too few, the cursor would stop at an end of the data
    // and the difference would come out short.
    ASSERT_GT(document->DataSet()->m_nPoints, 600u);
    view.setFocus();
    // Start from a sample, then every modifier set: 1, 4, 16, 64, 256.
    QTest::keyClick(&view, Qt::Key_Left);
    const struct {
        Qt::KeyboardModifiers mods;
        std::uint64_t step;
    } cases[] = {{Qt::NoModifier, 1},
                 {Qt::ShiftModifier, 4},
                 {Qt::ShiftModifier | Qt::AltModifier, 16},
                 {Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier, 64},
                 {Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ControlModifier, 256}};
    for (const auto& tc : cases) {
        // m_cache is the index of the cursor's sample. Stepping right first keeps the unsigned
        // difference from wrapping, and the step back left puts each case on the same starting
        // sample.
        const std::uint64_t before = c.m_cache;
        QTest::keyClick(&view, Qt::Key_Right, tc.mods);
        EXPECT_EQ(c.m_cache - before, tc.step);
        QTest::keyClick(&view, Qt::Key_Left, tc.mods);
        EXPECT_EQ(c.m_cache, before) << tc.step;
    }
}

TEST_F(WaveformCursorInput, DraggedCursorKeepsItsStepRun) {
    WaveformDocument* document = OpenWith(kRcSteppedDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    Click(view, LabelPoint(view, 0));
    sPane& pane = view.Model().Panes()[0];
    sCursor& c = pane.m_cursors[0];
    ASSERT_TRUE(c.m_state & kCursorEnabled);
    CRawSimDataSet* set = document->DataSet();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Up); // the next run
    QTest::keyClick(&view, Qt::Key_Up);
    // Runs count from 0, so two presses of Up lead from the first run to run 2.
    ASSERT_EQ(StepOfPoint(set, c.m_cache), 2u);
    const PlotPoint on = c.m_point;
    // The drag takes hold 40 pixels above the cursor's point, and ends 2 pixels inside the plot's
    // left edge. The same x occurs in more than one run of a stepped file, so the search for the
    // nearest sample must stay within the cursor's own run.
    Drag(view, {on.x, on.y + 40}, {pane.m_plotRect.Left() + 2, on.y + 40});
    EXPECT_EQ(StepOfPoint(set, c.m_cache), 2u);
    Drag(view, {c.m_point.x, c.m_point.y + 40}, {pane.m_plotRect.Right() - 2, on.y});
    EXPECT_EQ(StepOfPoint(set, c.m_cache), 2u);
    // Proves that the cursor did travel right. One that never moved would pass the run checks as
    // well.
    EXPECT_GT(c.m_ordinate, 0.004);
}

TEST_F(WaveformCursorInput, ZoomBoxOverTenPixelsZoomsShowsItsSpanAndUndoes) {
    WaveformDocument* document = OpenWith(kRcStepDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    const sPane& pane = view.Model().Panes()[0];
    // Taken as values, since pane is a reference and its limits change with the zoom.
    const double xLow = pane.m_xLow, xHigh = pane.m_xHigh;
    const PlotPoint a{pane.m_plotRect.Left() + 50, pane.m_plotRect.Bottom() + 30};
    // 11 by 10 pixels: nothing.
    Drag(view, a, {a.x + 11, a.y + 10});
    // Both sides must exceed 10 pixels. A width of 11 does, a height of 10 does not, so the limits
    // stay exactly as they were.
    EXPECT_EQ(pane.m_xLow, xLow);
    EXPECT_EQ(pane.m_xHigh, xHigh);
    // The status bar reads the box while it is dragged.
    const PlotPoint b{a.x + 120, a.y + 80};
    // The press and the move come without a release, which keeps the box open while the status is
    // read.
    Mouse(view, QEvent::MouseButtonPress, a);
    Mouse(view, QEvent::MouseMove, b);
    const std::wstring status = document->StatusText();
    // rfind with a start of 0 can match only at the very beginning, so this tests for a prefix.
    EXPECT_EQ(status.rfind(L"dx = ", 0), 0u);
    // The width is also given as a frequency in brackets: a box 0.5 ms wide would read 2 kHz.
    EXPECT_NE(status.find(L"Hz)    dy = "), std::wstring::npos);
    Mouse(view, QEvent::MouseButtonRelease, b);
    EXPECT_GT(view.Model().Panes()[0].m_xLow, xLow);
    EXPECT_LT(view.Model().Panes()[0].m_xHigh, xHigh);
    view.setFocus();
    // F9 undoes the zoom as one step and brings back both limits.
    QTest::keyClick(&view, Qt::Key_F9);
    EXPECT_DOUBLE_EQ(view.Model().Panes()[0].m_xLow, xLow);
    EXPECT_DOUBLE_EQ(view.Model().Panes()[0].m_xHigh, xHigh);
}

// While a zoom box is dragged the run's messages wait, so streamed rows do not
// rescale the view under the box; the release, or Escape, lets them go again.
TEST_F(WaveformCursorInput, AZoomBoxHoldsTheRunsMessagesUntilItEnds) {
    WaveformDocument* document = OpenWith(kRcStepDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    const sPane& pane = view.Model().Panes()[0];
    const PlotPoint a{pane.m_plotRect.Left() + 50, pane.m_plotRect.Bottom() + 30};
    const PlotPoint b{a.x + 120, a.y + 80};
    // Compared against the count at the start, so that holds taken elsewhere do not matter.
    const std::uint32_t holds = g_guiPauseCount.load();
    Mouse(view, QEvent::MouseButtonPress, a);
    Mouse(view, QEvent::MouseMove, b);
    // One hold for the whole box: the press and the move together raise the count by one, not by
    // two.
    EXPECT_EQ(g_guiPauseCount.load(), holds + 1);
    Mouse(view, QEvent::MouseButtonRelease, b);
    EXPECT_EQ(g_guiPauseCount.load(), holds);
    Mouse(view, QEvent::MouseButtonPress, a);
    EXPECT_EQ(g_guiPauseCount.load(), holds + 1);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(g_guiPauseCount.load(), holds);
    // The button is still down after Escape, so its release arrives later and must not give the
    // hold back again. The count is unsigned: one release too many at 0 would wrap to a huge value
    // and keep the messages waiting.
    Mouse(view, QEvent::MouseButtonRelease, b);
    EXPECT_EQ(g_guiPauseCount.load(), holds);
}

TEST_F(WaveformCursorInput, PointerShowsItsCoordinatesAndTheLabelHint) {
    WaveformDocument* document = OpenWith(kRcStepDeck, L"V(out)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    const sPane& pane = view.Model().Panes()[0];
    Hover(view, {pane.m_plotRect.Left() + 100, pane.m_plotRect.Bottom() + 50});
    const std::wstring xy = document->StatusText();
    EXPECT_EQ(xy.rfind(L"x = ", 0), 0u);
    // The unit of x comes straight before the gap, so this checks the unit and the layout
    // together.
    EXPECT_NE(xy.find(L"s    y = "), std::wstring::npos);
    EXPECT_EQ(xy.back(), L'V');
    Hover(view, LabelPoint(view, 0));
    // Only the start is compared, leaving the rest of the hint free.
    EXPECT_EQ(document->StatusText().rfind(L"Click to attach cursor. Right click to edit V(out).", 0), 0u);
}

TEST_F(WaveformCursorInput, CtrlClickOnALabelHighlightsTheNodeInTheCircuit) {
    WaveformDocument* document = OpenWith(kRcStepDeck, L"V(out) V(in)-V(out)");
    ASSERT_NE(document, nullptr);
    // Declared before the slot that refers to it, and detached from the document at the end,
    // because the document outlives this local.
    StandInCircuit circuit;
    std::vector<std::wstring> asked;
    SetSearchStringSlot("StandInCircuit", [&](platform::Document& target, const std::wstring& name) {
        EXPECT_EQ(&target, &circuit);
        asked.push_back(name);
    });
    PlotView& view = *document->View();
    Click(view, LabelPoint(view, 0), Qt::ControlModifier); // no circuit yet: a plain click
    EXPECT_TRUE(asked.empty());
    document->SetCircuit(&circuit);
    // The plain click above attached a cursor. Clearing it lets the last check show that a
    // Ctrl-click on a label attaches none.
    view.Model().Panes()[0].m_cursors[0].m_state = 0;
    Click(view, LabelPoint(view, 0), Qt::ControlModifier);
    Click(view, LabelPoint(view, 1), Qt::ControlModifier);
    // A label that is a single node voltage asks for the node's name, so V(out) gives "out". A
    // difference of two names no single node, and the search then gets an empty name.
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"out", L""}));
    EXPECT_FALSE(view.Model().Panes()[0].m_cursors[0].m_state & kCursorEnabled);
    document->SetCircuit(nullptr);
}

TEST_F(WaveformCursorInput, LabelDraggedOutOfTheWindowRemovesItsTraceUndoably) {
    WaveformDocument* document = OpenWith(kRcStepDeck, L"V(out) V(in)");
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    ASSERT_EQ(view.Model().Panes()[0].TraceCount(), 2);
    const PlotPoint label = LabelPoint(view, 1);
    // Released 40 pixels beyond the right edge at the label's own height, so only the horizontal
    // distance takes it out of the window.
    Drag(view, label, {static_cast<double>(view.width() + 40), label.y});
    ASSERT_EQ(view.Model().Panes()[0].TraceCount(), 1);
    EXPECT_EQ(view.Model().Panes()[0].m_traces[0].Text(), L"V(out)");
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_F9);
    EXPECT_EQ(view.Model().Panes()[0].TraceCount(), 2);
}

// A trace taken out of its pane, into another pane or out of the window: the
// cursor on it goes, the cursor on the other trace stays on that trace, and
// the readout says so at once.
class LabelDraggedAway : public WaveformCursorInput, public ::testing::WithParamInterface<bool> {};

// The parameter picks the drop: true for the middle of the second pane, false for a point outside
// the window. The cursors must end up the same either way; only the trace count of the second pane
// differs.
TEST_P(LabelDraggedAway, CursorsKeepTheirTraces) {
    const bool intoPane = GetParam();
    {
        WaveformDocument* document = OpenWith(kRcStepDeck, L"V(in) V(out)");
        ASSERT_NE(document, nullptr);
        PlotView& view = *document->View();
        // The new pane is empty and has no plot rectangle until the picture is drawn, and the drop
        // point is worked out from that rectangle.
        view.Model().AddPane();
        view.Picture();
        Click(view, LabelPoint(view, 1)); // cursor 1 on V(out)
        Click(view, LabelPoint(view, 1)); // cursor 2 too, and the active one
        Click(view, LabelPoint(view, 0)); // the other, cursor 1, moves to V(in)
        RealCursorReadout* readout = view.RealReadout();
        ASSERT_NE(readout, nullptr);
        ASSERT_EQ(readout->FieldText("m_name0"), L"V(in)");
        ASSERT_EQ(readout->FieldText("m_name1"), L"V(out)");
        const sPane& above = view.Model().Panes()[1];
        const PlotPoint drop = intoPane ? PlotPoint{above.m_plotRect.Left() + above.m_plotRect.size.width / 2,
                                                    above.m_plotRect.Bottom() + above.m_plotRect.size.height / 2}
                                        : PlotPoint{static_cast<double>(view.width() + 40), 10.0};
        // This takes out trace 0, so V(out) moves down from index 1 to index 0. A cursor holds its
        // trace by index, and the one on V(out) has to be renumbered or it would point past the
        // end.
        Drag(view, LabelPoint(view, 0), drop);
        const sPane& pane = view.Model().Panes()[0];
        ASSERT_EQ(pane.TraceCount(), 1);
        EXPECT_EQ(view.Model().Panes()[1].TraceCount(), intoPane ? 1 : 0);
        ASSERT_TRUE(pane.m_cursors[1].m_state & kCursorEnabled);
        // Looked up through the cursor's own index, so a stale index would fail here.
        EXPECT_EQ(TraceLabelText(pane.m_traces[static_cast<std::size_t>(pane.m_cursors[1].m_trace)]), L"V(out)");
        EXPECT_FALSE(pane.m_cursors[0].m_state & kCursorEnabled);
        // Nothing is redrawn or clicked after the drag, so the readout must have been refreshed by
        // the drag itself.
        EXPECT_EQ(readout->FieldText("m_name1"), L"V(out)");
        EXPECT_NE(readout->FieldText("m_name0"), L"V(in)");
        EXPECT_EQ(readout->FieldText("m_horz0"), kReadoutNotAvailable);
    }
}
// Bool() runs the test twice, once with false and once with true.
INSTANTIATE_TEST_SUITE_P(IntoAPaneOrOutOfTheWindow, LabelDraggedAway, ::testing::Bool());

} // namespace
} // namespace tarvex::test_support

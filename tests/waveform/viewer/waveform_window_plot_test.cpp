// Waveform windows of transient, AC and stepped files: the trace inside the plot
// rectangle where the circuit's closed form puts it, the tick labels below it,
// the trace label above it.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "engine/core/math_constants.h"
#include "platform/document_controller.h"
#include "shell/spice_server.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_axis_ticks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>

namespace tarvex::test_support {
namespace {

class WaveformPlotWindow : public WaveformWindowFixture {
protected:
    // Pixels of the picture that are not the background inside the rectangle.
    static int CountDrawn(const QImage& image, const PlotRect& r) {
        const QColor background = PaletteColor(0);
        int area = 0;
        const int h = image.height();
        for (int y = std::max(0, static_cast<int>(h - r.Top())); y < std::min(h, static_cast<int>(h - r.Bottom())); ++y)
            for (int x = std::max(0, static_cast<int>(r.Left())); x < std::min(image.width(), static_cast<int>(r.Right())); ++x)
                if (QColor(image.pixel(x, y)).rgb() != background.rgb()) ++area;
        return area;
    }
    // The share of the plot's pixel columns that hold the colour.
    static double ColumnsWith(const QImage& image, const PlotRect& r, const QColor& color) {
        int with = 0, columns = 0;
        for (int x = static_cast<int>(r.Left()) + 2; x < static_cast<int>(r.Right()) - 2; ++x, ++columns) {
            const PlotRect column{{static_cast<double>(x), r.Bottom() - 1}, {1.0, r.size.height + 2}};
            if (CountColor(image, column, color) > 0) ++with;
        }
        return columns ? static_cast<double>(with) / columns : 0.0;
    }
    // The RC step deck's V(out) in a shown window whose horizontal limits sheet is
    // open; `holds` is the shared pause count from before the sheet opened.
    WaveformDocument* WindowWithLimitsSheet(std::uint32_t& holds) {
        WaveformDocument* document = Open(RunDeck(kRcStepDeck));
        if (!document) return nullptr;
        document->Model().AddTracesByText(L"V(out)");
        PlotView& view = ShowWindow(*document);
        holds = g_guiPauseCount.load();
        view.ShowHorizontalPlotLimits(0);
        const QWidget* sheet = view.HorizontalLimitsSheet();
        return sheet && sheet->isVisible() ? document : nullptr;
    }
};

TEST_F(WaveformPlotWindow, TransientShowsTheTraceWithItsAxesTicksAndLabel) {
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->Model().AddTracesByText(L"V(out)").empty());
    const QImage& picture = document->View()->Picture();
    const sPane& pane = document->Model().Panes()[0];
    const QColor trace = PaletteColor(static_cast<int>(pane.m_traces[0].flags & kTraceColorBits));
    EXPECT_GT(CountColor(picture, pane.m_plotRect, trace), 200);
    // The RC charge 1 - exp(-t / 1 ms) crosses each column at its value.
    for (double t : {0.5e-3, 1e-3, 3e-3}) {
        const double row = RowOfValue(pane, picture.height(), 0, 1.0 - std::exp(-t / 1e-3));
        EXPECT_LE(TraceRowOffset(picture, ColumnOfAbscissa(pane, t), row, trace), 1.0) << t;
    }
    // Tick labels below the plot, and the trace label in the band above it.
    const double tick = document->View()->Layout().tickSize;
    const PlotRect below{{pane.m_plotRect.Left() - 10, pane.m_plotRect.Bottom() - 4 * tick},
                         {pane.m_plotRect.size.width + 20, 3 * tick}};
    EXPECT_GT(CountDrawn(picture, below), 150);
    const PlotRect band{{pane.m_plotRect.Left(), pane.m_plotRect.Top() + 1}, {pane.m_plotRect.size.width, 3 * tick}};
    EXPECT_GT(CountDrawn(picture, band), 30);
    const std::vector<AxisTickLabel> labels = AxisTickLabels(pane, document->DataSet(), -1);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels.back().text, L"5.0ms");
    EXPECT_EQ(pane.m_yUnits[0], L"V");
}

TEST_F(WaveformPlotWindow, AcShowsDecibelMagnitudeAndDashedPhaseOnALogAxis) {
    WaveformDocument* document = Open(RunDeck(kRcAcDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    PlotView& view = *document->View();
    sPane& pane = document->Model().Panes()[0];
    view.Picture();
    EXPECT_TRUE(pane.m_xLog);
    EXPECT_EQ(pane.m_yLog[0], 2);
    EXPECT_TRUE(pane.m_pltMag && pane.m_pltPhase);
    const QColor trace = PaletteColor(static_cast<int>(pane.m_traces[0].flags & kTraceColorBits));
    // The magnitude alone is solid from end to end, the phase alone dashed.
    pane.m_pltPhase = false;
    view.Redraw();
    EXPECT_GT(ColumnsWith(view.Picture(), pane.m_plotRect, trace), 0.95);
    // |1 / (1 + j f / fc)| with fc = 1 / (2 pi 1 ms): -3 dB at fc, -20 dB a decade above.
    const double fc = 1.0 / (2.0 * kPi * 1e-3);
    for (double f : {fc, 10.0 * fc}) {
        const double row = RowOfValue(pane, view.Picture().height(), 0, 1.0 / std::hypot(1.0, f / fc));
        EXPECT_LE(TraceRowOffset(view.Picture(), ColumnOfAbscissa(pane, f), row, trace), 1.0) << f;
    }
    pane.m_pltPhase = true;
    pane.m_pltMag = false;
    view.Redraw();
    const double phaseColumns = ColumnsWith(view.Picture(), pane.m_plotRect, trace);
    EXPECT_GT(phaseColumns, 0.3);
    EXPECT_LT(phaseColumns, 0.8);
}

// A file whose header names no plot: its first set-up runs once, so what the
// user then changes (the phase turned off, a narrower window) stays through
// later drawings.
TEST_F(WaveformPlotWindow, AnUnnamedAcPlotIsSetUpOnceAndKeepsTheUsersChanges) {
    WaveformDocument* document = Open(RunDeck(kRcAcDeck));
    ASSERT_NE(document, nullptr);
    CRawSimDataSet* set = document->DataSet();
    delete[] set->m_plotname;
    set->m_plotname = nullptr;
    document->Model().m_LastPlotname.reset();
    document->Model().AddTracesByText(L"V(out)");
    PlotView& view = *document->View();
    sPane& pane = document->Model().Panes()[0];
    view.Picture();
    ASSERT_TRUE(pane.m_xLog && pane.m_pltPhase);
    pane.m_pltPhase = false;
    pane.m_xLow = 10.0;
    pane.m_xHigh = 100.0;
    view.Redraw();
    view.Picture();
    EXPECT_FALSE(pane.m_pltPhase);
    EXPECT_DOUBLE_EQ(pane.m_xLow, 10.0);
    EXPECT_DOUBLE_EQ(pane.m_xHigh, 100.0);
}

TEST_F(WaveformPlotWindow, AMagnitudeForcedToOneDecadeIsLabelledAtBothDecades) {
    WaveformDocument* document = Open(RunDeck(kRcAcDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    PlotView& view = *document->View();
    view.Picture();
    // The magnitude on a logarithmic axis over one whole decade with no linear
    // tick, as the grid's alignment with the phase leaves it.
    sPane& pane = document->Model().Panes()[0];
    pane.m_gridStyle = true;
    pane.m_yLog[0] = 1;
    pane.m_yLow[0] = 0.1, pane.m_yHigh[0] = 1, pane.m_yGrid[0] = 0;
    view.Redraw();
    const QImage& picture = view.Picture();
    std::vector<std::wstring> texts;
    for (const AxisTickLabel& label : AxisTickLabels(pane, document->DataSet(), 0))
        texts.push_back(label.text);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"0.1", L"1"}));
    // The labels stand left of the tick marks.
    const double tick = view.Layout().tickSize;
    const PlotRect left{{pane.m_plotRect.Left() - tick - 40, pane.m_plotRect.Bottom() - 8},
                        {39, pane.m_plotRect.size.height + 16}};
    EXPECT_GT(CountDrawn(picture, left), 15);
}

TEST_F(WaveformPlotWindow, NoiseOverDecadesIsDrawnOnALogarithmicAxisLabelledAtItsEnds) {
    WaveformDocument* document = Open(RunDeck(kRcNoiseDeck));
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    // The new window's axis is the file's before any trace is added: every decade
    // is labelled, the two ends among them.
    view.Picture();
    const sPane& pane = document->Model().Panes()[0];
    EXPECT_TRUE(pane.m_xLog);
    std::vector<AxisTickLabel> labels = AxisTickLabels(pane, document->DataSet(), -1);
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels.front().text, L"1Hz");
    EXPECT_EQ(labels.back().text, L"1MHz");
    // Six decades of points spread over the whole width, not into its first column.
    document->Model().AddTracesByText(L"V(onoise)");
    const QImage& picture = view.Picture();
    EXPECT_DOUBLE_EQ(pane.m_xLow, 1.0);
    EXPECT_DOUBLE_EQ(pane.m_xHigh, 1e6);
    const QColor trace = PaletteColor(static_cast<int>(pane.m_traces[0].flags & kTraceColorBits));
    EXPECT_GT(ColumnsWith(picture, pane.m_plotRect, trace), 0.95);
    // The resistor's noise at the output falls as 1 / |1 + j f / fc| above fc = 1 / (2 pi 1 ms).
    const double fc = 1.0 / (2.0 * kPi * 1e-3);
    const double flat = std::sqrt(4.0 * 1.380649e-23 * 300.15 * 1e3);
    for (double f : {10.0, 10.0 * fc}) {
        const double row = RowOfValue(pane, picture.height(), 0, flat / std::hypot(1.0, f / fc));
        EXPECT_LE(TraceRowOffset(picture, ColumnOfAbscissa(pane, f), row, trace), 1.5) << f;
    }
}

TEST_F(WaveformPlotWindow, ARunOfAnotherAnalysisTakesItsFilesLogarithmicAxis) {
    // A window that showed a transient gets a noise run, as a run from a netlist
    // or schematic window replaces its file.
    WaveformDocument* document = Open(RunDeck(kRcStepDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    document->View()->Picture();
    ASSERT_FALSE(document->Model().Panes()[0].m_xLog);
    ASSERT_TRUE(document->MarchRestart(RunDeck(kRcNoiseDeck), nullptr));
    document->MarchFinish();
    document->View()->Picture();
    EXPECT_TRUE(document->Model().Panes()[0].m_xLog);
    EXPECT_EQ(AxisTickLabels(document->Model().Panes()[0], document->DataSet(), -1).size(), 7u);
}

// A new run replaces the panes' data: a sheet still open on the window ends as
// cancelled, and the hold it put on the run's messages goes with it.
TEST_F(WaveformPlotWindow, ANewRunEndsTheSheetsOpenOnTheWindow) {
    std::uint32_t holds = 0;
    WaveformDocument* document = WindowWithLimitsSheet(holds);
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    const double high = document->Model().Panes()[0].m_xHigh;
    ASSERT_TRUE(document->MarchRestart(folder.path() / "deck.raw", nullptr));
    EXPECT_FALSE(view.HorizontalLimitsSheet()->isVisible());
    EXPECT_EQ(g_guiPauseCount.load(), holds);
    EXPECT_EQ(document->Model().Panes()[0].m_xHigh, high);
}

// A run that starts, whichever window it writes to, first has every waveform
// window end the sheets that hold the engine's messages (the walk the windows
// install at start-up).
TEST_F(WaveformPlotWindow, AStartingRunEndsTheSheetsThatHoldItsMessages) {
    std::uint32_t holds = 0;
    WaveformDocument* document = WindowWithLimitsSheet(holds);
    ASSERT_NE(document, nullptr);
    PlotView& view = *document->View();
    view.PauseGUI(); // as a pointer gesture or an editor holds the messages
    view.PauseGUI();
    ASSERT_EQ(g_guiPauseCount.load(), holds + 2);
    ClearRawWindowPausesEverywhere();
    EXPECT_FALSE(view.HorizontalLimitsSheet()->isVisible());
    EXPECT_EQ(g_guiPauseCount.load(), holds);
    view.ReleaseGUI(); // nothing is left to release
    EXPECT_EQ(g_guiPauseCount.load(), holds);
}

TEST_F(WaveformPlotWindow, AStepAxisIsNamedBelowItsTicksAndTimeIsNot) {
    const struct {
        std::string deck;
        bool named;
    } cases[] = {
        {"stepped op\nV1 in 0 1\nR1 in out {r}\nR2 out 0 1k\n.step param r list 100 1100 2100\n.op\n.end\n", true},
        {kRcStepDeck, false},
    };
    for (const auto& c : cases) {
        WaveformDocument* document = Open(RunDeck(c.deck));
        ASSERT_NE(document, nullptr);
        document->Model().AddTracesByText(L"V(out)");
        PlotView& view = *document->View();
        const QImage& picture = view.Picture();
        const sPane& pane = document->Model().Panes()[0];
        EXPECT_EQ(view.Layout().panes[0].showParametricLabel, c.named);
        // The strip between the bottom of the pane and its tick labels holds the name.
        const double tick = view.Layout().tickSize;
        const PlotRect strip{{pane.m_plotRect.Left(), pane.m_paneRect.Bottom()},
                             {pane.m_plotRect.size.width, pane.m_plotRect.Bottom() - 3 * tick - pane.m_paneRect.Bottom()}};
        if (c.named) {
            EXPECT_EQ(HorizontalAxisName(pane, document->DataSet()), L"r");
            EXPECT_GT(CountDrawn(picture, strip), 10);
        }
        documents->Controller().CloseDocument(document);
    }
}

// The name under a stepped parameter's axis tells what a right click there edits.
TEST_F(WaveformPlotWindow, HoveringTheAxisNameOffersToEditIt) {
    WaveformDocument* document = Open(RunDeck("stepped op\nV1 in 0 1\nR1 in out {r}\nR2 out 0 1k\n"
                                              ".step param r list 100 1100 2100\n.op\n.end\n"));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    PlotView& view = ShowWindow(*document);
    view.Picture();
    ASSERT_TRUE(view.Layout().panes[0].showParametricLabel);
    const sPane& pane = document->Model().Panes()[0];
    const auto hover = [&view](PlotPoint p) {
        const QPointF at(p.x, view.height() - p.y);
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
    };
    const double centre = pane.m_plotRect.Left() + pane.m_plotRect.size.width / 2.0;
    const double y = pane.m_paneRect.Bottom() + 3.0;
    hover({centre, y});
    EXPECT_EQ(document->StatusText(), L"Right-Click to edit expression: \"r\"");
    EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor);
    hover({pane.m_plotRect.Left() + 2.0, y});
    EXPECT_NE(document->StatusText(), L"Right-Click to edit expression: \"r\"");
}

TEST_F(WaveformPlotWindow, SteppedFileShowsOneTracePerStepInItsOwnColour) {
    WaveformDocument* document = Open(RunDeck(kRcSteppedDeck));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(CountStepRuns(document->DataSet()), 3u);
    document->Model().AddTracesByText(L"V(out)");
    const QImage& picture = document->View()->Picture();
    const sPane& pane = document->Model().Panes()[0];
    const int first = static_cast<int>(pane.m_traces[0].flags & kTraceColorBits);
    // Run k charges with the time constant of its resistance (300, 1k, 3k) and 1 uF:
    // one time constant in, it stands at 1 - 1/e.
    const double tau[] = {0.3e-3, 1e-3, 3e-3};
    const double row = RowOfValue(pane, picture.height(), 0, 1.0 - std::exp(-1.0));
    for (int k = 0, c = first; k < 3; ++k, c = c >= 13 ? 2 : c + 1) {
        EXPECT_GT(CountColor(picture, pane.m_plotRect, PaletteColor(c)), 100) << "run " << k << ", colour " << c;
        EXPECT_LE(TraceRowOffset(picture, ColumnOfAbscissa(pane, tau[k]), row, PaletteColor(c)), 1.0) << "run " << k;
    }
}

TEST_F(WaveformPlotWindow, AnOperatingPointShowsEachValueAsALevelLineAcrossThePlot) {
    // 10 V over 1k and 2k: V(out) = 10 V * 2k / 3k, and 10 V / 3k flows through both resistors.
    WaveformDocument* document =
        Open(RunDeck("divider\nV1 in 0 10\nR1 in out 1k\nR2 out 0 2k\n.op\n.end\n"));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->DataSet()->m_nPoints, 1u);
    const sPane& pane = document->Model().Panes()[0];
    // The trace of a name (the file keeps the deck's letter case of element names); null for none.
    const auto traceOf = [&pane](const wchar_t* name) -> const sTrace* {
        for (const sTrace& trace : pane.m_traces)
            if (QString::fromStdWString(trace.Text()).compare(QString::fromWCharArray(name), Qt::CaseInsensitive) == 0)
                return &trace;
        return nullptr;
    };
    for (const wchar_t* name : {L"V(in)", L"V(out)", L"I(R1)", L"I(R2)"})
        EXPECT_NE(traceOf(name), nullptr) << QString::fromWCharArray(name).toStdString();
    const QImage& picture = document->View()->Picture();
    const struct { const wchar_t* name; double volts; } levels[] = {{L"V(in)", 10.0}, {L"V(out)", 20.0 / 3.0}};
    for (const auto& level : levels) {
        ASSERT_NE(traceOf(level.name), nullptr);
        const sTrace& trace = *traceOf(level.name);
        const QColor colour = PaletteColor(static_cast<int>(trace.flags & kTraceColorBits));
        const double row = RowOfValue(pane, picture.height(), trace.axis, level.volts);
        for (double f : {0.05, 0.5, 0.95})
            EXPECT_LE(TraceRowOffset(picture, pane.m_plotRect.Left() + f * pane.m_plotRect.size.width, row, colour), 1.0)
                << level.volts << " at " << f;
    }
}

TEST_F(WaveformPlotWindow, AFileThatCannotBeReadShowsTheReadersMessageAndNoWindow) {
    const std::string header = "Title: cut\nDate: today\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\n"
                               "No. Points: 100\nVariables:\n\t0\ttime\ttime\n\t1\tV(out)\tvoltage\nBinary:\n";
    std::ofstream(folder.path() / "cut.raw", std::ios::binary) << header << std::string(16, '\0');
    std::wstring error;
    EXPECT_EQ(Open(folder.path() / "cut.raw", &error), nullptr);
    EXPECT_EQ(error, L"The waveform file's header promises more data than the file holds.");
    EXPECT_TRUE(documents->Controller().Documents().empty());
}

} // namespace
} // namespace tarvex::test_support

// The waveform window of the RC example as it appears on a display: shown,
// grabbed from the screen, saved under the build folder (the picture the
// README shows) and checked for the traces inside the plot rectangle, at the
// rows of their known values, and the tick labels below it. Run by CTest in a
// real X server; elsewhere the window's own picture is checked.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "engine/core/math_constants.h"
#include "frontend/base/numbers.h"
#include "shell/shell_waveform.h"
#include "shell/waveform_run_link.h"
#include "tests/support/fra_log.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_cursors.h"
#include "waveform/viewer/complex_plot_limits.h"
#include "waveform/viewer/cursor_readout_window.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <complex>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <sstream>

namespace tarvex::test_support {
namespace {

class WaveformScreenshot : public WaveformWindowFixture {
protected:
    // The text of a bundled example.
    static std::string Example(const char* name) {
        std::ifstream example(std::filesystem::path(TARVEX_EXAMPLES_DIR) / name);
        std::stringstream deck;
        deck << example.rdbuf();
        EXPECT_FALSE(deck.str().empty()) << name;
        return deck.str();
    }
    // The window of a run of the bundled example rc_step.cir.
    WaveformDocument* OpenRcStepExample() { return Open(RunDeck(Example("rc_step.cir"))); }
    // The window's picture, saved under the screenshot folder when there is one.
    static QImage SavedPicture(QWidget& window, const char* name) {
        const QImage shot = WindowPicture(window);
        SaveScreenshot(shot, name);
        return shot;
    }
    // Where a view point (y up) lies in the window's picture (y down).
    static QPointF InWindow(PlotView& view, QMainWindow& window, PlotPoint p) {
        const QPoint origin = view.mapTo(&window, QPoint(0, 0));
        return {origin.x() + p.x, origin.y() + view.height() - p.y};
    }
    // The share of the pane's plot columns in which the picture holds the colour.
    static double ColumnsOnScreen(const QImage& shot, PlotView& view, QMainWindow& window, const sPane& pane,
                                  const QColor& colour) {
        const PlotRect& r = pane.m_plotRect;
        const QPointF top = InWindow(view, window, {r.Left(), r.Top()});
        int with = 0, columns = 0;
        for (int x = static_cast<int>(top.x()) + 2; x < static_cast<int>(top.x() + r.size.width) - 2; ++x, ++columns)
            for (int y = static_cast<int>(top.y()); y < static_cast<int>(top.y() + r.size.height); ++y)
                if (x >= 0 && y >= 0 && x < shot.width() && y < shot.height() &&
                    (shot.pixel(x, y) | 0xFF000000u) == colour.rgb()) {
                    ++with;
                    break;
                }
        return columns ? static_cast<double>(with) / columns : 0.0;
    }
};

TEST_F(WaveformScreenshot, TheExampleWindowShowsItsTraceAndAxisLabels) {
    WaveformDocument* document = OpenRcStepExample();
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(in) V(out)");
    QMainWindow* window = document->MainWindow();
    window->resize(900, 560);
    window->show();
    ProcessEventsUntil([&] { return window->isVisible() && document->View()->isVisible(); });
    const QImage shot = WindowPicture(*window);
    ASSERT_FALSE(shot.isNull());
    if (const char* dir = std::getenv("TARVEX_SCREENSHOT_DIR")) {
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/waveform_window.png"), "PNG"));
    }
    // The view's rectangles in the window's picture.
    const QPoint origin = document->View()->mapTo(window, QPoint(0, 0));
    const double viewHeight = document->View()->height();
    const sPane& pane = document->Model().Panes()[0];
    auto inShot = [&](const PlotRect& r) {
        // View coordinates (y up) to the window picture's (y down), as a rectangle with y up from its bottom.
        const double top = origin.y() + viewHeight - r.Top();
        return PlotRect{{origin.x() + r.Left(), shot.height() - (top + r.size.height)}, r.size};
    };
    for (const sTrace& trace : pane.m_traces)
        EXPECT_GT(CountColor(shot, inShot(pane.m_plotRect), PaletteColor(static_cast<int>(trace.flags & kTraceColorBits))),
                  150);
    // On the screen, the 1 V step stands at 1 V and the RC charge (1 ms) at
    // 1 - 1/e one time constant in.
    ASSERT_EQ(pane.m_traces.size(), 2u);
    const struct {
        double t, v;
    } onTrace[] = {{2.5e-3, 1.0}, {1e-3, 1.0 - std::exp(-1.0)}};
    for (int k = 0; k < 2; ++k) {
        const sTrace& trace = pane.m_traces[static_cast<std::size_t>(k)];
        const QColor colour = PaletteColor(static_cast<int>(trace.flags & kTraceColorBits));
        const double row = origin.y() + RowOfValue(pane, static_cast<int>(viewHeight), 0, onTrace[k].v);
        EXPECT_LE(TraceRowOffset(shot, origin.x() + ColumnOfAbscissa(pane, onTrace[k].t), row, colour), 1.0) << k;
    }
    const double tick = document->View()->Layout().tickSize;
    const PlotRect labels{{pane.m_plotRect.Left(), pane.m_plotRect.Bottom() - 4 * tick},
                          {pane.m_plotRect.size.width, 3 * tick}};
    const PlotRect band = inShot(labels);
    const QRgb background = QColor(PaletteColor(0)).rgb();
    int text = 0;
    for (int y = static_cast<int>(shot.height() - band.Top()); y < static_cast<int>(shot.height() - band.Bottom()); ++y)
        for (int x = static_cast<int>(band.Left()); x < static_cast<int>(band.Right()); ++x)
            if (x >= 0 && y >= 0 && x < shot.width() && y < shot.height() && (shot.pixel(x, y) | 0xFF000000u) != background)
                ++text;
    EXPECT_GT(text, 150);
}

TEST_F(WaveformScreenshot, CursorsReadoutAndZoomBoxOnTheDisplay) {
    WaveformDocument* document = OpenRcStepExample();
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(in) V(out)");
    QMainWindow* window = document->MainWindow();
    PlotView& view = ShowWindow(*document);
    ProcessEventsUntil([] { return false; });
    // Two cursors on V(out), the second moved right by the keys.
    SendViewMouse(view, QEvent::MouseButtonPress, TraceLabelCentre(view, 1));
    SendViewMouse(view, QEvent::MouseButtonRelease, TraceLabelCentre(view, 1));
    SendViewMouse(view, QEvent::MouseButtonPress, TraceLabelCentre(view, 1));
    SendViewMouse(view, QEvent::MouseButtonRelease, TraceLabelCentre(view, 1));
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    const sPane& pane = document->Model().Panes()[0];
    ASSERT_LT(pane.m_cursors[1].m_point.x, pane.m_plotRect.Right() - 3); // a line of its own, not the frame
    ASSERT_TRUE(pane.m_cursors[0].m_state & kCursorEnabled);
    ASSERT_TRUE(pane.m_cursors[1].m_state & kCursorEnabled);
    ASSERT_NE(view.RealReadout(), nullptr);
    ProcessEventsUntil([&] { return view.RealReadout()->isVisible(); });
    EXPECT_TRUE(view.RealReadout()->isVisible());
    EXPECT_NE(view.RealReadout()->FieldText("m_Freq"), kReadoutNotAvailable);
    // A zoom box being dragged: its readout in the status bar.
    const PlotPoint a{pane.m_plotRect.Left() + 40, pane.m_plotRect.Bottom() + 20};
    SendViewMouse(view, QEvent::MouseButtonPress, a);
    SendViewMouse(view, QEvent::MouseMove, {a.x + 150, a.y + 90});
    EXPECT_EQ(document->StatusText().rfind(L"dx = ", 0), 0u);
    ProcessEventsUntil([] { return false; });
    const bool onScreen = QGuiApplication::platformName() == QStringLiteral("xcb");
    const QImage shot = onScreen ? window->screen()->grabWindow(window->winId()).toImage() : window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    if (const char* dir = std::getenv("TARVEX_SCREENSHOT_DIR")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/waveform_cursors.png"), "PNG"));
    }
    // The cursors' vertical lines run through the plot in the axis colour.
    const QPoint origin = view.mapTo(window, QPoint(0, 0));
    const QRgb axis = PaletteColor(1).rgb();
    for (int n = 0; n < 2; ++n) {
        const int x = origin.x() + static_cast<int>(pane.m_cursors[n].m_point.x);
        int dashes = 0;
        for (int y = origin.y() + static_cast<int>(view.height() - pane.m_plotRect.Top());
             y < origin.y() + static_cast<int>(view.height() - pane.m_plotRect.Bottom()); ++y)
            for (int dx = -1; dx <= 1; ++dx)
                if ((shot.pixel(x + dx, y) | 0xFF000000u) == axis) {
                    ++dashes;
                    break;
                }
        EXPECT_GT(dashes, 20) << n;
    }
    SendViewMouse(view, QEvent::MouseButtonRelease, {a.x + 150, a.y + 90});
    EXPECT_GT(document->Model().Panes()[0].m_xLow, 0.0);
}

TEST_F(WaveformScreenshot, NoiseOverDecadesOnALogarithmicAxisOnTheDisplay) {
    WaveformDocument* document = Open(RunDeck(kRcNoiseDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(onoise)");
    PlotView& view = ShowWindow(*document);
    const QImage shot = SavedPicture(*document->MainWindow(), "waveform_noise_log.png");
    ASSERT_FALSE(shot.isNull());
    const sPane& pane = document->Model().Panes()[0];
    EXPECT_TRUE(pane.m_xLog);
    const QColor trace = PaletteColor(static_cast<int>(pane.m_traces[0].flags & kTraceColorBits));
    // (Above 100 kHz the trace runs along the frame.)
    EXPECT_GT(ColumnsOnScreen(shot, view, *document->MainWindow(), pane, trace), 0.8);
    // The flat part below the corner frequency and the fall above it, where the
    // closed form puts them: sqrt(4kTR) / |1 + j f / fc|.
    const double fc = 1.0 / (2.0 * kPi * 1e-3), flat = std::sqrt(4.0 * 1.380649e-23 * 300.15 * 1e3);
    for (double f : {10.0, 10.0 * fc}) {
        const QPointF at = InWindow(view, *document->MainWindow(),
                                    {ColumnOfAbscissa(pane, f), view.height() - RowOfValue(pane, view.height(), 0,
                                                                                           flat / std::hypot(1.0, f / fc))});
        EXPECT_LE(TraceRowOffset(shot, at.x(), at.y(), trace), 1.5) << f;
    }
}

TEST_F(WaveformScreenshot, WheelZoomAndMiddleButtonPanOnTheDisplay) {
    WaveformDocument* document = OpenRcStepExample();
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    PlotView& view = ShowWindow(*document);
    const double xHigh = document->Model().Panes()[0].m_xHigh;
    // Two notches over the trace one time constant in, then a pan by a fifth of
    // the plot to the left and down: later and higher values come into view.
    sPane& first = document->Model().Panes()[0];
    const PlotRect plot = first.m_plotRect;
    const PlotPoint at{ColumnOfAbscissa(first, 1e-3),
                       view.height() - RowOfValue(first, view.height(), 0, 1.0 - std::exp(-1.0))};
    SendViewWheel(view, at, 240);
    const PlotPoint to{at.x - 0.2 * plot.size.width, at.y - 0.2 * plot.size.height};
    SendViewButton(view, QEvent::MouseButtonPress, at, Qt::MiddleButton);
    SendViewButton(view, QEvent::MouseMove, to, Qt::MiddleButton);
    SendViewButton(view, QEvent::MouseButtonRelease, to, Qt::MiddleButton);
    const QImage shot = SavedPicture(*document->MainWindow(), "waveform_wheel_zoom.png");
    ASSERT_FALSE(shot.isNull());
    const sPane& pane = document->Model().Panes()[0];
    EXPECT_LT(pane.m_xHigh - pane.m_xLow, 0.4 * xHigh);
    EXPECT_GT(pane.m_xLow, 1e-4);
    // The zoomed trace on the screen still follows 1 - exp(-t / 1 ms) wherever it is in view.
    const QColor trace = PaletteColor(static_cast<int>(pane.m_traces[0].flags & kTraceColorBits));
    EXPECT_GT(ColumnsOnScreen(shot, view, *document->MainWindow(), pane, trace), 0.3);
    int checked = 0;
    for (double f = 0.05; f < 1.0; f += 0.1) {
        const double t = pane.m_xLow + f * (pane.m_xHigh - pane.m_xLow), v = 1.0 - std::exp(-t / 1e-3);
        if (v < pane.m_yLow[0] || v > pane.m_yHigh[0]) continue;
        const QPointF p = InWindow(view, *document->MainWindow(),
                                   {ColumnOfAbscissa(pane, t), view.height() - RowOfValue(pane, view.height(), 0, v)});
        // The zoom makes the trace steep: a column may cross it a pixel or two from its centre.
        EXPECT_LE(TraceRowOffset(shot, p.x(), p.y(), trace), 2.5) << t;
        ++checked;
    }
    EXPECT_GE(checked, 3);
    // Undo takes the pan and both notches back: the whole run again.
    for (int k = 0; k < 3; ++k)
        document->Undo();
    EXPECT_DOUBLE_EQ(document->Model().Panes()[0].m_xHigh, xHigh);
}

// The FRA example run as the Control Panel runs it: the engine's FRA
// post-processing opens its file through the run's link, and the window shows
// the loop gain on a logarithmic frequency axis with the margins the run's log
// reports written near the top of the pane.
TEST_F(WaveformScreenshot, TheFraExampleOpensItsLoopGainWithTheMarginsOfTheLog) {
    WaveformRunLink link(nullptr, common);
    link.open = [this](const std::filesystem::path& path) {
        return dynamic_cast<ShellWaveform*>(documents->OpenDocumentAs(path, kWaveformDocument, false, nullptr));
    };
    WaveformRunCallBacks callBacks(link);
    CallBacks* previous = common.callBacks;
    common.callBacks = &callBacks;
    const int status = RunText(Example("fra_loop.cir"));
    common.callBacks = previous;
    ASSERT_EQ(status, 0) << std::string(common.errorText.begin(), common.errorText.end());
    auto* document = dynamic_cast<WaveformDocument*>(link.Document());
    ASSERT_NE(document, nullptr);

    const std::wstring log = LogText();
    const std::optional<test_support::FraLogMargins> margins = test_support::FirstFraMarginsInLog(log);
    ASSERT_TRUE(margins) << std::string(log.begin(), log.end());
    const double f0 = margins->f0, pm = margins->phaseMargin, gm = margins->gainMargin, f180 = margins->f180;

    PlotView& view = ShowWindow(*document);
    const QImage shot = SavedPicture(*document->MainWindow(), "waveform_fra_pane.png");
    ASSERT_FALSE(shot.isNull());
    const sPane& pane = document->Model().Panes()[0];
    EXPECT_TRUE(pane.m_xLog);
    ASSERT_EQ(pane.m_traces.size(), 1u);
    EXPECT_EQ(pane.m_traces[0].Text(), L"gain_1");
    ASSERT_EQ(pane.m_annoTexts.size(), 2u);
    const std::wstring& first = pane.m_annoTexts[0].m_text;
    const std::wstring& second = pane.m_annoTexts[1].m_text;
    auto after = [](const std::wstring& text, const wchar_t* lead) {
        const std::size_t k = text.find(lead);
        return k == std::wstring::npos ? std::nan("") : ParseSINumberPlot(text.c_str() + k + std::wcslen(lead));
    };
    // The log rounds to a tenth; the pane shows six digits of the same numbers.
    EXPECT_EQ(first.rfind(L"F(0dB)=", 0), 0u) << std::string(first.begin(), first.end());
    EXPECT_NEAR(after(first, L"F(0dB)="), f0, 0.05 + 1e-9);
    EXPECT_NEAR(after(first, L"Phase Margin="), pm, 0.05 + 1e-9);
    EXPECT_EQ(second.rfind(L"Gain Margin=", 0), 0u) << std::string(second.begin(), second.end());
    EXPECT_NEAR(after(second, L"Gain Margin="), gm, 0.05 + 1e-9);
    EXPECT_NEAR(after(second, L" dB at "), f180, 0.05 + 1e-9);
    // And the loop is the one the example describes.
    EXPECT_NEAR(f0, 196.2, 1.0);
    EXPECT_NEAR(gm, 6.0, 0.2);

    // Both texts are on the screen, in the axis colour, centred near the top
    // of the plot where their anchors put them.
    const QRgb textColour = PaletteColor(1).rgb();
    for (const sAnnoText& anno : pane.m_annoTexts) {
        const QPointF centre =
            InWindow(view, *document->MainWindow(),
                     {XValueToPixel(pane, anno.m_pt.x), YValueToPixelOnAxis(pane, 0, anno.m_pt.y)});
        int inked = 0;
        for (int y = static_cast<int>(centre.y()) - 12; y <= static_cast<int>(centre.y()) + 12; ++y)
            for (int x = static_cast<int>(centre.x()) - 100; x <= static_cast<int>(centre.x()) + 100; ++x)
                if (x >= 0 && y >= 0 && x < shot.width() && y < shot.height() &&
                    (shot.pixel(x, y) | 0xFF000000u) == textColour)
                    ++inked;
        EXPECT_GT(inked, 60) << std::string(anno.m_text.begin(), anno.m_text.end());
    }
}

// The RC low pass switched to Nyquist through the left axis sheet: on the
// screen, the lower half of the circle through 0 and 1 about 1/2.
TEST_F(WaveformScreenshot, NyquistPaneChosenInTheAxisSheetOnTheDisplay) {
    WaveformDocument* document = Open(RunDeck(kRcAcDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    PlotView& view = ShowWindow(*document);
    ShowComplexPlotLimits(view, 0, false);
    LeftCplxPlotLimits* sheet = LeftCplxPlotLimitsOf(view);
    ASSERT_NE(sheet, nullptr);
    sheet->m_combo->setFocus();
    QTest::keyClick(sheet->m_combo, Qt::Key_Down);
    ASSERT_EQ(sheet->m_combo->currentIndex(), 1);
    EXPECT_FALSE(SavedPicture(*sheet, "waveform_cplx_limits_sheet.png").isNull());
    QTest::mouseClick(sheet->m_OKbutton, Qt::LeftButton);
    const sPane& pane = document->Model().Panes()[0];
    ASSERT_EQ(pane.m_representation, 1);
    QMainWindow& window = *document->MainWindow();
    const QImage shot = SavedPicture(window, "waveform_nyquist.png");
    ASSERT_FALSE(shot.isNull());
    const QColor trace = PaletteColor(static_cast<int>(pane.m_traces[0].flags & kTraceColorBits));
    for (double wRC : {0.3, 1.0, 3.0}) {
        const std::complex<double> z = 1.0 / std::complex<double>(1.0, wRC);
        const QPointF at = InWindow(
            view, window,
            {ColumnOfAbscissa(pane, z.real()), view.height() - RowOfValue(pane, view.height(), 0, z.imag())});
        EXPECT_LE(TraceRowOffset(shot, at.x(), at.y(), trace), 1.5) << wRC;
    }
}

} // namespace
} // namespace tarvex::test_support

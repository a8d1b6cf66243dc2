// The trace plotter drawn straight into an image over a pane whose axes are
// set by hand: eye diagrams fold time into the window, a parametric X bends
// along each interval, a text that no longer compiles draws zeros for real data
// and nothing for complex data, a spike of one sample among a million is still
// drawn, data-point dots mark an expression's samples only, the panes of one pass over a sweep each map it by their own axis, a
// dense sweep is the picture of its values drawn row by row, and the segments
// a stepped run streams keep their run's colour and its place in the step
// selection.
#include "engine/core/interface_vars.h"
#include "shell/colour_palette.h"
#include "tests/support/gui_test_application.h"
#include "tests/waveform/data/memory_data_set.h"
#include "tests/waveform/viewer/waveform_window_fixture.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_records.h"
#include "waveform/viewer/plot_pane_layout.h"
#include "waveform/viewer/plot_trace_painter.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <complex>
#include <vector>

namespace tarvex::test_support {
namespace {

constexpr int kCanvasWidth = 400;
constexpr int kCanvasHeight = 300;
constexpr std::uint32_t kCanvasTraceColor = 3;

sPane CanvasPane(double x0, double x1, double y0, double y1) {
    sPane pane;
    pane.m_plotRect = PlotRect{{0.0, 0.0}, {kCanvasWidth, kCanvasHeight}};
    pane.m_xLow = x0;
    pane.m_xHigh = x1;
    pane.m_xScale = kCanvasWidth / (x1 - x0);
    pane.m_xOffset = -x0 * pane.m_xScale;
    pane.m_yLow[0] = y0;
    pane.m_yHigh[0] = y1;
    pane.m_yScale[0] = kCanvasHeight / (y1 - y0);
    pane.m_yOffset[0] = -y0 * pane.m_yScale[0];
    pane.m_nTracesAssigned = 1;
    return pane;
}

void AddCanvasTrace(sPane& pane, std::uint32_t var, const std::wstring& expression) {
    sTrace trace;
    trace.var = var;
    trace.flags = kCanvasTraceColor;
    trace.name = L"trace";
    trace.expression = expression;
    pane.m_traces.push_back(trace);
}

QImage PaintCanvas(sPane& pane, CRawSimDataSet& set, bool streaming = false, std::uint64_t* stroked = nullptr) {
    EnsureGuiTestApplication();
    QImage image(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TraceStyle style;
    style.streaming = streaming;
    for (int k = 0; k < kPlotPaletteEntries; ++k)
        style.palette[static_cast<std::size_t>(k)] = g_waveColor[static_cast<std::size_t>(k)];
    TracePlotter plotter(painter, kCanvasHeight, style);
    PaneLabelLayout labels;
    labels.traceLabelsHidden = true;
    EXPECT_EQ(plotter.PlotPaneTraces(pane, labels, &set, false, false, nullptr), 0);
    if (stroked) *stroked = plotter.PointsStroked();
    painter.end();
    return image;
}

// The trace colour within a pixel of the data point (x, y).
bool StrokedNear(const QImage& image, const sPane& pane, double x, double y) {
    const QColor trace = PaletteColor(kCanvasTraceColor);
    const int px = static_cast<int>(std::floor(XValueToPixel(pane, x)));
    const int py = static_cast<int>(std::floor(kCanvasHeight - YValueToPixel(pane, y)));
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const int cx = px + dx, cy = py + dy;
            if (cx >= 0 && cy >= 0 && cx < image.width() && cy < image.height() &&
                QColor(image.pixel(cx, cy)).rgb() == trace.rgb())
                return true;
        }
    return false;
}

// A million samples of a transient, a slow sine but for one sample: that sample
// is still drawn as a peak reaching its value, whatever the precision, whether
// the view follows a run and which window of the time axis is shown; a few
// points per pixel column are stroked, and the picture is the one the same
// samples give as a sweep, which the plotter walks sample by sample.
TEST(DenseTracePainter, OneSampleSpikeAmongAMillionIsDrawn) {
    struct SpikeCase {
        const char* title;
        bool doubles;
        bool streaming;
        double spike;
        double x0, x1; // the window, in samples
    };
    const SpikeCase cases[] = {
        {"single precision, upwards", false, false, 1.0, 0, 1e6},
        {"double precision, downwards", true, false, -1.0, 0, 1e6},
        {"following a run", false, true, 1.0, 0, 1e6},
        {"zoomed into the middle", false, false, 1.0, 4e5, 6e5},
        {"zoomed close to the spike", true, false, -1.0, 543'000, 543'500},
    };
    constexpr std::size_t kSamples = 1'000'000, kSpikeAt = 543'210;
    std::vector<double> t(kSamples), v(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i) {
        t[i] = static_cast<double>(i) * 1e-9;
        v[i] = 0.3 * std::sin(static_cast<double>(i) * 7e-5);
    }
    for (const SpikeCase& c : cases) {
        SCOPED_TRACE(c.title);
        v[kSpikeAt] = c.spike;
        QImage pictures[2];
        for (int sweep = 0; sweep < 2; ++sweep) {
            InterfaceVars vars;
            CRawSimDataSet set(&vars);
            FillReal(set, {{L"time", L"time"}, {L"V(out)", L"voltage"}}, {t, v}, c.doubles,
                     sweep ? L"DC transfer characteristic" : L"Transient Analysis");
            sPane pane = CanvasPane(c.x0 * 1e-9, c.x1 * 1e-9, -1.2, 1.2);
            AddCanvasTrace(pane, 1, L"");
            std::uint64_t stroked = 0;
            pictures[sweep] = PaintCanvas(pane, set, c.streaming, &stroked);
            EXPECT_TRUE(StrokedNear(pictures[sweep], pane, t[kSpikeAt], c.spike));
            if (!sweep) {
                EXPECT_LT(stroked, 8u * kCanvasWidth);
            }
        }
        // A followed run keeps the first points of each stroke on both walks
        // differently; the other pictures are the same to the pixel.
        if (!c.streaming) {
            EXPECT_TRUE(pictures[0] == pictures[1]);
        }
    }
}

// Two unit intervals at 1 Gbaud with 0.3 ns delay over a ramp v = t / 1 ns.
TEST(EyeDiagramTracePainter, FoldsTimeIntoTheWindowAndWrapsAtItsRightEdge) {
    std::vector<double> t, v;
    for (int k = 0; k <= 100; ++k) {
        t.push_back(k * 0.1e-9);
        v.push_back(k * 0.1);
    }
    CRawSimDataSet set(nullptr);
    FillReal(set, {{L"time", L"time"}, {L"V(a)", L"voltage"}}, {t, v});
    sPane pane = CanvasPane(0.0, 2e-9, 0.0, 10.0);
    pane.m_eyeDiagram = true;
    pane.m_eyePeriod = 1e-9;
    pane.m_nEyePeriods = 0;
    pane.m_eyeDelay = 0.3e-9;
    AddCanvasTrace(pane, 1, L"");
    const QImage image = PaintCanvas(pane, set);
    EXPECT_EQ(pane.m_nEyePeriods, 1);
    pane.m_nEyePeriods = 2;
    const QImage eye = PaintCanvas(pane, set);
    // 7.3 ns lands at 1 ns.
    EXPECT_TRUE(StrokedNear(eye, pane, 1e-9, 7.3));
    // 2.2 ns (at 1.9 ns) to 2.4 ns (at 0.1 ns): leaves on the right, enters on
    // the left, and no line runs back across the window.
    EXPECT_TRUE(StrokedNear(eye, pane, 1.95e-9, 2.25));
    EXPECT_TRUE(StrokedNear(eye, pane, 0.05e-9, 2.35));
    EXPECT_FALSE(StrokedNear(eye, pane, 1e-9, 2.35));
    // 6.9 ns lands at 0.6 ns in two unit intervals, at 1.6 ns in one.
    EXPECT_TRUE(StrokedNear(eye, pane, 0.6e-9, 6.9));
    EXPECT_TRUE(StrokedNear(image, pane, 1.6e-9, 6.9));
}

// X = V(a)^2 and Y = V(b) both rise linearly from 0 to 1 over one interval:
// the curve is Y = sqrt(X), not the straight line between the samples.
TEST(ParametricTracePainter, APlainTraceBendsAlongTheIntervalWithTheXExpression) {
    InterfaceVars vars;
    CRawSimDataSet set(&vars);
    FillReal(set, {{L"v-sweep", L"voltage"}, {L"V(a)", L"voltage"}, {L"V(b)", L"voltage"}},
             {{0.0, 1.0}, {0.0, 1.0}, {0.0, 1.0}}, true, L"DC transfer characteristic");
    set.m_vars[1].m_bareName = DupWideString(L"a");
    set.m_vars[2].m_bareName = DupWideString(L"b");
    sPane pane = CanvasPane(0.0, 1.0, 0.0, 1.0);
    pane.m_parametric = L"V(a)*V(a)";
    AddCanvasTrace(pane, 2, L"");
    const QImage image = PaintCanvas(pane, set);
    EXPECT_TRUE(StrokedNear(image, pane, 0.25, 0.5));
    EXPECT_TRUE(StrokedNear(image, pane, 0.64, 0.8));
    EXPECT_FALSE(StrokedNear(image, pane, 0.5, 0.5));
}

// Data points marked: an expression trace, drawn through ten points per
// interval, gets its dots at the samples and nowhere between them.
TEST(ExpressionTracePainter, DataPointDotsStandOnTheSamplesOnly) {
    // Straight intervals, and curved ones (the middle sample's time stored
    // negative), whose points between the samples carry no dot either.
    for (double middle : {1.0, -1.0}) {
        InterfaceVars vars;
        CRawSimDataSet set(&vars);
        FillReal(set, {{L"time", L"time"}, {L"V(a)", L"voltage"}}, {{0.0, middle, 2.0}, {0.5, 0.5, 0.5}});
        set.m_vars[1].m_bareName = DupWideString(L"a");
        const QColor trace = PaletteColor(kCanvasTraceColor);
        // Two pixels above the line at y = 0.5: inside a dot of radius 3, off the line.
        const auto dotAt = [&](const QImage& image, const sPane& pane, double x) {
            const int px = static_cast<int>(std::floor(XValueToPixel(pane, x)));
            const int py = static_cast<int>(std::floor(kCanvasHeight - YValueToPixel(pane, 0.5))) - 2;
            return QColor(image.pixel(px, py)).rgb() == trace.rgb();
        };
        // The plain variable and the same values as an expression.
        for (const wchar_t* text : {L"", L"V(a)+0"}) {
            sPane pane = CanvasPane(0.0, 2.0, 0.0, 1.0);
            pane.m_largePixels = true;
            AddCanvasTrace(pane, 1, text);
            const QImage image = PaintCanvas(pane, set);
            const std::string name = QString::fromWCharArray(text).toStdString();
            EXPECT_TRUE(StrokedNear(image, pane, 0.5, 0.5)) << name;
            EXPECT_TRUE(dotAt(image, pane, 1.0)) << name;
            for (double between : {0.2, 0.5, 1.3, 1.7})
                EXPECT_FALSE(dotAt(image, pane, between)) << name << " at " << between << ", middle " << middle;
        }
    }
}

// A trace whose text names a variable the file no longer has.
class BrokenExpressionTracePainter : public ::testing::TestWithParam<bool> {};

TEST_P(BrokenExpressionTracePainter, IsZerosForRealDataAndLeftOutForComplexData) {
    const bool complexData = GetParam();
    InterfaceVars vars;
    CRawSimDataSet set(&vars);
    if (complexData) {
        std::vector<std::vector<std::complex<double>>> rows;
        for (int k = 1; k <= 10; ++k)
            rows.push_back({{static_cast<double>(k), 0.0}, {0.5, 0.5}});
        FillComplex(set, {{L"frequency", L"frequency"}, {L"V(out)", L"voltage"}}, rows,
                    kRawFlagComplex | kRawFlagForward);
    } else {
        FillReal(set, {{L"time", L"time"}, {L"V(out)", L"voltage"}}, {{0.0, 5.0, 10.0}, {0.5, 0.5, 0.5}});
    }
    sPane pane = CanvasPane(0.0, 10.0, -1.0, 1.0);
    pane.m_representation = 2;
    pane.m_pltReal = true;
    AddCanvasTrace(pane, 0, L"V(gone)*2");
    const QImage image = PaintCanvas(pane, set);
    if (complexData) {
        EXPECT_EQ(CountColor(image, pane.m_plotRect, PaletteColor(kCanvasTraceColor)), 0);
        return;
    }
    EXPECT_TRUE(StrokedNear(image, pane, 5.0, 0.0));
    EXPECT_TRUE(StrokedNear(image, pane, 9.0, 0.0));
}

INSTANTIATE_TEST_SUITE_P(RealAndComplex, BrokenExpressionTracePainter, ::testing::Bool());

// One pass over two panes of the same sweep, the real part a ramp v = f / 10:
// the second pane, zoomed to half the frequencies, draws its trace by its own
// horizontal mapping, not by the first pane's.
TEST(ComplexTracePainter, EachPaneMapsTheSweepByItsOwnAxis) {
    InterfaceVars vars;
    CRawSimDataSet set(&vars);
    std::vector<std::vector<std::complex<double>>> rows;
    for (int k = 1; k <= 100; ++k)
        rows.push_back({{k * 0.1, 0.0}, {k * 0.01, 0.0}});
    FillComplex(set, {{L"frequency", L"frequency"}, {L"V(out)", L"voltage"}}, rows,
                kRawFlagComplex | kRawFlagForward);
    sPane panes[2] = {CanvasPane(0.0, 10.0, -1.0, 1.0), CanvasPane(0.0, 5.0, 0.0, 1.0)};
    for (sPane& pane : panes) {
        pane.m_representation = 2;
        pane.m_pltReal = true;
        AddCanvasTrace(pane, 1, L"");
    }
    EnsureGuiTestApplication();
    QImage image(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TraceStyle style;
    for (int k = 0; k < kPlotPaletteEntries; ++k)
        style.palette[static_cast<std::size_t>(k)] = g_waveColor[static_cast<std::size_t>(k)];
    TracePlotter plotter(painter, kCanvasHeight, style);
    PaneLabelLayout labels;
    labels.traceLabelsHidden = true;
    for (sPane& pane : panes)
        EXPECT_EQ(plotter.PlotPaneTraces(pane, labels, &set, false, false, nullptr), 0);
    painter.end();
    EXPECT_TRUE(StrokedNear(image, panes[0], 8.0, 0.8));
    EXPECT_TRUE(StrokedNear(image, panes[1], 4.0, 0.4));
    EXPECT_TRUE(StrokedNear(image, panes[1], 2.0, 0.2));
}

// A pane over [f0, f1] on a logarithmic frequency axis, its first vertical
// axis over [y0, y1], logarithmic when `logY`.
sPane SweepPane(double f0, double f1, double y0, double y1, bool logY) {
    sPane pane =
        CanvasPane(std::log10(f0), std::log10(f1), logY ? std::log10(y0) : y0, logY ? std::log10(y1) : y1);
    pane.m_xLow = f0;
    pane.m_xHigh = f1;
    pane.m_xLog = true;
    if (logY) {
        pane.m_yLow[0] = y0;
        pane.m_yHigh[0] = y1;
        pane.m_yLog[0] = 2;
    }
    return pane;
}

// Rows a decade apart on a logarithmic frequency axis: the magnitude curve
// bends through points between the rows, which carry no data-point dot; the
// rows do.
TEST(ComplexTracePainter, TheMagnitudesBendHasNoDataPointDots) {
    InterfaceVars vars;
    CRawSimDataSet set(&vars);
    FillComplex(set, {{L"frequency", L"frequency"}, {L"V(out)", L"voltage"}},
                {{{1.0, 0.0}, {0.5, 0.0}}, {{10.0, 0.0}, {0.5, 0.0}}, {{100.0, 0.0}, {0.5, 0.0}}});
    sPane pane = SweepPane(1.0, 100.0, 0.1, 1.0, true);
    pane.m_representation = 0;
    pane.m_pltMag = true;
    pane.m_largePixels = true;
    AddCanvasTrace(pane, 1, L"");
    const QImage image = PaintCanvas(pane, set);
    const QColor trace = PaletteColor(kCanvasTraceColor);
    // Two pixels above the line: inside a dot of radius 3, off the line.
    const auto dotAt = [&](double f) {
        const int px = static_cast<int>(std::floor(XValueToPixel(pane, f)));
        const int py = static_cast<int>(std::floor(kCanvasHeight - YValueToPixel(pane, 0.5))) - 2;
        return QColor(image.pixel(px, py)).rgb() == trace.rgb();
    };
    EXPECT_TRUE(StrokedNear(image, pane, 30.0, 0.5));
    EXPECT_TRUE(dotAt(10.0));
    for (double between : {1.9, 3.7, 19.0, 55.0})
        EXPECT_FALSE(dotAt(between)) << between;
}

// A dense sweep of an RC low-pass, 150 rows a pixel column, drawn as the
// magnitude of its Bode plot and as its real part, is the picture its values
// give as a real trace over the same frequencies, which the plotter walks row
// by row, and its phase is the picture of the phase taken row by row without
// unwrapping (which this sweep never needs): the same pixels from the same
// number of stroked points. The sweep holds what the column walks must keep:
// rows that take turns between two values (each column's first highest and
// first lowest are kept, not later equal ones), values that differ in the
// ninth digit, a one-row spike a quarter turn off and, on the wide axis, a dip
// to 1e-147.
TEST(ComplexTracePainter, DenseSweepIsTheSamePictureAsItsValuesRowByRow) {
    constexpr std::size_t kRows = 60'000;
    std::vector<std::vector<std::complex<double>>> rows(kRows);
    std::vector<double> f(kRows);
    for (std::size_t i = 0; i < kRows; ++i) {
        f[i] = std::pow(10.0, 9.0 * static_cast<double>(i) / (kRows - 1));
        std::complex<double> v = 1.0 / std::complex<double>(1.0, f[i] / 1e3);
        if (i >= 5'000 && i < 5'600)
            v = i % 2 ? std::complex<double>(0.05, 0.0) : std::complex<double>(0.4, 0.3);
        const double jitter = 3e-9 * static_cast<double>(static_cast<int>((i * 7919) % 5) - 2);
        if (i >= 20'000 && i < 24'000) v *= std::complex<double>(1.0 + jitter, jitter);
        if (i == 31'234) v *= std::complex<double>(0.0, 100.0);
        rows[i] = {{f[i], 0.0}, v};
    }
    enum class Shown { Magnitude, Phase, RealPart };
    struct Case {
        const char* title;
        Shown shown;
        double y0, y1;
        bool dip;
    };
    const Case cases[] = {
        {"magnitude", Shown::Magnitude, 1e-7, 200.0, false},
        {"phase", Shown::Phase, -100.0, 100.0, false},
        {"real part", Shown::RealPart, -0.2, 1.2, false},
        {"magnitude with a dip", Shown::Magnitude, 1e-160, 1e3, true},
        {"phase with a dip", Shown::Phase, -100.0, 100.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.dip) rows[45'678][1] = {1e-147, 0.0};
        std::vector<double> shown(kRows);
        for (std::size_t i = 0; i < kRows; ++i)
            shown[i] = c.shown == Shown::Magnitude ? std::abs(rows[i][1]) : rows[i][1].real();
        InterfaceVars vars;
        CRawSimDataSet sweep(&vars), plain(&vars);
        FillComplex(sweep, {{L"frequency", L"frequency"}, {L"V(out)", L"voltage"}}, rows);
        FillReal(plain, {{L"frequency", L"frequency"}, {L"V(out)", L"voltage"}}, {f, shown}, true,
                 L"DC transfer characteristic", kRawFlagReal | kRawFlagForward);
        const bool logY = c.shown == Shown::Magnitude;
        auto sweepPane = [&](bool unwrapped) {
            sPane pane = SweepPane(1.0, 1e9, c.y0, c.y1, logY);
            pane.m_representation = c.shown == Shown::RealPart ? 2 : 0;
            pane.m_pltMag = c.shown == Shown::Magnitude;
            pane.m_pltPhase = c.shown == Shown::Phase;
            pane.m_pltReal = true;
            pane.m_pltImag = false;
            pane.m_pltPhaseAlt = !unwrapped;
            if (c.shown == Shown::Phase) {
                pane.m_yLow[1] = c.y0;
                pane.m_yHigh[1] = c.y1;
                pane.m_yScale[1] = kCanvasHeight / (c.y1 - c.y0);
                pane.m_yOffset[1] = -c.y0 * pane.m_yScale[1];
            }
            AddCanvasTrace(pane, 1, L"");
            return pane;
        };
        sPane complexPane = sweepPane(true);
        sPane referencePane =
            c.shown == Shown::Phase ? sweepPane(false) : SweepPane(1.0, 1e9, c.y0, c.y1, logY);
        if (c.shown != Shown::Phase) AddCanvasTrace(referencePane, 1, L"");
        std::uint64_t drawnPoints = 0, expectedPoints = 0;
        const QImage drawn = PaintCanvas(complexPane, sweep, false, &drawnPoints);
        const QImage expected =
            PaintCanvas(referencePane, c.shown == Shown::Phase ? sweep : plain, false, &expectedPoints);
        EXPECT_TRUE(drawn == expected);
        EXPECT_EQ(drawnPoints, expectedPoints);
        EXPECT_LT(drawnPoints, 8u * kCanvasWidth);
        EXPECT_GT(CountColor(drawn, complexPane.m_plotRect, PaletteColor(kCanvasTraceColor)), kCanvasWidth);
        if (c.shown != Shown::Magnitude) continue;
        EXPECT_TRUE(StrokedNear(drawn, referencePane, f[31'234], shown[31'234]));
        if (c.dip) {
            EXPECT_TRUE(StrokedNear(drawn, referencePane, f[45'678], 1e-147));
        }
    }
}

// Three runs of a stepped transient, flat at 0.2, 0.5 and 0.8 V, the second left
// out of the step selection. The picture is drawn in two parts as a run streams
// it: up to the middle of the second run, then the rest (which ends the second
// run and draws the third). The second part draws nothing of the second run and
// the third in the third run's colour.
TEST(SteppedTracePainter, StreamedSegmentsKeepTheirRunsColourAndSelection) {
    std::vector<double> t, v;
    for (int run = 0; run < 3; ++run)
        for (int k = 0; k <= 9; ++k) {
            t.push_back(k / 9.0);
            v.push_back(0.2 + 0.3 * run);
        }
    InterfaceVars vars;
    CRawSimDataSet set(&vars);
    FillReal(set, {{L"time", L"time"}, {L"V(out)", L"voltage"}}, {t, v}, true, L"Transient Analysis",
             kRawFlagReal | kRawFlagStepped);
    sPane pane = CanvasPane(0.0, 1.0, 0.0, 1.0);
    AddCanvasTrace(pane, 1, L"");
    pane.m_stepMask = {1, 0, 1};
    EnsureGuiTestApplication();
    TraceStyle style;
    for (int k = 0; k < kPlotPaletteEntries; ++k)
        style.palette[static_cast<std::size_t>(k)] = g_waveColor[static_cast<std::size_t>(k)];
    PaneLabelLayout labels;
    labels.traceLabelsHidden = true;
    const std::uint64_t all = set.m_nPoints;
    set.m_nPoints = 15;
    {
        QImage first(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
        first.fill(Qt::white);
        QPainter painter(&first);
        TracePlotter plotter(painter, kCanvasHeight, style);
        ASSERT_EQ(plotter.PlotPaneTraces(pane, labels, &set, false, false, nullptr), 0);
    }
    set.m_prevNPoints = set.m_nPoints;
    set.m_nPoints = all;
    QImage rest(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
    rest.fill(Qt::white);
    {
        QPainter painter(&rest);
        TracePlotter plotter(painter, kCanvasHeight, style);
        ASSERT_EQ(plotter.PlotPaneTraces(pane, labels, &set, false, true, nullptr), 0);
    }
    // Runs take the palette's colours in turn from the trace's own.
    const QColor third = PaletteColor(static_cast<int>(kCanvasTraceColor) + 2);
    const auto rows = [&](double y) { return PlotRect{{0.0, YValueToPixel(pane, y) - 2.5}, {kCanvasWidth, 5.0}}; };
    EXPECT_EQ(CountColor(rest, rows(0.5), PaletteColor(kCanvasTraceColor)), 0);
    EXPECT_EQ(CountColor(rest, rows(0.5), PaletteColor(static_cast<int>(kCanvasTraceColor) + 1)), 0);
    EXPECT_GT(CountColor(rest, rows(0.8), third), kCanvasWidth / 2);
}

} // namespace
} // namespace tarvex::test_support

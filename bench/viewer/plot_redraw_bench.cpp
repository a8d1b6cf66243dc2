// The waveform view's drawing pass over one trace of 10^5, 10^6 and 10^7
// points (a noisy sine, single precision, as a transient stores it) into an
// 1200 x 700 picture, fitted and zoomed into the last hundredth of the run, and the cost of one batch of 512 streamed rows drawn
// onto the picture of a run already holding 10^5 or 10^6 points, and a whole
// run of 10^5 or 10^6 points streamed in such batches into a view that follows
// it (rows stored, new segments drawn, full redraws when an axis grows); the
// 10^6-point pass again with 50 annotations of every kind on the plot.
#include "tests/waveform/data/memory_data_set.h"
#include "engine/output/plot_window.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_view_model.h"
#include "waveform/viewer/plot_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

namespace {

QApplication& BenchApplication() {
    static int argc = 1;
    static char name[] = "plot_redraw_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct DenseTrace {
    tarvex::CRawSimDataSet set{nullptr};
    tarvex::PlotViewModel model;
    std::unique_ptr<tarvex::PlotView> view;

    // The noisy sine at sample i.
    static double Sample(std::size_t i, std::uint32_t& noise) {
        noise = noise * 1664525u + 1013904223u;
        return std::sin(2e-5 * static_cast<double>(i)) + 1e-3 * static_cast<double>(noise >> 20);
    }

    explicit DenseTrace(std::size_t n) {
        std::vector<double> t(n), v(n);
        std::uint32_t noise = 12345;
        for (std::size_t i = 0; i < n; ++i) {
            t[i] = static_cast<double>(i) * 1e-9;
            v[i] = Sample(i, noise);
        }
        tarvex::test_support::FillReal(set, {{L"time", L"time"}, {L"V(out)", L"voltage"}}, {t, v}, false);
        model.SetDataSet(&set);
        model.SetUpFirstPane();
        model.AddTracesByText(L"V(out)");
        view = std::make_unique<tarvex::PlotView>(model);
        view->resize(1200, 700);
    }
};

void BM_PlotRedraw(benchmark::State& state) {
    BenchApplication();
    DenseTrace trace(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        trace.view->Redraw();
        benchmark::DoNotOptimize(trace.view->Picture().constBits());
    }
    state.counters["points_stroked"] = static_cast<double>(trace.view->PointsStroked());
}
BENCHMARK(BM_PlotRedraw)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// The 10^6-point pass with ten lines, arrows, rectangles, ellipses and texts
// spread over the plot, dashed and coloured in turn.
void BM_PlotRedrawAnnotated(benchmark::State& state) {
    BenchApplication();
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    DenseTrace trace(n);
    trace.view->Picture();
    tarvex::sPane& pane = trace.model.Panes()[0];
    const double span = static_cast<double>(n - 1) * 1e-9;
    for (int k = 0; k < 10; ++k) {
        tarvex::sAnnoGraphic g;
        g.m_units = pane.m_yUnits[0];
        g.m_color = 2 + k;
        g.m_lineType = k % 5;
        g.m_pt[0] = {span * (0.05 + 0.09 * k), -0.8 + 0.1 * k};
        g.m_pt[1] = {span * (0.1 + 0.09 * k), 0.9 - 0.1 * k};
        pane.m_annoLines.push_back(g);
        pane.m_annoArrows.push_back(g);
        pane.m_annoRects.push_back(g);
        pane.m_annoCircles.push_back(g);
        tarvex::sAnnoText t;
        t.m_units = g.m_units;
        t.m_color = g.m_color;
        t.m_justify = k % 2 ? 1 : 16;
        t.m_text = L"peak " + std::to_wstring(k);
        t.m_pt = g.m_pt[0];
        pane.m_annoTexts.push_back(t);
    }
    for (auto _ : state) {
        trace.view->Redraw();
        benchmark::DoNotOptimize(trace.view->Picture().constBits());
    }
    state.counters["points_stroked"] = static_cast<double>(trace.view->PointsStroked());
}
BENCHMARK(BM_PlotRedrawAnnotated)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same trace zoomed into the last hundredth of its time axis.
void BM_PlotRedrawZoomed(benchmark::State& state) {
    BenchApplication();
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    DenseTrace trace(n);
    trace.view->Picture();
    tarvex::sPane& pane = trace.model.Panes()[0];
    pane.m_xHigh = static_cast<double>(n - 1) * 1e-9;
    pane.m_xLow = 0.99 * pane.m_xHigh;
    for (auto _ : state) {
        trace.view->Redraw();
        benchmark::DoNotOptimize(trace.view->Picture().constBits());
    }
    state.counters["points_stroked"] = static_cast<double>(trace.view->PointsStroked());
}
BENCHMARK(BM_PlotRedrawZoomed)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// One batch of 512 new rows on a view that follows a run (the picture exists).
void BM_PlotAppendBatch(benchmark::State& state) {
    BenchApplication();
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    DenseTrace trace(n);
    trace.model.m_state |= tarvex::kPlotStateStreaming;
    trace.view->Picture();
    for (auto _ : state) {
        trace.set.m_prevNPoints = n - 512;
        trace.view->IncrementallyPlotMarchUpdates();
        benchmark::DoNotOptimize(trace.view->Picture().constBits());
    }
}
BENCHMARK(BM_PlotAppendBatch)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// A whole run streamed in batches of 512 rows (time as a double, the value as a
// float, as the engine writes them) into a view that follows it; the counter
// is the cost per appended point.
void BM_PlotFollowRun(benchmark::State& state) {
    BenchApplication();
    constexpr std::size_t kBatch = 512;
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::string rows(n * 12, '\0');
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * 1e-9;
        const float v = static_cast<float>(DenseTrace::Sample(i, noise));
        std::memcpy(&rows[i * 12], &t, 8);
        std::memcpy(&rows[i * 12 + 8], &v, 4);
    }
    double increments = 0, redraws = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DenseTrace trace(kBatch); // the first batch is on the screen when the run goes on
        trace.model.m_state |= tarvex::kPlotStateFitted | tarvex::kPlotStateStreaming;
        trace.view->Picture();
        state.ResumeTiming();
        for (std::size_t first = kBatch; first < n; first += kBatch) {
            tarvex::sMarchUpdateInfo info;
            info.firstPoint = first;
            info.pointCount = std::min(kBatch, n - first);
            info.rows = rows.data() + first * 12;
            trace.set.MarchUpdate(&info);
            switch (trace.model.MarchUpdate(trace.set.AxisAt(trace.set.m_nPoints - 1))) {
            case tarvex::MarchDrawing::Nothing: break;
            case tarvex::MarchDrawing::NewSegments: trace.view->IncrementallyPlotMarchUpdates(), ++increments; break;
            case tarvex::MarchDrawing::FullRedraw: trace.view->Redraw(), ++redraws; break;
            }
            benchmark::DoNotOptimize(trace.view->Picture().constBits());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n - kBatch));
    state.counters["batches_drawn"] = benchmark::Counter(increments, benchmark::Counter::kAvgIterations);
    state.counters["full_redraws"] = benchmark::Counter(redraws, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlotFollowRun)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

// The waveform view's drawing pass over one trace of 10^5, 10^6 and 10^7
// points (a noisy sine, single precision, as a transient stores it) into an
// 1200 x 700 picture, and the cost of one batch of 512 streamed rows drawn
// onto the picture of a run already holding 10^5 or 10^6 points.
#include "tests/waveform/data/memory_data_set.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_view_model.h"
#include "waveform/viewer/plot_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

#include <cmath>
#include <cstdlib>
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

    explicit DenseTrace(std::size_t n) {
        std::vector<double> t(n), v(n);
        std::uint32_t noise = 12345;
        for (std::size_t i = 0; i < n; ++i) {
            noise = noise * 1664525u + 1013904223u;
            t[i] = static_cast<double>(i) * 1e-9;
            v[i] = std::sin(2e-5 * static_cast<double>(i)) + 1e-3 * static_cast<double>(noise >> 20);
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

} // namespace

// One transient time step of a convolving source (load, then accept) for an
// impulse response of 100, 1000 and 10000 points, without caching and with a
// cache interval of ten response spacings. The time step is the response's
// spacing (the largest step a run takes with such a source). Before the timing
// starts the run has gone on for 1 or 20 spans of the response, so equal times
// for both show that the cost per step does not grow with the length of the
// run, only with that of the response.
#include "engine/devices/passive/transfer/convolution.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace tarvex;

namespace {

constexpr double kSpan = 1e-3;           // the response covers 1 ms
constexpr double kPeriod = kSpan * 0.37; // input sine, not commensurate with the step

std::vector<SamplePoint> LowPassResponse(int points) {
    std::vector<SamplePoint> h(static_cast<std::size_t>(points));
    const double tau = kSpan / 8;
    for (int k = 0; k < points; ++k) {
        const double t = kSpan * k / (points - 1);
        h[static_cast<std::size_t>(k)] = {t, std::exp(-t / tau) / tau};
    }
    return h;
}

struct Run {
    const std::vector<SamplePoint>& impulse;
    std::int64_t cache;
    double dt;
    ConvolutionState s;
    long k = 0;
    double y = 0;

    Run(const std::vector<SamplePoint>& h, std::int64_t c)
        : impulse(h), cache(c), dt(kSpan / static_cast<double>(h.size() - 1)) {
        s.step = dt * static_cast<double>(c > 0 ? c : 1);
        ResetHistory(s.history, 0);
        s.lastT = s.nextT = s.tEval = -1;
        ConvolutionAccept(s, kSpan, 0, 0, 1e-3, 1e-6);
    }
    void Step() {
        ++k;
        const double t = static_cast<double>(k) * dt;
        const double x = std::sin(2 * std::numbers::pi * t / kPeriod);
        y = ConvolutionLoad(s, impulse, cache, t, dt) * x + s.out;
        ConvolutionAccept(s, kSpan, t, x, 1e-3, 1e-6);
    }
};

// Args: response points, cache (0 or 10), spans run before the timing.
void BM_ConvolutionStep(benchmark::State& state) {
    const std::vector<SamplePoint> h = LowPassResponse(static_cast<int>(state.range(0)));
    Run run(h, state.range(1));
    const long warmup = static_cast<long>(state.range(2)) * static_cast<long>(h.size() - 1);
    while (run.k < warmup)
        run.Step();
    for (auto _ : state) {
        run.Step();
        benchmark::DoNotOptimize(run.y);
    }
    state.counters["history"] = static_cast<double>(run.s.history.size());
}

} // namespace

BENCHMARK(BM_ConvolutionStep)
    ->ArgNames({"points", "cache", "spans"})
    ->ArgsProduct({{100, 1000, 10000}, {0, 10}, {1, 20}})
    ->Unit(benchmark::kMicrosecond);

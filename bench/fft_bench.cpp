// The any-length transform against the direct DFT of the same length, for a
// power of two, a round decimal length, a larger power of two and a prime (which
// goes through the chirp convolution). The direct sum reads a table of the n
// roots of unity, so it costs n^2 complex multiply-adds and nothing else.
#include "engine/core/fft_any_length.h"
#include "engine/core/solver_traits.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using namespace tarvex;

namespace {

using Cd = std::complex<double>;

std::vector<Cd> Signal(std::size_t n) {
    std::vector<Cd> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = {std::sin(0.37 * static_cast<double>(i)), std::cos(1.3 * static_cast<double>(i))};
    return x;
}

template <class T> void BM_ComplexFFT(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<Cd> x = Signal(n);
    std::vector<Cd> y(n);
    for (auto _ : state) {
        y = x;
        ComplexFFT<T>(y.data(), 0, n);
        benchmark::DoNotOptimize(y.data());
    }
}

void BM_DirectDft(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<Cd> x = Signal(n);
    std::vector<Cd> roots(n), y(n);
    for (std::size_t i = 0; i < n; ++i)
        roots[i] = std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    for (auto _ : state) {
        for (std::size_t k = 0; k < n; ++k) {
            Cd acc = 0;
            std::size_t index = 0;
            for (std::size_t m = 0; m < n; ++m) {
                acc += x[m] * roots[index];
                index += k;
                if (index >= n) index -= n;
            }
            y[k] = acc;
        }
        benchmark::DoNotOptimize(y.data());
    }
}

} // namespace

BENCHMARK(BM_ComplexFFT<solver_traits::Binary64T>)->Arg(1000)->Arg(1024)->Arg(4096)->Arg(10007);
BENCHMARK(BM_ComplexFFT<solver_traits::Binary80T>)->Arg(1000)->Arg(1024)->Arg(4096)->Arg(10007);
BENCHMARK(BM_DirectDft)->Arg(1000)->Arg(1024)->Arg(4096)->Arg(10007)->Unit(benchmark::kMillisecond);

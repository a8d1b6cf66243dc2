// Ran1 combines three linear congruential generators x = (a x + c) mod m: the
// first two (moduli 259200 and 134456) make the fine and coarse parts of each
// value in the 97-entry shuffle table, the third (243000) picks the entry that is
// returned and replaced. Integer state is 64-bit, so no seed overflows.
#include "engine/expr/white_noise_table.h"
#include "engine/core/fft_any_length.h"

#include <cmath>
#include <complex>
#include <limits>

namespace tarvex {

namespace {

constexpr std::int64_t kM1 = 259200, kA1 = 7141, kC1 = 54773;
constexpr std::int64_t kM2 = 134456, kA2 = 8121, kC2 = 28411;
constexpr std::int64_t kM3 = 243000, kA3 = 4561, kC3 = 51349;

// Remainder in [0, m).
std::int64_t Mod(std::int64_t x, std::int64_t m) {
    const std::int64_t r = x % m;
    return r < 0 ? r + m : r;
}

// (ix1 + ix2 / M2) / M1 rounded to single precision, kept below 1 (the
// rounding alone could reach 1.0f for the largest states).
float TableValue(std::int64_t ix1, std::int64_t ix2) {
    const double v = (static_cast<double>(ix1) + static_cast<double>(ix2) / kM2) / kM1;
    const float f = static_cast<float>(v);
    return f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
}

int SeedFor(double x) {
    const double a = std::trunc(std::fabs(x));
    if (!(a >= 0.0)) return 0; // NaN
    if (a >= static_cast<double>(std::numeric_limits<int>::max())) return -std::numeric_limits<int>::max();
    return -static_cast<int>(a);
}

} // namespace

float Ran1(Ran1State& s, int seed) {
    if (seed < 0 || !s.initialized) {
        s.initialized = true;
        s.ix1 = Mod(kC1 - static_cast<std::int64_t>(seed), kM1);
        s.ix1 = (kA1 * s.ix1 + kC1) % kM1;
        s.ix2 = s.ix1 % kM2;
        s.ix1 = (kA1 * s.ix1 + kC1) % kM1;
        s.ix3 = s.ix1 % kM3;
        for (float& entry : s.table) {
            s.ix1 = (kA1 * s.ix1 + kC1) % kM1;
            s.ix2 = (kA2 * s.ix2 + kC2) % kM2;
            entry = TableValue(s.ix1, s.ix2);
        }
    }
    s.ix1 = (kA1 * s.ix1 + kC1) % kM1;
    s.ix2 = (kA2 * s.ix2 + kC2) % kM2;
    s.ix3 = (kA3 * s.ix3 + kC3) % kM3;
    const std::int64_t j = (97 * s.ix3) / kM3;
    const float value = s.table[j];
    s.table[j] = TableValue(s.ix1, s.ix2);
    return value;
}

template <class T>
void WhiteNoiseTable(std::vector<double>& table, std::uint64_t n, std::uint64_t oversample, double x) {
    table.assign(n, 0.0);
    if (n == 0) return;
    // A generator of its own per build: the table depends on x alone, also for
    // a seed of 0, which would not restart a shared generator.
    Ran1State generator;
    Ran1(generator, SeedFor(x));
    std::vector<std::complex<double>> bins(n);
    for (std::uint64_t k = 0; k < n; ++k)
        bins[k] = {static_cast<double>(Ran1(generator, 0)) - 0.5, 0.0};
    ComplexFFT<T>(bins.data(), 0, n);

    const std::uint64_t c = oversample == 0 ? 0 : n / 2 / oversample; // n / (2 oversample), without overflow
    for (std::uint64_t k = c; k < n; ++k)
        bins[k] = 0.0;
    if (c >= 2) {
        double sum = 0.0;
        for (std::uint64_t k = 1; k < c; ++k)
            sum += std::abs(bins[k]);
        const double floor = 0.3 * sum / static_cast<double>(c - 1);
        for (std::uint64_t k = 1; k < c; ++k) {
            const double magnitude = std::abs(bins[k]);
            if (magnitude >= floor) continue;
            // A bin of exactly 0 has no phase to keep: it gets the floor as a real value.
            bins[k] = magnitude > 0.0 ? bins[k] * (floor / magnitude) : std::complex<double>(floor, 0.0);
        }
    }
    ComplexFFT<T>(bins.data(), 1, n);
    for (std::uint64_t k = 0; k < n; ++k)
        table[k] = bins[k].real();
}

template void WhiteNoiseTable<solver_traits::Binary64T>(std::vector<double>&, std::uint64_t, std::uint64_t,
                                                        double);
template void WhiteNoiseTable<solver_traits::Binary80T>(std::vector<double>&, std::uint64_t, std::uint64_t,
                                                        double);

} // namespace tarvex

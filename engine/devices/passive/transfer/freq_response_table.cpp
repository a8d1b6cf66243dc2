// The level column is interpolated in ln f because measured responses are
// straight in a Bode plot, the phase in f because a pure delay is straight there.
// A row at 0 Hz has no logarithm, so a span that starts there falls back to f.
#include "engine/devices/passive/transfer/freq_response_table.h"

#include "engine/core/impulse_numeric.h"

#include <cmath>
#include <numbers>

namespace tarvex {

namespace {

std::complex<double> FromLevelAndPhase(double db, double phase) {
    const double magnitude = std::pow(10.0, db * 0.05);
    return {magnitude * std::cos(phase), magnitude * std::sin(phase)};
}

void RespondInto(const void* source, double omega, double* re, double* im) {
    const std::complex<double> h = PWLtableRespond(*static_cast<const std::vector<double>*>(source), omega);
    *re = h.real();
    *im = h.imag();
}

} // namespace

std::complex<double> PWLtableRespond(const std::vector<double>& table, double omega) {
    const std::size_t rows = table.size() / 3;
    if (rows == 0) return {1.0, 0.0};
    const double f = omega / (2 * std::numbers::pi);
    if (rows < 2 || f <= table[0]) return FromLevelAndPhase(table[1], table[2]);
    const std::size_t last = 3 * (rows - 1);
    if (f >= table[last]) return FromLevelAndPhase(table[last + 1], table[last + 2]);

    for (std::size_t r = 0; r + 1 < rows; ++r) {
        const double* lo = &table[3 * r];
        const double* hi = lo + 3;
        if (!(lo[0] <= f && f <= hi[0])) continue;
        const double span = hi[0] - lo[0];
        if (span == 0.0) return FromLevelAndPhase(lo[1], lo[2]); // a repeated frequency: no slope to follow
        const double phase = lo[2] + (f - lo[0]) * (hi[2] - lo[2]) / span;
        double db = 0.0;
        if (lo[0] > 0.0 && hi[0] > 0.0)
            db = lo[1] +
                 (std::log(f) - std::log(lo[0])) * (hi[1] - lo[1]) / (std::log(hi[0]) - std::log(lo[0]));
        else
            db = lo[1] + (f - lo[0]) * (hi[1] - lo[1]) / span;
        return FromLevelAndPhase(db, phase);
    }
    return {1.0, 0.0};
}

TableBand FreqTableBand(const std::vector<double>& table) {
    TableBand band;
    band.found =
        FindTableBand(table.data(), table.size(), RespondInto, &table, &band.fhi, &band.bw, &band.fpk);
    return band;
}

} // namespace tarvex

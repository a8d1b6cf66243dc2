// The value of a stored waveform between its samples. A sample whose axis
// value is stored negative marks the middle of a curved segment: the waveform
// runs on the parabola through it and its two neighbours (at the magnitude of
// the marked abscissa). Samples outside [0, n) are never read: a mark without a
// neighbour on one side falls back to the straight line.
#pragma once

#include <cstdint>

namespace tarvex {

// Value at abscissa t on the interval from sample i to sample i + 1 of the n
// samples x[], y[] (i + 1 < n; a one-sample trace gives y[0]).
double InterpolateDoubleTrace(const double* x, const double* y, std::uint64_t i, std::uint64_t n, double t);
double InterpolateFloatTrace(const double* x, const float* y, std::uint64_t i, std::uint64_t n, double t);
// The slope of that interpolant at t.
double SlopeOfDoubleTrace(const double* x, const double* y, std::uint64_t i, std::uint64_t n, double t);
double SlopeOfFloatTrace(const double* x, const float* y, std::uint64_t i, std::uint64_t n, double t);

// The parabola through A = (ta, ya), M = (tm, ym) and B = (tb, yb) at t; a
// non-finite ym is replaced by the chord's value at tm.
double ParabolaThrough(double ta, double ya, double tm, double ym, double tb, double yb, double t);

} // namespace tarvex

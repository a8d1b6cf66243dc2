// The impulse response of a transfer function by direct integration (method 2):
// H(jw) sampled once on a fixed logarithmic grid, thinned to the samples its real
// and imaginary parts need as straight segments, and the inverse transform of
// those segments integrated exactly at 1000 logarithmically spaced times. Slower
// than the FFT method but needs no band search and no window.
#pragma once

#include "engine/core/impulse_numeric.h"

#include <complex>
#include <cstddef>
#include <functional>
#include <vector>

namespace tarvex {

// One sample of H(jw).
struct FrequencySample {
    double re;
    double im;
    double w; // rad/s
};

// Keeps the samples that straight segments in w through them reproduce the real
// and the imaginary part of all others within tol * (|line| + |sample|): anchors
// are extended greedily to the last end point that still fits. The kept samples
// (always the first and the last) move to the front in order; the vector is cut
// to them and their count returned.
std::size_t ReduceFrequencySamples(std::vector<FrequencySample>& records, double tol);

// The group delay -dphase/(2 pi df) between two phase samples, 0 when f1 equals
// f2. In the double type the phase step is first taken modulo pi into
// [-pi/2, pi/2]; the extended type uses the step as it is.
template <class T> double GroupDelayBetween(double phase1, double phase2, double f1, double f2);

// H(jw) at w in rad/s.
using FrequencyResponseFn = std::function<std::complex<double>(double)>;

// The 1000 (time, value) points from t = 0 to about 1.0187 * tstop: sampled,
// thinned with tolerance mtol * 0.5 * reltol, integrated, tapered before the
// least group delay (when the response allows it) and smoothed five times.
// `mtol` is the already clamped multiplier. Errors of `respond` pass through.
template <class T>
std::vector<SamplePoint> IntegrateImpulseResponse(const FrequencyResponseFn& respond, double tstop,
                                                  double mtol, double reltol);

} // namespace tarvex

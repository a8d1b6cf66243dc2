// Transient convolution of a controlling signal x with an impulse response h:
// y(t) = integral of h(tau) x(t - tau), both read as straight segments between
// their stored points. The device keeps the recent past of x (trimmed to the
// response's span and with straight runs collapsed), splits y into the
// instantaneous part a * x(t) and a history term, and may cache the history term.
#pragma once

#include "engine/core/impulse_numeric.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

// What one E, G or B instance keeps for its convolution (all in doubles).
struct ConvolutionState {
    std::vector<SamplePoint> history; // (t, x), times increasing
    std::int64_t committed = 0; // first point of the open run; its interior lies on the chord to the newest
    double out = 0;             // history term last computed
    double tEval = 0;           // time at which `out` was last brought up to date
    double lastT = 0;           // times of the two cached convolutions
    double nextT = 0;
    double c1 = 0; // convolutions at lastT and nextT
    double c2 = 0;
    double t0 = 0;   // time of the newest history point when the cache was filled
    double step = 0; // caching interval (the response's minimum spacing)
};

// The history becomes the single point (-1 s, x).
void ResetHistory(std::vector<SamplePoint>& history, double x);

// h(tau) by straight-line interpolation, 0 outside the response; `cursor` keeps
// the segment index between calls (searched downward, then upward).
double ImpulseValueAt(const std::vector<SamplePoint>& impulse, std::size_t& cursor, double tau);
// Moves `cursor` to the largest index i >= 1 with t_i < tauA and answers whether
// tauB < t_i; with no such index the cursor becomes 0 and the answer is false.
bool NextImpulseBreak(const std::vector<SamplePoint>& impulse, std::size_t& cursor, double tauA, double tauB);

// The integral over the lags the history covers (the open run by its chord);
// 0 with fewer than two history points.
double ConvolveHistory(const std::vector<SamplePoint>& impulse, const std::vector<SamplePoint>& history,
                       std::int64_t committed, double t);
// The part contributed by the history after time t0: x is the line from the
// last point not after t0 (at most the second newest) to the newest point, over
// the lags from t - t_newest to t - t0.
double ConvolveRecent(const std::vector<SamplePoint>& impulse, const std::vector<SamplePoint>& history,
                      std::int64_t committed, double t, double t0);

// True when m < 3 or every interior point of run[0, m) lies within
// rel * max(|x|, |chord|) + abs of the chord through the first and last point.
bool HistoryIsStraight(const SamplePoint* run, std::size_t m, double rel, double abs);

// A transient load (not the transient operating point) with a non-empty
// response: brings s.out up to date at time t and returns the instantaneous
// coefficient delta * h0 (the lags [0, delta] taken as h0 delta x(t)). Without
// caching s.out is the full convolution, recomputed once per new time. With
// caching it is refilled past nextT or once a closed point is later than lastT,
// and otherwise interpolated between the two cached values plus the recent part.
double ConvolutionLoad(ConvolutionState& s, const std::vector<SamplePoint>& impulse, std::int64_t cache,
                       double t, double delta);

// At an accepted time point: trim the history to the window, append (t, x) and
// close the open run when the new point leaves its chord (runs of at most 101).
void ConvolutionAccept(ConvolutionState& s, double window, double t, double x, double reltol, double vntol);

} // namespace tarvex

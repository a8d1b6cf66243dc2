// Numeric helpers of the impulse-response computation of behavioural sources
// given by a Laplace expression or a frequency-response table: differences of
// cosines and sines that keep their digits for nearly equal or small arguments,
// a delay estimate from two phase samples, the band search over a response
// table, and the thinning of a sampled curve by straight-line segments.
#pragma once

#include <cstddef>
#include <vector>

namespace tarvex {

// One sample of a curve: abscissa, then ordinate.
struct SamplePoint {
    double x;
    double y;
};

// cos(a) - cos(b). Arguments of any size (the reduction is done in extended
// precision, without an integer multiple that could overflow).
double CosDifference(double a, double b);
// sin(a) - sin(b); 0 when |a| is 1e9 or more (only a is tested).
double SinDifference(double a, double b);
// A cos(x) - B cos(y).
double WeightedCosDifference(double A, double x, double B, double y);
// The delay that the phase step from phase1 at f1 to phase2 at f2 implies,
// the step taken modulo pi into [-pi/2, pi/2]; 0 when f1 equals f2.
double PhaseSlopeDelay(double phase1, double phase2, double f1, double f2);

// The response of a frequency-response table at angular frequency omega, as its
// real and imaginary parts.
using TableResponseFn = void (*)(const void* source, double omega, double* re, double* im);

// The band search over a table of `count` doubles read as triples (frequency,
// level in dB, phase): `upper` is the table's highest frequency, `peak` the first
// frequency of the highest level, `width` the span around the peak where the
// response (through `respond`) stays above the peak level - 6 dB. True when the
// upward search stopped below `upper`.
bool FindTableBand(const double* table, std::size_t count, TableResponseFn respond, const void* source,
                   double* upper, double* width, double* peak);

// True when every point strictly between *first and *last (contiguous in one
// curve) lies within rtol * max(|y_first|, |y_last|) + atol of the line
// through the two.
bool SegmentFits(const SamplePoint* first, const SamplePoint* last, double rtol, double atol);
// out = n points (i dt, samples[2 i]), then thinned: runs of points that a
// straight segment (at most 10000 points long) represents within the
// tolerances are reduced to their end points.
void ThinCurve(std::vector<SamplePoint>& out, const double* samples, std::size_t n, double dt, double rtol,
               double atol);

} // namespace tarvex

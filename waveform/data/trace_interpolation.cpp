// Value and slope of a stored waveform between two samples: the straight line
// at the magnitudes of the abscissae, or next to a marked (negative-abscissa)
// sample the parabola through it and its neighbours. Only samples 0 to n - 1
// are read; a mark without a neighbour falls back to the straight line.
#include "waveform/data/trace_interpolation.h"

#include <cmath>

namespace tarvex {

namespace {

struct Parabola {
    double ta, ya, tm, ym, tb, yb;
};

bool Degenerate(const Parabola& p) {
    return p.ta == p.tm || p.tm == p.tb || p.ta == p.tb;
}

// A non-finite middle value is replaced by the chord's value at tm.
Parabola Sanitized(Parabola p) {
    if (!std::isfinite(p.ym) && p.tb != p.ta) p.ym = p.ya + (p.tm - p.ta) * (p.yb - p.ya) / (p.tb - p.ta);
    return p;
}

double ChordSlope(double t0, double y0, double t1, double y1) {
    return t1 == t0 ? 0.0 : (y1 - y0) / (t1 - t0);
}

double ParabolaSlope(const Parabola& in, double t) {
    const Parabola p = Sanitized(in);
    if (Degenerate(p)) return ChordSlope(p.ta, p.ya, p.tb, p.yb);
    return p.ya * (2 * t - p.tm - p.tb) / ((p.ta - p.tm) * (p.ta - p.tb)) +
           p.ym * (2 * t - p.ta - p.tb) / ((p.tm - p.ta) * (p.tm - p.tb)) +
           p.yb * (2 * t - p.ta - p.tm) / ((p.tb - p.ta) * (p.tb - p.tm));
}

// The parabola that holds the interval i .. i + 1, if a mark makes one.
template <class Y>
bool CurvedInterval(const double* x, const Y* y, std::uint64_t i, std::uint64_t n, Parabola* out) {
    std::uint64_t first = 0;
    if (x[i] < 0 && i > 0)
        first = i - 1;
    else if (i + 2 < n && x[i + 1] < 0)
        first = i;
    else
        return false;
    *out = {std::fabs(x[first]),     static_cast<double>(y[first]),
            std::fabs(x[first + 1]), static_cast<double>(y[first + 1]),
            std::fabs(x[first + 2]), static_cast<double>(y[first + 2])};
    return true;
}

template <class Y>
double Interpolate(const double* x, const Y* y, std::uint64_t i, std::uint64_t n, double t) {
    if (n == 0) return 0.0;
    if (n == 1) return static_cast<double>(y[0]);
    if (i + 1 >= n) i = n - 2;
    Parabola p;
    if (CurvedInterval(x, y, i, n, &p)) return ParabolaThrough(p.ta, p.ya, p.tm, p.ym, p.tb, p.yb, t);
    const double t0 = std::fabs(x[i]), t1 = std::fabs(x[i + 1]);
    const double y0 = static_cast<double>(y[i]), y1 = static_cast<double>(y[i + 1]);
    return t1 == t0 ? y0 : y0 + (t - t0) * (y1 - y0) / (t1 - t0);
}

template <class Y> double Slope(const double* x, const Y* y, std::uint64_t i, std::uint64_t n, double t) {
    if (n < 2) return 0.0;
    if (i + 1 >= n) i = n - 2;
    Parabola p;
    if (CurvedInterval(x, y, i, n, &p)) return ParabolaSlope(p, t);
    return ChordSlope(std::fabs(x[i]), static_cast<double>(y[i]), std::fabs(x[i + 1]),
                      static_cast<double>(y[i + 1]));
}

} // namespace

double ParabolaThrough(double ta, double ya, double tm, double ym, double tb, double yb, double t) {
    const Parabola p = Sanitized({ta, ya, tm, ym, tb, yb});
    if (Degenerate(p)) return p.tb == p.ta ? p.ya : p.ya + (t - p.ta) * (p.yb - p.ya) / (p.tb - p.ta);
    return p.ya * (t - p.tm) * (t - p.tb) / ((p.ta - p.tm) * (p.ta - p.tb)) +
           p.ym * (t - p.ta) * (t - p.tb) / ((p.tm - p.ta) * (p.tm - p.tb)) +
           p.yb * (t - p.ta) * (t - p.tm) / ((p.tb - p.ta) * (p.tb - p.tm));
}

double InterpolateDoubleTrace(const double* x, const double* y, std::uint64_t i, std::uint64_t n, double t) {
    return Interpolate(x, y, i, n, t);
}

double InterpolateFloatTrace(const double* x, const float* y, std::uint64_t i, std::uint64_t n, double t) {
    return Interpolate(x, y, i, n, t);
}

double SlopeOfDoubleTrace(const double* x, const double* y, std::uint64_t i, std::uint64_t n, double t) {
    return Slope(x, y, i, n, t);
}

double SlopeOfFloatTrace(const double* x, const float* y, std::uint64_t i, std::uint64_t n, double t) {
    return Slope(x, y, i, n, t);
}

} // namespace tarvex

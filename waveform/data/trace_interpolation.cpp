// Values and slopes of stored waveforms between their samples: the straight line
// between two samples, or the parabola of a curved segment whose middle sample
// has its abscissa stored negative. Every abscissa is taken by its magnitude,
// and only samples inside [0, n) are read.
#include "waveform/data/trace_interpolation.h"

#include <cmath>

namespace tarvex {

namespace {

double Chord(double ta, double ya, double tb, double yb, double t) {
    if (tb == ta) return ya;
    return ya + (yb - ya) * (t - ta) / (tb - ta);
}

double ChordSlope(double ta, double ya, double tb, double yb) {
    return tb == ta ? 0.0 : (yb - ya) / (tb - ta);
}

// The three samples of one interpolant: a straight line when `curved` is false.
struct Segment {
    double ta, ya, tm, ym, tb, yb;
    bool curved;
};

// A parabola needs three distinct abscissae; the middle value is replaced by the
// chord's when it is not finite, which makes the parabola that chord.
bool UsableParabola(Segment& s) {
    if (s.ta == s.tm || s.tm == s.tb || s.ta == s.tb) return false;
    if (!std::isfinite(s.ym)) s.ym = Chord(s.ta, s.ya, s.tb, s.yb, s.tm);
    return true;
}

template <class Y> Segment SegmentAt(const double* x, const Y* y, std::uint64_t i, std::uint64_t n) {
    auto at = [&](std::uint64_t k) { return std::fabs(x[k]); };
    auto value = [&](std::uint64_t k) { return static_cast<double>(y[k]); };
    Segment s{at(i), value(i), 0, 0, at(i + 1), value(i + 1), false};
    if (x[i] < 0 && i >= 1) {
        s = {at(i - 1), value(i - 1), at(i), value(i), at(i + 1), value(i + 1), true};
    } else if (x[i + 1] < 0 && i + 2 < n) {
        s = {at(i), value(i), at(i + 1), value(i + 1), at(i + 2), value(i + 2), true};
    }
    if (s.curved && !UsableParabola(s)) {
        s = {at(i), value(i), 0, 0, at(i + 1), value(i + 1), false};
    }
    return s;
}

double ParabolaSlope(const Segment& s, double t) {
    return s.ya * ((t - s.tm) + (t - s.tb)) / ((s.ta - s.tm) * (s.ta - s.tb)) +
           s.ym * ((t - s.ta) + (t - s.tb)) / ((s.tm - s.ta) * (s.tm - s.tb)) +
           s.yb * ((t - s.ta) + (t - s.tm)) / ((s.tb - s.ta) * (s.tb - s.tm));
}

// Keeps i + 1 inside the samples; false when fewer than two samples exist.
bool ClampInterval(std::uint64_t& i, std::uint64_t n) {
    if (n < 2) return false;
    if (i > n - 2) i = n - 2;
    return true;
}

template <class Y>
double Interpolate(const double* x, const Y* y, std::uint64_t i, std::uint64_t n, double t) {
    if (!x || !y || n == 0) return 0.0;
    if (!ClampInterval(i, n)) return static_cast<double>(y[0]);
    const Segment s = SegmentAt(x, y, i, n);
    if (!s.curved) return Chord(s.ta, s.ya, s.tb, s.yb, t);
    return ParabolaThrough(s.ta, s.ya, s.tm, s.ym, s.tb, s.yb, t);
}

template <class Y> double Slope(const double* x, const Y* y, std::uint64_t i, std::uint64_t n, double t) {
    if (!x || !y || !ClampInterval(i, n)) return 0.0;
    const Segment s = SegmentAt(x, y, i, n);
    if (!s.curved) return ChordSlope(s.ta, s.ya, s.tb, s.yb);
    return ParabolaSlope(s, t);
}

} // namespace

double ParabolaThrough(double ta, double ya, double tm, double ym, double tb, double yb, double t) {
    Segment s{ta, ya, tm, ym, tb, yb, true};
    if (!UsableParabola(s)) return Chord(ta, ya, tb, yb, t);
    return s.ya * (t - s.tm) * (t - s.tb) / ((s.ta - s.tm) * (s.ta - s.tb)) +
           s.ym * (t - s.ta) * (t - s.tb) / ((s.tm - s.ta) * (s.tm - s.tb)) +
           s.yb * (t - s.ta) * (t - s.tm) / ((s.tb - s.ta) * (s.tb - s.tm));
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

// Transient convolution of a controlling signal with an impulse response. Both
// are straight segments between stored points (SamplePoint: x = time in s,
// y = value), so every piece of the integral is the exact integral of a product
// of two straight lines. The history is walked from its oldest point to its
// newest, i.e. with the lag falling, so the impulse cursor only ever moves down.
#include "engine/devices/passive/transfer/convolution.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// Integral over [tau1, tau2] (w = tau2 - tau1) of x(tau) h(tau), both straight
// with the given end values. Written in end values rather than in the
// polynomial coefficients about tau = 0, which would subtract nearly equal cubes
// when the lags are large against the width.
double LinearProductIntegral(double w, double x1, double x2, double h1, double h2) {
    return w * (x1 * (2 * h1 + h2) + x2 * (h1 + 2 * h2)) / 6;
}

// The controlling signal as a straight line in the lag: xOf(tau) through
// (tauNear, xNear) and (tauFar, xFar), tauNear < tauFar.
struct LagLine {
    double tauNear, xNear, slope;
    double At(double tau) const { return xNear + slope * (tau - tauNear); }
};

LagLine MakeLagLine(double tauNear, double xNear, double tauFar, double xFar) {
    const double span = tauFar - tauNear;
    return LagLine{tauNear, xNear, span > 0 ? (xFar - xNear) / span : 0.0};
}

// The integral of h x over the lags [lo, hi], split at the response's points
// inside it. Lags outside the response (before 0, after its last time)
// contribute nothing, so the interval is clipped to the response first.
double IntegrateLags(const std::vector<SamplePoint>& impulse, std::size_t& cursor, const LagLine& x,
                     double lo, double hi) {
    lo = std::max(lo, impulse.front().x);
    hi = std::min(hi, impulse.back().x);
    if (!(hi > lo)) return 0;
    double tauA = hi;
    double hA = ImpulseValueAt(impulse, cursor, tauA);
    double xA = x.At(tauA);
    double sum = 0;
    while (NextImpulseBreak(impulse, cursor, tauA, lo)) {
        const SamplePoint& b = impulse[cursor];
        const double xB = x.At(b.x);
        sum += LinearProductIntegral(tauA - b.x, xB, xA, b.y, hA);
        tauA = b.x;
        hA = b.y;
        xA = xB;
    }
    const double hLo = ImpulseValueAt(impulse, cursor, lo);
    sum += LinearProductIntegral(tauA - lo, x.At(lo), xA, hLo, hA);
    return sum;
}

// The history segment from point i to the later point j, evaluated at time t.
double IntegrateSegment(const std::vector<SamplePoint>& impulse, std::size_t& cursor, const SamplePoint& pi,
                        const SamplePoint& pj, double t) {
    const double tauFar = t - pi.x;
    const double tauNear = t - pj.x;
    if (tauNear >= impulse.back().x || tauFar <= tauNear) return 0;
    return IntegrateLags(impulse, cursor, MakeLagLine(tauNear, pj.y, tauFar, pi.y), tauNear, tauFar);
}

std::size_t ClampCommitted(std::int64_t committed, std::size_t size) {
    if (committed <= 0) return 0;
    return std::min(static_cast<std::size_t>(committed), size - 1);
}

} // namespace

void ResetHistory(std::vector<SamplePoint>& history, double x) {
    history.assign(1, SamplePoint{-1.0, x});
}

double ImpulseValueAt(const std::vector<SamplePoint>& impulse, std::size_t& cursor, double tau) {
    const std::size_t n = impulse.size();
    if (n < 2) return 0;
    // Segment i spans [t_i, t_i+1].
    std::size_t i = std::min(cursor, n - 2);
    while (i > 0 && tau < impulse[i].x)
        --i;
    while (i + 2 < n && tau > impulse[i + 1].x)
        ++i;
    cursor = i;
    const SamplePoint& a = impulse[i];
    const SamplePoint& b = impulse[i + 1];
    if (tau < a.x || tau > b.x) return 0;
    const double w = b.x - a.x;
    if (!(w > 0)) return a.y;
    return a.y + (b.y - a.y) * (tau - a.x) / w;
}

bool NextImpulseBreak(const std::vector<SamplePoint>& impulse, std::size_t& cursor, double tauA,
                      double tauB) {
    const std::size_t n = impulse.size();
    if (n < 2) {
        cursor = 0;
        return false;
    }
    std::size_t i = std::min(cursor, n - 1);
    while (i > 0 && !(impulse[i].x < tauA))
        --i;
    while (i + 1 < n && impulse[i + 1].x < tauA)
        ++i;
    cursor = i;
    // The point at time 0 is the lower end of every lag range, never a break.
    if (i == 0) return false;
    return tauB < impulse[i].x;
}

double ConvolveHistory(const std::vector<SamplePoint>& impulse, const std::vector<SamplePoint>& history,
                       std::int64_t committed, double t) {
    const std::size_t m = history.size();
    if (m < 2 || impulse.size() < 2) return 0;
    const std::size_t c = ClampCommitted(committed, m);
    std::size_t cursor = impulse.size() - 2;
    double sum = 0;
    for (std::size_t i = 0; i < c; ++i)
        sum += IntegrateSegment(impulse, cursor, history[i], history[i + 1], t);
    // The open run counts by its chord.
    if (c + 1 < m) sum += IntegrateSegment(impulse, cursor, history[c], history[m - 1], t);
    return sum;
}

double ConvolveRecent(const std::vector<SamplePoint>& impulse, const std::vector<SamplePoint>& history,
                      std::int64_t /*committed*/, double t, double t0) {
    const std::size_t m = history.size();
    if (m < 2 || impulse.size() < 2) return 0;
    std::size_t j = m - 2;
    while (j > 0 && history[j].x > t0)
        --j;
    const SamplePoint& from = history[j];
    const SamplePoint& newest = history[m - 1];
    const double tauEnd = t - newest.x;
    const double tauStart = t - t0;
    if (!(tauStart > tauEnd)) return 0;
    std::size_t cursor = impulse.size() - 2;
    return IntegrateLags(impulse, cursor, MakeLagLine(tauEnd, newest.y, t - from.x, from.y), tauEnd,
                         tauStart);
}

bool HistoryIsStraight(const SamplePoint* run, std::size_t m, double rel, double abs) {
    if (m < 3) return true;
    const SamplePoint& a = run[0];
    const SamplePoint& b = run[m - 1];
    const double span = b.x - a.x;
    const double slope = span != 0 ? (b.y - a.y) / span : 0.0;
    for (std::size_t k = 1; k + 1 < m; ++k) {
        const double chord = a.y + slope * (run[k].x - a.x);
        const double tol = rel * std::max(std::fabs(run[k].y), std::fabs(chord)) + abs;
        if (std::fabs(run[k].y - chord) > tol) return false;
    }
    return true;
}

double ConvolutionLoad(ConvolutionState& s, const std::vector<SamplePoint>& impulse, std::int64_t cache,
                       double t, double delta) {
    if (impulse.empty()) return 0;
    const std::vector<SamplePoint>& h = s.history;
    if (cache != 0) {
        const bool closedSinceFill = !h.empty() && h[ClampCommitted(s.committed, h.size())].x > s.lastT;
        if (t > s.nextT || closedSinceFill) {
            s.c1 = ConvolveHistory(impulse, h, s.committed, t);
            s.lastT = t;
            s.nextT = t + s.step;
            s.c2 = ConvolveHistory(impulse, h, s.committed, s.nextT);
            s.t0 = h.empty() ? t : h.back().x;
            s.out = s.c1;
            // A load at the fill time again would add an empty recent part to c1;
            // marking it evaluated also spares the 0/0 of a zero interval.
            s.tEval = t;
        } else if (t != s.tEval) {
            const double f = (t - s.lastT) / s.step;
            s.out = (1 - f) * s.c1 + f * s.c2 + ConvolveRecent(impulse, h, s.committed, t, s.t0);
            s.tEval = t;
        }
    } else if (t != s.tEval) {
        s.out = ConvolveHistory(impulse, h, s.committed, t);
        s.tEval = t;
    }
    return delta * impulse.front().y;
}

void ConvolutionAccept(ConvolutionState& s, double window, double t, double x, double reltol, double vntol) {
    std::vector<SamplePoint>& h = s.history;
    if (s.committed < 0) s.committed = 0;
    if (!h.empty() && static_cast<std::size_t>(s.committed) >= h.size())
        s.committed = static_cast<std::int64_t>(h.size()) - 1;

    // Trim: keep one closed point older than the window (the segment from it
    // still reaches into the response); everything before it is gone for good.
    if (s.committed >= 2) {
        const auto begin = h.begin() + 1;
        const auto end = h.begin() + s.committed;
        const auto first =
            std::partition_point(begin, end, [&](const SamplePoint& p) { return t - p.x > window; });
        const std::int64_t i = first - h.begin();
        if (i > 1) {
            h.erase(h.begin(), h.begin() + (i - 1));
            s.committed -= i - 1;
        }
    }

    h.push_back(SamplePoint{t, x});

    const std::size_t c = static_cast<std::size_t>(s.committed);
    const std::size_t n = h.size() - c;
    if (n < 3) return;
    if (n <= 100) {
        if (HistoryIsStraight(h.data() + c, n, reltol, vntol)) return;
        if (n == 3) {
            ++s.committed;
            return;
        }
    }
    // The run's interior lay on its chord at the previous accept: its end points
    // (the point at committed and the one before the newest) stand for it.
    h[c + 1] = h[h.size() - 2];
    h[c + 2] = h[h.size() - 1];
    h.resize(c + 3);
    ++s.committed;
}

} // namespace tarvex

// Direct integration of h(t) = (1/pi) * integral over w >= 0 of
// Re H(jw) cos(wt) - Im H(jw) sin(wt). Between two kept samples both parts are
// straight lines in w, so each span integrates in closed form; the differences
// of cosines and sines come from the core helpers, which keep their digits when
// w t is huge or the two arguments nearly agree. Everything is computed in
// doubles for both number types; only the group-delay estimate depends on it.
#include "engine/devices/passive/transfer/impulse_direct.h"

#include "engine/core/math_constants.h"
#include "engine/core/solver_traits.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// Grid of H: DC, then 10000 frequencies from 1e-15 Hz, each r times the last,
// so the top sits just above 1e15 Hz.
constexpr std::size_t kFrequencyCount = 10000;
constexpr double kFrequencyRatio = 1.006933060258557; // 10^(30/9998)
constexpr double kLowestOmega = kTwoPi * 1e-15;

// Times: 0, then 999 from tstop * 1e-4, each q times the last (up to ~1.0187 tstop).
constexpr std::size_t kTimeCount = 1000;
constexpr double kTimeRatio = 1.0092902183438432; // 10^(4/996)

constexpr int kSmoothingPasses = 5;

bool PartFits(double start, double end, double fraction, double actual, double tol) {
    const double predicted = start + (end - start) * fraction;
    return std::fabs(actual - predicted) <= tol * (std::fabs(predicted) + std::fabs(actual));
}

// Every sample strictly between a and e lies on the straight lines through them.
bool SpanFits(const std::vector<FrequencySample>& r, std::size_t a, std::size_t e, double tol) {
    const double dw = r[e].w - r[a].w;
    for (std::size_t k = a + 1; k < e; ++k) {
        const double fraction = (r[k].w - r[a].w) / dw;
        if (!PartFits(r[a].re, r[e].re, fraction, r[k].re, tol)) return false;
        if (!PartFits(r[a].im, r[e].im, fraction, r[k].im, tol)) return false;
    }
    return true;
}

// The smallest positive group delay along the kept samples (DC left out), or
// 1e308 when there is none; the scan ends at the first delay that is not positive.
template <class T> double LeastGroupDelay(const std::vector<FrequencySample>& r) {
    double least = 1e308;
    if (r.size() < 3) return least;
    for (std::size_t i = 2; i < r.size(); ++i) {
        const double phase0 = std::atan2(r[i - 1].im, r[i - 1].re);
        const double phase1 = std::atan2(r[i].im, r[i].re);
        const double gd = GroupDelayBetween<T>(phase0, phase1, r[i - 1].w / kTwoPi, r[i].w / kTwoPi);
        if (gd <= 0.0) break;
        least = std::min(least, gd);
    }
    return least;
}

// h at time t > 0 from the straight spans between the kept samples.
double IntegrateAt(const std::vector<FrequencySample>& r, double t) {
    double sum = 0.0;
    for (std::size_t j = 0; j + 1 < r.size(); ++j) {
        const double w0 = r[j].w, w1 = r[j + 1].w;
        const double dw = w1 - w0;
        const double b = (r[j + 1].re - r[j].re) / dw;
        const double a = r[j].re - b * w0;
        const double d = (r[j + 1].im - r[j].im) / dw;
        const double c = r[j].im - d * w0;
        const double x0 = w0 * t, x1 = w1 * t;
        const double A = CosDifference(x1, x0);
        const double B = SinDifference(x1, x0);
        const double C = WeightedCosDifference(w1, x1, w0, x0);
        sum += (a * B + b * (w1 * std::sin(x1) - w0 * std::sin(x0) + A / t) + c * A - d * (B / t - C)) / t;
    }
    return sum / kPi;
}

// A causal response cannot start before the least delay the phase implies;
// whatever the truncated integral put there is ripple. The taper is skipped when
// the response is already large (over half its peak) before 0.9 of that delay.
void TaperBeforeDelay(std::vector<SamplePoint>& points, double delay) {
    if (!(delay > 0.0 && delay < 1e100)) return;
    double peak = 0.0;
    for (const SamplePoint& p : points)
        peak = std::max(peak, std::fabs(p.y));
    for (const SamplePoint& p : points) {
        if (p.x > 0.9 * delay) break;
        if (std::fabs(p.y) > peak / 2) return;
    }
    const double half = delay / 2;
    for (SamplePoint& p : points) {
        if (p.x > delay) break;
        if (p.x < half) {
            p.y = 0.0;
        } else {
            const double ramp = (p.x - half) / half;
            p.y *= ramp * ramp;
        }
    }
}

// Each pass averages every interior value with the straight line between its
// neighbours (all read from the previous pass).
void Smooth(std::vector<SamplePoint>& points, int passes) {
    if (points.size() < 3) return;
    std::vector<double> previous(points.size());
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < points.size(); ++i)
            previous[i] = points[i].y;
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            const double t0 = points[i - 1].x, t1 = points[i].x, t2 = points[i + 1].x;
            const double line = previous[i - 1] + (previous[i + 1] - previous[i - 1]) * (t1 - t0) / (t2 - t0);
            points[i].y = 0.5 * (previous[i] + line);
        }
    }
}

} // namespace

std::size_t ReduceFrequencySamples(std::vector<FrequencySample>& records, double tol) {
    const std::size_t n = records.size();
    if (n < 3) return n;
    // Kept samples are written to the front; the k-th anchor sits at index >= k,
    // so nothing still to be read is overwritten.
    std::size_t kept = 1;
    std::size_t a = 0;
    while (a + 1 < n) {
        std::size_t e = a + 2;
        while (e < n && SpanFits(records, a, e, tol))
            ++e;
        const std::size_t next = e < n ? e - 1 : n - 1;
        records[kept++] = records[next];
        a = next;
    }
    records.resize(kept);
    return kept;
}

template <class T> double GroupDelayBetween(double phase1, double phase2, double f1, double f2) {
    if constexpr (!T::kExtended) {
        return PhaseSlopeDelay(phase1, phase2, f1, f2);
    } else {
        if (f2 == f1) return 0.0;
        return -(phase2 - phase1) / (kTwoPi * (f2 - f1));
    }
}

template <class T>
std::vector<SamplePoint> IntegrateImpulseResponse(const FrequencyResponseFn& respond, double tstop,
                                                  double mtol, double reltol) {
    std::vector<FrequencySample> records(kFrequencyCount + 1);
    for (std::size_t i = 0; i <= kFrequencyCount; ++i) {
        const double w = i == 0 ? 0.0 : kLowestOmega * std::pow(kFrequencyRatio, static_cast<double>(i - 1));
        const std::complex<double> h = respond(w);
        records[i] = {h.real(), h.imag(), w};
    }
    ReduceFrequencySamples(records, mtol * 0.5 * reltol);
    const double delay = LeastGroupDelay<T>(records) * (1.0 - reltol);

    std::vector<SamplePoint> points(kTimeCount);
    double dcArea = 0.0;
    for (std::size_t j = 0; j + 1 < records.size(); ++j)
        dcArea += (records[j + 1].w - records[j].w) * (records[j].re + records[j + 1].re);
    // The full area of Re H, not half: at t = 0 the transform of a causal
    // response gives the mean of the jump, and the response starts at its top.
    points[0] = {0.0, dcArea / kPi};
    for (std::size_t i = 1; i < kTimeCount; ++i) {
        const double t = tstop * 1e-4 * std::pow(kTimeRatio, static_cast<double>(i - 1));
        points[i] = {t, IntegrateAt(records, t)};
    }
    TaperBeforeDelay(points, delay);
    Smooth(points, kSmoothingPasses);
    return points;
}

template double GroupDelayBetween<solver_traits::Binary64T>(double, double, double, double);
template double GroupDelayBetween<solver_traits::Binary80T>(double, double, double, double);
template std::vector<SamplePoint>
IntegrateImpulseResponse<solver_traits::Binary64T>(const FrequencyResponseFn&, double, double, double);
template std::vector<SamplePoint>
IntegrateImpulseResponse<solver_traits::Binary80T>(const FrequencyResponseFn&, double, double, double);

} // namespace tarvex

// The series branches keep the digits that cos(a) - cos(b) loses when both
// arguments are near a multiple of 2 pi (or near 0 for the weighted form).
// Arguments are reduced by an extended-precision remainder, never through an
// integer multiple of 2 pi: omega t reaches 1e13 in a transient, far beyond 32 bits.
#include "engine/core/impulse_numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvex {

namespace {

constexpr long double kTwoPiL = 2 * std::numbers::pi_v<long double>;

// x reduced into (-pi, pi]. Non-finite arguments stay non-finite.
double ReduceAngle(double x) {
    if (!std::isfinite(x)) return x;
    // The remainder is exact with respect to the extended 2 pi; what is left is
    // the multiple times that constant's own error (about 2e-7 rad at 6e12).
    long double r = std::remainder(static_cast<long double>(x), kTwoPiL);
    if (r <= -std::numbers::pi_v<long double>) r += kTwoPiL;
    return static_cast<double>(r);
}

} // namespace

double CosDifference(double a, double b) {
    const double u = ReduceAngle(a);
    const double v = ReduceAngle(b);
    if (u > -0.02 && u < 0.02 && v > -0.02 && v < 0.02) {
        const double u2 = u * u, v2 = v * v;
        const double u4 = u2 * u2, v4 = v2 * v2;
        const double u6 = u4 * u2, v6 = v4 * v2;
        const double u8 = u4 * u4, v8 = v4 * v4;
        return (v2 - u2) * 0.5 + (u4 - v4) * 0.041666666666666664 + (v6 - u6) * 0.001388888888888889 +
               (u8 - v8) * 2.48015873015873e-5;
    }
    return std::cos(u) - std::cos(v);
}

double SinDifference(double a, double b) {
    if (a > -1.0 && a < 1.0) return std::sin(a) - std::sin(b);
    if (a > -1e9 && a < 1e9) {
        constexpr double halfPi = std::numbers::pi / 2;
        return CosDifference(a - halfPi, b - halfPi);
    }
    return 0.0;
}

double WeightedCosDifference(double A, double x, double B, double y) {
    if (x > -0.005 && x < 0.005 && y > -0.005 && y < 0.005) {
        const double x2 = x * x, y2 = y * y;
        const double x4 = x2 * x2, y4 = y2 * y2;
        const double x6 = x4 * x2, y6 = y4 * y2;
        const double x8 = x4 * x4, y8 = y4 * y4;
        return (A - B) - (A * x2 - B * y2) * 0.5 + (A * x4 - B * y4) * 0.041666666666666664 -
               (A * x6 - B * y6) * 0.001388888888888889 + (A * x8 - B * y8) * 2.48015873015873e-5;
    }
    return A * std::cos(x) - B * std::cos(y);
}

double PhaseSlopeDelay(double phase1, double phase2, double f1, double f2) {
    constexpr double pi = std::numbers::pi;
    double d = phase2 - phase1;
    if (!std::isnan(d)) {
        if (std::fabs(d - pi) < std::fabs(d)) {
            while (std::fabs(d - pi) < std::fabs(d))
                d -= pi;
        } else {
            while (std::fabs(d + pi) < std::fabs(d))
                d += pi;
        }
    }
    const double df = f2 - f1;
    if (df == 0.0) return 0.0;
    return d * -0.1591549430918954 / df;
}

namespace {

double LevelDb(TableResponseFn respond, const void* source, double f) {
    double re = 0.0, im = 0.0;
    respond(source, 2 * std::numbers::pi * f, &re, &im);
    return 10.0 * std::log10(re * re + im * im);
}

} // namespace

bool FindTableBand(const double* table, std::size_t count, TableResponseFn respond, const void* source,
                   double* upper, double* width, double* peak) {
    if (!table || count < 3) {
        *upper = *width = *peak = 0.0;
        return false;
    }
    const std::size_t rows = count / 3;
    *upper = table[(rows - 1) * 3];
    double peakFreq = table[0];
    double level = table[1];
    for (std::size_t i = 0; i < rows; ++i) {
        if (table[3 * i + 1] > level) {
            peakFreq = table[3 * i];
            level = table[3 * i + 1];
        }
    }
    *peak = peakFreq;
    const double threshold = level - 6.0;

    double g = peakFreq;
    if (peakFreq == 0.0 && count > 5) g = 0.1 * table[3];
    if (g != 0.0) {
        double r = 0.0;
        do {
            g *= 1.01;
            r = LevelDb(respond, source, g);
        } while (g < *upper && r > threshold);
    }

    double lower = table[0];
    if (lower == 0.0 && count > 5) lower = 0.01 * table[3];
    double p = peakFreq;
    if (lower != 0.0) {
        double r = 0.0;
        do {
            p *= 0.99;
            r = LevelDb(respond, source, p);
        } while (p > lower && r > threshold);
    }

    *width = g - p;
    if (*width == 0.0) *width = *upper;
    return g < *upper;
}

bool SegmentFits(const SamplePoint* first, const SamplePoint* last, double rtol, double atol) {
    if (last - first < 2) return true;
    const double tol = rtol * std::max(std::fabs(first->y), std::fabs(last->y)) + atol;
    const double slope = (last->y - first->y) / (last->x - first->x);
    const bool far = last - first > 128;
    double distance = 0.0;
    for (const SamplePoint* p = first + 1; p < last;) {
        distance = std::fabs(p->y - (first->y + slope * (p->x - first->x)));
        if (distance > tol) break;
        p += (far && last - p > 16) ? 4 : 1;
    }
    return distance <= tol;
}

void ThinCurve(std::vector<SamplePoint>& out, const double* samples, std::size_t n, double dt, double rtol,
               double atol) {
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = {static_cast<double>(i) * dt, samples[2 * i]};
    if (n < 3) return;

    // Compaction in one sweep: kept points are out[0, kept); the point being
    // extended (logical index s = kept) sits at out[head] and the points not yet
    // looked at follow it, so every segment tested is contiguous.
    constexpr std::size_t kMaxCandidates = 9998;
    std::size_t kept = 0;
    std::size_t head = 0;
    while (n - head > 2) {
        std::size_t d = 2; // candidate end head + d
        for (; d < kMaxCandidates + 2; ++d) {
            if (head + d >= n) break;
            if (!SegmentFits(&out[head], &out[head + d], rtol, atol)) break;
        }
        // d is now f - s: the first failing candidate, the count, or 10000.
        out[kept++] = out[head];
        head += d - 1; // with d == 2 nothing was removed and s moves on by one
    }
    while (head < n)
        out[kept++] = out[head++];
    out.resize(kept);
}

} // namespace tarvex

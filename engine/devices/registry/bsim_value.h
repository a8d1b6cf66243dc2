// The number type of the BSIM evaluations: a value carried with its exact
// derivatives by three controlling voltages, so the currents, charges and
// their conductances come from one written formula.
#pragma once

#include "engine/core/libm_quiet.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvex {

// A value and its derivatives by the three controlling voltages of a BSIM
// evaluation (g, d, b: gate, drain and bulk to the reference terminal).
template <class R> struct BsimVal {
    R v = 0, g = 0, d = 0, b = 0;

    BsimVal() = default;
    BsimVal(R value) : v(value) {} // a constant
    BsimVal(R value, R dg, R dd, R db) : v(value), g(dg), d(dd), b(db) {}

    BsimVal& operator+=(const BsimVal& o) {
        v += o.v;
        g += o.g;
        d += o.d;
        b += o.b;
        return *this;
    }
    BsimVal& operator-=(const BsimVal& o) {
        v -= o.v;
        g -= o.g;
        d -= o.d;
        b -= o.b;
        return *this;
    }
    BsimVal& operator*=(R k) {
        v *= k;
        g *= k;
        d *= k;
        b *= k;
        return *this;
    }
};

template <class R> BsimVal<R> operator-(const BsimVal<R>& a) {
    return {-a.v, -a.g, -a.d, -a.b};
}
template <class R> BsimVal<R> operator+(const BsimVal<R>& a, const BsimVal<R>& c) {
    return {a.v + c.v, a.g + c.g, a.d + c.d, a.b + c.b};
}
template <class R> BsimVal<R> operator-(const BsimVal<R>& a, const BsimVal<R>& c) {
    return {a.v - c.v, a.g - c.g, a.d - c.d, a.b - c.b};
}
template <class R> BsimVal<R> operator+(const BsimVal<R>& a, R k) {
    return {a.v + k, a.g, a.d, a.b};
}
template <class R> BsimVal<R> operator+(R k, const BsimVal<R>& a) {
    return {a.v + k, a.g, a.d, a.b};
}
template <class R> BsimVal<R> operator-(const BsimVal<R>& a, R k) {
    return {a.v - k, a.g, a.d, a.b};
}
template <class R> BsimVal<R> operator-(R k, const BsimVal<R>& a) {
    return {k - a.v, -a.g, -a.d, -a.b};
}
template <class R> BsimVal<R> operator*(const BsimVal<R>& a, R k) {
    return {a.v * k, a.g * k, a.d * k, a.b * k};
}
template <class R> BsimVal<R> operator*(R k, const BsimVal<R>& a) {
    return {a.v * k, a.g * k, a.d * k, a.b * k};
}
template <class R> BsimVal<R> operator*(const BsimVal<R>& a, const BsimVal<R>& c) {
    return {a.v * c.v, a.g * c.v + a.v * c.g, a.d * c.v + a.v * c.d, a.b * c.v + a.v * c.b};
}
template <class R> BsimVal<R> operator/(const BsimVal<R>& a, R k) {
    return a * (R(1) / k);
}
template <class R> BsimVal<R> operator/(const BsimVal<R>& a, const BsimVal<R>& c) {
    const R q = a.v / c.v;
    const R r = R(1) / c.v;
    return {q, (a.g - q * c.g) * r, (a.d - q * c.d) * r, (a.b - q * c.b) * r};
}
template <class R> BsimVal<R> operator/(R k, const BsimVal<R>& c) {
    const R q = k / c.v;
    const R s = -q / c.v;
    return {q, s * c.g, s * c.d, s * c.b};
}
#if defined(__SSE2__)
// In double precision (other number types take the generic forms above) the
// value and the bulk derivative are scalars, and the gate and drain derivatives
// g and d are stored as one SSE2 pair. The value stays out of the pair because
// every comparison, square root, exponential and logarithm waits on it: in a
// pair it would wait on the derivatives' shuffles too. Each lane does the
// operation that the generic form does on its component, with the operands in
// the same order, and a negation flips sign bits as the scalar one does. With
// no fused multiply-add every component keeps the generic forms' bits, in
// fewer instructions.
template <> struct BsimVal<double> {
    double v, b;
    union {
        struct {
            double g, d;
        };
        __m128d gd;
    };

    BsimVal() : v(0), b(0), gd(_mm_setzero_pd()) {}
    BsimVal(double value) : v(value), b(0), gd(_mm_setzero_pd()) {} // a constant
    BsimVal(double value, double dg, double dd, double db) : v(value), b(db), gd(_mm_set_pd(dd, dg)) {}
    BsimVal(double value, double db, __m128d pair) : v(value), b(db), gd(pair) {}

    BsimVal& operator+=(const BsimVal& o) { return *this = {v + o.v, b + o.b, _mm_add_pd(gd, o.gd)}; }
    BsimVal& operator-=(const BsimVal& o) { return *this = {v - o.v, b - o.b, _mm_sub_pd(gd, o.gd)}; }
    BsimVal& operator*=(double k) { return *this = {v * k, b * k, _mm_mul_pd(gd, _mm_set1_pd(k))}; }
};

inline BsimVal<double> operator-(const BsimVal<double>& a) {
    return {-a.v, -a.b, _mm_xor_pd(a.gd, _mm_set1_pd(-0.0))};
}
inline BsimVal<double> operator+(const BsimVal<double>& a, const BsimVal<double>& c) {
    return {a.v + c.v, a.b + c.b, _mm_add_pd(a.gd, c.gd)};
}
inline BsimVal<double> operator-(const BsimVal<double>& a, const BsimVal<double>& c) {
    return {a.v - c.v, a.b - c.b, _mm_sub_pd(a.gd, c.gd)};
}
inline BsimVal<double> operator+(const BsimVal<double>& a, double k) {
    return {a.v + k, a.b, a.gd};
}
inline BsimVal<double> operator+(double k, const BsimVal<double>& a) {
    return {a.v + k, a.b, a.gd};
}
inline BsimVal<double> operator-(const BsimVal<double>& a, double k) {
    return {a.v - k, a.b, a.gd};
}
inline BsimVal<double> operator-(double k, const BsimVal<double>& a) {
    return {k - a.v, -a.b, _mm_xor_pd(a.gd, _mm_set1_pd(-0.0))};
}
inline BsimVal<double> operator*(const BsimVal<double>& a, double k) {
    return {a.v * k, a.b * k, _mm_mul_pd(a.gd, _mm_set1_pd(k))};
}
inline BsimVal<double> operator*(double k, const BsimVal<double>& a) {
    return a * k;
}
inline BsimVal<double> operator*(const BsimVal<double>& a, const BsimVal<double>& c) {
    return {a.v * c.v, a.b * c.v + a.v * c.b,
            _mm_add_pd(_mm_mul_pd(a.gd, _mm_set1_pd(c.v)), _mm_mul_pd(_mm_set1_pd(a.v), c.gd))};
}
inline BsimVal<double> operator/(const BsimVal<double>& a, double k) {
    return a * (1.0 / k);
}
inline BsimVal<double> operator/(const BsimVal<double>& a, const BsimVal<double>& c) {
    const double q = a.v / c.v;
    const double r = 1.0 / c.v;
    return {q, (a.b - q * c.b) * r,
            _mm_mul_pd(_mm_sub_pd(a.gd, _mm_mul_pd(_mm_set1_pd(q), c.gd)), _mm_set1_pd(r))};
}
inline BsimVal<double> operator/(double k, const BsimVal<double>& c) {
    const double q = k / c.v;
    const double s = -q / c.v;
    return {q, s * c.b, _mm_mul_pd(_mm_set1_pd(s), c.gd)};
}
inline BsimVal<double> BsimChain(const BsimVal<double>& a, double value, double slope) {
    return {value, slope * a.b, _mm_mul_pd(_mm_set1_pd(slope), a.gd)};
}
#endif

// f(a) with f'(a) = slope.
template <class R> BsimVal<R> BsimChain(const BsimVal<R>& a, R value, R slope) {
    return {value, slope * a.g, slope * a.d, slope * a.b};
}
template <class R> BsimVal<R> BsimSqrt(const BsimVal<R>& a) {
    const R s = std::sqrt(a.v);
    return BsimChain(a, s, R(0.5) / s);
}
template <class R> BsimVal<R> BsimExp(const BsimVal<R>& a) {
    const R e = ExpQuiet(a.v);
    return BsimChain(a, e, e);
}
template <class R> BsimVal<R> BsimLog(const BsimVal<R>& a) {
    return BsimChain(a, LogQuiet(a.v), R(1) / a.v);
}

} // namespace tarvex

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
// In double precision the value and its derivatives are held as two SSE2
// pairs, [v, g] and [d, b], that the components share storage with. Each lane
// does the operation that the generic form above does on its component, with
// the operands in the same order (with two NaN operands the result is the
// first one's); a component that the generic form leaves as it is keeps its
// lane (a scalar operation on the low lane keeps the high one, a move takes the
// low lane of another pair), and a negation flips sign bits as the scalar one
// does. The two quotients by one divisor share a division of pairs. With no
// fused multiply-add every component keeps the generic forms' bits, in fewer
// instructions and half the registers.
template <> struct BsimVal<double> {
    union {
        struct {
            double v, g, d, b;
        };
        struct {
            __m128d lo, hi;
        };
    };

    BsimVal() : lo(_mm_setzero_pd()), hi(_mm_setzero_pd()) {}
    BsimVal(double value) : lo(_mm_set_sd(value)), hi(_mm_setzero_pd()) {} // a constant
    BsimVal(double value, double dg, double dd, double db)
        : lo(_mm_set_pd(dg, value)), hi(_mm_set_pd(db, dd)) {}
    BsimVal(__m128d l, __m128d h) : lo(l), hi(h) {}
    __m128d Lo() const { return lo; }
    __m128d Hi() const { return hi; }

    BsimVal& operator+=(const BsimVal& o) {
        return *this = {_mm_add_pd(Lo(), o.Lo()), _mm_add_pd(Hi(), o.Hi())};
    }
    BsimVal& operator-=(const BsimVal& o) {
        return *this = {_mm_sub_pd(Lo(), o.Lo()), _mm_sub_pd(Hi(), o.Hi())};
    }
    BsimVal& operator*=(double k) {
        const __m128d kk = _mm_set1_pd(k);
        return *this = {_mm_mul_pd(Lo(), kk), _mm_mul_pd(Hi(), kk)};
    }
};

inline BsimVal<double> operator-(const BsimVal<double>& a) {
    const __m128d sign = _mm_set1_pd(-0.0);
    return {_mm_xor_pd(a.Lo(), sign), _mm_xor_pd(a.Hi(), sign)};
}
inline BsimVal<double> operator+(const BsimVal<double>& a, const BsimVal<double>& c) {
    return {_mm_add_pd(a.Lo(), c.Lo()), _mm_add_pd(a.Hi(), c.Hi())};
}
inline BsimVal<double> operator-(const BsimVal<double>& a, const BsimVal<double>& c) {
    return {_mm_sub_pd(a.Lo(), c.Lo()), _mm_sub_pd(a.Hi(), c.Hi())};
}
inline BsimVal<double> operator+(const BsimVal<double>& a, double k) {
    return {_mm_add_sd(a.Lo(), _mm_set_sd(k)), a.Hi()};
}
inline BsimVal<double> operator+(double k, const BsimVal<double>& a) {
    return a + k;
}
inline BsimVal<double> operator-(const BsimVal<double>& a, double k) {
    return {_mm_sub_sd(a.Lo(), _mm_set_sd(k)), a.Hi()};
}
inline BsimVal<double> operator-(double k, const BsimVal<double>& a) {
    const BsimVal<double> n = -a;
    return {_mm_move_sd(n.Lo(), _mm_sub_sd(_mm_set_sd(k), a.Lo())), n.Hi()};
}
inline BsimVal<double> operator*(const BsimVal<double>& a, double k) {
    const __m128d kk = _mm_set1_pd(k);
    return {_mm_mul_pd(a.Lo(), kk), _mm_mul_pd(a.Hi(), kk)};
}
inline BsimVal<double> operator*(double k, const BsimVal<double>& a) {
    return a * k;
}
inline BsimVal<double> operator*(const BsimVal<double>& a, const BsimVal<double>& c) {
    const __m128d av = _mm_set1_pd(a.v), cv = _mm_set1_pd(c.v);
    const __m128d lo = _mm_mul_pd(a.Lo(), cv); // [a.v c.v, a.g c.v]
    return {_mm_move_sd(_mm_add_pd(lo, _mm_mul_pd(av, c.Lo())), lo),
            _mm_add_pd(_mm_mul_pd(a.Hi(), cv), _mm_mul_pd(av, c.Hi()))};
}
inline BsimVal<double> operator/(const BsimVal<double>& a, double k) {
    return a * (1.0 / k);
}
inline BsimVal<double> operator/(const BsimVal<double>& a, const BsimVal<double>& c) {
    const __m128d qr = _mm_div_pd(_mm_set_pd(1.0, a.v), _mm_set1_pd(c.v)); // [a.v / c.v, 1 / c.v]
    const __m128d q = _mm_unpacklo_pd(qr, qr), r = _mm_unpackhi_pd(qr, qr);
    return {_mm_move_sd(_mm_mul_pd(_mm_sub_pd(a.Lo(), _mm_mul_pd(q, c.Lo())), r), qr),
            _mm_mul_pd(_mm_sub_pd(a.Hi(), _mm_mul_pd(q, c.Hi())), r)};
}
inline BsimVal<double> operator/(double k, const BsimVal<double>& c) {
    const double q = k / c.v;
    const __m128d s = _mm_set1_pd(-q / c.v);
    return {_mm_move_sd(_mm_mul_pd(s, c.Lo()), _mm_set_sd(q)), _mm_mul_pd(s, c.Hi())};
}
inline BsimVal<double> BsimChain(const BsimVal<double>& a, double value, double slope) {
    const __m128d s = _mm_set1_pd(slope);
    return {_mm_move_sd(_mm_mul_pd(s, a.Lo()), _mm_set_sd(value)), _mm_mul_pd(s, a.Hi())};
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

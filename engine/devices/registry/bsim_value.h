// The number type of the BSIM evaluations: a value carried with its exact
// derivatives by three controlling voltages, so the currents, charges and
// their conductances come from one written formula.
#pragma once

#include "engine/core/libm_quiet.h"

#include <cmath>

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

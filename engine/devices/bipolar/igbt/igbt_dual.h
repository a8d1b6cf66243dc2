// A value with its gradient over the IGBT's eleven controlling values, so that
// the load's currents and injected node values carry their exact partial
// derivatives (each smoothing function by its own derivative, min and max on
// their active side). Included only by the IGBT load.
#pragma once

#include "engine/devices/bipolar/igbt/igbt_records.h"
#include "engine/expr/value_functions.h"

#include <array>
#include <cmath>

namespace tarvex {

template <class R> struct IgbtDual {
    R v = 0;
    std::array<R, kIgbtControlCount> d{};

    IgbtDual() = default;
    IgbtDual(R value) : v(value) {} // NOLINT: constants mix freely with duals
    static IgbtDual Variable(R value, unsigned k) {
        IgbtDual x(value);
        x.d[k] = 1;
        return x;
    }
    // f(x) with f'(x) = slope.
    IgbtDual Chain(R value, R slope) const {
        IgbtDual r(value);
        for (unsigned k = 0; k < kIgbtControlCount; ++k)
            r.d[k] = slope * d[k];
        return r;
    }
};

template <class R> IgbtDual<R> operator+(const IgbtDual<R>& a, const IgbtDual<R>& b) {
    IgbtDual<R> r(a.v + b.v);
    for (unsigned k = 0; k < kIgbtControlCount; ++k)
        r.d[k] = a.d[k] + b.d[k];
    return r;
}
template <class R> IgbtDual<R> operator-(const IgbtDual<R>& a, const IgbtDual<R>& b) {
    IgbtDual<R> r(a.v - b.v);
    for (unsigned k = 0; k < kIgbtControlCount; ++k)
        r.d[k] = a.d[k] - b.d[k];
    return r;
}
template <class R> IgbtDual<R> operator-(const IgbtDual<R>& a) {
    return a.Chain(-a.v, R(-1));
}
template <class R> IgbtDual<R> operator*(const IgbtDual<R>& a, const IgbtDual<R>& b) {
    IgbtDual<R> r(a.v * b.v);
    for (unsigned k = 0; k < kIgbtControlCount; ++k)
        r.d[k] = a.d[k] * b.v + a.v * b.d[k];
    return r;
}
template <class R> IgbtDual<R> operator/(const IgbtDual<R>& a, const IgbtDual<R>& b) {
    const R inv = R(1) / b.v;
    const R q = a.v * inv;
    IgbtDual<R> r(q);
    for (unsigned k = 0; k < kIgbtControlCount; ++k)
        r.d[k] = (a.d[k] - q * b.d[k]) * inv;
    return r;
}
template <class R> IgbtDual<R> operator+(const IgbtDual<R>& a, R c) {
    IgbtDual<R> r = a;
    r.v += c;
    return r;
}
template <class R> IgbtDual<R> operator+(R c, const IgbtDual<R>& a) {
    return a + c;
}
template <class R> IgbtDual<R> operator-(const IgbtDual<R>& a, R c) {
    return a + (-c);
}
template <class R> IgbtDual<R> operator-(R c, const IgbtDual<R>& a) {
    return a.Chain(c - a.v, R(-1));
}
template <class R> IgbtDual<R> operator*(const IgbtDual<R>& a, R c) {
    return a.Chain(a.v * c, c);
}
template <class R> IgbtDual<R> operator*(R c, const IgbtDual<R>& a) {
    return a.Chain(a.v * c, c);
}
template <class R> IgbtDual<R> operator/(R c, const IgbtDual<R>& a) {
    const R q = c / a.v;
    return a.Chain(q, -q / a.v);
}
template <class R> IgbtDual<R> operator/(const IgbtDual<R>& a, R c) {
    return a * (R(1) / c);
}

// Never below f: x from f + w on, f + w e^((x - (f + w))/w) below.
template <class R> IgbtDual<R> IgbtSoftLower(const IgbtDual<R>& x, R f, R w) {
    if (x.v >= f + w) return x;
    const R e = std::exp((x.v - (f + w)) / w);
    return x.Chain(f + w * e, e);
}
// Never above c: x up to c - w, c - w e^((c - w - x)/w) above.
template <class R> IgbtDual<R> IgbtSoftUpper(const IgbtDual<R>& x, R c, R w) {
    if (x.v <= c - w) return x;
    const R e = std::exp((c - w - x.v) / w);
    return x.Chain(c - w * e, e);
}
template <class R> IgbtDual<R> IgbtTanh(const IgbtDual<R>& x) {
    const R t = std::tanh(x.v);
    return x.Chain(t, R(1) - t * t);
}
template <class R> IgbtDual<R> IgbtMaxConst(const IgbtDual<R>& x, R c) {
    return x.v > c ? x : IgbtDual<R>(c);
}
template <class R> IgbtDual<R> IgbtMin(const IgbtDual<R>& a, const IgbtDual<R>& b) {
    return a.v < b.v ? a : b;
}
template <class R> IgbtDual<R> IgbtSafeSqrt(const IgbtDual<R>& x) {
    if (!(x.v > R(0))) return IgbtDual<R>(R(0));
    const R s = std::sqrt(x.v);
    return x.Chain(s, R(0.5) / s);
}

// The guarded forms of the expression engine, with their exact derivatives.
template <class T> IgbtDual<RealOf<T>> IgbtLimExp(const IgbtDual<RealOf<T>>& x) {
    return x.Chain(GuardedExp<T>(x.v), _dExp<T>(x.v));
}
// ln x above 1/E, its tangent there below (E = e^L).
template <class T> IgbtDual<RealOf<T>> IgbtLimLog(const IgbtDual<RealOf<T>>& x) {
    using C = GuardConstants<T>;
    if (x.v > C::m) return x.Chain(std::log(x.v), RealOf<T>(1) / x.v);
    return x.Chain(-C::L + C::invm * (x.v - C::m), C::invm);
}
template <class T> IgbtDual<RealOf<T>> IgbtLimSinh(const IgbtDual<RealOf<T>>& x) {
    return x.Chain(GuardedSinh<T>(x.v), (_dExp<T>(x.v) + _dExp<T>(-x.v)) / 2);
}
template <class T> IgbtDual<RealOf<T>> IgbtLimAtanh(const IgbtDual<RealOf<T>>& x) {
    return x.Chain(PTatanh<T>(x.v), PTdatanh<T>(x.v));
}
// b^e for a constant e: 1 for e = 0, 0 for a negative base and a fractional e.
template <class T> IgbtDual<RealOf<T>> IgbtSafePow(const IgbtDual<RealOf<T>>& b, RealOf<T> e) {
    using R = RealOf<T>;
    if (e == R(0)) return IgbtDual<R>(R(1));
    return b.Chain(SafePow<T>(b.v, e), e * SafePow<T>(b.v, e - R(1)));
}

} // namespace tarvex

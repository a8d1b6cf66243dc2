// A value with its derivatives by the three bulk-referenced terminal voltages
// VG, VS and VD: the EKV evaluation carries every intermediate quantity in this
// form, so that the conductances and the gate capacitances are the chain rule
// through each step, formed alongside the values.
#pragma once

#include <cmath>

namespace tarvex::ekv {

template <class R> struct Dual {
    R v = 0, g = 0, s = 0, d = 0; // value; d/dVG, d/dVS, d/dVD

    Dual() = default;
    constexpr Dual(R value) : v(value) {} // a constant
    constexpr Dual(R value, R dg, R ds, R dd) : v(value), g(dg), s(ds), d(dd) {}

    // The same derivatives scaled: f(x) with f' = k.
    Dual Chain(R value, R k) const { return {value, k * g, k * s, k * d}; }
};

template <class R> Dual<R> operator+(const Dual<R>& a, const Dual<R>& b) {
    return {a.v + b.v, a.g + b.g, a.s + b.s, a.d + b.d};
}
template <class R> Dual<R> operator-(const Dual<R>& a, const Dual<R>& b) {
    return {a.v - b.v, a.g - b.g, a.s - b.s, a.d - b.d};
}
template <class R> Dual<R> operator-(const Dual<R>& a) {
    return {-a.v, -a.g, -a.s, -a.d};
}
template <class R> Dual<R> operator*(const Dual<R>& a, const Dual<R>& b) {
    return {a.v * b.v, a.g * b.v + a.v * b.g, a.s * b.v + a.v * b.s, a.d * b.v + a.v * b.d};
}
template <class R> Dual<R> operator/(const Dual<R>& a, const Dual<R>& b) {
    const R q = a.v / b.v;
    return {q, (a.g - q * b.g) / b.v, (a.s - q * b.s) / b.v, (a.d - q * b.d) / b.v};
}
template <class R> Dual<R> operator+(const Dual<R>& a, R b) { return {a.v + b, a.g, a.s, a.d}; }
template <class R> Dual<R> operator+(R a, const Dual<R>& b) { return b + a; }
template <class R> Dual<R> operator-(const Dual<R>& a, R b) { return {a.v - b, a.g, a.s, a.d}; }
template <class R> Dual<R> operator-(R a, const Dual<R>& b) { return {a - b.v, -b.g, -b.s, -b.d}; }
template <class R> Dual<R> operator*(const Dual<R>& a, R b) { return {a.v * b, a.g * b, a.s * b, a.d * b}; }
template <class R> Dual<R> operator*(R a, const Dual<R>& b) { return b * a; }
template <class R> Dual<R> operator/(const Dual<R>& a, R b) { return {a.v / b, a.g / b, a.s / b, a.d / b}; }
template <class R> Dual<R> operator/(R a, const Dual<R>& b) {
    const R q = a / b.v;
    const R k = -q / b.v;
    return {q, k * b.g, k * b.s, k * b.d};
}

template <class R> Dual<R> Sqrt(const Dual<R>& a) {
    const R r = std::sqrt(a.v);
    return a.Chain(r, R(0.5) / r);
}
template <class R> Dual<R> Log(const Dual<R>& a) {
    return a.Chain(std::log(a.v), R(1) / a.v);
}
template <class R> Dual<R> Exp(const Dual<R>& a) {
    const R e = std::exp(a.v);
    return a.Chain(e, e);
}
template <class R> Dual<R> Abs(const Dual<R>& a) {
    return a.v < R(0) ? -a : a;
}

} // namespace tarvex::ekv

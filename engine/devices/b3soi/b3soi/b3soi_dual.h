// A value with its first derivatives with respect to the six controlling
// quantities of one B3SOI evaluation (gate, drain, body, substrate and body
// contact voltages against the source, and the temperature rise). The load
// writes the model's equations once over this type; every conductance the
// stamps need is then exact, whatever branch or clamp the equations took.
// Included by the load sources only.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace tarvex {

enum B3soiVar : std::size_t { kSoiVg = 0, kSoiVd = 1, kSoiVb = 2, kSoiVe = 3, kSoiVp = 4, kSoiVt = 5 };
inline constexpr std::size_t kSoiVarCount = 6;

template <class R> struct SoiDual {
    R v = 0;
    std::array<R, kSoiVarCount> d{};

    SoiDual() = default;
    SoiDual(R value) : v(value) {} // NOLINT: a constant is a value without derivatives
    static SoiDual Var(R value, std::size_t k) {
        SoiDual x(value);
        x.d[k] = R(1);
        return x;
    }
    // A value whose derivatives are those of `x` times `slope`.
    static SoiDual Chain(R value, R slope, const SoiDual& x) {
        SoiDual r(value);
        for (std::size_t k = 0; k < kSoiVarCount; ++k) r.d[k] = slope * x.d[k];
        return r;
    }
    SoiDual& operator+=(const SoiDual& o) {
        v += o.v;
        for (std::size_t k = 0; k < kSoiVarCount; ++k) d[k] += o.d[k];
        return *this;
    }
    SoiDual& operator-=(const SoiDual& o) {
        v -= o.v;
        for (std::size_t k = 0; k < kSoiVarCount; ++k) d[k] -= o.d[k];
        return *this;
    }
    SoiDual& operator*=(const SoiDual& o) {
        for (std::size_t k = 0; k < kSoiVarCount; ++k) d[k] = d[k] * o.v + v * o.d[k];
        v *= o.v;
        return *this;
    }
    SoiDual& operator/=(const SoiDual& o) {
        const R inv = R(1) / o.v;
        const R q = v * inv;
        for (std::size_t k = 0; k < kSoiVarCount; ++k) d[k] = (d[k] - q * o.d[k]) * inv;
        v = q;
        return *this;
    }
    SoiDual operator-() const {
        SoiDual r;
        r.v = -v;
        for (std::size_t k = 0; k < kSoiVarCount; ++k) r.d[k] = -d[k];
        return r;
    }
    // The value without its derivatives (a quantity the model holds fixed).
    SoiDual Frozen() const { return SoiDual(v); }
};

template <class R> SoiDual<R> operator+(SoiDual<R> a, const SoiDual<R>& b) { return a += b; }
template <class R> SoiDual<R> operator-(SoiDual<R> a, const SoiDual<R>& b) { return a -= b; }
template <class R> SoiDual<R> operator*(SoiDual<R> a, const SoiDual<R>& b) { return a *= b; }
template <class R> SoiDual<R> operator/(SoiDual<R> a, const SoiDual<R>& b) { return a /= b; }
template <class R> SoiDual<R> operator+(SoiDual<R> a, R b) { a.v += b; return a; }
template <class R> SoiDual<R> operator+(R b, SoiDual<R> a) { a.v += b; return a; }
template <class R> SoiDual<R> operator-(SoiDual<R> a, R b) { a.v -= b; return a; }
template <class R> SoiDual<R> operator-(R b, const SoiDual<R>& a) { return -a + b; }
template <class R> SoiDual<R> operator*(SoiDual<R> a, R b) {
    a.v *= b;
    for (auto& x : a.d) x *= b;
    return a;
}
template <class R> SoiDual<R> operator*(R b, SoiDual<R> a) { return a * b; }
template <class R> SoiDual<R> operator/(SoiDual<R> a, R b) { return a * (R(1) / b); }
template <class R> SoiDual<R> operator/(R b, const SoiDual<R>& a) {
    const R inv = R(1) / a.v;
    return SoiDual<R>::Chain(b * inv, -b * inv * inv, a);
}

template <class R> bool operator<(const SoiDual<R>& a, R b) { return a.v < b; }
template <class R> bool operator>(const SoiDual<R>& a, R b) { return a.v > b; }
template <class R> bool operator<=(const SoiDual<R>& a, R b) { return a.v <= b; }
template <class R> bool operator>=(const SoiDual<R>& a, R b) { return a.v >= b; }

template <class R> SoiDual<R> sqrt(const SoiDual<R>& a) {
    const R s = std::sqrt(a.v);
    return SoiDual<R>::Chain(s, R(0.5) / s, a);
}
template <class R> SoiDual<R> exp(const SoiDual<R>& a) {
    const R e = std::exp(a.v);
    return SoiDual<R>::Chain(e, e, a);
}
template <class R> SoiDual<R> log(const SoiDual<R>& a) { return SoiDual<R>::Chain(std::log(a.v), R(1) / a.v, a); }
template <class R> SoiDual<R> pow(const SoiDual<R>& a, R p) {
    const R y = std::pow(a.v, p);
    return SoiDual<R>::Chain(y, p * y / a.v, a);
}
// base^a for a constant base.
template <class R> SoiDual<R> pow(R base, const SoiDual<R>& a) {
    const R y = std::pow(base, a.v);
    return SoiDual<R>::Chain(y, y * std::log(base), a);
}

} // namespace tarvex

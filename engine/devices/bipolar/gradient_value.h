// A value with its partial derivatives over N controlling voltages (forward-mode
// differentiation), so that a compact model's currents and charges carry their
// exact derivatives through every smoothing and capping function. Constants mix
// freely with gradient values; a function of one value takes its own slope
// through Chain.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace tarvex {

template <class R, std::size_t N> struct GradientValue {
    R v = 0;
    std::array<R, N> d{};

    GradientValue() = default;
    GradientValue(R value) : v(value) {} // NOLINT: constants mix with gradient values
    static GradientValue Variable(R value, std::size_t k) {
        GradientValue x(value);
        x.d[k] = 1;
        return x;
    }
    // f(x) with f'(x) = slope.
    GradientValue Chain(R value, R slope) const {
        GradientValue r(value);
        for (std::size_t k = 0; k < N; ++k) r.d[k] = slope * d[k];
        return r;
    }
    // The derivatives alone, as a value of 0 with them.
    GradientValue Slopes() const {
        GradientValue r;
        r.d = d;
        return r;
    }
    GradientValue& operator+=(const GradientValue& b) {
        v += b.v;
        for (std::size_t k = 0; k < N; ++k) d[k] += b.d[k];
        return *this;
    }
    GradientValue& operator-=(const GradientValue& b) {
        v -= b.v;
        for (std::size_t k = 0; k < N; ++k) d[k] -= b.d[k];
        return *this;
    }
};

template <class R, std::size_t N>
GradientValue<R, N> operator+(GradientValue<R, N> a, const GradientValue<R, N>& b) {
    return a += b;
}
template <class R, std::size_t N>
GradientValue<R, N> operator-(GradientValue<R, N> a, const GradientValue<R, N>& b) {
    return a -= b;
}
template <class R, std::size_t N> GradientValue<R, N> operator-(const GradientValue<R, N>& a) {
    return a.Chain(-a.v, R(-1));
}
template <class R, std::size_t N>
GradientValue<R, N> operator*(const GradientValue<R, N>& a, const GradientValue<R, N>& b) {
    GradientValue<R, N> r(a.v * b.v);
    for (std::size_t k = 0; k < N; ++k) r.d[k] = a.d[k] * b.v + a.v * b.d[k];
    return r;
}
template <class R, std::size_t N>
GradientValue<R, N> operator/(const GradientValue<R, N>& a, const GradientValue<R, N>& b) {
    const R inv = R(1) / b.v;
    const R q = a.v * inv;
    GradientValue<R, N> r(q);
    for (std::size_t k = 0; k < N; ++k) r.d[k] = (a.d[k] - q * b.d[k]) * inv;
    return r;
}
// Mixed forms with a plain number on either side.
template <class R, std::size_t N> GradientValue<R, N> operator+(GradientValue<R, N> a, R b) {
    a.v += b;
    return a;
}
template <class R, std::size_t N> GradientValue<R, N> operator+(R a, GradientValue<R, N> b) {
    b.v += a;
    return b;
}
template <class R, std::size_t N> GradientValue<R, N> operator-(GradientValue<R, N> a, R b) {
    a.v -= b;
    return a;
}
template <class R, std::size_t N> GradientValue<R, N> operator-(R a, const GradientValue<R, N>& b) {
    return b.Chain(a - b.v, R(-1));
}
template <class R, std::size_t N> GradientValue<R, N> operator*(const GradientValue<R, N>& a, R b) {
    return a.Chain(a.v * b, b);
}
template <class R, std::size_t N> GradientValue<R, N> operator*(R a, const GradientValue<R, N>& b) {
    return b.Chain(a * b.v, a);
}
template <class R, std::size_t N> GradientValue<R, N> operator/(const GradientValue<R, N>& a, R b) {
    const R inv = R(1) / b;
    return a.Chain(a.v * inv, inv);
}
template <class R, std::size_t N> GradientValue<R, N> operator/(R a, const GradientValue<R, N>& b) {
    const R q = a / b.v;
    return b.Chain(q, -q / b.v);
}

template <class R, std::size_t N> GradientValue<R, N> exp(const GradientValue<R, N>& a) {
    const R e = std::exp(a.v);
    return a.Chain(e, e);
}
template <class R, std::size_t N> GradientValue<R, N> log(const GradientValue<R, N>& a) {
    return a.Chain(std::log(a.v), R(1) / a.v);
}
template <class R, std::size_t N> GradientValue<R, N> sqrt(const GradientValue<R, N>& a) {
    const R s = std::sqrt(a.v);
    return a.Chain(s, R(0.5) / s);
}

// The value of a plain number or of a gradient value.
template <class R> R ValueOf(R x) { return x; }
template <class R, std::size_t N> R ValueOf(const GradientValue<R, N>& x) { return x.v; }

} // namespace tarvex

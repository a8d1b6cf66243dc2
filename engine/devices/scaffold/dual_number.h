// The number type of the device evaluations: a value carried with its first
// derivatives by N controlling quantities (forward-mode differentiation), so
// that a compact model's equations are written once and every current, charge
// and conductance the stamps need comes out exact through each branch, clamp
// and smoothing. Constants mix freely with dual numbers; a function of one
// value takes its own slope through Chain. Every operation is inlined where it
// is used, so that the components of temporaries stay in registers.
#pragma once

#include "engine/core/force_inline.h"
#include "engine/core/libm_quiet.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvex {

// How a device's equations round their quotients. Each flag replaces, for one
// form of division, the division by a product with the divisor's reciprocal;
// a device keeps the forms its equations were written and checked with, since
// the two round differently.
struct DualDivision {
    bool valueByReciprocal = false;    // a/b: the value a (1/b), not a/b
    bool slopesByReciprocal = false;   // a/b: the slopes (a' - q b') (1/b), not (a' - q b') / b
    bool byConstantReciprocal = false; // a/k: every component times 1/k, not divided by k
    bool ofConstantReciprocal =
        false; // k/b: the value k (1/b) and the slope -k (1/b) (1/b), not q = k/b and -q/b
};

// A value v and its derivatives d[k] by the N controlling quantities.
template <class R, std::size_t N, DualDivision kDivision = DualDivision{}> struct Dual {
    R v = 0;
    std::array<R, N> d{};

    Dual() = default;
    Dual(R value) : v(value) {} // NOLINT: a constant is a value without derivatives
    template <class... P>
    requires(sizeof...(P) == N && (std::is_convertible_v<P, R> && ...)) Dual(R value, P... partials)
        : v(value), d{static_cast<R>(partials)...} {}

    // f(k) for k = 0 .. N-1, each call with a constant index.
    template <class F> TARVEX_FORCE_INLINE static void Each(F&& f) {
        [&]<std::size_t... k>(std::index_sequence<k...>) TARVEX_FORCE_INLINE {
            (f(k), ...);
        }
        (std::make_index_sequence<N>{});
    }
    // The controlling quantity k itself.
    TARVEX_FORCE_INLINE static Dual Variable(R value, std::size_t k) {
        Dual x(value);
        x.d[k] = R(1);
        return x;
    }
    // f(x) with f'(x) = slope.
    TARVEX_FORCE_INLINE Dual Chain(R value, R slope) const {
        Dual r(value);
        Each([&](std::size_t k) { r.d[k] = slope * d[k]; });
        return r;
    }
    // The derivatives alone, as a value of 0 with them.
    TARVEX_FORCE_INLINE Dual Slopes() const {
        Dual r;
        r.d = d;
        return r;
    }

    TARVEX_FORCE_INLINE Dual& operator+=(const Dual& o) {
        v += o.v;
        Each([&](std::size_t k) { d[k] += o.d[k]; });
        return *this;
    }
    TARVEX_FORCE_INLINE Dual& operator-=(const Dual& o) {
        v -= o.v;
        Each([&](std::size_t k) { d[k] -= o.d[k]; });
        return *this;
    }
    TARVEX_FORCE_INLINE Dual& operator*=(std::type_identity_t<R> k) {
        v *= k;
        Each([&](std::size_t j) { d[j] *= k; });
        return *this;
    }
    TARVEX_FORCE_INLINE Dual& operator*=(const Dual& o);
    TARVEX_FORCE_INLINE Dual& operator/=(const Dual& o);
};

template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator-(const Dual<R, N, K>& a) {
    Dual<R, N, K> r(-a.v);
    Dual<R, N, K>::Each([&](std::size_t k) { r.d[k] = -a.d[k]; });
    return r;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator+(Dual<R, N, K> a, const Dual<R, N, K>& b) {
    return a += b;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator-(Dual<R, N, K> a, const Dual<R, N, K>& b) {
    return a -= b;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator*(const Dual<R, N, K>& a, const Dual<R, N, K>& b) {
    Dual<R, N, K> r(a.v * b.v);
    Dual<R, N, K>::Each([&](std::size_t k) { r.d[k] = a.d[k] * b.v + a.v * b.d[k]; });
    return r;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator/(const Dual<R, N, K>& a, const Dual<R, N, K>& b) {
    const R inv = K.valueByReciprocal || K.slopesByReciprocal ? R(1) / b.v : R(0);
    const R q = K.valueByReciprocal ? a.v * inv : a.v / b.v;
    Dual<R, N, K> r(q);
    Dual<R, N, K>::Each([&](std::size_t k) {
        if constexpr (K.slopesByReciprocal)
            r.d[k] = (a.d[k] - q * b.d[k]) * inv;
        else
            r.d[k] = (a.d[k] - q * b.d[k]) / b.v;
    });
    return r;
}
template <class R, std::size_t N, DualDivision K>
inline Dual<R, N, K>& Dual<R, N, K>::operator*=(const Dual& o) {
    return *this = *this * o;
}
template <class R, std::size_t N, DualDivision K>
inline Dual<R, N, K>& Dual<R, N, K>::operator/=(const Dual& o) {
    return *this = *this / o;
}

// Mixed forms with a plain number on either side.
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator+(Dual<R, N, K> a, std::type_identity_t<R> k) {
    a.v += k;
    return a;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator+(std::type_identity_t<R> k, Dual<R, N, K> a) {
    a.v += k;
    return a;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator-(Dual<R, N, K> a, std::type_identity_t<R> k) {
    a.v -= k;
    return a;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator-(std::type_identity_t<R> k, const Dual<R, N, K>& a) {
    Dual<R, N, K> r(k - a.v);
    Dual<R, N, K>::Each([&](std::size_t j) { r.d[j] = -a.d[j]; });
    return r;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator*(Dual<R, N, K> a, std::type_identity_t<R> k) {
    return a *= k;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator*(std::type_identity_t<R> k, Dual<R, N, K> a) {
    return a *= k;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator/(Dual<R, N, K> a, std::type_identity_t<R> k) {
    if constexpr (K.byConstantReciprocal) {
        return a *= R(1) / k;
    } else {
        a.v /= k;
        Dual<R, N, K>::Each([&](std::size_t j) { a.d[j] /= k; });
        return a;
    }
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> operator/(std::type_identity_t<R> k, const Dual<R, N, K>& b) {
    if constexpr (K.ofConstantReciprocal) {
        const R inv = R(1) / b.v;
        return b.Chain(k * inv, -k * inv * inv);
    } else {
        const R q = k / b.v;
        return b.Chain(q, -q / b.v);
    }
}

#if defined(__SSE2__)
// In double precision with three derivatives (other number types and counts
// take the generic forms above) the first two derivatives are stored as one
// SSE2 pair, the third and the value as scalars. The value stays out of the
// pair because every comparison, square root, exponential and logarithm waits
// on it: in a pair it would wait on the derivatives' shuffles too. Each lane
// does the operation the generic form does on its component, with the operands
// in the same order, and a negation flips sign bits as the scalar one does.
// With no fused multiply-add every component keeps the generic forms' bits, in
// fewer instructions.
template <DualDivision K> struct Dual<double, 3, K> {
    union {
        struct {
            std::array<double, 3> d;
            double v;
        };
        __m128d pair; // d[0], d[1]
    };

    Dual() : d{}, v(0) {}
    Dual(double value) : d{}, v(value) {} // NOLINT: a constant is a value without derivatives
    template <class P0, class P1, class P2>
    requires(std::is_convertible_v<P0, double>&& std::is_convertible_v<P1, double>&&
                 std::is_convertible_v<P2, double>) Dual(double value, P0 d0, P1 d1, P2 d2)
        : d{static_cast<double>(d0), static_cast<double>(d1), static_cast<double>(d2)}, v(value) {}
    TARVEX_FORCE_INLINE Dual(double value, __m128d first, double last) {
        pair = first;
        d[2] = last;
        v = value;
    }

    TARVEX_FORCE_INLINE static Dual Variable(double value, std::size_t k) {
        Dual x(value);
        x.d[k] = 1.0;
        return x;
    }
    TARVEX_FORCE_INLINE Dual Chain(double value, double slope) const {
        return {value, _mm_mul_pd(_mm_set1_pd(slope), pair), slope * d[2]};
    }
    TARVEX_FORCE_INLINE Dual Slopes() const { return {0.0, pair, d[2]}; }

    TARVEX_FORCE_INLINE Dual& operator+=(const Dual& o) {
        return *this = {v + o.v, _mm_add_pd(pair, o.pair), d[2] + o.d[2]};
    }
    TARVEX_FORCE_INLINE Dual& operator-=(const Dual& o) {
        return *this = {v - o.v, _mm_sub_pd(pair, o.pair), d[2] - o.d[2]};
    }
    TARVEX_FORCE_INLINE Dual& operator*=(double k) {
        return *this = {v * k, _mm_mul_pd(pair, _mm_set1_pd(k)), d[2] * k};
    }
    TARVEX_FORCE_INLINE Dual& operator*=(const Dual& o);
    TARVEX_FORCE_INLINE Dual& operator/=(const Dual& o);
};

template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator-(const Dual<double, 3, K>& a) {
    return {-a.v, _mm_xor_pd(a.pair, _mm_set1_pd(-0.0)), -a.d[2]};
}
template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator+(const Dual<double, 3, K>& a,
                                                        const Dual<double, 3, K>& b) {
    return {a.v + b.v, _mm_add_pd(a.pair, b.pair), a.d[2] + b.d[2]};
}
template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator-(const Dual<double, 3, K>& a,
                                                        const Dual<double, 3, K>& b) {
    return {a.v - b.v, _mm_sub_pd(a.pair, b.pair), a.d[2] - b.d[2]};
}
template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator*(const Dual<double, 3, K>& a,
                                                        const Dual<double, 3, K>& b) {
    return {a.v * b.v, _mm_add_pd(_mm_mul_pd(a.pair, _mm_set1_pd(b.v)), _mm_mul_pd(_mm_set1_pd(a.v), b.pair)),
            a.d[2] * b.v + a.v * b.d[2]};
}
template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator/(const Dual<double, 3, K>& a,
                                                        const Dual<double, 3, K>& b) {
    const double inv = K.valueByReciprocal || K.slopesByReciprocal ? 1.0 / b.v : 0.0;
    const double q = K.valueByReciprocal ? a.v * inv : a.v / b.v;
    const __m128d top = _mm_sub_pd(a.pair, _mm_mul_pd(_mm_set1_pd(q), b.pair));
    const double last = a.d[2] - q * b.d[2];
    if constexpr (K.slopesByReciprocal)
        return {q, _mm_mul_pd(top, _mm_set1_pd(inv)), last * inv};
    else
        return {q, _mm_div_pd(top, _mm_set1_pd(b.v)), last / b.v};
}
template <DualDivision K> inline Dual<double, 3, K>& Dual<double, 3, K>::operator*=(const Dual& o) {
    return *this = *this * o;
}
template <DualDivision K> inline Dual<double, 3, K>& Dual<double, 3, K>::operator/=(const Dual& o) {
    return *this = *this / o;
}
template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator+(const Dual<double, 3, K>& a, double k) {
    return {a.v + k, a.pair, a.d[2]};
}
template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator+(double k, const Dual<double, 3, K>& a) {
    return {a.v + k, a.pair, a.d[2]};
}
template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator-(const Dual<double, 3, K>& a, double k) {
    return {a.v - k, a.pair, a.d[2]};
}
template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator-(double k, const Dual<double, 3, K>& a) {
    return {k - a.v, _mm_xor_pd(a.pair, _mm_set1_pd(-0.0)), -a.d[2]};
}
template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator*(const Dual<double, 3, K>& a, double k) {
    return {a.v * k, _mm_mul_pd(a.pair, _mm_set1_pd(k)), a.d[2] * k};
}
template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator*(double k, const Dual<double, 3, K>& a) {
    return a * k;
}
template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator/(const Dual<double, 3, K>& a, double k) {
    if constexpr (K.byConstantReciprocal)
        return a * (1.0 / k);
    else
        return {a.v / k, _mm_div_pd(a.pair, _mm_set1_pd(k)), a.d[2] / k};
}
template <DualDivision K>
TARVEX_FORCE_INLINE inline Dual<double, 3, K> operator/(double k, const Dual<double, 3, K>& b) {
    if constexpr (K.ofConstantReciprocal) {
        const double inv = 1.0 / b.v;
        return b.Chain(k * inv, -k * inv * inv);
    } else {
        const double q = k / b.v;
        return b.Chain(q, -q / b.v);
    }
}
#endif

// Comparisons of the value with a plain number.
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline bool operator<(const Dual<R, N, K>& a, std::type_identity_t<R> k) {
    return a.v < k;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline bool operator>(const Dual<R, N, K>& a, std::type_identity_t<R> k) {
    return a.v > k;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline bool operator<=(const Dual<R, N, K>& a, std::type_identity_t<R> k) {
    return a.v <= k;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline bool operator>=(const Dual<R, N, K>& a, std::type_identity_t<R> k) {
    return a.v >= k;
}

template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> sqrt(const Dual<R, N, K>& a) {
    const R s = std::sqrt(a.v);
    return a.Chain(s, R(0.5) / s);
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> exp(const Dual<R, N, K>& a) {
    const R e = ExpQuiet(a.v);
    return a.Chain(e, e);
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> log(const Dual<R, N, K>& a) {
    return a.Chain(LogQuiet(a.v), R(1) / a.v);
}
// a^p with its slope p a^(p-1), a power of its own.
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> pow(const Dual<R, N, K>& a, std::type_identity_t<R> p) {
    return a.Chain(std::pow(a.v, p), p * std::pow(a.v, p - R(1)));
}
// a^p with its slope p a^p / a formed from the power itself (a not 0).
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> PowOverBase(const Dual<R, N, K>& a, std::type_identity_t<R> p) {
    const R y = std::pow(a.v, p);
    return a.Chain(y, p * y / a.v);
}
// base^a for a constant base.
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline Dual<R, N, K> pow(std::type_identity_t<R> base, const Dual<R, N, K>& a) {
    const R y = std::pow(base, a.v);
    return a.Chain(y, y * std::log(base));
}

// The value of a plain number or of a dual number.
template <class R> TARVEX_FORCE_INLINE inline R ValueOf(R x) {
    return x;
}
template <class R, std::size_t N, DualDivision K>
TARVEX_FORCE_INLINE inline R ValueOf(const Dual<R, N, K>& x) {
    return x.v;
}

} // namespace tarvex

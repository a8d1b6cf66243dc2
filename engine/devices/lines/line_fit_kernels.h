// What the fitted lines (TXL and CPL) share: the 3 x 3 solve of a rational fit's denominator,
// the roots of its cubic (a real one, then two more or a complex pair) and the residue of a
// cubic fit at one of its poles.
#pragma once

#include "engine/core/raise_format.h"

#include <array>
#include <cmath>
#include <utility>

namespace tarvex {

template <class R> using FitRows = std::array<std::array<R, 4>, 3>;

// Gauss-Jordan on the 3 x 4 augmented system, largest pivot of each column (the first on a
// tie); a pivot below `threshold` raises `message`.
template <class R> std::array<R, 3> FitSolve3(FitRows<R> a, R threshold, const wchar_t* message) {
    for (int k = 0; k < 3; ++k) {
        int pivot = k;
        for (int i = k + 1; i < 3; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) pivot = i;
        if (!(std::fabs(a[pivot][k]) >= threshold)) RaiseTarvexErrorArgs(message);
        std::swap(a[pivot], a[k]);
        const R p = a[k][k];
        for (int j = k; j < 4; ++j) a[k][j] /= p;
        for (int i = 0; i < 3; ++i) {
            if (i == k) continue;
            const R f = a[i][k];
            for (int j = k; j < 4; ++j) a[i][j] -= f * a[k][j];
        }
    }
    return {a[0][3], a[1][3], a[2][3]};
}

// Roots of x^3 + a x^2 + b x + c: a real one, then either two more real ones (pair false) or
// the real and imaginary part of a complex pair (pair true).
template <class R> struct CubicRoots {
    std::array<R, 3> x{};
    bool pair = false;
};

template <class R> CubicRoots<R> FitCubicRoots(R a, R b, R c) {
    const R q = (a * a - 3 * b) / 9;
    const R r = (2 * a * a * a - 9 * a * b + 27 * c) / 54;
    const R d = q * q * q - r * r;
    R x0;
    if (d >= 0) {
        x0 = -2 * std::sqrt(q) * std::cos(std::acos(r / (q * std::sqrt(q))) / 3) - a / 3;
    } else if (r > 0) {
        const R t = std::pow(r + std::sqrt(-d), R(0.3333333333333333));
        x0 = -a / 3 - (t + q / t);
    } else if (r == 0) {
        x0 = -a / 3;
    } else {
        const R t = std::pow(std::sqrt(-d) - r, R(0.3333333333333333));
        x0 = t + q / t - a / 3;
    }
    // Newton polish: the root is the value before the first step of at most 5e-4.
    R x = x0;
    for (int n = 0; n < 32; ++n) {
        const R f = ((x + a) * x + b) * x + c;
        const R fp = (3 * x + 2 * a) * x + b;
        const R next = x - f / fp;
        if (std::fabs(next - x) <= R(0.0005)) {
            x0 = x;
            break;
        }
        x = next;
    }
    CubicRoots<R> roots;
    roots.x[0] = x0;
    const R s = x0 + a;
    const R pq = -c / x0;
    const R disc = s * s - 4 * pq;
    if (disc >= 0) {
        const R t = s < 0 ? -std::sqrt(disc) : std::sqrt(disc);
        roots.x[1] = -(s + t) / 2;
        roots.x[2] = pq / roots.x[1];
    } else {
        roots.pair = true;
        roots.x[1] = -s / 2;
        roots.x[2] = std::sqrt(-disc) / 2;
    }
    return roots;
}

// (n2 x^2 + n1 x + n0) / (3 x^2 + 2 d2 x + d1): the residue at a root x of x^3 + d2 x^2 + d1 x + d0
// of a fit whose numerator exceeds that cubic by n2 x^2 + n1 x + n0.
template <class R, class X> X FitResidue(R n2, R n1, R n0, R d2, R d1, X x) {
    return (n2 * x * x + n1 * x + n0) / (R(3) * x * x + R(2) * d2 * x + d1);
}

} // namespace tarvex

// The small dense matrix steps of the coupled line's set-up on the upper-left n x n of its
// 16 x 16 matrices: products, transposes and the Gauss-Jordan inverse.
#pragma once

#include "engine/core/raise_format.h"
#include "engine/devices/lines/cpl/cpl_device.h"

#include <array>
#include <cmath>
#include <utility>

namespace tarvex {

template <class R> CplMatrix<R> CplMultiply(int n, const CplMatrix<R>& a, const CplMatrix<R>& b) {
    CplMatrix<R> out{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            R s = 0;
            for (int k = 0; k < n; ++k)
                s += a[i][k] * b[k][j];
            out[i][j] = s;
        }
    return out;
}

template <class R> CplMatrix<R> CplTransposed(int n, const CplMatrix<R>& a) {
    CplMatrix<R> out{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            out[i][j] = a[j][i];
    return out;
}

// Gauss-Jordan on [m | identity] with the largest pivot of each column (the first on a tie).
template <class R> CplMatrix<R> CplInverse(int n, const CplMatrix<R>& m) {
    std::array<std::array<R, 2 * kCplMaxConductors>, kCplMaxConductors> a{};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            a[i][j] = m[i][j];
        a[i][n + i] = 1;
    }
    for (int k = 0; k < n; ++k) {
        int pivot = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) pivot = i;
        if (!(std::fabs(a[pivot][k]) >= R(1e-88)))
            RaiseTarvexErrorArgs(L"Can not choose a pivot in Gaussian_Elimination2()");
        std::swap(a[pivot], a[k]);
        const R p = a[k][k];
        for (int j = k + 1; j < 2 * n; ++j)
            a[k][j] /= p;
        a[k][k] = 1;
        for (int i = 0; i < n; ++i) {
            if (i == k) continue;
            const R f = a[i][k];
            a[i][k] = 0;
            for (int j = k + 1; j < 2 * n; ++j)
                a[i][j] -= f * a[k][j];
        }
    }
    CplMatrix<R> inv{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            inv[i][j] = a[i][n + j];
    return inv;
}

} // namespace tarvex

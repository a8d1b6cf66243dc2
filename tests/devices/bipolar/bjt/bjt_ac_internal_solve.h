// For AC tests of the bipolar transistor: completes an AC solution in which the
// terminal voltages are chosen freely, by solving the device's internal nodes
// so that Kirchhoff's law holds there, as a real AC solution would have it.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"
#include "engine/sparse/sparse_matrix.h"

#include <complex>
#include <cstdint>
#include <utility>
#include <vector>

namespace tarvex::test_support {

// The complex element (row, col), 0 when the matrix has none.
template <class T> std::complex<double> AcElement(CKTcircuit<T>* ckt, std::int32_t row, std::int32_t col) {
    if (row < 1 || col < 1 || row > ckt->matrix->Size || col > ckt->matrix->Size) return 0;
    MatrixElement<T>* e = spFindElement(*ckt->matrix, row, col);
    return e ? std::complex<double>(static_cast<double>(e->Real), static_cast<double>(e->Imag)) : 0.0;
}

// The current into the device at `row` over the AC solution in CKTrhsOld/CKTirhsOld.
template <class T> std::complex<double> AcRowCurrent(CKTcircuit<T>* ckt, std::int32_t row) {
    std::complex<double> i = 0;
    for (std::int32_t col = 1; col <= ckt->matrix->Size; ++col) {
        const auto n = static_cast<std::size_t>(col);
        i += AcElement(ckt, row, col) *
             std::complex<double>(static_cast<double>(ckt->CKTrhsOld[n]), static_cast<double>(ckt->CKTirhsOld[n]));
    }
    return i;
}

// Sets the voltages of `internal` so that their rows carry no current, the
// other nodes keeping theirs (Gaussian elimination with partial pivoting).
template <class T> void SolveInternalNodes(CKTcircuit<T>* ckt, const std::vector<std::int32_t>& internal) {
    using cplx = std::complex<double>;
    const std::size_t n = internal.size();
    std::vector<std::vector<cplx>> a(n, std::vector<cplx>(n + 1, 0.0));
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t c = 0; c < n; ++c) a[r][c] = AcElement(ckt, internal[r], internal[c]);
        // Right-hand side: minus the current the other nodes drive into this row.
        for (std::int32_t col = 1; col <= ckt->matrix->Size; ++col) {
            bool inner = false;
            for (const std::int32_t k : internal) inner = inner || k == col;
            if (inner) continue;
            const auto v = static_cast<std::size_t>(col);
            a[r][n] -= AcElement(ckt, internal[r], col) *
                       cplx(static_cast<double>(ckt->CKTrhsOld[v]), static_cast<double>(ckt->CKTirhsOld[v]));
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        for (std::size_t r = k + 1; r < n; ++r)
            if (std::abs(a[r][k]) > std::abs(a[p][k])) p = r;
        std::swap(a[k], a[p]);
        for (std::size_t r = k + 1; r < n; ++r) {
            const cplx f = a[r][k] / a[k][k];
            for (std::size_t c = k; c <= n; ++c) a[r][c] -= f * a[k][c];
        }
    }
    std::vector<cplx> x(n);
    for (std::size_t k = n; k-- > 0;) {
        cplx s = a[k][n];
        for (std::size_t c = k + 1; c < n; ++c) s -= a[k][c] * x[c];
        x[k] = s / a[k][k];
    }
    for (std::size_t k = 0; k < n; ++k) {
        const auto v = static_cast<std::size_t>(internal[k]);
        ckt->CKTrhsOld[v] = static_cast<RealOf<T>>(x[k].real());
        ckt->CKTirhsOld[v] = static_cast<RealOf<T>>(x[k].imag());
    }
}

} // namespace tarvex::test_support

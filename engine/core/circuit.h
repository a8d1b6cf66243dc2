// The circuit of one deck pass. Only the fields the matrix glue touches exist so
// far; the rest of the record (models, node table, states, analysis fields) comes
// with the circuit object itself. `matrix`, `rhs`, `nonConvergence` and `owner` keep
// the core's names, the iteration fields the analyses' names. CKTniState bits:
// 1 the Newton iteration must reorder, 4 vectors not yet sized, 16 the AC solve must
// reorder, 256 preordering done.
#pragma once

#include "engine/core/solver_state_fwd.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> struct MatrixFrame;

template <class T> struct CKTcircuit {
    using Real = typename T::Real;

    CKTcircuit() = default;
    CKTcircuit(const CKTcircuit&) = delete;
    CKTcircuit& operator=(const CKTcircuit&) = delete;

    MatrixFrame<T>* matrix = nullptr;
    std::vector<Real> rhs;        // right-hand side, real part, by equation number
    std::vector<Real> CKTrhsOld;  // solution, real part
    std::vector<Real> CKTirhs;    // right-hand side, imaginary part
    std::vector<Real> CKTirhsOld; // solution, imaginary part
    std::uint32_t CKTniState = 0;
    std::atomic<std::uint32_t> nonConvergence{0};
    double CKTpivotRelTol = 1e-3;
    double CKTpivotAbsTol = 1e-13;
    SolverGlobals<T>* owner = nullptr;
};

} // namespace tarvex

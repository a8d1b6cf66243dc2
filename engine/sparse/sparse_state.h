// Solver-state fields owned by the sparse matrix solver and the Matrix Compiler.
// SparseCommonState is a base of SolverGlobalsCommon (shared by both number
// types); SparseState<T> is a base of SolverGlobals<T>.
#pragma once

namespace tarvex {

struct SparseCommonState {};

template <class T> struct SparseState {};

} // namespace tarvex

// Solver-state fields owned by the expression engine (tokenizer state, deck-time evaluator).
// ExprCommonState is a base of SolverGlobalsCommon (shared by both number
// types); ExprState<T> is a base of SolverGlobals<T>.
#pragma once

namespace tarvex {

struct ExprCommonState {};

template <class T> struct ExprState {};

} // namespace tarvex

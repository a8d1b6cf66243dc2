// Symbolic differentiation of behavioural-expression trees. Derivatives are
// built once, at device set-up, entirely through the node constructors, so they
// come out simplified and share their subtrees with the value tree; the
// expression-level entry (BuildDerivativeTrees) is declared with the source
// evaluation in source_derivatives.h.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/expr_state_fwd.h"

#include <cstdint>

namespace tarvex {

template <class T> class INPparseNode;

// d(tree)/d(variable v); never null. With `hold` set, variables made from a
// special name (those with a varName) count as constants.
template <class T>
INPparseNode<T>* DifferentiateParseTree(ExprState<T>& g, INPparseNode<T>* tree, std::uint32_t v, bool hold);

// The derivative of limit(x, a, b) given the derivatives of its arguments.
template <class T>
INPparseNode<T>* MakeLimitDerivative(ExprState<T>& g, INPparseNode<T>* x, INPparseNode<T>* a, INPparseNode<T>* b,
                                     INPparseNode<T>* dx, INPparseNode<T>* da, INPparseNode<T>* db);

// A new table-slope node over the table call `table`; the caller sets its
// `left` (the slope below the first point) and `right` (above the last).
template <class T> INPparseNode<T>* MakeTableDerivative(ExprState<T>& g, INPparseNode<T>* table);

} // namespace tarvex

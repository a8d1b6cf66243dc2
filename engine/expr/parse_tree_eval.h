// Real evaluation of a behavioural-expression tree for given variable values.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/expr_state_fwd.h"

namespace tarvex {

template <class T> class INPparseNode;

// The value of `tree` with values[k] bound to variable k of its expression.
template <class T> RealOf<T> EvaluateParseTree(ExprState<T>& g, INPparseNode<T>* tree, const RealOf<T>* values);

} // namespace tarvex

// What a device whose value is an expression of circuit quantities needs at
// set-up and at each load: the derivative trees, the sharing of repeated
// sub-expressions, and the evaluation of the value with its partials.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/expr_state_fwd.h"

namespace tarvex {

template <class T> struct CompiledExpression;

// d(root)/d(variable) for every variable; `time` only without hold, and then
// also the first and second time derivatives.
template <class T> void BuildDerivativeTrees(ExprState<T>& g, CompiledExpression<T>* expression, bool hold);
// Factors repeated sub-expressions of the value and derivative trees into the
// expression's cached nodes.
template <class T> void ShareCommonSubexpressions(ExprState<T>& g, CompiledExpression<T>* expression);
// The value of the expression; partials[k] receives d/d(variable k) for every
// variable that has a derivative tree (others are left alone).
template <class T>
RealOf<T> EvaluateSourceWithDerivatives(ExprState<T>& g, CompiledExpression<T>* expression, const RealOf<T>* values,
                                        RealOf<T>* partials);

} // namespace tarvex

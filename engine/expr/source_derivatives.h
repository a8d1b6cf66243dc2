// What a device whose value is an expression of circuit quantities needs at
// set-up and at each load: the derivative trees, the sharing of repeated
// sub-expressions, and the evaluation of the value with its partials.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/expr_state_fwd.h"

#include <cstdint>

namespace tarvex {

template <class T> struct CompiledExpression;
template <class T> class INPparseNode;

// d(root)/d(variable) for every variable; `time` only without hold, and then
// also the first and second time derivatives.
template <class T> void BuildDerivativeTrees(ExprState<T>& g, CompiledExpression<T>* expression, bool hold);
// Factors repeated sub-expressions of the value and derivative trees into the
// expression's cached nodes.
template <class T> void ShareCommonSubexpressions(ExprState<T>& g, CompiledExpression<T>* expression);
// The value of the expression; partials[k] receives d/d(variable k) for every
// variable that has a derivative tree (others are left alone).
// Partials are finite: NaN becomes 0 and magnitudes stop at ExpressionBound, so
// a singular point gives a huge but usable Jacobian entry. The value tree is
// evaluated first, so table slopes read the lookup of this very point.
template <class T>
RealOf<T> EvaluateSourceWithDerivatives(ExprState<T>& g, CompiledExpression<T>* expression, const RealOf<T>* values,
                                        RealOf<T>* partials);
// The value; *first and *second receive the first and second time derivative
// when given (a null pointer skips that tree).
template <class T>
RealOf<T> EvaluateWithTimeDerivatives(ExprState<T>& g, CompiledExpression<T>* expression, const RealOf<T>* values,
                                      RealOf<T>* first, RealOf<T>* second);
// Recomputes the shared sub-expressions for these values, last to first (later
// ones may read earlier ones' operands); done before each evaluation.
template <class T>
void RefreshCachedNodes(ExprState<T>& g, CompiledExpression<T>* expression, const RealOf<T>* values);

// Marks the variable nodes of index `index` (and state-function calls on the
// way to them, whose first argument only is walked) as held: the
// differentiator then treats them as constants. Done before the derivative
// trees and before any sharing of sub-expressions.
template <class T> void MarkHeldVariable(ExprState<T>& g, INPparseNode<T>* root, std::int32_t index);
template <class T>
void MarkHeldVariableInExpression(ExprState<T>& g, CompiledExpression<T>* expression, std::int32_t index);

} // namespace tarvex

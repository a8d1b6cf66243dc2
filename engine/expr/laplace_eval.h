// Transfer functions of laplace= sources. The compiled tree is H(s) itself:
// every variable reads the Laplace variable s kept in the solver state, and
// constants may carry imaginary parts; H is evaluated by complex arithmetic at
// s = j*w for each angular frequency a caller needs (DC gain, AC load, the
// frequency sweeps of the transient impulse response).
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/complex_value.h"
#include "engine/expr/expr_state_fwd.h"

namespace tarvex {

template <class T> class INPparseNode;
template <class T> struct CompiledExpression;

// base^exponent as laplace= trees and the small-signal evaluation take it: a
// zero exponent gives 1 (unless the base is 0), a zero base with a positive real
// exponent 0, integral real exponents 1 to 24 are products of the base, any
// other power is exp(exponent * log(base)), so 0^0 gives NaN parts.
template <class T> ComplexValue<T> LaplacePower(const ComplexValue<T>& base, const ComplexValue<T>& exponent);

// The value of the tree at the s stored in the solver state.
template <class T> ComplexValue<T> EvaluateLaplaceTree(ExprState<T>& g, INPparseNode<T>* node);
// A table call of a laplace= tree: abscissas compared and interpolated on their
// real parts, ordinates interpolated in both parts.
template <class T> ComplexValue<T> EvaluateLaplaceTable(ExprState<T>& g, INPparseNode<T>* node);

// H(j*w) of the expression's root; a non-finite result raises "The Laplacian is
// singular at DC." (w = 0) or "The Laplacian is singular at {:g}Hz".
template <class T>
ComplexValue<T> EvaluateLaplaceAt(ExprState<T>& g, const CompiledExpression<T>& expression, RealOf<T> w);
// |H(j*w)|, with the same messages when the magnitude is not finite.
template <class T>
RealOf<T> EvaluateLaplaceMagnitudeAt(ExprState<T>& g, const CompiledExpression<T>& expression, RealOf<T> w);

} // namespace tarvex

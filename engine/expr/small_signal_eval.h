// Small-signal (AC) evaluation of the derivative trees of an expression that
// holds state-function calls: complex arithmetic on the real operating-point
// values, with the time operators taking their frequency-domain values (the
// derivative of ddt is j*w, that of idt 1/(j*w), a delay T is exp(-j*w*T)).
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/complex_value.h"
#include "engine/expr/expr_state_fwd.h"

namespace tarvex {

template <class T> class INPparseNode;
template <class T> struct CompiledExpression;

// The complex value of a derivative tree at angular frequency `omega` (the
// AC point's), values holding the operating point. Whatever has no
// small-signal meaning raises "Unsupported mixture of time dependent and
// arbitrary behavior in .AC analysis."; shared (cached) nodes are among it.
template <class T>
ComplexValue<T> EvaluateSmallSignalTree(ExprState<T>& g, INPparseNode<T>* tree, const RealOf<T>* values,
                                        RealOf<T> omega);
// re[k], im[k] = the small-signal derivative with respect to variable k, for
// every derivative tree. The value tree is evaluated first, so table slopes
// read the operating point's lookup.
template <class T>
void EvaluateSmallSignalDerivatives(ExprState<T>& g, CompiledExpression<T>* expression, const RealOf<T>* values,
                                    RealOf<T> omega, RealOf<T>* re, RealOf<T>* im);

} // namespace tarvex

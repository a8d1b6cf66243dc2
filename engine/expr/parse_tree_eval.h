// Real evaluation of a behavioural-expression tree for given variable values,
// the frequency-only evaluator of noise densities, and the accept-step update
// of the state records that state-function calls leave behind.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/expr/expr_state_fwd.h"

namespace tarvex {

template <class T> class INPparseNode;
template <class T> struct StateRecord;
template <class T> struct CompiledExpression;

// The magnitude at which evaluated values stop: far inside the number type's
// range, so that products and quotients of bounded values stay finite.
template <class T> constexpr RealOf<T> ExpressionBound() {
    if constexpr (T::kExtended) {
        return 1e308L;
    } else {
        return 1e200;
    }
}

// NaN becomes 0; beyond +-ExpressionBound the value stops there.
template <class T> inline RealOf<T> BoundValue(RealOf<T> v) {
    const RealOf<T> big = ExpressionBound<T>();
    if (v > big) return big;
    if (v < -big) return -big;
    return v == v ? v : RealOf<T>(0);
}

// The value of `tree` with values[k] bound to variable k of its expression; a
// null tree is 0. Writes the table caches of the tree and, through the state
// functions, the working fields of its state records; allocates nothing.
template <class T> RealOf<T> EvaluateParseTree(ExprState<T>& g, INPparseNode<T>* tree, const RealOf<T>* values);
// A table/tbl call: piecewise-linear lookup, evaluating entries only as far as
// the lookup needs them; leaves the region and the slope in the node.
template <class T> RealOf<T> EvaluateTable(ExprState<T>& g, INPparseNode<T>* table, const RealOf<T>* values);
// The derivative of a table call (its `middle`) from the region and slope of
// that table's latest lookup.
template <class T> RealOf<T> EvaluateTableSlope(ExprState<T>& g, INPparseNode<T>* slope, const RealOf<T>* values);

// The value of a tree whose only free quantity is the frequency: variable 0
// reads *frequency, any other variable its own node's value.
template <class T>
RealOf<T> EvaluateFrequencyTree(ExprState<T>& g, INPparseNode<T>* tree, const RealOf<T>* frequency);
template <class T>
RealOf<T> EvaluateFrequencyTable(ExprState<T>& g, INPparseNode<T>* table, const RealOf<T>* frequency);

// Turns what the state functions computed at an accepted time point into the
// record's accepted state: the integral, the previous input, the delay sample
// (time, input) and the idtmod reduction. Only the accept step calls these, so
// repeated evaluations at one point leave the history alone.
template <class T> void AcceptStateRecord(StateRecord<T>& record, RealOf<T> time);
template <class T> void AcceptStateRecords(CompiledExpression<T>& expression, RealOf<T> time);

} // namespace tarvex

// What the device-reference binding needs of a compiled expression: its term
// list (kinds and values, always of equal length) and the preparation of its
// trees once the terms are bound.
#pragma once

#include "engine/expr/expr_state_fwd.h"
#include "engine/expr/param_variant.h"

#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> std::vector<std::int32_t>& ExprTermKinds(CompiledExpression<T>& expression);
template <class T> std::vector<ParamVariant<T>>& ExprTermValues(CompiledExpression<T>& expression);

// Walks the value tree, the two further trees and the derivative trees with the
// expression made the solver state's current one; null does nothing.
template <class T> void PrepareSourceTrees(ExprState<T>& g, CompiledExpression<T>* expression);

} // namespace tarvex

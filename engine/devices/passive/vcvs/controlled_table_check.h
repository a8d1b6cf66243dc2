// The check of a `table` list of the E and G sources: pairs of numbers, at
// least two of them. The x values are kept in the order written, ascending or
// not: the evaluation never uses a segment whose x do not ascend, so a repeated
// x is a step, not a division by zero. Raises with the instance's display name.
#pragma once

#include "engine/core/solver_traits.h"

#include <string_view>
#include <vector>

namespace tarvex {

template <class T> void CheckSourceTable(const std::vector<RealOf<T>>& table, std::wstring_view instanceName);

} // namespace tarvex

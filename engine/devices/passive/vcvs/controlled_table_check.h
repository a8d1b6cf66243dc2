// The check of a `table` list of the E and G sources: pairs of numbers, at
// least two of them, x strictly ascending (a repeated x would give a segment of
// infinite slope). Raises with the instance's display name.
#pragma once

#include "engine/core/solver_traits.h"

#include <string_view>
#include <vector>

namespace tarvex {

template <class T> void CheckSourceTable(const std::vector<RealOf<T>>& table, std::wstring_view instanceName);

} // namespace tarvex

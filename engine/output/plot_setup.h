// Helpers shared by the plot set-up, the point writers and the plot completion.
#pragma once

#include "engine/output/plot_records.h"

#include <cstdint>

namespace tarvex {

// Variables in the file's variable list: the listed vectors, with the stepped
// quantity in place of the sweep variable (or first) in a stepped single-point plot.
template <class T> std::int32_t ListedVariableCount(const RunDesc<T>& plot);

} // namespace tarvex

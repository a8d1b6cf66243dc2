// The piecewise-linear transfer curve of the E and G `table` forms: pairs
// (x0, y0) ... (xm, ym), m >= 1, x ascending, held flat beyond both ends.
#pragma once

#include "engine/core/solver_traits.h"

#include <cstddef>
#include <vector>

namespace tarvex {

// y(x) with its slope. `cursor` is the pair index of the segment used last; the
// search starts there, so a run of nearby evaluations costs O(1). Below x0 the
// cursor becomes 0, above xm the pair before the last.
template <class T>
RealOf<T> SourceTableEval(const std::vector<RealOf<T>>& table, std::size_t& cursor, RealOf<T> x,
                          RealOf<T>& slope);

} // namespace tarvex

// The piecewise-linear transfer curve of the E and G `table` forms: pairs
// (x0, y0) ... (xm, ym), m >= 1, held flat below x0 and above xm. The x values
// are meant to ascend; where they do not, the search from the cursor still
// stops on a segment with xk < xk+1 around x, so a repeated x is a step and
// never a division by zero.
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

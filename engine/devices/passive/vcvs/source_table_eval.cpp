/*
 * Finds the segment around x by walking from the cursor, and returns the value with the slope that
 * a load such as VCVSload uses to linearise the source.
 */
#include "engine/devices/passive/vcvs/source_table_eval.h"

namespace tarvex {

template <class T>
RealOf<T> SourceTableEval(const std::vector<RealOf<T>>& table, std::size_t& cursor, RealOf<T> x,
                          RealOf<T>& slope) {
    // Needs at least two pairs; six numbers give last = 2.
    const std::size_t last = table.size() / 2 - 1; // pair index of (xm, ym)
    const auto X = [&table](std::size_t k) { return table[2 * k]; };
    const auto Y = [&table](std::size_t k) { return table[2 * k + 1]; };
    // Exactly at an end point the flat side wins, so the slope is 0 there.
    if (x <= X(0)) {
        slope = 0;
        cursor = 0;
        return Y(0);
    }
    if (x >= X(last)) {
        slope = 0;
        cursor = last - 1;
        return Y(last);
    }
    std::size_t k = cursor < last ? cursor : last - 1;
    while (k > 0 && x < X(k))
        --k;
    // Stops in range because x is below X(last) by now.
    while (x > X(k + 1))
        ++k;
    cursor = k;
    slope = (Y(k + 1) - Y(k)) / (X(k + 1) - X(k));
    // For (0,0), (1,10), (3,14) and x = 2, k becomes 1, the slope 2 and the result 4 + 8 = 12.
    return slope * x + (Y(k) - slope * X(k));
}

template RealOf<solver_traits::Binary64T>
SourceTableEval<solver_traits::Binary64T>(const std::vector<RealOf<solver_traits::Binary64T>>&, std::size_t&,
                                          RealOf<solver_traits::Binary64T>,
                                          RealOf<solver_traits::Binary64T>&);
template RealOf<solver_traits::Binary80T>
SourceTableEval<solver_traits::Binary80T>(const std::vector<RealOf<solver_traits::Binary80T>>&, std::size_t&,
                                          RealOf<solver_traits::Binary80T>,
                                          RealOf<solver_traits::Binary80T>&);

} // namespace tarvex

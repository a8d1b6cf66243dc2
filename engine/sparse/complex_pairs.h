// Two complex systems of one binary64 frame, at the same order, factored and
// solved side by side: lane 0 of every SSE2 pair holds the one, lane 1 the
// other. A frequency sweep's refactorisation is one chain of dependent steps
// per point, with few operations in each; two points in the lanes of one pass
// take the chain's latency and the walk over the lists once for both.
// Each lane does exactly the scalar refactorisation's, forward and back
// substitution's operations in their order (the reciprocal's choice of form and
// the forward step's skip of a zero entry made per lane), so either system's
// solution holds the bits the scalar solve gives it.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/sparse/sparse_matrix.h"

#include <cstdint>
#include <vector>

namespace tarvex {

class ComplexPairSolver {
public:
    using Frame = MatrixFrame<solver_traits::Binary64T>;

    // Whether the frame, complex and ordered, can be solved in pairs; makes the
    // walk of its present lists when they are not the ones last seen.
    bool Prepare(Frame& frame);
    // The frame's values and the right-hand sides as loaded for one lane.
    void Take(int lane, const std::vector<double>& re, const std::vector<double>& im);
    // Factors both lanes and substitutes both right-hand sides: 0, or 8 when
    // either lane meets a zero pivot (nothing usable is left then).
    int Solve();
    // A lane's right-hand sides as taken, with the solution at the external
    // columns, written over re and im (of the sizes taken).
    void Solution(int lane, std::vector<double>& re, std::vector<double>& im) const;

private:
    struct alignas(16) Lanes {
        double re[2];
        double im[2];
    };
    const Frame* m_frame = nullptr;
    std::uint64_t m_serial = 0, m_changes = 0;
    std::int32_t m_size = 0;
    std::vector<const MatrixElement<solver_traits::Binary64T>*> m_elements; // by slot
    // The slots' records as runs of neighbours in memory: (first slot, count).
    std::vector<std::int32_t> m_runs;
    // Slots and rows as byte offsets (slot or row times sizeof(Lanes)).
    std::vector<std::int32_t> m_diagonal;                             // slot of each step's pivot
    // Per step from 2 on: the multiplier count, then per multiplier its slot, the
    // pivot's slot, the update count and the updates' (target, factor) slots.
    std::vector<std::int32_t> m_factor;
    std::vector<std::int32_t> m_belowStart, m_below;                  // (row, slot) under each pivot
    std::vector<std::int32_t> m_rightStart, m_right;                  // (column, slot) right of each pivot
    std::vector<std::int32_t> m_rowOf, m_colOf;                       // internal to external
    std::vector<Lanes> m_values, m_x;
    // The entries of the right-hand sides that no column's solution replaces, and
    // their values as each lane took them.
    std::vector<std::int32_t> m_kept;
    std::vector<double> m_keptRe[2], m_keptIm[2];
    std::size_t m_length = 0; // of the right-hand sides taken
};

} // namespace tarvex

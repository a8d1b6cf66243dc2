// The matrix side of the parallel passes: applying a worker's deferred stamps, the
// thread counts of the passes from the "threads" option, the stamp-list capacity
// from the "cache" option, and the per-run reset of the Matrix Compiler's timing.
// The parallel clear itself (spPartitionElements) is declared in sparse_matrix.h.
#pragma once

#include "engine/core/solver_state_fwd.h"

#include <cstdint>

namespace tarvex {

template <class T> struct SolverWorker;

// Adds every deferred stamp of the worker into the matrix (under the solver mutex
// when the device load runs on several threads), empties the list and sets its next
// flush threshold.
template <class T> void StampListApply(SolverWorker<T>& worker, SolverGlobals<T>& g);

// A "threads" value below 1 becomes 1; every pass starts from that count.
void SetSolverThreads(SolverGlobalsCommon& g);
// The "cache" value: stamp-list capacity, 144 for any value below 145, at most 1,048,576.
void SetStampCacheOption(SolverGlobalsCommon& g, std::int64_t value);
// Unsets "threads1" to "threads4", restarts both method trials and forgets their times.
void ResetSolverStatistics(SolverGlobalsCommon& g);

} // namespace tarvex

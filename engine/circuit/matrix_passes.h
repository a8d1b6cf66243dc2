// The matrix side of the parallel passes: applying a worker's deferred stamps, the
// thread counts of the passes from the "threads" option, the stamp-list capacity
// from the "cache" option, and the per-run reset of the Matrix Compiler's timing.
#pragma once

#include "engine/circuit/solver_state_fwd.h"

#include <cstdint>

namespace tarvex {

template <class T> struct SolverWorker;
template <class T> struct MatrixFrame;
template <class T> struct MatrixElement;

// Adds every deferred stamp of the worker into the matrix (under the solver mutex
// when the device load runs on several threads), empties the list and sets its next
// flush threshold.
template <class T> void StampListApply(SolverWorker<T>& worker, CircuitState<T>& g);

// A "threads" value below 1 becomes 1; every pass starts from that count.
void SetSolverThreads(CircuitCommonState& g);
// The "cache" value: stamp-list capacity, 144 for any value below 145, at most 1,048,576.
void SetStampCacheOption(CircuitCommonState& g, std::int64_t value);
// Unsets "threads1" to "threads4", restarts both method trials and forgets their times.
void ResetSolverStatistics(CircuitCommonState& g);

// The parallel clear: the matrix's elements in address order, split among the
// workers (the calling thread alone when no worker was started).
template <class T> void spSortElements(MatrixFrame<T>& frame);
template <class T> int CompareElementAddress(const MatrixElement<T>* a, const MatrixElement<T>* b);
template <class T> void spPartitionElements(CircuitState<T>& g, MatrixFrame<T>* frame);
// The same clear writing `base` (one value per sorted element; null: zeros)
// instead of zeros, the base dropped again however the clear ends.
template <class T>
void spPartitionElementsOnto(CircuitState<T>& g, MatrixFrame<T>* frame, const typename T::Real* base);

} // namespace tarvex

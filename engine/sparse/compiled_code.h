// The Matrix Compiler: per pivot order, the real refactorisation and substitution
// are recorded as flat operation lists (method 1) and translated into generated
// code (method 2; method 3 runs the factor code with the x87 unit at a 64-bit
// mantissa). Which method runs is chosen per run by timing 31 runs of each, or fixed
// by the compilematrix1/compilematrix2 options. Methods live in the state's
// compileMatrix1 (factor) and compileMatrix2 (solve); the timing phase of each in its
// companion: 0 fixed by an option, 1 trial to start, 2 trial running, 3 decided.
#pragma once

#include "engine/sparse/sparse_state.h"
#include "engine/sparse/sparse_state_fwd.h"

#include <array>
#include <cstdint>

namespace tarvex {

// Releases both operation lists and both code blocks and zeroes the counts.
template <class T> void spFreeCompiledCode(SparseState<T>& g);
template <class T> void FreeSolveOps(SparseState<T>& g);
void ReleaseSolveCode(SparseCommonState& g);

// Phase 1, no samples.
void SolverTimingReset(std::int32_t& phase, SolverTimingRecord& record);
// Mean of samples 2 to 31 (the first is left out).
double SolverTimingAverage(const SolverTimingRecord& record);
// The decision from the measured times of methods 0, 1, 2: method 2 when 0.95 x its
// time is at most both others, else method 1 when 0.95 x its time is at most method
// 0's, else method 0.
int ChooseCompilerMethod(const std::array<double, 3>& times);

// The option values: compilematrix1 limited to 0..3, compilematrix2 to 0..2; either
// fixes its method and ends the automatic choice.
void SetFactorMethodOption(SparseCommonState& g, std::int64_t value);
void SetSolveMethodOption(SparseCommonState& g, std::int64_t value);

} // namespace tarvex

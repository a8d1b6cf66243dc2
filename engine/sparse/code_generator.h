// The x86-64/x87 code that the Matrix Compiler generates from its operation lists.
// Every memory operand is an element value or a solve-vector entry addressed
// relative to the instruction pointer with a signed 32-bit displacement, so operands
// must lie within 2 GiB of the code (see reach_region.h). Each piece has a fixed
// length per number type, which plans the block before emission.
#pragma once

#include "engine/sparse/exec_memory.h"
#include "engine/sparse/sparse_state.h"
#include "engine/sparse/sparse_state_fwd.h"

#include <cstddef>
#include <cstdint>

namespace tarvex {

// Appends the text to the run log as a message without arguments.
void LogPrint(SparseCommonState& g, const wchar_t* text, std::size_t length);

enum class FactorForm { Pivot, MultiplierAlone, MultiplierKeep, MiddleUpdate, LastUpdate, Prologue, Epilogue };

// Byte lengths of the factor pieces; the fused multiplier-with-one-update piece has its own.
template <class T> std::uint32_t FactorFormSize(FactorForm form);
template <class T> std::uint32_t FactorPairSize();
// The length of one solve operation's code; `op` points into a list, and for a group
// start (kind 0) the result covers the load, test, jump and closing pop, short or long
// by the length of the group that follows it.
template <class T> std::uint64_t SolveOpCodeSize(const OperationRecord<T>* op);
// Length of the group of operations after a group start (kind 0).
template <class T> std::uint64_t SolveGroupSize(const OperationRecord<T>* op);

// target - (position + endOffset) when it fits in 32 bits; otherwise sets
// DisplacementOverflow and gives 0.
std::int32_t RelativeDisplacement(SparseCommonState& g, const std::uint8_t* position, std::uint32_t endOffset,
                                  const void* target);

// Emission into FactorCode at its Used position. Pieces that would pass the planned
// size are not written (the caller sees Used fall short of Size).
template <class T>
void EmitFactorOp(SparseState<T>& g, FactorForm form, typename T::Real* a, typename T::Real* b);
template <class T>
void EmitFactorPair(SparseState<T>& g, typename T::Real* a0, typename T::Real* b0, typename T::Real* a1,
                    typename T::Real* b1);
// Emission of one solve operation into SolveCode; *groupEnd is the end of the open
// group (null when none). Returns 1 when a group start meets an open group.
template <class T> int EmitSolveOp(SparseState<T>& g, std::uint8_t** groupEnd, const OperationRecord<T>* op);

// Builds FactorCode from FactorOps / SolveCode from SolveOps (the list must be current).
template <class T> void GenerateFactorCode(SparseState<T>& g);
template <class T> void GenerateSolveCode(SparseState<T>& g);

} // namespace tarvex

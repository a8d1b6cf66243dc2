// Executable memory and the x86-64/x87 code that the Matrix Compiler generates from
// its operation lists. Every memory operand is an element value or a solve-vector
// entry addressed relative to the instruction pointer with a signed 32-bit
// displacement, so operands must lie within 2 GiB of the code (see reach_region.h).
// Code is written while its pages are writable and sealed read-and-execute before
// its first call. Each piece has a fixed length per number type, which plans the
// block before emission.
#pragma once

#include "engine/core/solver_state_fwd.h"
#include "engine/sparse/sparse_state.h"

#include <cstddef>
#include <cstdint>

namespace tarvex {

// Maps `length` zeroed writable bytes near the matrix storage; Address stays null
// when that is impossible (or refused for testing).
void ExecMemoryMap(ExecMemory& block, std::uint64_t length);
// Releases the target's mapping, takes the source's fields and zeroes the source.
void ExecMemoryMove(ExecMemory& target, ExecMemory& source);
void ExecMemoryRelease(ExecMemory& block);
// Seals an emitted block read-and-execute; false (and the block released) when refused.
bool ExecMemoryFinish(ExecMemory& block);
// Makes every later ExecMemoryMap fail while set, as a platform without executable memory would.
void ExecMemoryRefuseMappings(bool refuse);

// Appends the text to the run log as a message without arguments.
void LogPrint(SolverGlobalsCommon& g, const wchar_t* text, std::size_t length);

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
std::int32_t RelativeDisplacement(SolverGlobalsCommon& g, const std::uint8_t* position, std::uint32_t endOffset,
                                  const void* target);

// Emission into FactorCode at its Used position. Pieces that would pass the planned
// size are not written (the caller sees Used fall short of Size).
template <class T>
void EmitFactorOp(SolverGlobals<T>& g, FactorForm form, typename T::Real* a, typename T::Real* b);
template <class T>
void EmitFactorPair(SolverGlobals<T>& g, typename T::Real* a0, typename T::Real* b0, typename T::Real* a1,
                    typename T::Real* b1);
// Emission of one solve operation into SolveCode; *groupEnd is the end of the open
// group (null when none). Returns 1 when a group start meets an open group.
template <class T> int EmitSolveOp(SolverGlobals<T>& g, std::uint8_t** groupEnd, const OperationRecord<T>* op);

// Builds FactorCode from FactorOps / SolveCode from SolveOps (the list must be current).
template <class T> void GenerateFactorCode(SolverGlobals<T>& g);
template <class T> void GenerateSolveCode(SolverGlobals<T>& g);

// Runs generated factor code: 0 for success, non-zero for a zero pivot or an invalid
// operation. `extendedPrecision` runs it with the x87 unit set to a 64-bit mantissa
// and puts the caller's control word back afterwards.
std::int64_t RunFactorCode(const ExecMemory& code, bool extendedPrecision);
void RunSolveCode(const ExecMemory& code);

} // namespace tarvex

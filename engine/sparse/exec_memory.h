// Executable memory for generated code: mapped writable inside the reach region,
// sealed read-and-execute after emission, released back to the region. And the
// calls into finished code, which handle the x87 control word and exception flags.
#pragma once

#include "engine/sparse/sparse_state.h"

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

// The x87 precision generated code runs at. Double values are worked at a 53-bit
// mantissa, as the direct and list methods work them in SSE registers, so that
// the timed choice among the methods cannot move a result; `Extended` (a 64-bit
// mantissa) serves 80-bit values and the factor method 3. The caller's control
// word is put back afterwards.
enum class X87Precision { Double, Extended };

// Runs generated factor code: 0 for success, non-zero for a zero pivot or an
// invalid operation.
std::int64_t RunFactorCode(const ExecMemory& code, X87Precision precision);
void RunSolveCode(const ExecMemory& code, X87Precision precision);

} // namespace tarvex
